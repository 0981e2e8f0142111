#pragma once
// The daily reward's card game: sixteen cards shown face up, gathered, laid out again face down;
// the player turns them one by one and the first character to show three times wins its prize,
// which the player then claims from the server. The server chose the winner beforehand: the
// k-th card turned shows the k-th entry of a sequence drawn on the device so that the server's
// character reaches three first, on the last card turned.

#include <functional>
#include <memory>
#include <vector>

#include "foundation/dialogs/DialogContentDisplayHandler.hpp"
#include "foundation/dialogs/DialogsController.hpp"
#include "foundation/initdata/ClientInitDataContainer.hpp"
#include "foundation/localization/ILocalizationContainer.hpp"
#include "foundation/localization/RtlTmpLocalizer.hpp"
#include "foundation/topbar/MenuTopBar.hpp"
#include "platform/async/CancellationToken.hpp"
#include "platform/async/Random.hpp"
#include "platform/async/Task.hpp"
#include "platform/core/Event.hpp"
#include "platform/scene/SceneManager.hpp"
#include "platform/tween/Sequence.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/CanvasGroup.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Layout.hpp"
#include "realtime/socketapi/ServerServices.hpp"
#include "wire/records/InitDataRecords.hpp"

namespace Dialogs::Concretes::DailyReward {

using NetworkAdapter::Entities::CardTypeReward;
using NetworkAdapter::Entities::DailyRewardCardType;
using NetworkAdapter::Entities::UserDailyReward;

class DailyRewardDialogModel final : public Foundation::Dialogs::DialogBaseModel {};

// The face of a card type, or the back; None and unknown types log and keep the picture.
struct CardsSprite {
    static std::shared_ptr<Platform::Render::Sprite> Face(DailyRewardCardType type);
    static std::shared_ptr<Platform::Render::Sprite> Back();
    // The character's name for the face's title band, in the current language; none for `None`.
    static std::shared_ptr<Platform::Render::Sprite> Title(DailyRewardCardType type);
};

// `count` (5 to 9) entries: count − 3 fillers (no type other than `winner` more than twice) and
// two `winner` shuffled, then `winner` last.
std::vector<DailyRewardCardType> GetRandomCardSequenceToWin(DailyRewardCardType winner,
                                                            Platform::Async::Random& rng);

// One prize of the header: the character, "x3" and its coins.
class DailyRewardCardViewPresenter final : public Platform::Scene::Component {
public:
    static constexpr int32_t _cardAmount = 3;
    Platform::Scene::ComponentRef<Platform::UI::Image> cardImage;
    Platform::Scene::ComponentRef<Platform::UI::Image> cardTitleImage;
    Platform::Scene::ComponentRef<Foundation::Localization::RtlTmpLocalizer> cardRewardText;
    Platform::Scene::ComponentRef<Foundation::Localization::RtlTmpLocalizer> cardAmountText;
    CardTypeReward _cardTypeReward;

    void SetCardData();
};

class DailyRewardDialog;

// One card of the board.
class DailyRewardCardPresenter final : public Platform::Scene::Component {
public:
    Platform::Scene::ComponentRef<Platform::UI::Button> button;
    Platform::Scene::ComponentRef<Platform::UI::Image> cardImage;
    // The name in the face's title band, shown with the face.
    Platform::Scene::ComponentRef<Platform::UI::Image> cardTitleImage;
    Platform::Scene::ComponentRef<Platform::UI::Image> cardDimImage;
    Platform::Scene::NodeRef cardGlow;
    DailyRewardDialog* dailyRewardDialog = nullptr;
    bool IsClickable = false;

    void Init(DailyRewardCardType type, int index);
    void SetCardType(DailyRewardCardType type) { _cardType = type; }
    DailyRewardCardType CardType() const { return _cardType; }
    int Index() const { return _index; }
    bool IsSelected() const { return _isSelected; }
    void SetCardToBack();
    void ShowFace();
    void DisableDimImage();
    void PlayFloatingAnimation();
    void StopFloating();
    void OnClick();

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void RotateCardToFront();
    DailyRewardCardType _cardType = DailyRewardCardType::None;
    int _index = 0;
    bool _isSelected = false;
    std::vector<Platform::Tween::TweenPtr> _float;
    uint64_t _clickListener = 0;
};

class DailyRewardDialog final : public Foundation::Dialogs::DialogContentDisplayHandler {
public:
    static constexpr int BoardCards = 16;
    static constexpr int OpeningWaitMs = 750;

    Platform::Scene::ComponentRef<Platform::UI::Button> closeButton;
    Platform::Scene::ComponentRef<Platform::UI::CanvasGroup> closeButtonGroup;
    Platform::Scene::ComponentRef<Platform::UI::Button> claimButton;
    Platform::Scene::ComponentRef<Platform::UI::CanvasGroup> claimButtonGroup;
    Platform::Scene::Template headerTemplate;
    Platform::Scene::Template cardTemplate;
    Platform::Scene::Template anarchistHeaderTemplate;
    Platform::Scene::NodeRef cardsContainer;
    Platform::Scene::NodeRef winedCardsContainer;
    Platform::Scene::NodeRef mainCardsContainer;
    Platform::Scene::NodeRef collectPoint;
    Platform::Scene::NodeRef winCollectPoint;
    Platform::Scene::ComponentRef<Platform::UI::GridLayoutGroup> boardGrid;
    Platform::Scene::ComponentRef<Platform::UI::Image> winBg;
    Platform::Scene::ComponentRef<Foundation::Localization::RtlTmpLocalizer> winPrizeText;
    // The soft shadow under the gathered cards (it joins the board while they are gathered)
    // and the one under the laid-out board; both wait hidden under shadowViewParent.
    Platform::Scene::ComponentRef<Platform::UI::Image> cardShadowImage;
    Platform::Scene::ComponentRef<Platform::UI::Image> baseShadowImage;
    Platform::Scene::NodeRef shadowViewParent;

    void Inject(Platform::DI::Context& context) override;
    std::shared_ptr<Foundation::Dialogs::DialogBaseModel> GetDialogBaseModel() const override {
        return _dailyRewardDialogModel;
    }
    void Initialize(std::shared_ptr<DailyRewardDialogModel> model);

    Platform::Core::Event<>& ClaimedReward() { return _claimedReward; }
    void SetCardsClickable(bool clickable);
    void RemoveFirstCardInSelectedList();
    void OnCardSelected(DailyRewardCardType type, int index);
    // The next entry of the sequence (None when it is spent).
    DailyRewardCardType NextCardType() const;
    Platform::Async::Task<void> OnClaimButtonClicked();

    const std::vector<DailyRewardCardPresenter*>& InBoardCards() const { return inBoardCards; }
    const std::vector<DailyRewardCardType>& CardsListToSelect() const { return cardsListToSelect; }
    const std::vector<DailyRewardCardPresenter*>& WonCards() const { return wonCards; }
    // Random generator for the sequence (the clock-seeded one when none is set).
    static void SetSequenceRandom(std::shared_ptr<Platform::Async::Random> random);

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    static Platform::Scene::Template MakeTemplate();

private:
    Platform::Async::Task<void> Open();
    void CollectCards();
    void ArrangeCardsOnBoard();
    void CheckSelectedCards();
    Platform::Async::Task<void> AnimateWinningCards(std::vector<DailyRewardCardPresenter*> cards);
    void ShowWinDisplay();
    void ShowWonPrize(int32_t prize);
    void ShowClaimError();
    void SetCloseAvailable(bool available);
    void HideShadows();
    // The gathered cards' shadow fades away and goes back to wait.
    Platform::Tween::TweenPtr HideCardShadow(float duration);
    void ShowBaseShadow();
    std::string Text(const std::string& key, const std::string& fallback) const;

    std::shared_ptr<DailyRewardDialogModel> _dailyRewardDialogModel;
    std::shared_ptr<Foundation::InitData::ClientInitDataContainer> _dataContainer;
    std::shared_ptr<Foundation::Dialogs::IDialogsController> _dialogsController;
    std::shared_ptr<Foundation::Localization::ILocalizationContainer> _localizationContainer;
    std::shared_ptr<Network::Socket::IServerServices> _serverServices;
    std::shared_ptr<Foundation::TopBar::ICoinAnimator> _iCoinAnimator;
    UserDailyReward _data;
    Platform::Render::Color _initialShadowColor;
    std::vector<DailyRewardCardPresenter*> inBoardCards;
    std::vector<Platform::Render::Vector2> savedCardPositions;
    std::vector<DailyRewardCardPresenter*> wonCards;
    std::vector<DailyRewardCardType> _selectedCardIds;
    std::vector<int> _selectedCardUniqueIds;
    std::vector<DailyRewardCardType> cardsListToSelect;
    std::shared_ptr<Platform::Async::CancellationTokenSource> _cancellationTokenSource;
    Platform::Core::Event<> _claimedReward;
    uint64_t _closeListener = 0, _claimListener = 0;
    bool _won = false;
    bool _claiming = false;
    bool _claimed = false;
};

// Adds the dialog's template to the menu's dialogs.
void InstallDailyRewardDialog(Platform::DI::Context& context);

} // namespace Dialogs::Concretes::DailyReward
