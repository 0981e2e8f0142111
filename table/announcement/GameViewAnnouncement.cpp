/*
 * Carries the rules engine's outcomes to the match screen. A phase's operation keeps the view
 * alive through Self, switches to the main thread, leaves if the view is destroyed, raises its
 * event and then plays the sequence built by the phase presentations, which Play fits to the
 * announced seconds. Reaction statistics are untimed and pass through two queues emptied by Drain.
 * Clean resets the turn's context, the queues and the recorded overlay objects, and has to run
 * before a new turn's picking phase is built. Init must come before the announcements, since
 * several of them write to the logger it sets.
 */
#include "table/announcement/GameViewAnnouncement.hpp"

#include <cmath>

#include <fmt/format.h>

#include "foundation/localization/RtlTmpLocalizer.hpp"
#include "foundation/uikit/ViewKit.hpp"
#include "platform/async/Awaitables.hpp"
#include "platform/async/Log.hpp"
#include "platform/ui/Text.hpp"
#include "rules/Errors.hpp"
#include "rules/gameactions/types/ActionTypes.hpp"
#include "table/announcement/ConnectingNarrator.hpp"
#include "table/cards/CardView.hpp"

namespace Scenes::Environment {

using namespace GameLogic;
using namespace GameLogic::DataModel;
using GameLogic::Agents::LogColor;
using Platform::Async::OperationCanceledException;
namespace Look = Foundation::UiKit::Look;

namespace {

// Without the game's logger (a table on its own in a test) the lines go nowhere.
class QuietLogger final : public GameLogic::Agents::IGameLogger {
public:
    void Info(const std::string&, LogColor) override {}
    void Error(const std::string&, LogColor) override {}
};

// The seconds as a log line writes them ("4", "0.001").
std::string SecondsText(float seconds) { return fmt::format("{}", seconds); }

} // namespace

void GameViewAnnouncement::Init(std::vector<Participant> participants, Participant localParticipant,
                                GameLogic::Agents::IGameLoggerPtr logger,
                                std::shared_ptr<Scenes::GameRoom::IConnectionEvent> connectionEvent,
                                std::shared_ptr<Platform::DI::SignalBus> signalBus,
                                std::shared_ptr<IPhasePresentations> presentations) {
    _participants = std::move(participants);
    _localParticipant = std::move(localParticipant);
    // A missing logger is replaced here, so the announcements can write to it without a null
    // check.
    _logger = logger ? std::move(logger) : std::make_shared<QuietLogger>();
    _connectionEvent = std::move(connectionEvent);
    _signalBus = std::move(signalBus);
    _presentations =
        presentations ? std::move(presentations) : std::make_shared<PlainPresentations>();
    // The presentations get the view before any phase is asked of them; Presentations() does the
    // same for a fallback it makes itself.
    _presentations->Attach(*this);
    _mainActionChallengeStatsEventList.clear();
    _counteractionChallengeStatsEventList.clear();
    // A table without a signal bus, or whose bus does not declare this signal, simply gets no
    // token selections.
    if (_signalBus && _signalBus->IsDeclared<PlayerTokenSelected>()) {
        // The handler holds a component reference, not a bare pointer, so a signal arriving after
        // the view is gone finds null and does nothing.
        ComponentRef<GameViewAnnouncement> self(*this);
        _tokenSubscription = Platform::DI::SignalSubscription::Make<PlayerTokenSelected>(
            _signalBus, [self](const PlayerTokenSelected& selected) {
                if (auto* view = self.Get()) view->OnPlayerTokenSelected(selected);
            });
    }
}

// Each service is optional: an absent one becomes an empty list, a default participant or a null
// pointer, and Init replaces the null logger and presentations. The participants are copied, so
// later changes to the container's list do not reach the view.
void GameViewAnnouncement::Inject(Platform::DI::Context& container) {
    auto participants = container.TryResolve<std::vector<Participant>>();
    auto local = container.TryResolve<Participant>();
    auto logger = container.TryResolve<GameLogic::Agents::IGameLogger>();
    Init(participants ? *participants : std::vector<Participant>{}, local ? *local : Participant{},
         logger, container.TryResolve<Scenes::GameRoom::IConnectionEvent>(),
         container.TryResolve<Platform::DI::SignalBus>(),
         container.TryResolve<IPhasePresentations>());
    // The narrator's words are set only if the localisation, the node and its component are all
    // there; otherwise it keeps its built-in English text.
    if (auto localization =
            container.TryResolve<Foundation::Localization::ILocalizationContainer>())
        if (auto* narrator = _connectingNarrator.Get())
            if (auto* component = narrator->GetComponent<ConnectingNarrator>())
                component->Init(*localization);
}

// Listens to the room's connection from here on. The two listener numbers are kept because
// OnDestroy needs them to remove exactly these listeners from an event that may outlive the view.
void GameViewAnnouncement::Start() {
    if (!_connectionEvent) return;
    ComponentRef<GameViewAnnouncement> self(*this);
    _reconnectedListener = _connectionEvent->Reconnected().Add([self] {
        if (auto* view = self.Get()) view->Reconnected();
    });
    _disconnectedListener = _connectionEvent->Disconnected().Add([self] {
        if (auto* view = self.Get()) view->Disconnected();
    });
}

void GameViewAnnouncement::OnDestroy() {
    _tokenSubscription.Reset();
    if (_connectionEvent) {
        _connectionEvent->Reconnected().Remove(_reconnectedListener);
        _connectionEvent->Disconnected().Remove(_disconnectedListener);
    }
}

void GameViewAnnouncement::LateUpdate(const Platform::Scene::FrameInfo&) {
    // The view covers the screen.
    const float width = GetNode().Transform().WorldRect().width;
    // A recorded width of 0 means no frame has been measured yet, so the first call only records.
    // The small tolerance keeps rounding noise in the width from moving the pieces.
    if (_shownWidth > 0 && std::abs(width - _shownWidth) > 0.01f)
        KeepParkedPiecesBeyondTheSides(_shownWidth, width);
    _shownWidth = width;
}

namespace {
// `shift`: how far the states' box moved along x with the screen's middle.
void KeepBeyondTheSides(Node& node, float shift, float before) {
    for (size_t i = 0; i < node.ChildCount(); ++i) {
        Node& piece = node.Child(i);
        auto& transform = piece.Transform();
        const auto rect = transform.WorldRect();
        if (rect.xMax() - shift <= 0) // beyond the left side, which stays at 0
            transform.SetPosition(transform.Position() - Platform::Render::Vector2{shift, 0});
        else if (rect.x - shift >= before) // beyond the right side, which moved twice as far
            transform.SetPosition(transform.Position() + Platform::Render::Vector2{shift, 0});
        else
            KeepBeyondTheSides(piece, shift, before);
    }
}
} // namespace

void GameViewAnnouncement::KeepParkedPiecesBeyondTheSides(float before, float after) {
    // The middle moves by half of the change in width, and the states' box with it. A narrower
    // screen gives a negative shift, and the same sums hold.
    const float shift = (after - before) / 2;
    for (const auto& ref : _wtfStates)
        if (auto* state = ref.Get()) KeepBeyondTheSides(*state, shift, before);
}

// The operations hold this pointer in their coroutine frame, so the view's memory outlasts their
// waits. The view must already be owned by a shared pointer, or shared_from_this throws.
std::shared_ptr<GameViewAnnouncement> GameViewAnnouncement::Self() {
    return std::static_pointer_cast<GameViewAnnouncement>(shared_from_this());
}

Announcement::IGameAnnouncementBusPtr GameViewAnnouncement::AsBus() {
    // The pointer shares the component's ownership count but points at its bus base, so holding
    // the bus alone keeps the whole view in memory.
    return Announcement::IGameAnnouncementBusPtr(shared_from_this(),
                                                 static_cast<IGameAnnouncementBus*>(this));
}

IPhasePresentations& GameViewAnnouncement::Presentations() {
    // Covers a view used before Init, which would otherwise have no presentations to call.
    if (!_presentations) {
        _presentations = std::make_shared<PlainPresentations>();
        _presentations->Attach(*this);
    }
    return *_presentations;
}

const Participant& GameViewAnnouncement::ParticipantOf(int32_t seatIndex) const {
    // Seats are matched by the participant's own Index, not by the place in the list, so the list
    // may be in any order or have gaps.
    for (const auto& participant : _participants)
        if (participant.Index == seatIndex) return participant;
    throw InvalidOperation("There is no participant for seat " + std::to_string(seatIndex) + ".");
}

size_t GameViewAnnouncement::WtfStateCount() const {
    size_t count = 0;
    // References whose node is gone are passed over, so the count can be lower than the number of
    // states recorded.
    for (const auto& state : _wtfStates)
        if (state) ++count;
    return count;
}

// Without a sequence there is nothing to fit, and the operation ends at once instead of waiting
// out the seconds. This is tested before the token, so a cancelled call without a sequence also
// ends normally.
Task<> GameViewAnnouncement::Play(SequencePtr sequence, float seconds, CtsPtr ct) {
    if (!sequence) co_return;
    const double natural = sequence->FullDuration();
    // A sequence of no length would give a time scale of 0 and is dropped. The negated test
    // catches a NaN duration as well.
    if (!(natural > 0)) {
        sequence->Kill();
        co_return;
    }
    const auto token = TokenOf(ct);
    // Tested before the jump to the end below, so a cancelled phase with no time left throws
    // instead of showing its end state.
    if (token.IsCancellationRequested()) {
        sequence->Kill();
        throw OperationCanceledException();
    }
    // No time at all (or none that divides): show the phase's end state at once.
    if (!(seconds > kMinimumSeconds)) {
        sequence->Complete();
        co_return;
    }
    // A sequence 2 seconds long announced for 4 seconds plays at scale 0.5, and one announced for
    // 1 second plays at scale 2.
    sequence->SetTimeScale(static_cast<float>(natural / seconds));
    auto end = sequence->AwaitCompletion(token, Platform::Tween::CancelBehaviour::Kill);
    co_await end;
}

// Splits the time in two: of 4 seconds, the listeners get 3 for the start of the match and the
// picking phase gets the last 1.
Task<> GameViewAnnouncement::AnnounceStartGame(const GameData& gameData, int32_t turnHolderIndex,
                                               Announcement::StartMode startMode, float seconds,
                                               CtsPtr ct) {
    auto self = Self();
    // Copied before the first suspension, because the caller's object behind the reference may be
    // gone when the coroutine resumes.
    const GameData deal = gameData;
    _logger->Info("Starting announcement start game, will finished " + SecondsText(seconds) +
                  " seconds later.");
    co_await Platform::Async::SwitchToMainThread();
    // Self keeps the memory but not the scene object, which can be destroyed during the switch or
    // a wait. The test is therefore repeated after each of them, before events are raised or the
    // overlay is touched.
    if (IsDestroyed()) co_return;
    GameStarted().Raise(deal, turnHolderIndex, startMode, 0.75f * seconds);
    // Real time: the listeners' start is not slowed by the game's time scale.
    auto wait = Platform::Async::DelaySeconds(0.75 * seconds, TokenOf(ct));
    co_await wait;
    if (IsDestroyed()) co_return;
    // Clears the overlay before the picking phase is built; the other way round, Clean would
    // destroy the states that phase had just recorded.
    Clean();
    auto picking =
        Play(Presentations().ShowPickingMainActionPhase(turnHolderIndex), 0.25f * seconds, ct);
    co_await picking;
}

Task<> GameViewAnnouncement::AnnounceMainAction(MainActionResultPtr mainActionResult, float seconds,
                                                CtsPtr ct) {
    auto self = Self();
    _logger->Info("Starting announcement main action, will finished " + SecondsText(seconds) +
                  " seconds later.");
    // The result is read at once, so `mainActionResult` must not be null.
    const auto action = mainActionResult->MainAction;
    const auto effects = mainActionResult->MainActionInitialEffects;
    co_await Platform::Async::SwitchToMainThread();
    if (IsDestroyed()) co_return;
    // The event goes out before the presentation is built, and both receive the same seconds, so
    // the listeners' reactions and the overlay cover the same span.
    MainActionHappened().Raise(action, effects, seconds);
    auto play = Play(Presentations().ShowPickedMainActionPhase(action), seconds, ct);
    co_await play;
}

void GameViewAnnouncement::AnnounceMainActionChallengeStats(const Stats& challengeStats) {
    _mainActionChallengeStatsEventList.push_back(challengeStats);
    Drain(_mainActionChallengeStatsEventList, _drainingMain, MainActionChallengeStatsUpdated());
}

void GameViewAnnouncement::AnnounceCounterActionChallengeStats(const Stats& challengeStats) {
    _counteractionChallengeStatsEventList.push_back(challengeStats);
    // This queue has its own flag, so counteraction statistics announced by a listener of the main
    // action's statistics are delivered at once, inside that call, and not held until it returns.
    Drain(_counteractionChallengeStatsEventList, _drainingCounter,
          CounterActionChallengeStatsUpdated());
}

void GameViewAnnouncement::Drain(std::deque<Stats>& queue, bool& draining,
                                 Announcement::UpdateChallengeStatsDelegate& event) {
    // A listener that announces again while being told is heard after it returns.
    if (draining) return;
    draining = true;
    while (!queue.empty()) {
        // Taken out of the queue before the event is raised, since a listener may add to the queue
        // or call Clean, which empties it.
        const Stats stats = std::move(queue.front());
        queue.pop_front();
        try {
            event.Raise(stats);
        } catch (...) {
            Platform::Log::Error("A listener of the reaction statistics failed: {}",
                                 Platform::Async::DescribeException(std::current_exception()));
        }
    }
    draining = false;
}

Task<> GameViewAnnouncement::AnnounceMainActionChallenged(GameActions::ChallengePtr challenge,
                                                          float seconds, CtsPtr ct) {
    auto self = Self();
    _logger->Info("Starting announcement challenge, will be finished " + SecondsText(seconds) +
                  " seconds later.");
    co_await Platform::Async::SwitchToMainThread();
    if (IsDestroyed()) co_return;
    MainActionChallenged().Raise(challenge, seconds);
    auto play = Play(Presentations().ShowMainActionChallengedPhase(challenge), seconds, ct);
    co_await play;
}

Task<>
GameViewAnnouncement::AnnounceMainActionChallengeResult(GameActions::ChallengeResultPtr challenge,
                                                        float seconds, CtsPtr ct) {
    auto self = Self();
    _logger->Info("Starting announcement challenge result, will finished " + SecondsText(seconds) +
                  " seconds later.");
    co_await Platform::Async::SwitchToMainThread();
    if (IsDestroyed()) co_return;
    MainActionChallengeResult().Raise(challenge, seconds);
    auto play = Play(Presentations().ShowMainActionChallengeResultPhase(challenge), seconds, ct);
    co_await play;
}

// The log line below reads the action's type, so `counterAction` must not be null.
Task<> GameViewAnnouncement::AnnounceCounterAction(
    GameActions::CounterActions::CounterActionPtr counterAction, float seconds, CtsPtr ct) {
    auto self = Self();
    co_await Platform::Async::SwitchToMainThread();
    if (IsDestroyed()) co_return;
    CounterActionHappened().Raise(counterAction, seconds);
    Platform::Log::Info("Counter action {} started happening.",
                        GameActions::ToString(counterAction->CounterActionType()));
    auto play = Play(Presentations().ShowPickedCounterActionPhase(counterAction), seconds, ct);
    co_await play;
}

// Has no duration and raises no event: the presentations are told directly, and the call returns
// without anything to await.
void GameViewAnnouncement::AnnounceNewMainActionTargets(
    const std::vector<int32_t>& newTargetIndexes) {
    // The rules engine runs on the main loop, so this reaches the overlay in order with the
    // timed operations.
    if (IsDestroyed()) return;
    Presentations().AnnounceNewMainActionTargets(newTargetIndexes);
}

Task<> GameViewAnnouncement::AnnounceCounterActionChallenged(GameActions::ChallengePtr challenge,
                                                             float seconds, CtsPtr ct) {
    auto self = Self();
    co_await Platform::Async::SwitchToMainThread();
    if (IsDestroyed()) co_return;
    // Written after the destroyed test, so a view already gone logs nothing; the main action's
    // challenge logs before its switch.
    _logger->Info("Starting announcement counteraction challenge, will be finished " +
                  SecondsText(seconds) + " seconds later.");
    CounterActionChallenged().Raise(challenge, seconds);
    auto play = Play(Presentations().ShowCounterActionChallengedPhase(challenge), seconds, ct);
    co_await play;
}

Task<> GameViewAnnouncement::AnnounceCounterActionChallengeResult(
    GameActions::ChallengeResultPtr challenge, float seconds, CtsPtr ct) {
    auto self = Self();
    co_await Platform::Async::SwitchToMainThread();
    if (IsDestroyed()) co_return;
    _logger->Info("Starting announcement counteraction challenge result, will be finished " +
                  SecondsText(seconds) + " seconds later.");
    CounterActionChallengeResult().Raise(challenge, seconds);
    auto play = Play(Presentations().ShowCounterActionChallengeResultPhase(challenge), seconds, ct);
    co_await play;
}

// Nothing is cleaned here, so the outcome is built while the turn's actions and overlay objects
// are still in place. They go at the next turn change or resynchronisation.
Task<> GameViewAnnouncement::AnnounceTurnResult(TurnResultPtr turnResult, float seconds,
                                                CtsPtr ct) {
    auto self = Self();
    co_await Platform::Async::SwitchToMainThread();
    if (IsDestroyed()) co_return;
    Resulted().Raise(turnResult, seconds);
    auto play = Play(Presentations().ShowOutcome(turnResult), seconds, ct);
    co_await play;
}

Task<> GameViewAnnouncement::AnnounceTurnChanged(int32_t playerIndex, float seconds, CtsPtr ct) {
    auto self = Self();
    co_await Platform::Async::SwitchToMainThread();
    if (IsDestroyed()) co_return;
    // Raised before Clean, so the listeners can still read the finished turn's actions from the
    // view. The picking phase comes after it, so its states survive.
    TurnHolderChanged().Raise(playerIndex, seconds);
    Clean();
    auto play = Play(Presentations().ShowPickingMainActionPhase(playerIndex), seconds, ct);
    co_await play;
}

Task<> GameViewAnnouncement::AnnounceEndGame(const PlayerData& winnerPlayer, float seconds,
                                             CtsPtr ct) {
    auto self = Self();
    // Copied for the same reason as the deal at the start: the reference may not outlive the
    // switch of thread.
    const PlayerData winner = winnerPlayer;
    co_await Platform::Async::SwitchToMainThread();
    if (IsDestroyed()) co_return;
    GameEnded().Raise(winner, seconds);
    // The log counts from one, so index 0 is written as 1.
    _logger->Info("Winner is playerIndex " + std::to_string(winner.Index + 1),
                  LogColor::LawnGreen());
    // No overlay phase is played for the end; the operation only holds the seconds open for the
    // listeners. It waits in game time, unlike the real-time wait at the start of the match.
    auto wait = Platform::Async::DelayGameTime(seconds, TokenOf(ct));
    co_await wait;
}

Task<> GameViewAnnouncement::AnnouncementSync(CtsPtr) {
    auto self = Self();
    co_await Platform::Async::SwitchToMainThread();
    if (IsDestroyed()) co_return;
    // Cleaned before the event, so whatever the listeners put on the overlay in answer is not
    // destroyed by this call. The token is not used, so a cancellation does not stop a
    // resynchronisation.
    Clean();
    Synced().Raise();
}

// Forgets the turn's two actions but leaves the selected token's reference as it is.
void GameViewAnnouncement::Clean() {
    _mainAction = nullptr;
    _counterAction = nullptr;
    Presentations().Clean();
    _mainActionChallengeStatsEventList.clear();
    _counteractionChallengeStatsEventList.clear();
    // The list is moved out first, so a state recorded while these are being destroyed goes into
    // the emptied member and does not disturb the loop. The clear is needed because a moved-from
    // vector is not guaranteed to be empty.
    auto states = std::move(_wtfStates);
    _wtfStates.clear();
    for (auto& ref : states) {
        // A state may have been destroyed since it was recorded; its reference is then null and is
        // skipped.
        auto* state = ref.Get();
        if (!state) continue;
        // The overlay borrows pooled card views: they go back to their pool, never down with
        // the state.
        for (auto* card : state->GetComponentsInChildren<BaseCardView>(true))
            if (card->IsPooled()) card->Dispose();
        state->Destroy();
    }
}

void GameViewAnnouncement::OnPlayerTokenSelected(const PlayerTokenSelected& selected) {
    _transferredTargetPlayerToken = selected.Token;
}

void GameViewAnnouncement::Disconnected() {
    // Activating the node enables its narrator, which starts the dots; deactivating it on
    // reconnection cancels them.
    if (auto* narrator = _connectingNarrator.Get()) narrator->SetActive(true);
}

void GameViewAnnouncement::Reconnected() {
    if (auto* narrator = _connectingNarrator.Get()) narrator->SetActive(false);
}

Platform::Scene::Template
MakeGameViewAnnouncementTemplate(std::function<GameViewAnnouncement&(Node&)> addView) {
    // The function is captured by value because the template runs later, when the caller's copy
    // may be gone.
    return [addView](Node& root) {
        root.Transform().Stretch();
        // Places in the design's 1080x1920 units, kept in the middle of a screen of another
        // shape.
        auto anchor = [&](const char* name, Platform::Render::Vector2 at) -> Node& {
            // Anchored at the centre, so the design's own centre (540, 960) is taken off: "Left"
            // at (420, 1050) becomes an offset of (-120, 90) from the middle of the screen.
            return Look::Box(root, name, {0.5f, 0.5f}, {at.x - 540, at.y - 960}, {0, 0});
        };
        auto& view = addView ? addView(root) : root.AddComponent<GameViewAnnouncement>();
        // The overlay's band in the middle of the table, between the side seats; tokens wait
        // beyond the screen's own edges.
        view._upHiddenContainer = NodeRef(anchor("UpHidden", {540, 1500}));
        // Anchored to the screen's sides, not its middle, so the waiting places stay 200 beyond
        // the edges at any width. Their height of 90 is that of the places in the middle: 1050 -
        // 960.
        view._leftHiddenContainer =
            NodeRef(Look::Box(root, "LeftHidden", {0, 0.5f}, {-200, 90}, {0, 0}));
        view._rightHiddenContainer =
            NodeRef(Look::Box(root, "RightHidden", {1, 0.5f}, {200, 90}, {0, 0}));
        view._leftContainer = NodeRef(anchor("Left", {420, 1050}));
        view._rightContainer = NodeRef(anchor("Right", {660, 1050}));
        // The claim card (228 wide) stays inside the chain's area (from x 330), which hides
        // whole what stands across its edge; the arrow's head stands clear of the card's right
        // edge (560) and the token clear of the head.
        view._untargetableLeftContainer = NodeRef(anchor("UntargetableLeft", {446, 1050}));
        // With the card's centre at 446 and half its width 114, it spans 332 to 560, which leaves
        // 24 to the place at 584.
        view._untargetableMiddleContainer = NodeRef(anchor("UntargetableMiddle", {584, 1050}));
        view._untargetableRightContainer = NodeRef(anchor("UntargetableRight", {684, 1050}));
        // The states place their pieces in the design's units: its box, in the middle.
        Node& states = root.CreateChild("WtfStates");
        // A fixed size around the centre, not a stretched box, is what
        // KeepParkedPiecesBeyondTheSides counts on: the box moves by half of a change in width and
        // is not resized.
        states.Transform().SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        states.Transform().SetSizeDelta({1080, 1920});
        view._mainActionWtfStateParent = NodeRef(states);

        Node& narration = Look::Box(root, "Narration", {0.5f, 0.5f}, {0, 160}, {430, 120});
        auto& band =
            Look::Panel(narration, Platform::Render::Color(0.06f, 0.08f, 0.14f, 0.85f), 30);
        // The band must not take touches meant for the table beneath it, as it stays active even
        // while it cannot be seen.
        band.SetRaycastTarget(false);
        // Hidden by transparency, not by deactivation, so showing the line is a matter of its
        // alpha alone.
        narration.AddComponent<Platform::UI::CanvasGroup>().SetAlpha(0);
        Node& narrationText = narration.CreateChild("Text");
        narrationText.Transform().Stretch();
        // On a stretched box the size is relative to the parent: the text gets 390 by 104 inside
        // the band of 430 by 120.
        narrationText.Transform().SetSizeDelta({-40, -16});
        auto& text = narrationText.AddComponent<Platform::UI::Text>();
        text.SetFontSize(46);
        text.SetStyle(Platform::UI::FontStyle::Bold);
        text.SetColor(Platform::Render::Color::Hex(0xF7DC6F));
        // The turn holder's name is a user's text.
        text.SetRichText(false);
        text.SetAutoSize(true, 22);
        text.SetAlignment(Platform::UI::HorizontalAlignment::Center);
        narrationText.AddComponent<Foundation::Localization::RtlTmpLocalizer>();
        view._narration = NodeRef(narration);

        Node& connecting = Look::Box(root, "ConnectingNarrator", {0.5f, 0.5f}, {0, 360}, {600, 90});
        auto& connectingText = connecting.AddComponent<Platform::UI::Text>();
        connectingText.SetFontSize(44);
        connectingText.SetAlignment(Platform::UI::HorizontalAlignment::Center);
        auto& narrator = connecting.AddComponent<ConnectingNarrator>();
        narrator._connectingText = ComponentRef<Platform::UI::Text>(connectingText);
        narrator._tick = 0.4f;
        // Left inactive until Disconnected turns it on, so a table whose connection holds does not
        // show the line.
        connecting.SetActive(false);
        view._connectingNarrator = NodeRef(connecting);
    };
}

} // namespace Scenes::Environment
