#pragma once
// The create tab: the match type and the number of players, the friends to invite ticked from
// the friend list, and the create button. After a coin check the presenter asks the server for a
// friendly match and opens the game room as its creator.

#include <memory>
#include <string>
#include <vector>

#include "foundation/initdata/ClientInitDataContainer.hpp"
#include "foundation/localization/RtlTmpLocalizer.hpp"
#include "foundation/scenes/ScenesController.hpp"
#include "foundation/uikit/CustomWidgets.hpp"
#include "foundation/uikit/LoadingIcon.hpp"
#include "platform/ui/Text.hpp"
#include "menu/friends/PwfFriendRows.hpp"
#include "menu/friends/PwfFriendsPresenter.hpp"
#include "menu/friends/PwfTab.hpp"

namespace Scenes::GameRoom {
struct PwfMatchConfig;
}

namespace Scenes::Pwf {

class IPwfCreateView {
public:
    virtual ~IPwfCreateView() = default;
    virtual Platform::Core::Event<const MatchData&>& CreateGame() = 0;
    virtual void SetMatchTypes(const MatchConditions& conditions, int32_t defaultValueIndex) = 0;
    virtual void SetFriends(const std::vector<FriendViewModel>& friends) = 0;
    virtual std::vector<IPwfFriendRow*> GetFriendsRows() const = 0;
    virtual void SetEntryPriceText(const std::string& text) = 0;
    virtual void ShowError(const std::string& text) = 0;
    virtual void ShowLoading() = 0;
    virtual void HideLoading() = 0;
};

class BasePwfCreateGameView : public PwfTabView, public IPwfCreateView {
public:
    Platform::Scene::NodeRef _friendListContainer;
    Platform::Scene::ComponentRef<Platform::UI::Button> _createButton;
    Platform::Scene::ComponentRef<Platform::UI::Text> _entryText;

    PwfTabType TabType() const override { return PwfTabType::CreateGame; }
    Platform::Core::Event<const MatchData&>& CreateGame() override { return _createGame; }
    void SetFriends(const std::vector<FriendViewModel>& friends) override;
    std::vector<IPwfFriendRow*> GetFriendsRows() const override { return FriendRows; }
    void SetEntryPriceText(const std::string& text) override;
    void Init(std::shared_ptr<IPwfFriendRow::Factory> factory) {
        _friendRowFactory = std::move(factory);
    }
    virtual int32_t GetMatchType() const = 0;
    virtual int32_t GetParticipantsCount() const = 0;
    void CallCreateGame();
    const std::vector<IPwfFriendRow*>& SelectedRows() const { return _selectedRows; }

    void Awake() override;

    std::vector<IPwfFriendRow*> FriendRows;

private:
    void RowOnClicked(IPwfFriendRow* row);

    Platform::Core::Event<const MatchData&> _createGame;
    std::shared_ptr<IPwfFriendRow::Factory> _friendRowFactory;
    std::vector<IPwfFriendRow*> _selectedRows;
    FriendRowListeners _rowListeners;
};

class ZelkPwfCreateGameView final : public BasePwfCreateGameView,
                                    public Platform::Scene::IInjectable {
public:
    Platform::Scene::ComponentRef<Foundation::UiKit::TextPicker> _matchTypePicker;
    Platform::Scene::ComponentRef<Foundation::UiKit::TextPicker> _participantsPicker;
    // Set as it stands, laid out in the reading direction of the language of the moment.
    Platform::Scene::ComponentRef<Foundation::Localization::RtlTmpLocalizer> _errorText;
    Platform::Scene::ComponentRef<Foundation::UiKit::LoadingIcon> _loadingIcon;

    void Inject(Platform::DI::Context& context) override;
    void SetMatchTypes(const MatchConditions& conditions, int32_t defaultValueIndex) override;
    void ShowError(const std::string& text) override;
    void ShowLoading() override;
    void HideLoading() override;
    int32_t GetMatchType() const override;
    int32_t GetParticipantsCount() const override;

    void OnDestroy() override;
    static Platform::Scene::Template MakeTemplate();

private:
    void ApplyMatchType(int32_t index);

    MatchConditions _matchConditions;
    std::vector<int32_t> _participantsCounts;
    std::shared_ptr<Foundation::Localization::ILocalizationContainer> _localizationContainer;
    uint64_t _pickerListener = 0;
    Platform::Core::Subscription _languageListener;
};

// What the create and join presenters need beyond the friends service.
struct PwfMatchServices {
    std::shared_ptr<Foundation::SceneControl::ScenesController> scenesController;
    std::shared_ptr<Foundation::InitData::ClientInitDataContainer> dataContainer;
};

class PwfCreateGamePresenterBase : public PwfFriendsAccessor {
public:
    PwfCreateGamePresenterBase(PwfServices services, PwfMatchServices match,
                               std::shared_ptr<IPwfCreateView> createView,
                               std::shared_ptr<PwfFriendsPresenter> pwfFriendsPresenter);
    ~PwfCreateGamePresenterBase() override;

    Task<void> GetFriends(bool force) override;
    virtual Task<void> Init();
    virtual void Dispose();
    virtual bool CheckEnoughCoin() const = 0;
    virtual void GetMatchConditions() = 0;
    virtual void SetEntryPriceText() = 0;
    virtual void ShowError(bool notEnoughCoin) = 0;
    virtual void ApiStart() = 0;
    virtual void ApiEnd() = 0;
    virtual void GoToGame(const GameRoom::PwfMatchConfig& config) = 0;

    void CreateMatch(const MatchData& data);
    Task<void> CreateFriendlyMatch(E::FriendlyMatchRequestConfig body);
    void CheckFriendsOnlineStatues(const std::map<std::string, bool>& statuses);

protected:
    PwfServices _s;
    PwfMatchServices _m;
    std::shared_ptr<IPwfCreateView> _createView;

private:
    RequestMarks Marks();
    uint64_t _createListener = 0, _apiStarted = 0, _apiEnded = 0;
};

class PwfCreateGamePresenter final : public PwfCreateGamePresenterBase {
public:
    using PwfCreateGamePresenterBase::PwfCreateGamePresenterBase;
    Task<void> Init() override;
    void Dispose() override;
    bool CheckEnoughCoin() const override;
    void GetMatchConditions() override;
    void SetEntryPriceText() override;
    void ShowError(bool notEnoughCoin) override;
    void ApiStart() override;
    void ApiEnd() override;
    void GoToGame(const GameRoom::PwfMatchConfig& config) override;

private:
    Platform::Core::Subscription _languageListener;
};

// The entry of a friendly match: "Free" at 0 or less, else the coin amount in the language's
// digits. One value for the coin check and the text: the init data's PWFEntry.
int32_t PwfEntry(const Foundation::InitData::ClientInitDataContainer* data);
// Whether the user's coins pay a friendly match's entry.
bool CanPayPwfEntry(const Foundation::InitData::ClientInitDataContainer* data);
std::string EntryPriceText(const PwfServices& s, int32_t entry);
// The friendly match's configuration that opens the game room.
void LoadFriendlyRoom(const PwfMatchServices& m, const GameRoom::PwfMatchConfig& config,
                      bool isCreator);

} // namespace Scenes::Pwf
