#pragma once
// The seats' speech boxes: every seat has a bubble in which its player speaks, in the first
// person, about its main action, counteraction, challenge, letting a claim pass, a challenge's
// outcome and a closing remark when its action went through. ChatBoxStatesController listens
// to the table's announcements and decides which box shows which line; PlayerBox is the
// bubble. Lines are localized, many drawn at random from key pools.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "foundation/localization/ILocalizationContainer.hpp"
#include "foundation/localization/LocalizationKeysContainer.hpp"
#include "platform/async/CancellationToken.hpp"
#include "platform/render/Color.hpp"
#include "platform/scene/Injection.hpp"
#include "platform/scene/SceneManager.hpp"
#include "platform/tween/Sequence.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Text.hpp"
#include "rules/agents/IGameManagerMediator.hpp"
#include "rules/agents/announcement/IGameAnnouncement.hpp"
#include "table/cards/Badges.hpp"
#include "table/seats/IPlayerView.hpp"

namespace Scenes::Environment {

using Platform::Render::Color;

// The colours of a bubble's top strip.
struct PlayerBoxTopColors {
    Color _defaultColor = Color::Hex(0x5D6D7E);
    Color _incomeBoxTopColor = Color::Hex(0x7F8C8D);
    Color _foreignAidBoxTopColor = Color::Hex(0x2E86C1);
    Color _zelkBoxTopColor = Color::Hex(0xC0392B);
    Color _taxBoxTopColor = Color::Hex(0x8E44AD);
    Color _countessaBoxTopColor = Color::Hex(0xB03A2E);
    Color _stealBoxTopColor = Color::Hex(0x2874A6);
    Color _assassinateBoxTopColor = Color::Hex(0x34495E);
    Color _anarchizeBoxTopColor = Color::Hex(0xD35400);
    Color _exchangeBoxTopColor = Color::Hex(0x27AE60);
    Color _challengeBoxTopColor = Color::Hex(0xE74C3C);

    Color TopColorForAction(MainActionType type) const;
    Color TopColorForCard(CardType type) const;
    Color ChallengeTopColor() const { return _challengeBoxTopColor; }
    Color DefaultColor() const { return _defaultColor; }
};

class PlayerBox final : public Platform::Scene::Component,
                        public IPlayerBox,
                        public Platform::Scene::IInjectable {
public:
    Platform::Scene::NodeRef _boxRectTransform;
    Platform::Scene::NodeRef _noTopColoredContent;
    Platform::Scene::ComponentRef<Platform::UI::Text> _noTopColoredDescText;
    Color _normalTextColor = Color::Hex(0x1C2337);
    Platform::Scene::NodeRef _topColoredContent;
    Platform::Scene::NodeRef _badgeParent;
    Platform::Scene::ComponentRef<Platform::UI::Image> _topColorImage;
    PlayerBoxTopColors _playerBoxTopColors;
    Platform::Scene::ComponentRef<Platform::UI::Text> _topColoredUsernameText;
    Platform::Scene::ComponentRef<Platform::UI::Text> _topColoredDescText;
    Platform::Scene::NodeRef _challengeBackgroundObject;
    // Where the bubble stands, and how far it may grow up from there before it reaches what
    // lies above it (0: as far as it needs); a taller bubble reaches down past its lower edge.
    Platform::Render::Vector2 _bottom{0, 0};
    float _roomAbove = 0;
    Color _challengeUsernameTextColor = Color::Hex(0xFDEDEC);
    Color _challengeDescTextColor = Color::White();

    void Init(std::shared_ptr<MainActionBadge::Factory> actionBadgeFactory,
              std::shared_ptr<CardBadge::Factory> cardBadgeFactory,
              std::shared_ptr<IActionFailedBadgeFactory> failBadgeFactory);
    void Inject(Platform::DI::Context& container) override;

    void Show(const PlayerBoxData& data, float duration) override;
    void Hide(float duration) override;
    void SetActiveChallengeBackground(bool active);
    void ShowBadge(MainActionType type);
    void ShowBadge(CardType type);
    void SetTopColor(const Color& color);

    // What the tests read back.
    bool Shown() const { return GetNode().ActiveSelf(); }
    // The line of the group in view, and the name line ("" when hidden).
    std::string ShownText() const;
    std::string ShownName() const;
    bool TopStripShown() const;
    Color TopColor() const;
    bool ChallengeBackgroundShown() const;
    Platform::Scene::Node* BadgeObject() const;
    Platform::Scene::Node* FailedBadgeObject() const;
    float VerticalScale() const;

    void Awake() override;

private:
    void ClearBadges();
    Platform::Scene::Node* PlaceBadge(Platform::Scene::Node& badge);
    void SetName(const std::string& name, bool shown);
    void ShowLine(const std::string& text, bool topColored);
    // The bubble's height for what it shows: the badge's row, then the wrapped line.
    void FitToText();
    void AnimateShowing(float duration);

    std::shared_ptr<MainActionBadge::Factory> _actionBadgeFactory;
    std::shared_ptr<CardBadge::Factory> _cardBadgeFactory;
    std::shared_ptr<IActionFailedBadgeFactory> _failBadgeFactory;
    Platform::Scene::NodeRef _actionBadge;
    Platform::Scene::NodeRef _failedBadge;
    Platform::Tween::SequencePtr _sequence;
};

// The bubble of a seat, its lower edge's middle at `bottom` of the seat (design units), growing
// up at most `roomAbove` (0: no limit), then down.
Platform::Scene::Template MakePlayerBoxTemplate(Platform::Render::Vector2 bottom, float width,
                                                float roomAbove = 0);

class ChatBoxStatesController : public std::enable_shared_from_this<ChatBoxStatesController> {
public:
    ChatBoxStatesController(
        std::shared_ptr<GameLogic::Announcement::IGameAnnouncement> gameAnnouncement,
        std::shared_ptr<Foundation::Localization::ILocalizationContainer> localizationContainer,
        const GameLogic::Agents::IGameManagerMediator* gameManagerMediator,
        std::shared_ptr<Foundation::Localization::ChatBoxActionsLocalizationKeysContainer>
            localizationKeysContainer);
    ~ChatBoxStatesController();
    ChatBoxStatesController(const ChatBoxStatesController&) = delete;
    ChatBoxStatesController& operator=(const ChatBoxStatesController&) = delete;

    void Start(const std::vector<IPlayerViewPtr>& playerViews);
    void UnListenToAnnouncements();
    void Reset();

    static constexpr float _showingChatBoxDuration = 0.5f;
    static constexpr float _hidingChatBoxDuration = 0.3f;

    // The lines, as the seats say them (public for the tests of the key pools).
    std::string GetMainActionText(const GameLogic::GameActions::MainActions::MainAction& action,
                                  bool isDone);
    std::string GetChallengeText(CardType cardType, bool isMainActionChallenged);
    std::string
    GetCounterActionText(const GameLogic::GameActions::CounterActions::CounterAction& counter);

private:
    using KeyKind = Foundation::Localization::ChatBoxLocalizationKeyEnum;
    void ListenToAnnouncements();
    void CreateChallengeStatsForInGamePlayers();
    void ShowMainAction(const GameLogic::GameActions::MainActions::MainAction& action, bool isDone);
    void ShowChallengeStats(const GameLogic::Announcement::Stats& stats,
                            const std::string& actionDoerName, CardType challengedCardType,
                            bool isMainActionChallenged);
    void ShowChallengeResult(const GameLogic::GameActions::ChallengeResult& result);
    void OnResulted(const GameLogic::DataModel::TurnResultPtr& turnResult);
    void HideAllChatBoxes(float duration, int32_t exceptForPlayerIndex);
    IPlayerBox* TryGetPlayerBox(int32_t playerIndex) const;
    void CancelClosingRemarks();
    std::string Text(const std::string& key, const std::string& defaultText) const;
    std::string RandomText(KeyKind kind, const std::string& defaultText);
    std::string WowText(const std::string& doneKey, const std::string& defaultText);
    std::string CardName(CardType type, const std::string& defaultText) const;
    std::string NameOf(int32_t index) const;

    std::shared_ptr<GameLogic::Announcement::IGameAnnouncement> _gameAnnouncement;
    const GameLogic::Agents::IGameManagerMediator* _gameManagerMediator;
    std::shared_ptr<Foundation::Localization::ILocalizationContainer> _localizationContainer;
    std::shared_ptr<Foundation::Localization::ChatBoxActionsLocalizationKeysContainer>
        _localizationKeysContainer;
    // The seats by player index; a seat's box is asked for when a line is shown.
    std::map<int32_t, IPlayerViewPtr> _playerBoxes;
    std::vector<GameLogic::DataModel::ChallengeStat> _challengeStats;
    GameLogic::GameActions::MainActions::MainActionPtr _mainAction;
    GameLogic::GameActions::CounterActions::CounterActionPtr _counterAction;
    std::vector<std::function<void()>> _unsubscribe;
    // The closing remarks of a turn's result; the next turn or a resynchronisation cuts them.
    std::shared_ptr<Platform::Async::CancellationTokenSource> _closing;
};

} // namespace Scenes::Environment
