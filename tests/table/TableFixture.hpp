/*
 * Plays whole matches on the table screen with scripted answers in place of a person. SetUp opens
 * a host, fills its project context and registers two screens; Load then deals a match, creates
 * the agent and the room double, and loads both screens with their bindings. Questions to the
 * local seat end in ScriptedHandler, which pauses and then answers, while the room double hands
 * the agent's state back as its snapshot. The handler refers to the agent without owning it, so
 * the screens have to go before the agent, both on a second Load and in TearDown.
 */
#pragma once
// A headless match table as the game room adds it: a game-room screen below, the table screen
// on it with the match the room binds, an offline room double (its snapshot, its leave), the
// local seat decided by a scripted handler, everything on the manual clock.

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "client/BotMatch.hpp"
#include "client/ClientGameAgent.hpp"
#include "contracts/rooms/GameRoomBindings.hpp"
#include "contracts/rooms/IConnectionEvent.hpp"
#include "contracts/rooms/IOfflineGameRoom.hpp"
#include "contracts/rooms/RoomSignals.hpp"
#include "contracts/rooms/TableBindings.hpp"
#include "foundation/dialogs/DialogTemplates.hpp"
#include "foundation/localization/LocalizationFilesContainer.hpp"
#include "foundation/localization/RtlTmpLocalizer.hpp"
#include "foundation/localization/TermStore.hpp"
#include "foundation/scenes/SceneType.hpp"
#include "foundation/uikit/DefaultAssets.hpp"
#include "platform/async/Awaitables.hpp"
#include "platform/async/Log.hpp"
#include "platform/async/Random.hpp"
#include "platform/testing/ScreenHarness.hpp"
#include "rules/player/PlayerExtension.hpp"
#include "table/screen/GameEnvironmentController.hpp"
#include "table/screen/TableInstaller.hpp"
#include "table/seats/PlayerView.hpp"
#include "tests/foundation/settings/SettingsFolder.hpp"

namespace TableTesting {

using namespace Scenes::Environment;
using GameLogic::CtsPtr;
using GameLogic::Task;
using GameLogic::DataModel::Card;
using GameLogic::GameActions::MainActionType;
using Network::Game::Room::Commands::DataModel::Participant;
using Network::Game::Room::Commands::ServerCommands::EndGameCommand;
using SceneType = Foundation::SceneControl::SceneType;

// The local seat's decisions: the plainest legal answer to each question, each asked question
// recorded by name.
class ScriptedHandler final : public GameLogic::AI::IPlayerDecisionsHandler {
public:
    // The mediator is kept by reference: whoever creates the handler keeps the mediator alive for
    // as long as a question may still be running.
    ScriptedHandler(GameLogic::Player::IZelkPlayerPtr player,
                    const GameLogic::Agents::IGameManagerMediator& mediator)
        : _player(std::move(player)), _mediator(mediator) {}

    // A question is noted before the pause, so it is listed even while its answer is pending or if
    // the wait is cancelled.
    std::vector<std::string> asked;
    // Answers after this long (decisions a person takes a moment over).
    double thinkSeconds = 0.3;
    // Leaves the main-action question open (a turn that stays in its first phase).
    bool holdMainAction = false;

    Task<GameLogic::GameActions::MainActions::MainActionPtr>
    PickAnAction(std::vector<MainActionType> available, CtsPtr ct) override {
        asked.push_back("PickAnAction");
        co_await Think(ct);
        // Read after the pause, so a test may still set the flag while the handler is thinking.
        // The hold is an hour on the loop's clock and takes the question's token; if the hour does
        // run out, the normal answer follows.
        if (holdMainAction) {
            auto forever = Platform::Async::Delay(std::chrono::hours(1), GameLogic::TokenOf(ct));
            co_await forever;
        }
        using GameLogic::Player::PlayerExtension;
        // Income needs no target, so it is taken whenever it is offered; the search for a victim
        // below is for turns that do not offer it.
        if (std::find(available.begin(), available.end(), MainActionType::Income) !=
            available.end())
            co_return PlayerExtension::Income(*_player);
        // The first seat still in the game other than our own becomes the target: with seats 0, 2
        // and 3 in the game and the local seat 0, that is seat 2.
        for (auto seat : _mediator.GetInGamePlayersIndexes())
            if (seat != _player->GetIndex()) co_return PlayerExtension::Zelk(*_player, seat);
        // Reached when nobody else is in the game; the exception surfaces where the returned task
        // is awaited.
        throw GameLogic::InvalidOperation("no target");
    }
    Task<GameLogic::GameActions::CounterActions::CounterActionPtr>
    PickACounterAction(GameLogic::GameActions::MainActions::MainActionPtr,
                       GameLogic::GameActions::CounterActionType, CtsPtr ct) override {
        asked.push_back("PickACounterAction");
        co_await Think(ct);
        co_return GameLogic::Player::PlayerExtension::None(*_player);
    }
    Task<GameLogic::GameActions::ChallengePtr>
    DecideToChallenge(std::shared_ptr<GameLogic::GameActions::ICardAction>, CtsPtr ct) override {
        asked.push_back("DecideToChallenge");
        co_await Think(ct);
        co_return std::make_shared<GameLogic::GameActions::Challenge>(_player->GetIndex(), false);
    }
    Task<std::shared_ptr<GameLogic::GameActions::ICounterAct>>
    PickACounterAct(GameLogic::GameActions::MainActions::MainActionPtr,
                    GameLogic::GameActions::CounterActionType, CtsPtr ct) override {
        asked.push_back("PickACounterAct");
        co_await Think(ct);
        // A Challenge also serves as an ICounterAct, so this question gets the same answer as
        // DecideToChallenge: the local seat's index with false.
        co_return std::make_shared<GameLogic::GameActions::Challenge>(_player->GetIndex(), false);
    }
    Task<std::vector<Card>> ExchangeCardsWithAdditionalCards(std::vector<Card>,
                                                             CtsPtr ct) override {
        asked.push_back("ExchangeCardsWithAdditionalCards");
        co_await Think(ct);
        // The offered cards are ignored; the answer is the player's own hand, read after the pause
        // and not when the question came.
        co_return _player->Cards();
    }
    Task<Card>
    PickOneCardForExpiring(GameLogic::DataModel::ExpiringCardReason::ExpiringCardReasonPtr,
                           CtsPtr ct) override {
        asked.push_back("PickOneCardForExpiring");
        co_await Think(ct);
        // Needs a hand of at least one card, because front() on an empty vector is undefined.
        co_return _player->Cards().front();
    }

private:
    // The length is read anew for each question, so a changed thinkSeconds applies from the next
    // one. The question's own token goes into the wait, which lets a cancelled question stop here
    // instead of answering late.
    Task<> Think(CtsPtr ct) {
        auto wait = Platform::Async::DelaySeconds(thinkSeconds, GameLogic::TokenOf(ct));
        co_await wait;
    }
    GameLogic::Player::IZelkPlayerPtr _player;
    const GameLogic::Agents::IGameManagerMediator& _mediator;
};

// The offline room as the table reaches it.
class FakeOfflineRoom final : public Scenes::GameRoom::IOfflineGameRoom,
                              public Scenes::GameRoom::IConnectionEvent {
public:
    // Must be set before the table asks for the phase data: calling an empty std::function throws
    // std::bad_function_call. Load fills it in.
    std::function<GameLogic::DataModel::GamePhasesData()> snapshot;
    // Leaving is just counted; the match itself runs on, so a test can check that the table asked
    // to leave exactly once.
    int leaves = 0;
    void SetMatchMakingView(Scenes::GameRoom::MatchMakingViewBase*) override {}
    GameLogic::DataModel::GamePhasesData GetGamePhaseData() override { return snapshot(); }
    void LeaveGame() override { ++leaves; }
    // The three events are handed out by reference, so a test that raises one through the room
    // reaches whatever the table has subscribed.
    Platform::Core::Event<>& Connected() override { return _connected; }
    Platform::Core::Event<>& Reconnected() override { return _reconnected; }
    Platform::Core::Event<>& Disconnected() override { return _disconnected; }

private:
    Platform::Core::Event<> _connected, _reconnected, _disconnected;
};

// Settings of a single match, read by Load. Times are in seconds.
struct TableOptions {
    int32_t seats = 4;
    // Has to lie in 0 to seats - 1, because Load uses it unchecked as an index into the
    // participants.
    int32_t localIndex = 0;
    // Seeds both the deal and the global generator, so the same seed with the same seat count
    // repeats the same deal.
    uint64_t seed = 7;
    // Seconds from now until play starts (0 or less: at once).
    double startDelay = 0;
    GameLogic::DataModel::AnnouncementTimesConfig announcementTimes{1,    0.5f, 0.5f, 0.5f,
                                                                    0.5f, 0.5f, 1};
    GameLogic::DataModel::DecisionTimesConfig decisionTimes{10, 6, 6};
    Scenes::GameRoom::RoomMode mode = Scenes::GameRoom::RoomMode::Classic;
    Tavrosk::MultiBuild::LanguageType language = Tavrosk::MultiBuild::LanguageType::En;
    // Names of the seats (default "Player 1", ...).
    std::vector<std::string> names = {};
    // Other seats played by people rather than bots.
    std::vector<int32_t> humanSeats = {};
};

// The fixture to derive table tests from. Set harnessOptions before SetUp, and scriptedLocalSeat,
// installBefore and buildMore before Load, since the screens' callbacks read them while loading.
// Load may be called again within a test to replace the match.
struct MatchTable : SettingsFolder {
    // Headless; a test in a real window opens `window` instead.
    std::unique_ptr<Platform::Testing::ScreenHarness> harness;
    // The headless output's size and rate, set before SetUp.
    Platform::Testing::ScreenHarness::Options harnessOptions;
    // After SetUp exactly one of window and harness is set; Host() relies on that.
    std::unique_ptr<Platform::Host::ScreenHost> window;
    std::shared_ptr<Foundation::Localization::LocalizationFilesContainer> localization;
    std::shared_ptr<Platform::DI::SignalBus> bus;
    std::shared_ptr<ClientGame::ClientGameAgent> agent;
    std::shared_ptr<FakeOfflineRoom> room;
    // Created when the table asks the local seat's binding for its decisions, so it is null until
    // then and stays unset if scriptedLocalSeat is false from the start.
    std::shared_ptr<ScriptedHandler> local;
    std::vector<Participant> participants;
    GameLogic::DataModel::GameData deal;
    // Not owned: the host's scenes own the screen, so the pointer is good from one Load until the
    // next Load or TearDown.
    Platform::Scene::Screen* table = nullptr;
    TableOptions options;
    // False: the local seat is whatever the table's context binds (the local controls' seat).
    bool scriptedLocalSeat = true;
    // What another folder binds into the table's context first (the local controls).
    std::function<void(Platform::DI::Context&, Scenes::GameRoom::RoomType)> installBefore;
    // What another folder adds to the table's screen once it is built (the chat's panel).
    std::function<void(Platform::Scene::Screen&)> buildMore;

    Platform::Host::ScreenHost& Host() { return window ? *window : harness->Host(); }
    // A window when the test asks for one (none: headless).
    virtual std::unique_ptr<Platform::Host::ScreenHost> OpenWindow() { return nullptr; }
    // The window of a test driven by hand, opened only when ZELK_WINDOW_TEST is set.
    static std::unique_ptr<Platform::Host::ScreenHost> WindowIfAsked() {
        // The variable's presence is what counts; its value is not looked at.
        if (!std::getenv("ZELK_WINDOW_TEST")) return nullptr;
        std::string error;
        auto host = Platform::Host::ScreenHost::OpenWindow({540, 960, 60, 7}, &error);
        // A window that cannot open marks the test as failed but returns null, so SetUp falls back
        // to the headless harness and the test body still has a host.
        if (!host) ADD_FAILURE() << "no window: " << error;
        return host;
    }

    void SetUp() override {
        SettingsFolder::SetUp();
        window = OpenWindow();
        if (!window) harness = std::make_unique<Platform::Testing::ScreenHarness>(harnessOptions);
        localization = Foundation::Localization::LocalizationFilesContainer::LoadDefault();
        Foundation::Localization::RtlTmpLocalizer::Init(localization);
        // These bindings go on the project context, once per SetUp, so they outlast the screens
        // and serve a second Load as well.
        Host().Project().BindInstance<Foundation::Localization::ILocalizationContainer>(
            localization);
        Host().Project().BindInstance<Foundation::UiKit::IIdSpriteGetter>(
            Foundation::UiKit::MakeAvatarSprites());
        bus = std::make_shared<Platform::DI::SignalBus>();
        // The signals are declared before the bus is bound, so nothing can resolve a bus that does
        // not know them yet.
        Scenes::GameRoom::DeclareRoomSignals(*bus);
        Host().Project().BindInstance(bus);
        Host().Scenes().Register(SceneType::GameRoom,
                                 Platform::Scene::ScreenDefinition{"GameRoom", {}, {}});
        // The last argument names the game room as the screen this one belongs to, which is why
        // Load brings up the room first.
        Host().Scenes().Register(
            SceneType::Environment,
            Platform::Scene::ScreenDefinition{
                "Environment",
                [this](Platform::DI::Context& context) {
                    // A context without a room type counts as offline.
                    auto type = context.TryResolve<Scenes::GameRoom::RoomType>();
                    const auto roomType = type ? *type : Scenes::GameRoom::RoomType::Offline;
                    if (installBefore) installBefore(context, roomType);
                    InstallGameView(context, roomType);
                },
                [this](Platform::Scene::Screen& screen) {
                    // The order sets the order under the root: the table, then what buildMore
                    // adds, then the dialog layer after both.
                    BuildTable(screen);
                    if (buildMore) buildMore(screen);
                    Foundation::Dialogs::AddDialogLayer(screen.Root(), screen.Context());
                },
                static_cast<int>(SceneType::GameRoom)});
    }
    // The host goes first because its screens hold the agent and the handler refers to it. The
    // localizer and the term store are process-wide, so they are cleared to keep this test's
    // language out of the next one.
    void TearDown() override {
        harness.reset();
        window.reset();
        agent.reset();
        Foundation::Localization::RtlTmpLocalizer::Init(nullptr);
        Foundation::Localization::TermStore::SetCurrent(nullptr);
        SettingsFolder::TearDown();
    }

    // Loads the game room and the table on it; the match starts at the first frame.
    void Load(TableOptions tableOptions = {}) {
        // As a room does: the old table goes first (its controller cancels the match's
        // steps), the loop lets those steps end, and only then is the old match dropped.
        if (agent) {
            Host().Scenes().UnloadAll();
            Host().Poll();
            agent.reset();
        }
        options = std::move(tableOptions);
        localization->ChangeLanguage(options.language);
        Platform::Async::Random random(options.seed);
        Platform::Async::Random::SeedGlobal(options.seed);
        deal = ClientGame::BotMatch::RandomDeal(options.seats, random);
        participants.clear();
        for (int32_t seat = 0; seat < options.seats; ++seat) {
            // Names may be fewer than seats: with four seats and the single name "Ana", seat 0 is
            // "Ana" and the others are "Player 2" to "Player 4".
            const std::string name = seat < static_cast<int32_t>(options.names.size())
                                         ? options.names[seat]
                                         : "Player " + std::to_string(seat + 1);
            // The local seat counts as human without being listed: localIndex 0 with humanSeats
            // {2} leaves seats 1 and 3 to the bots.
            const bool human = seat == options.localIndex ||
                               std::find(options.humanSeats.begin(), options.humanSeats.end(),
                                         seat) != options.humanSeats.end();
            // Pushed in seat order, so a participant's position in the list equals its seat index;
            // the local participant's lookup below depends on it. The first field is true for a
            // bot.
            participants.push_back({!human, "user-" + std::to_string(seat),
                                    name, seat + 1, seat, 0, 0, 0});
        }
        agent = std::make_shared<ClientGame::ClientGameAgent>(
            std::make_shared<ClientGame::SilentLogger>(), options.mode);
        room = std::make_shared<FakeOfflineRoom>();
        // Captures the fixture, not the agent: the room keeps no match alive, and after another
        // Load the snapshot comes from the new agent. It must not be called once agent is reset.
        room->snapshot = [this] { return agent->GetGamePhasesData(); };
        auto config = std::make_shared<Scenes::GameRoom::GameRoomConfigBase>(
            Scenes::GameRoom::RoomType::Offline, options.mode);
        Host().Load(static_cast<int>(SceneType::GameRoom), Platform::Scene::LoadSceneMode::Single,
                    Scenes::GameRoom::GameRoomBindings(config));
        // Taken from the loop's clock, which the tests drive, and before the table loads, so the
        // start time does not depend on the loading. A startDelay of 2.5 puts the start 2.5 s
        // after this moment; 0 makes it due at once.
        const auto now = Host().Loop().Clock().UtcNow();
        table = &Host().Load(
            static_cast<int>(SceneType::Environment), Platform::Scene::LoadSceneMode::Additive,
            [this, now](Platform::DI::Context& c) {
                using namespace GameLogic::DataModel;
                // Copies are bound, so the fixture's deal and participants stay as dealt and a
                // test can compare the table against them.
                c.BindInstance(std::make_shared<GameData>(deal));
                c.BindInstance(std::make_shared<std::vector<Participant>>(participants));
                c.BindInstance(std::make_shared<Participant>(participants[options.localIndex]));
                c.BindInstance(
                    std::make_shared<AnnouncementTimesConfig>(options.announcementTimes));
                c.BindInstance(std::make_shared<DecisionTimesConfig>(options.decisionTimes));
                c.BindInstance(std::make_shared<Scenes::GameRoom::GameStartTime>(
                    Scenes::GameRoom::GameStartTime{
                        now + std::chrono::duration_cast<std::chrono::system_clock::duration>(
                                  std::chrono::duration<double>(options.startDelay))}));
                // The agent, like the room below, is bound under two types but as one object, so
                // both lookups reach the same match.
                c.BindInstance(agent);
                c.BindInstance<GameLogic::Agents::IGameManagerMediator>(agent);
                c.BindInstance<Scenes::GameRoom::IOfflineGameRoom>(room);
                c.BindInstance<Scenes::GameRoom::IConnectionEvent>(room);
                if (!scriptedLocalSeat) return;
                auto seat = PlainLocalSeat(c);
                // Just the decisions are replaced; the rest of the seat stays as PlainLocalSeat
                // made it. The handler is also kept in local, so a test can read what was asked or
                // hold the main action.
                seat.makeDecisions = [this](IPlayerView& view, Platform::Scene::Node*) {
                    local = std::make_shared<ScriptedHandler>(view.ZelkPlayer(), *agent);
                    return local;
                };
                c.BindInstance(std::make_shared<LocalSeatBinding>(seat));
            });
    }

    GameViewPresenter& Presenter() { return *table->Context().Resolve<GameViewPresenter>(); }
    GameViewAnnouncement& View() { return *table->Context().Resolve<GameViewAnnouncement>(); }
    GameEnvironmentController& Controller() {
        return *table->FindComponent<GameEnvironmentController>();
    }
    // Throws for an index outside the table's views, and std::bad_cast if the view there is not a
    // PlayerView.
    PlayerView& SeatOf(int32_t index) {
        return dynamic_cast<PlayerView&>(*Presenter().PlayerViews().at(index));
    }
    // Runs frames until `done` holds or `seconds` of game time have passed.
    bool RunUntil(const std::function<bool()>& done, double seconds) {
        // Counts 60 frames to the second, so the limit is true at that harness rate; 0.5 s is 30
        // frames. It steps the harness, so it needs the headless host.
        const int frames = static_cast<int>(seconds * 60);
        for (int i = 0; i < frames; ++i) {
            // Asked before each frame and once more after the last, so a condition that already
            // holds costs no frame and one met by the final frame still counts.
            if (done()) return true;
            harness->StepFrames(1);
        }
        return done();
    }
};

} // namespace TableTesting
