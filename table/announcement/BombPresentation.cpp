/*
 * Plays the bomb's part in an Anarchize turn by listening to the announcement view's events. The
 * main action brings the bomb out and tosses it to the target, a block that stands passes it on,
 * and the turn result defuses or explodes it. Handlers share three fields: _anarchize gates the
 * later steps, _counterAction keeps the block for the challenge events that follow it, and _turn
 * lets a delayed explosion notice that it is out of date. One bomb is created on first use and
 * then hidden and shown again.
 */
#include "table/announcement/BombPresentation.hpp"

#include "platform/async/Awaitables.hpp"
#include "platform/async/Forget.hpp"
#include "platform/async/Log.hpp"
#include "table/seats/IPlayerView.hpp"

namespace Scenes::Environment {

using namespace GameLogic;
using namespace GameLogic::GameActions;

namespace {

// The returned function holds the event by reference, so it may run only while the event exists;
// the destructor tests _view for that reason.
template <typename Event, typename Handler> std::function<void()> Listen(Event& event, Handler h) {
    const auto id = event.Add(std::move(h));
    return [&event, id] { event.Remove(id); };
}

} // namespace

BombPresentation::~BombPresentation() {
    // The view's events may already be gone with the view.
    if (_view)
        for (auto& unsubscribe : _unsubscribe)
            unsubscribe();
}

// The first view wins, and later calls do nothing. The object must already be owned by a
// shared_ptr, or shared_from_this() throws.
void BombPresentation::Attach(GameViewAnnouncement& view) {
    if (_view) return;
    _view = ComponentRef<GameViewAnnouncement>(view);
    // The handlers stored in the view hold weak pointers, so they do not keep this object alive
    // and do nothing once it is gone.
    std::weak_ptr<BombPresentation> weak = shared_from_this();
    _unsubscribe.push_back(
        Listen(view.MainActionHappened(), [weak](const MainActions::MainActionPtr& action,
                                                 const Announcement::Effects&, float) {
            if (auto self = weak.lock()) self->OnMainAction(action);
        }));
    _unsubscribe.push_back(
        Listen(view.CounterActionHappened(),
               [weak](const CounterActions::CounterActionPtr& counterAction, float) {
                   if (auto self = weak.lock()) self->_counterAction = counterAction;
               }));
    _unsubscribe.push_back(
        Listen(view.CounterActionChallenged(), [weak](const ChallengePtr& challenge, float) {
            if (auto self = weak.lock()) self->OnCounterChallenged(challenge);
        }));
    _unsubscribe.push_back(Listen(view.CounterActionChallengeResult(),
                                  [weak](const ChallengeResultPtr& result, float) {
                                      if (auto self = weak.lock())
                                          self->OnCounterChallengeResult(result);
                                  }));
    _unsubscribe.push_back(
        Listen(view.Resulted(), [weak](const DataModel::TurnResultPtr& result, float) {
            if (auto self = weak.lock()) self->OnResult(result);
        }));
    // A change of turn holder hides the bomb but does not stop its music; a sync or the game's end
    // does both.
    _unsubscribe.push_back(Listen(view.TurnHolderChanged(), [weak](int32_t, float) {
        if (auto self = weak.lock()) self->Hide(false);
    }));
    _unsubscribe.push_back(Listen(view.Synced(), [weak] {
        if (auto self = weak.lock()) self->Hide(true);
    }));
    _unsubscribe.push_back(Listen(view.GameEnded(), [weak](const DataModel::PlayerData&, float) {
        if (auto self = weak.lock()) self->Hide(true);
    }));
}

// Returns the existing bomb while its reference is live, otherwise creates one under the screen's
// root, or under the view's own node when it is in no screen. Creating one needs a live view.
AnarchistBomb& BombPresentation::Made() {
    if (auto* bomb = _bomb.Get()) return *bomb;
    auto* view = _view.Get();
    auto* screen = view ? view->GetNode().GetScene() : nullptr;
    Node& parent = screen ? screen->Root() : view->GetNode();
    auto& bomb = _container.Resolve<AnarchistBomb::Factory>()->Create(parent);
    _bomb = ComponentRef<AnarchistBomb>(bomb);
    return bomb;
}

// Searches the seat views afresh at each call and skips those without a player. Null means the
// view is in no screen or no view shows that seat.
Platform::Scene::Node* BombPresentation::BombPlace(int32_t seat) const {
    auto* view = _view.Get();
    auto* screen = view ? view->GetNode().GetScene() : nullptr;
    if (!screen) return nullptr;
    for (auto* player : screen->Root().GetComponentsInChildren<IPlayerView>(true))
        if (player->ZelkPlayer() && player->ZelkPlayer()->GetIndex() == seat)
            return &player->GetBombContainerTransform();
    return nullptr;
}

void BombPresentation::TossTo(int32_t seat, Platform::Tween::SequencePtr after) {
    auto* place = BombPlace(seat);
    if (!place) {
        Platform::Log::Error("The bomb has no place at seat {}.", seat);
        return;
    }
    auto* view = _view.Get();
    const bool local = view && view->LocalParticipant().Index == seat;
    auto toss = Made().Toss(*place, local ? LocalTargetScale : RemoteTargetScale);
    // Appending makes the toss wait until the given sequence has played.
    if (after) after->Append(toss);
}

void BombPresentation::OnMainAction(const MainActions::MainActionPtr& action) {
    // The reset comes before the type test, so any new main action forgets the last block and
    // invalidates a pending explosion.
    _counterAction = nullptr;
    ++_turn;
    auto* anarchize = dynamic_cast<const MainActions::Anarchize*>(action.get());
    _anarchize = anarchize != nullptr;
    if (!anarchize) return;
    auto& bomb = Made();
    bomb.SetActive(true);
    auto intro = bomb.DoIntroSequence();
    TossTo(anarchize->TargetPlayer(), intro);
}

void BombPresentation::OnCounterChallenged(const ChallengePtr& challenge) {
    // Only an unchallenged block is handled here, since it stands at once. A challenged one waits
    // for OnCounterChallengeResult.
    if (!_anarchize || !challenge || challenge->Challenged()) return;
    auto* block = dynamic_cast<const CounterActions::BlockAnarchizing*>(_counterAction.get());
    if (block && block->TargetIndex != -1) TossTo(block->TargetIndex, nullptr);
}

void BombPresentation::OnCounterChallengeResult(const ChallengeResultPtr& result) {
    // A bluff means the block fails and the bomb stays where it is; otherwise the block holds and
    // the bomb moves to the block's target, with -1 meaning there is none.
    if (!_anarchize || !result || result->Bluff) return;
    auto* block = dynamic_cast<const CounterActions::BlockAnarchizing*>(_counterAction.get());
    if (block && block->TargetIndex != -1) TossTo(block->TargetIndex, nullptr);
}

void BombPresentation::OnResult(const DataModel::TurnResultPtr& result) {
    if (!_anarchize || !result || !_bomb) return;
    switch (result->GetMainActionFailReason()) {
    case DataModel::MainActionFailReason::Countered:
        _bomb->Defuse();
        break;
    case DataModel::MainActionFailReason::None: {
        ComponentRef<AnarchistBomb> bomb = _bomb;
        // If _turn is 4 now and Hide runs during the delay, it becomes 5 and the callback stops.
        // Checking _anarchize alone would not be enough, as a later Anarchize may have set it
        // again.
        const uint64_t turn = _turn;
        std::weak_ptr<BombPresentation> weak = shared_from_this();
        Platform::Async::ForgetAndCallBack<void>(
            Platform::Async::DelaySeconds(ExplosionDelay),
            [weak, bomb, turn] {
                auto self = weak.lock();
                // A new turn or a resynchronisation since: the bomb is already hidden.
                if (!self || self->_turn != turn || !self->_anarchize) return;
                if (auto* b = bomb.Get()) b->Explode();
            },
            [](std::exception_ptr) {});
        break;
    }
    // Other fail reasons leave the bomb as it is until Hide runs.
    default:
        break;
    }
}

void BombPresentation::Hide(bool stopMusic) {
    // The state is cleared before the test for a bomb, so a waiting explosion is called off even
    // when there is nothing to hide.
    ++_turn;
    _anarchize = false;
    _counterAction = nullptr;
    auto* bomb = _bomb.Get();
    if (!bomb) return;
    if (stopMusic) bomb->StopMusic();
    bomb->SetActive(false);
}

} // namespace Scenes::Environment
