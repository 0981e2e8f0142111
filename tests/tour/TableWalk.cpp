#include "tests/tour/TableWalk.hpp"

#include <set>

#include "controls/localseat/LocalPlayerView.hpp"
#include "platform/async/Random.hpp"
#include "platform/scene/SceneManager.hpp"
#include "platform/testing/ScreenHarness.hpp"
#include "table/cards/CardPanelPresenter.hpp"
#include "table/endmatch/EndPanels.hpp"
#include "table/overlay/ChallengingWtfState.hpp"
#include "table/overlay/MainActionWtfState.hpp"
#include "tests/tour/Walks.hpp"

namespace Tour {

using Foundation::SceneControl::SceneType;
using GameLogic::GameActions::MainActionType;
using Platform::Scene::Node;
using Scenes::Environment::LocalPlayer::LocalPlayerView;
using Types = Scenes::Environment::LocalPlayer::CounterActionStaticButtonTypes;

namespace {

bool Shown(const Platform::Scene::Component* c) { return c && c->GetNode().ActiveInHierarchy(); }

// A person's move at the table: one tap, or none while nothing is asked.
class Player {
public:
    Player(TourRun& run, bool leaveWhenOut) : _run(run), _leaveWhenOut(leaveWhenOut) {}

    // Looks at the table, stops at what is new, answers what is asked; false once the table
    // is gone.
    bool Step() {
        auto* table = _run.Harness().Scenes().FindScene(static_cast<int>(SceneType::Environment));
        if (!table) return false;
        StopAtViews(*table);
        if (auto* bar = table->FindDeep("LeaveGameBar"))
            if (auto* watch = bar->Find("Watch"); watch && watch->ActiveInHierarchy()) {
                // The lost card burns and the card panel closes first.
                if (!_seen.count("watch-or-leave")) _run.Wait(2);
                Once("watch-or-leave");
                // Leaving before the match has a winner: the losing panel at once.
                Node* leave = bar->Find("Leave");
                Tap(_leaveWhenOut && leave ? *leave : *watch);
                return true;
            }
        for (const auto* panel : table->FindComponents<Scenes::Environment::EndPanelBase>(false))
            if (Shown(panel)) {
                _run.Wait(4); // its rewards come in
                Once(dynamic_cast<const Scenes::Environment::LosingView*>(panel) ? "losing-panel"
                                                                                  : "winning-panel");
                // Its button leads back to the menu.
                if (auto* button = panel->_button.Get()) Tap(button->GetNode(), 2);
                return true;
            }
        auto* seat = table->FindComponent<LocalPlayerView>();
        if (!seat || !seat->HasPendingDecision() || !seat->GetActionBar()) return true;
        Answer(*seat, table->FindComponent<Scenes::Environment::CardPanelPresenter>());
        return true;
    }

private:
    void Once(const std::string& stop) {
        if (!_seen.insert(stop).second) return;
        _run.Stop(stop);
    }
    void Tap(Node& node, double settle = 0.5) {
        if (!_run.Harness().Tap(node))
            throw TourRun::Blocked("something lies on top of \"" + node.Path() + "\"");
        _run.Wait(settle);
    }

    // The challenge and block panels and the Anarchist's bomb, when they first come.
    void StopAtViews(Platform::Scene::Screen& table) {
        for (const auto* state : table.FindComponents<Scenes::Environment::ChallengingWtfState>(false))
            if (Shown(state)) {
                _run.Wait(1.2); // its result shows
                Once("challenge");
                break; // the wait may have ended the turn and its state
            }
        // The winner's word over its token, the lost card over the loser's.
        for (const auto* state : table.FindComponents<Scenes::Environment::ChallengingWtfState>(false))
            if (Shown(state) && state->_winnerTextParent &&
                state->_winnerTextParent->ActiveInHierarchy() && !_seen.count("challenge-result")) {
                _run.Wait(0.3); // the word fades in
                Once("challenge-result");
                break;
            }
        for (const auto* state :
             table.FindComponents<Scenes::Environment::MainActionWtfState>(false))
            if (state->BombIcon() && Shown(state->BombIcon()) && !_seen.count("bomb")) {
                _run.Wait(1); // it lands over its first holder
                Once("bomb");
            }
        if (auto* blocker = table.FindDeep("BlockerName");
            blocker && blocker->ActiveInHierarchy() && !_seen.count("block")) {
            _run.Wait(1); // the block mark lands
            Once("block");
        }
    }

    void Answer(LocalPlayerView& seat, Scenes::Environment::CardPanelPresenter* panel) {
        auto& bar = *seat.GetActionBar();
        if (panel && panel->IsMaximized()) {
            _run.Wait(1); // the cards come up
            auto* task = panel->TaskOf(seat.Receipt());
            Once(dynamic_cast<Scenes::Environment::ExchangeTask*>(task) ? "exchange" : "lose-card");
            if (task)
                for (auto* toggle : task->CardTogglesList())
                    if (toggle->Clickable() && !toggle->Selected()) return Tap(toggle->GetNode());
            return;
        }
        auto& targets = *bar._selectingTargetsBar.Get();
        if (Shown(&targets) && !targets.Buttons().empty()) {
            if (!_seen.count("target")) _run.Wait(0.7); // the tokens grow in
            Once("target");
            return Tap(targets.Buttons().front()->GetNode());
        }
        auto& main = *bar._mainActionBar.Get();
        if (Shown(&main)) {
            _run.Wait(0.6); // the bar rises
            Once("action-bar");
            // Each character's action once while the player holds its card (the exchange
            // first, then a steal that asks for a target), then income; the zelk when it must be.
            for (auto type : {MainActionType::Zelk, MainActionType::Exchange, MainActionType::Steal,
                              MainActionType::Tax, MainActionType::Income}) {
                auto* button = main.ButtonOf(type);
                if (!button || !button->IsInteractable()) continue;
                const bool character = type != MainActionType::Income && type != MainActionType::Zelk;
                // A bluff only for the exchange, and only after the first challenge.
                if (auto* card = dynamic_cast<Scenes::Environment::LocalPlayer::CardActionButton*>(button);
                    card && card->NotSafeSignShown() &&
                    !(type == MainActionType::Exchange && _challenged))
                    continue;
                if (character && !_tried.insert(type).second) continue;
                return Tap(button->GetNode());
            }
            return;
        }
        auto& counter = *bar._counterActionBar.Get();
        if (!Shown(&counter)) return;
        _run.Wait(0.6);
        Once("decision-bar");
        auto* row = counter.StaticButtons();
        if (!row->GetNode().ActiveSelf()) {
            if (!counter.PerCharacterButtons().empty())
                return Tap(counter.PerCharacterButtons().front()->GetNode());
            return;
        }
        // One challenge, then every other question accepted.
        std::vector<Types> order{Types::AcceptButton, Types::DiffuseButton, Types::PassButton};
        if (!_challenged) order.insert(order.begin(), Types::ChallengeButton);
        for (auto type : order) {
            auto nodes = row->GetButtonTransforms(type);
            if (nodes.empty() || !row->IsShown(type)) continue;
            if (type == Types::ChallengeButton) _challenged = true;
            return Tap(*nodes.front());
        }
    }

    TourRun& _run;
    bool _leaveWhenOut;
    std::set<std::string> _seen;
    std::set<MainActionType> _tried;
    bool _challenged = false;
};

} // namespace

void PlayOfflineMatch(TourRun& run, double seconds, bool leaveWhenOut) {
    Player player(run, leaveWhenOut);
    for (double t = 0; t < seconds; t += 0.25) {
        if (!player.Step()) return;
        run.Wait(0.25);
    }
    throw TourRun::Blocked("the match did not end in time");
}

} // namespace Tour
