/*
 * Declares the views and plain data of two ranking dialogs built on one shared base.
 * LeaderboardDialogBase keeps the widgets, the services, the events and the scroll state, and each
 * final dialog adds its own model, the league one a header as well. Row data enters a row as a
 * LeaderboardItemModel through Setup, and the list gets its rows from a source given to
 * SetDataSource. Input leaves through events and through a row's click callback. The model is
 * stored by Initialize, and until it has been set GetDialogBaseModel returns null.
 */
#pragma once
// The leaderboard dialogs: the global one and the league one (with a header of the player's
// league and the next). Both hold a recycling list of player rows, the local player's row
// pinned at the bottom while their own row is not on screen, arrows that jump to the top and
// to the bottom, a "Show profile" bubble on a tapped row, a spinner, and buttons that open the
// league information dialog. The views raise events; the leaderboard presenter answers them.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/dialogs/DialogContentDisplayHandler.hpp"
#include "foundation/dialogs/DialogsController.hpp"
#include "foundation/initdata/ClientInitDataContainer.hpp"
#include "foundation/localization/ILocalizationContainer.hpp"
#include "foundation/localization/RtlTmpLocalizer.hpp"
#include "foundation/rewards/RewardWidgets.hpp"
#include "foundation/uikit/Fadable.hpp"
#include "foundation/uikit/LoadingIcon.hpp"
#include "platform/core/Event.hpp"
#include "platform/render/Sprite.hpp"
#include "platform/scene/SceneManager.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/PointerEvents.hpp"
#include "platform/ui/RecyclingList.hpp"

namespace Scenes::MainMenu::Leaderboard {

using Foundation::InitData::LeagueData;

// Plain values for one row. A default-constructed model has zero numbers, empty strings and a null
// Avatar, so code that draws it must cope with a missing picture.
struct LeaderboardItemModel {
    LeaderboardItemModel() = default;
    // Argument order matters: level, trophies and wins are all int32_t, and username and userId
    // are both strings, so swapped arguments still compile and show up only as wrong text on the
    // row.
    LeaderboardItemModel(int32_t rank, std::shared_ptr<Platform::Render::Sprite> avatar,
                         int32_t level, std::string username, std::string userId, int32_t trophies,
                         int32_t wins, bool isSpecial)
        : Rank(rank), Avatar(std::move(avatar)), Level(level), Username(std::move(username)),
          UserId(std::move(userId)), Trophies(trophies), Wins(wins), IsSpecial(isSpecial) {}
    int32_t Rank = 0;
    std::shared_ptr<Platform::Render::Sprite> Avatar;
    int32_t Level = 0;
    std::string Username;
    std::string UserId;
    int32_t Trophies = 0;
    int32_t Wins = 0;
    bool IsSpecial = false;
};
using LeaderboardItemModelPtr = std::shared_ptr<LeaderboardItemModel>;

class LeaderboardItem final : public Platform::Scene::Component,
                              public Platform::UI::IPointerClickHandler {
public:
    Platform::Scene::ComponentRef<Foundation::Localization::RtlTmpLocalizer> _rankText;
    Platform::Scene::ComponentRef<Foundation::Localization::RtlTmpLocalizer> _levelText;
    Platform::Scene::ComponentRef<Foundation::Localization::RtlTmpLocalizer> _usernameText;
    Platform::Scene::ComponentRef<Foundation::Localization::RtlTmpLocalizer> _trophiesText;
    Platform::Scene::ComponentRef<Foundation::Localization::RtlTmpLocalizer> _winsText;
    Platform::Scene::ComponentRef<Platform::UI::Image> _backgroundImage;
    Platform::Scene::ComponentRef<Platform::UI::Image> _rankBackground;
    Platform::Scene::ComponentRef<Platform::UI::Image> _avatarImage;
    Platform::Scene::NodeRef _itemRectTransform;

    // The looks of the kinds of rows (colours stand for the template's sprites and materials).
    struct Style {
        // All the members are of one colour type and have no defaults, so a positional initializer
        // must follow this order exactly; the compiler will not notice two swapped entries.
        // Special rows have their own background, rank background and user name colours, but no
        // rank text colour of their own.
        Platform::Render::Color background, specialBackground;
        Platform::Render::Color rankBackground, specialRankBackground, goldRankBackground,
            blueRankBackground, orangeRankBackground;
        Platform::Render::Color rankText, goldText, blueText, orangeText;
        Platform::Render::Color userName, specialUserName;
    };
    static const Style& DefaultStyle();

    void Setup(const LeaderboardItemModel& model);
    // There is one listener slot, so a new callback replaces the old one. That suits reused rows:
    // binding a row again does not pile up callbacks for players it showed before. An empty
    // function clears the slot.
    void SetOnClickListener(std::function<void(Platform::Render::Vector2)> onClick) {
        _onClick = std::move(onClick);
    }
    float GetHeight() const;
    // Refers to the row's own member, not to a snapshot. Copy what has to be kept, because the row
    // can be set up for another player later.
    const LeaderboardItemModel& Model() const { return _model; }

    void OnPointerClick(Platform::UI::PointerEventData& e) override;

    // A compile-time constant, so layout code can size rows without having an instance: ten rows
    // take 1400 units before any spacing.
    static constexpr float Height = 140;
    static Platform::Scene::Template MakeTemplate(float width);

private:
    std::function<void(Platform::Render::Vector2)> _onClick;
    LeaderboardItemModel _model;
};

class LeaderboardArrowButton final : public Foundation::UiKit::Fadable {
public:
    Platform::Scene::ComponentRef<Platform::UI::Button> _button;
    // Hands out the event itself, which lives inside this component, so the reference must not be
    // used after the button is destroyed.
    Platform::Core::Event<>& OnClick() { return _onClick; }

    Platform::Tween::TweenPtr FadeIn(float duration, std::function<void()> onComplete) override;
    Platform::Tween::TweenPtr FadeOut(float duration, std::function<void()> onComplete) override;

    void Awake() override;
    void OnDestroy() override;

private:
    Platform::Tween::TweenPtr Fade(float to, float duration, std::function<void()> onComplete);
    Platform::Core::Event<> _onClick;
    Platform::Tween::TweenPtr _fadeSequence;
    uint64_t _listener = 0;
};

class LeagueLeaderboardHeader final : public Platform::Scene::Component {
public:
    Platform::Scene::ComponentRef<Platform::UI::Image> _leagueImage;
    Platform::Scene::ComponentRef<Foundation::Localization::RtlTmpLocalizer> _leagueName;
    Platform::Scene::ComponentRef<Foundation::Localization::RtlTmpLocalizer>
        _leagueTrophiesRangeText;
    Platform::Scene::NodeRef _nextLeaguePanel;
    Platform::Scene::ComponentRef<Foundation::Localization::RtlTmpLocalizer> _nextLeagueName;

    // `next` is none for the top league: no panel then.
    void Setup(const LeagueData& current, const std::optional<LeagueData>& next);
};

// Carries no data, since the global dialog has no league to describe, but still gives that dialog
// a model type of its own.
class LeaderboardDialogModel final : public Foundation::Dialogs::DialogBaseModel {};

class LeagueLeaderboardDialogModel final : public Foundation::Dialogs::DialogBaseModel {
public:
    // Both arguments are taken by value and moved into the fields, so the model holds its own
    // LeagueData objects and no references to the caller's.
    LeagueLeaderboardDialogModel(LeagueData yours, std::optional<LeagueData> next)
        : YourLeagueData(std::move(yours)), NextLeagueData(std::move(next)) {}
    LeagueData YourLeagueData;
    std::optional<LeagueData> NextLeagueData;
};

class LeaderboardDialogBase : public Foundation::Dialogs::DialogContentDisplayHandler {
public:
    Platform::Scene::ComponentRef<LeaderboardItem> _localLeaderboardItem;
    Platform::Scene::ComponentRef<Foundation::UiKit::LoadingIcon> _loadingIcon;
    Platform::Scene::ComponentRef<Platform::UI::Button> _closeButton;
    Platform::Scene::ComponentRef<Platform::UI::Button> _infoButton;
    Platform::Scene::ComponentRef<Platform::UI::Button> openLeagueInfoBtn;
    Platform::Scene::ComponentRef<Platform::UI::RecyclingList> _scroller;
    Platform::Scene::ComponentRef<Foundation::Rewards::BubbleButton> _bubbleButton;
    std::vector<Platform::Scene::ComponentRef<Platform::UI::Image>> headerImages;
    Platform::Scene::ComponentRef<LeaderboardArrowButton> _topArrowButton;
    Platform::Scene::ComponentRef<LeaderboardArrowButton> _downArrowButton;
    // Quadratic ease-out covers 1 - 0.5 * 0.5 = 75% of the distance in the first half of the time,
    // so the list slows down as it nears its target row.
    Platform::UI::ScrollEase _tweenType = Platform::UI::ScrollEase::OutQuad;
    Platform::Scene::Template _leaderboardItemPrefab;
    float _autoScrollDuration = 0.25f;
    float _fakeScrollDuration = 1;
    float _buttonsFadeDuration = 0.25f;
    float _bubbleButtonScaleDuration = 0.1f;

    Platform::Core::Event<> TopButtonClicked;
    Platform::Core::Event<> DownButtonClicked;
    Platform::Core::Event<> LocalLeaderboardItemClicked;
    // The user id is passed by reference, so a listener that needs it after the call returns must
    // copy it.
    Platform::Core::Event<const std::string&> UserMiniProfileRequested;

    void Inject(Platform::DI::Context& container) override;
    // Supplies the four services directly, for callers that have no injection context to pass to
    // Inject.
    void Init(std::shared_ptr<Foundation::Dialogs::IDialogsController> dialogs,
              std::shared_ptr<Foundation::InitData::ClientInitDataContainer> data,
              std::shared_ptr<Foundation::Localization::ILocalizationContainer> texts,
              std::shared_ptr<Foundation::InitData::LeagueDataContainer> leagues);

    void ShowLoading();
    void HideLoading();
    bool IsLoading() const;
    // A raw pointer passes no ownership: the caller must keep the source alive for as long as the
    // list may ask it for rows.
    void SetDataSource(Platform::UI::IRecyclingListDataSource* source);
    // The model has no field telling whether the player is among the listed users, so the caller
    // has to say so separately.
    void SetupLocalLeaderboardItem(const LeaderboardItemModel& model, bool isInTopUsers);
    void ReloadScrollerData();
    // The callback may run after this call has returned, so whatever it captures must still be
    // alive when the scroll ends.
    void AnimateScrollerToIndex(int index, bool fastFakeScroll, std::function<void()> onComplete);
    void SetLocalLeaderboardItemActive(bool active);
    bool IsLocalLeaderboardItemActive() const;
    bool HasScrollerReachedToEnd() const;
    void FadeOutDownArrowButton(bool immediately);
    void FadeOutTopArrowButton(bool immediately);
    void OnFakeDataAddedToLeaderboard();
    bool TryHidingBubbleButtonWithAnimation();
    void ShowBubbleButton(const std::string& text, Platform::Scene::Node& parent,
                          Platform::Render::Vector2 position, const std::string& userId);
    const Platform::Scene::Template& GetLeaderboardItemPrefab() const {
        return _leaderboardItemPrefab;
    }
    // A borrowed pointer: the caller must not delete it or keep it beyond the dialog's life.
    Platform::UI::RecyclingList* Scroller() const { return _scroller.Get(); }
    void OpenLeagueInfo();

    void OnCreated() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

protected:
    // The card, list, pinned row, arrows, bubble, spinner and buttons; the list's top edge at
    // `listTop`. Returns the safe area.
    static Platform::Scene::Node& BuildBase(Platform::Scene::Node& root,
                                            LeaderboardDialogBase& dialog, float listTop);

private:
    void OnScrollingChanged(bool scrolling);
    // Takes a plain int, so an empty _localPlayerIndex has to be dealt with before the call.
    void CheckInTopUsersLocalLeaderboardItemActivity(int localPlayerIndex, bool checkOnAwake);
    void OnLocalItemPressed();

    std::shared_ptr<Foundation::Dialogs::IDialogsController> _dialogsController;
    std::shared_ptr<Foundation::InitData::ClientInitDataContainer> _dataContainer;
    std::shared_ptr<Foundation::Localization::ILocalizationContainer> _localizationContainer;
    std::shared_ptr<Foundation::InitData::LeagueDataContainer> _leagueDataContainer;
    // Optional because index 0 is a real position, the first row, and could not also mean that the
    // player has no row in the list.
    std::optional<int> _localPlayerIndex;
    // One handle for each subscription, so that each can be removed on its own; all start at 0.
    uint64_t _scrollingListener = 0, _scrolledListener = 0, _topListener = 0, _downListener = 0,
             _closeListener = 0, _infoListener = 0, _openInfoListener = 0;
};

class LeaderboardDialog final : public LeaderboardDialogBase {
public:
    // Returns a shared pointer to the same model object, not a copy, so the caller also keeps it
    // alive.
    std::shared_ptr<Foundation::Dialogs::DialogBaseModel> GetDialogBaseModel() const override {
        return _burgerDialogModel;
    }
    void Initialize(std::shared_ptr<LeaderboardDialogModel> model) {
        _burgerDialogModel = std::move(model);
    }
    static Platform::Scene::Template MakeTemplate();

private:
    std::shared_ptr<LeaderboardDialogModel> _burgerDialogModel;
};

class LeagueLeaderboardDialog final : public LeaderboardDialogBase {
public:
    // Kept here and not in the base, so shared code cannot rely on a header being present.
    Platform::Scene::ComponentRef<LeagueLeaderboardHeader> _header;
    std::shared_ptr<Foundation::Dialogs::DialogBaseModel> GetDialogBaseModel() const override {
        return _burgerDialogModel;
    }
    void Initialize(std::shared_ptr<LeagueLeaderboardDialogModel> model);
    static Platform::Scene::Template MakeTemplate();

private:
    std::shared_ptr<LeagueLeaderboardDialogModel> _burgerDialogModel;
};

} // namespace Scenes::MainMenu::Leaderboard
