#pragma once
// The referral dialog: the player's own code to share, a friend's code to enter once for a
// gift, and the ladder of prizes the server keeps for the player's referrals. The presenter
// talks to the server and tells the menu of every coin prize (PrizeClaimed), which shows the
// gift message and the coin animation.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "api/facade/GameApi.hpp"
#include "api/region/RegionDetection.hpp"
#include "foundation/dialogs/DialogContentDisplayHandler.hpp"
#include "foundation/localization/RtlTmpLocalizer.hpp"
#include "menudialogs/profile/ProfileServices.hpp"
#include "platform/core/Event.hpp"
#include "platform/device/UrlOpener.hpp"
#include "platform/render/Sprite.hpp"
#include "platform/scene/SceneManager.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/InputField.hpp"
#include "wire/config/NetworkConfig.hpp"
#include "wire/records/InitDataRecords.hpp"

namespace Dialogs::Concretes::Referral {

using NetworkAdapter::Entities::ReferralPrize;
using NetworkAdapter::Entities::StatusType;

class NewReferralDialogModel final : public Foundation::Dialogs::DialogBaseModel {
public:
    std::string ReferralCode;
    std::function<void()> ShareCodeAction;
    std::function<void(const std::string&)> ClaimEnteredCodePrizeAction;
    std::function<void(int32_t)> ClaimReceivedPrizeAction;
};

class ReferralPrizeItem final : public Platform::Scene::Component {
public:
    Platform::Scene::ComponentRef<Foundation::Localization::RtlTmpLocalizer> _titleText, _prizeText;
    Platform::Scene::ComponentRef<Platform::UI::Image> _prizeImage;
    Platform::Scene::NodeRef _ClaimsParent, _alreadyClaimedMaskObject;
    Platform::Scene::ComponentRef<Platform::UI::Button> _claimButton;
    int32_t _index = 0;

    Platform::Core::Event<int32_t>& ClaimButtonClicked() { return _claimButtonClicked; }
    // NotReady hides the claim part; ReadyToClaim shows the button; Claimed shows the mask.
    void SetStatues(StatusType status);
    void Awake() override;

private:
    Platform::Core::Event<int32_t> _claimButtonClicked;
};

class NewReferralDialog final : public Foundation::Dialogs::DialogContentDisplayHandler {
public:
    static constexpr int Slots = 5;
    Platform::Scene::ComponentRef<Foundation::Localization::RtlTmpLocalizer> _localUserIdText;
    Platform::Scene::ComponentRef<Platform::UI::Button> _shareCodeButton, _claimEnteredCodeButton,
        _closeButton;
    std::vector<Platform::Scene::ComponentRef<ReferralPrizeItem>> _prizeItems;
    Platform::Scene::ComponentRef<Platform::UI::InputField> _enterCodeInputField;
    Platform::Scene::NodeRef _notAvailableNotice, _arrows;
    std::vector<std::shared_ptr<Platform::Render::Sprite>> _prizeSprites;

    std::shared_ptr<Foundation::Dialogs::DialogBaseModel> GetDialogBaseModel() const override {
        return _model;
    }
    void OnCreated() override;
    void Initialize(std::shared_ptr<NewReferralDialogModel> model);
    void ShowReferralPanel(bool giftIsAvailableToClaim);
    // Why no friend's code can be entered (its gift taken, none offered, none offline).
    void SetNoticeText(const std::string& key, const std::string& english);
    void InitializePrizeItems(const std::vector<ReferralPrize>& prizes);
    void DeactivateAllPrizeItems();
    void InitChunkSizes(int32_t largestPrize);
    std::shared_ptr<Platform::Render::Sprite> GetPrizeChunkSprite(int32_t prizeAmount) const;
    const std::array<int32_t, 3>& ChunkSizes() const { return _prizeChunkSizes; }

    static Platform::Scene::Template MakeTemplate();

private:
    std::shared_ptr<NewReferralDialogModel> _model;
    std::array<int32_t, 3> _prizeChunkSizes{};
    std::vector<std::pair<ReferralPrizeItem*, uint64_t>> _slotListeners;
};

// The store pages and web pages the share text links to, by the build's platform.
struct ReferralLinks {
    std::string bazaar = "https://cafebazaar.ir/app/com.zelk.game";
    std::string myket = "https://myket.ir/app/com.zelk.game";
    std::string appleParadise = "https://zelk.example/ios";
    std::string apple = "https://zelk.example/ios-ir";
    std::string For(const std::string& platform, bool inParadise) const;
};

class NewReferralDialogPresenter final
    : public std::enable_shared_from_this<NewReferralDialogPresenter> {
public:
    using Share = std::function<void(const std::string& subject, const std::string& text)>;
    NewReferralDialogPresenter(Profile::ProfileServices services,
                               std::shared_ptr<Network::NetworkConfig> network,
                               std::shared_ptr<SarvoGateway::IRegionDetection> region, Share share,
                               ReferralLinks links = {});

    // (previous coins, current coins, where the coin animation starts)
    Platform::Core::Event<int32_t, int32_t, Platform::Scene::Node*>& PrizeClaimed() {
        return _prizeClaimed;
    }
    // Opens the dialog and loads the ladder (the returned task ends when it has loaded).
    Platform::Async::Task<void> ShowNewReferralDialog();
    void ShareCodeAction();
    Platform::Async::Task<void> ClaimEnteredCodePrizeAction(std::string friendId);
    Platform::Async::Task<void> ClaimReceivedPrizeAction(int32_t prizeIndex);
    Platform::Async::Task<void> InitializePrizeItems();
    bool EnteringCodeGiftIsAvailableToClaim() const;
    NewReferralDialog* Dialog() const { return _dialog.Get(); }

private:
    void ShowErrorDialog(const std::string& textKey, bool isKey) const;
    // A failed call's own line: "SomethingWentWrong" while the presenter is there.
    Network::Game::ApiFailedCallback FailedLine() const;
    Platform::Scene::Node* DialogNode() const;

    Profile::ProfileServices _s;
    std::shared_ptr<Network::NetworkConfig> _networkConfig;
    std::shared_ptr<SarvoGateway::IRegionDetection> _regionDetection;
    Share _share;
    ReferralLinks _links;
    Platform::Scene::ComponentRef<NewReferralDialog> _dialog;
    std::optional<NetworkAdapter::Entities::FreeCoinsDto> _referralGift;
    Platform::Core::Event<int32_t, int32_t, Platform::Scene::Node*> _prizeClaimed;
};

// Binds the presenter (one per menu) and adds the dialog's template to the menu.
void InstallReferralDialog(Platform::DI::Context& context);

} // namespace Dialogs::Concretes::Referral
