/*
 * Plays a whole match in place of the real table screen, so that the room's side can be tested on
 * its own. A Table component copies what the room bound, waits for the agreed start time and then
 * runs the room's own game agent with one decision handler for each participant. The room reports
 * back through EndGameCommand signals, which the table records and acts on. Destroying the
 * component cancels the match and ends the subscription.
 */
#pragma once
// A small stand-in for the table screen, registered as the Environment screen below the game
// room: it reads the bindings the room gave it, plays the match with the third-generation bot
// on every other seat and a scripted local seat, answers the room's EndGameCommand as the table
// does (Leaving: the player leaves the table at once; Lose: the player watches on; GameFinished:
// the end panel, whose button leaves), and leaves the table for the main menu as the table's controller does in an
// offline room.

#include <memory>
#include <vector>

#include "client/ClientGameAgent.hpp"
#include "client/HeadlessAnnouncementBus.hpp"
#include "client/OfflineGameRequirementSolver.hpp"
#include "client/ai/BotSupport.hpp"
#include "client/players/ThirdGenerationBot.hpp"
#include "contracts/rooms/IOfflineGameRoom.hpp"
#include "contracts/rooms/RoomSignals.hpp"
#include "contracts/rooms/TableBindings.hpp"
#include "foundation/scenes/SceneType.hpp"
#include "foundation/scenes/ScenesController.hpp"
#include "foundation/settings/ClientOfflineDataContainer.hpp"
#include "platform/async/Awaitables.hpp"
#include "platform/async/Forget.hpp"
#include "platform/async/MainLoop.hpp"
#include "platform/scene/Component.hpp"
#include "platform/scene/Injection.hpp"
#include "platform/scene/SceneManager.hpp"
#include "realtime/commands/RoomDataModel.hpp"
#include "rules/player/PlayerExtension.hpp"

namespace TableDouble {

using Participant = Network::Game::Room::Commands::DataModel::Participant;
using namespace GameLogic;
using namespace GameLogic::GameActions;
using GameLogic::Player::PlayerExtension;

// The local seat's script: Zelk when it must (or can at seven coins) at the first other seat,
// else Tax; never blocks, never challenges, keeps its own cards and loses its first one.
class ScriptedSeat final : public AI::IPlayerDecisionsHandler {
public:
    // The mediator is kept as a reference, so the agent behind it must outlive this seat; Table
    // holds the agent in a shared pointer.
    ScriptedSeat(Player::IZelkPlayerPtr player, const Agents::IGameManagerMediator& mediator)
        : _player(std::move(player)), _mediator(mediator) {}

    // The checks run in order of priority. With Zelk as the only choice it is taken whatever the
    // coins; with 7 coins it is taken when available; with 6 coins and other choices open, the
    // seat goes on to Tax, and to Income when Tax is not offered. Taking the first candidate needs
    // at least one other seat still in play.
    Task<MainActions::MainActionPtr> PickAnAction(std::vector<MainActionType> available,
                                                  CtsPtr) override {
        auto has = [&](MainActionType t) {
            return std::find(available.begin(), available.end(), t) != available.end();
        };
        ++decisions;
        if (has(MainActionType::Zelk) && (available.size() == 1 || _player->Coins() >= 7))
            co_return PlayerExtension::Zelk(*_player,
                                            AI::Candidates(_mediator, _player->GetIndex())[0]);
        if (has(MainActionType::Tax)) co_return PlayerExtension::Tax(*_player);
        co_return PlayerExtension::Income(*_player);
    }
    Task<CounterActions::CounterActionPtr>
    PickACounterAction(MainActions::MainActionPtr, CounterActionType available, CtsPtr) override {
        ++decisions;
        // This kind needs a target rather than a yes or no. The draw handed over returns 0 each
        // time, so the choice repeats and takes nothing from the seeded global generator.
        if (available == CounterActionType::BlockAnarchizing)
            co_return PlayerExtension::BlockAnarchizing(
                *_player, AI::RandomAnarchyTarget(_mediator, [](int32_t) { return 0; }));
        co_return PlayerExtension::None(*_player);
    }
    // The second argument false makes this a refusal, but it still carries the seat's index.
    Task<ChallengePtr> DecideToChallenge(std::shared_ptr<ICardAction>, CtsPtr) override {
        ++decisions;
        co_return std::make_shared<Challenge>(_player->GetIndex(), false);
    }
    // Goes through PickACounterAction, so both entry points answer alike and the decision is
    // counted once.
    Task<std::shared_ptr<ICounterAct>> PickACounterAct(MainActions::MainActionPtr action,
                                                       CounterActionType available,
                                                       CtsPtr ct) override {
        co_return co_await PickACounterAction(action, available, ct);
    }
    // Ignores the offered cards and returns the present hand, so an exchange changes nothing.
    Task<std::vector<DataModel::Card>>
    ExchangeCardsWithAdditionalCards(std::vector<DataModel::Card>, CtsPtr) override {
        ++decisions;
        co_return _player->Cards();
    }
    // Taking the front needs a hand that is not empty, so the seat may be asked only while it
    // still has a card.
    Task<DataModel::Card>
    PickOneCardForExpiring(DataModel::ExpiringCardReason::ExpiringCardReasonPtr, CtsPtr) override {
        ++decisions;
        co_return _player->Cards().front();
    }

    int decisions = 0;

private:
    Player::IZelkPlayerPtr _player;
    const Agents::IGameManagerMediator& _mediator;
};

// Inject has to run before Start, because Run works on the members that Inject fills. The public
// members stay readable for the tests as long as the screen is loaded.
class Table final : public Platform::Scene::Component, public Platform::Scene::IInjectable {
public:
    // What the room bound, read back by the tests.
    DataModel::GameData gameData;
    std::vector<Participant> participants;
    Participant local;
    DataModel::DecisionTimesConfig decisionTimes{};
    DataModel::AnnouncementTimesConfig announcementTimes{};
    Scenes::GameRoom::GameStartTime startTime;
    std::shared_ptr<ClientGame::ClientGameAgent> agent;
    std::shared_ptr<Scenes::GameRoom::IOfflineGameRoom> room;
    std::vector<Scenes::GameRoom::EndGameCommand> received;
    std::shared_ptr<ScriptedSeat> localSeat;
    bool started = false;
    bool panelShown = false;
    bool leftGame = false;

    // The data is copied and the services are shared, so later changes to the room's bindings do
    // not alter what a test compares. Each binding is dereferenced without a check: the room must
    // have bound them all before the table is loaded.
    void Inject(Platform::DI::Context& c) override {
        gameData = *c.Resolve<DataModel::GameData>();
        participants = *c.Resolve<std::vector<Participant>>();
        local = *c.Resolve<Participant>();
        decisionTimes = *c.Resolve<DataModel::DecisionTimesConfig>();
        announcementTimes = *c.Resolve<DataModel::AnnouncementTimesConfig>();
        startTime = *c.Resolve<Scenes::GameRoom::GameStartTime>();
        agent = c.Resolve<ClientGame::ClientGameAgent>();
        room = c.Resolve<Scenes::GameRoom::IOfflineGameRoom>();
        _bus = c.Resolve<Platform::DI::SignalBus>();
        _scenes = c.Resolve<Foundation::SceneControl::ScenesController>();
        // The handler captures this, which is why OnDestroy has to unsubscribe it.
        _endSubscription = _bus->Subscribe<Scenes::GameRoom::EndGameCommand>(
            [this](const Scenes::GameRoom::EndGameCommand& command) { EndGame(command); });
    }
    // Run lasts as long as the match, so it is started detached and Start returns at once.
    void Start() override { Platform::Async::Forget(Run()); }
    // Both members are checked because the component may be destroyed before Start or Inject has
    // set them.
    void OnDestroy() override {
        if (_operation) _operation->Cancel();
        if (_bus) _bus->Unsubscribe<Scenes::GameRoom::EndGameCommand>(_endSubscription);
    }

    // The end panel's button.
    void ClickPanel() {
        // Does nothing before the end panel is up, and a second click is stopped by leftGame.
        if (panelShown) LeftGame();
    }

    // Each load of the Environment screen builds a new Table, so a test that opens several rooms
    // must fetch the table again after each one.
    static void Register(Platform::Scene::SceneManager& scenes) {
        scenes.Register(Foundation::SceneControl::SceneType::Environment,
                        Platform::Scene::ScreenDefinition{
                            "Environment",
                            {},
                            [](Platform::Scene::Screen& s) {
                                s.Root().CreateChild("Table").AddComponent<Table>();
                            },
                            static_cast<int>(Foundation::SceneControl::SceneType::GameRoom)});
    }

private:
    Task<> Run() {
        // The coroutine is suspended for most of the match; this reference keeps the component
        // alive until it finishes, even if the screen is unloaded meanwhile.
        auto keep = shared_from_this();
        _operation = std::make_shared<CancellationTokenSource>();
        // A local copy, so that the wait and the match use one and the same cancellation source,
        // the one OnDestroy cancels.
        const auto operation = _operation;
        std::vector<std::string> names;
        for (const auto& p : participants)
            names.push_back(p.Username);
        // The seats must exist before GetIZelkPlayer can be asked for them in the loop below.
        agent->InitPlayersCount(static_cast<int32_t>(participants.size()), names);
        _announcements = std::make_shared<ClientGame::HeadlessAnnouncementBus>();
        std::vector<AI::IPlayerDecisionsHandlerPtr> handlers;
        // Handlers are added in the order of the participants. The local seat is recognised by its
        // index, not by its position or name.
        for (const auto& p : participants) {
            auto player = agent->GetIZelkPlayer(p.Index);
            if (p.Index == local.Index) {
                localSeat = std::make_shared<ScriptedSeat>(player, *agent);
                handlers.push_back(localSeat);
            } else {
                handlers.push_back(std::make_shared<ClientGame::Players::ThirdGenerationBot>(
                    player, *agent, *_announcements, participants));
            }
        }
        auto solver = std::make_shared<ClientGame::OfflineGameRequirementSolver>(
            handlers, nullptr, agent.get(), nullptr);
        // The start time is a point in time, so time already spent on loading shortens the wait.
        // If it has passed, the difference is zero or negative and play starts at once.
        const auto wait = startTime.Utc - Platform::Async::MainLoop::Current().Clock().UtcNow();
        if (wait > decltype(wait)::zero())
            co_await Platform::Async::Delay(
                std::chrono::duration_cast<Platform::Async::Duration>(wait), operation->Token());
        started = true;
        co_await agent->Start(gameData, 0, solver, _announcements, announcementTimes, decisionTimes,
                              true, operation, false);
    }

    // Each command is recorded before it is acted on, so a test can see it even when it makes the
    // table leave. Lose matches neither branch: it is recorded and the match goes on.
    void EndGame(const Scenes::GameRoom::EndGameCommand& command) {
        received.push_back(command);
        using Network::Game::Room::Commands::DataModel::EndGameReason;
        if (command.EndGameReason == EndGameReason::Leaving)
            LeftGame();
        else if (command.EndGameReason == EndGameReason::GameFinished)
            panelShown = true;
    }
    void LeftGame() {
        // Leaving can be asked for twice, by a command and by the panel, but the menu must be
        // loaded only once.
        if (leftGame) return;
        leftGame = true;
        _scenes->LoadScene(Foundation::SceneControl::SceneType::MainMenu);
        Foundation::Settings::ClientOfflineDataContainer::ClearAllUserIdsInEndMatch();
    }

    std::shared_ptr<Platform::DI::SignalBus> _bus;
    std::shared_ptr<Foundation::SceneControl::ScenesController> _scenes;
    std::shared_ptr<ClientGame::HeadlessAnnouncementBus> _announcements;
    CtsPtr _operation;
    uint64_t _endSubscription = 0;
};

} // namespace TableDouble
