// The developer table as a screen under the game room's bindings: four seats against
// first-generation bots, started at the start time, watched in the overview and played to its
// end by clicks on the debug buttons, by label.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <set>

#include "client/BotMatch.hpp"
#include "client/players/FirstGenerationBot.hpp"
#include "contracts/rooms/TableBindings.hpp"
#include "foundation/scenes/SceneType.hpp"
#include "platform/testing/ScreenHarness.hpp"
#include "table/devtable/DevTableInstaller.hpp"
#include "table/devtable/GuiGameAnnouncement.hpp"
#include "table/devtable/GuiGameManager.hpp"
#include "table/devtable/GuiPlayerDecisionHandler.hpp"
#include "tests/table/devtable/GuiPasses.hpp"

using namespace GameLogic;
using namespace GameLogic::DataModel;
using namespace Scenes::GuiEnvironment;
using Foundation::SceneControl::SceneType;
using Participant = Network::Game::Room::Commands::DataModel::Participant;
using Platform::DebugGui::DebugGui;
using Strings = std::vector<std::string>;

namespace {

// Runs the developer table as its user meets it: time is stepped, buttons are clicked by label,
// and results are read from drawn labels, pixels and announcements. The fixture registers a plain
// game room and the table beneath it; Load opens both with the bindings of one match and then
// listens for its start and end. The tests cover the start time, the seats, the overview's text
// and colours, and a whole match steered by what the labels show. Labels are matched here by the
// part ShownPart returns, while a click needs the label exactly as drawn.
bool Has(const Strings& labels, const std::string& text) {
    return std::any_of(labels.begin(), labels.end(),
                       [&](const std::string& l) { return DevTableTest::ShownPart(l) == text; });
}

// Two bots hold a Captain and no Duke, and the developer has the fewest coins of their targets:
// a bot's steal soon puts the combined block-or-challenge question to the developer.
GameData StealFromTheDeveloper() {
    GameData deal;
    auto seat = [](int32_t index, int32_t coins, std::vector<Card> cards) {
        PlayerData p;
        p.Index = index;
        p.Coins = coins;
        p.Cards = std::move(cards);
        return p;
    };
    // Hands and deck together use the ids 1 to 15 once each, three to a character: 1-3 Duke, 4-6
    // Ambassador, 7-9 Assassin, 10-12 Captain, 13-15 Contessa. A card moved between seats has to
    // leave its old place, or the deal holds it twice.
    deal.Players = {seat(0, 2, {Card(1, CardType::Duke), Card(13, CardType::Contessa)}),
                    seat(1, 2, {Card(10, CardType::Captain), Card(4, CardType::Ambassador)}),
                    seat(2, 5, {Card(14, CardType::Contessa), Card(5, CardType::Ambassador)}),
                    seat(3, 5, {Card(15, CardType::Contessa), Card(11, CardType::Captain)})};
    deal.DeckCards = {Card(2, CardType::Duke),       Card(3, CardType::Duke),
                      Card(6, CardType::Ambassador), Card(7, CardType::Assassin),
                      Card(8, CardType::Assassin),   Card(9, CardType::Assassin),
                      Card(12, CardType::Captain)};
    return deal;
}

struct DevTableScreen : ::testing::Test {
    // The pixel probes below are worked out for this 540 by 960 picture, so a change of size moves
    // them.
    Platform::Testing::ScreenHarness h{{540, 960, 30, 1}};
    DebugGui* gui = &h.Debug(); // the run's, which the table draws on
    static std::shared_ptr<ClientGame::ClientGameAgent> MakeAgent() {
        return std::make_shared<ClientGame::ClientGameAgent>(
            std::make_shared<ClientGame::SilentLogger>(), Scenes::GameRoom::RoomMode::Classic);
    }
    std::shared_ptr<ClientGame::ClientGameAgent> agent = MakeAgent();
    // Given to the installer and also compared with the pixels, so the colour checks follow the
    // look and not fixed values.
    DevTableTemplates look;
    // Filled by the handlers that Load adds. It outlives a reload, so a test that loads twice
    // clears it in between.
    Strings announced;
    Platform::Scene::Screen* table = nullptr;

    void SetUp() override {
        // A stand-in game room, and the developer table below it as the app registers it.
        h.Scenes().Register(SceneType::GameRoom, {"GameRoom", {}, {}});
        h.Scenes().Register(SceneType::GuiEnvironment,
                            {"GuiEnvironment",
                             [this](Platform::DI::Context& c) { InstallDevTable(c, look); },
                             BuildDevTable, static_cast<int>(SceneType::GameRoom)});
    }
    void TearDown() override {
        h.Scenes().UnloadAll(); // the screen stops its game as it goes
        h.Poll();
    }
    // Looked up at each call, since a reload replaces the screen and its manager with it.
    GuiGameManager* Manager() { return h.Scenes().FindObjectOfType<GuiGameManager>(); }
    // The harness's clock, the one StepSeconds moves; a start time taken from the real clock would
    // not fit the stepped time.
    Platform::Async::UtcTimePoint Now() { return h.Loop().Clock().UtcNow(); }

    // The game room (offline) and its bindings for the table.
    void Load(GameData deal, Platform::Async::UtcTimePoint start) {
        agent = MakeAgent(); // one agent per room
        // Single replaces whatever an earlier Load left open. The room comes first because the
        // table is registered as its child and is then added on top of it.
        h.Load(SceneType::GameRoom, Platform::Scene::LoadSceneMode::Single,
               [](Platform::DI::Context& c) {
                   c.BindInstance(std::make_shared<Scenes::GameRoom::RoomType>(
                       Scenes::GameRoom::RoomType::Offline));
                   c.BindInstance<Agents::IGameLogger>(
                       std::make_shared<ClientGame::SilentLogger>());
               });
        table = &h.Load(SceneType::GuiEnvironment, Platform::Scene::LoadSceneMode::Additive,
                        [this, deal, start](Platform::DI::Context& c) {
                            c.BindInstance(agent);
                            // The table receives its own copy of the deal, so play does not alter
                            // the one passed in.
                            c.BindInstance(std::make_shared<GameData>(deal));
                            c.BindInstance(std::make_shared<AnnouncementTimesConfig>()); // all 0
                            c.BindInstance(std::make_shared<DecisionTimesConfig>(
                                DecisionTimesConfig{30, 30, 30}));
                            // The name given here is the one seat 1 plays under; the other seats
                            // are called by their number.
                            c.BindInstance(std::make_shared<Participant>(
                                Participant{false, "You", "You", 0, 0, 0, 0, 0}));
                            c.BindInstance(std::make_shared<Scenes::GameRoom::GameStartTime>(
                                Scenes::GameRoom::GameStartTime{start}));
                        });
        // The handlers are added after the load but before a frame is stepped, so even a match
        // whose start time has passed is heard starting.
        auto bus = table->Context().Resolve<GuiGameAnnouncement>();
        bus->GameStarted().Add([this](const GameData&, int32_t, Announcement::StartMode, float) {
            announced.push_back("started");
        });
        bus->GameEnded().Add([this](const PlayerData& winner, float) {
            // Indexes count from 0 and seats from 1, so index 0 wins as "won by 1".
            announced.push_back("won by " + std::to_string(winner.Index + 1));
        });
    }
    // Presses and releases over the next two frames; `label` exactly as drawn, since a box of
    // the overview may show the same text.
    void Click(const std::string& label) { ASSERT_TRUE(h.ClickDebug(label)) << label; }
    Platform::Render::Color PixelAt(const Platform::Render::Bitmap& picture, float x, float y) {
        return picture.GetPixel(static_cast<int>(x), static_cast<int>(y));
    }
    // A picture shows the debug GUI's last pass: one more frame draws what changed.
    Platform::Render::Bitmap Picture() {
        h.StepFrames(1);
        return h.Capture();
    }
    // Saves without stepping a frame, so what it shows is the last pass drawn. Call Picture first
    // if something has changed.
    void SavePicture(const std::string& name) {
        const char* dir = std::getenv("ZELK_SCREENSHOT_DIR");
        const auto path = std::filesystem::path(dir ? dir : ::testing::TempDir()) / (name + ".png");
        EXPECT_TRUE(h.SavePng(path.string()));
    }
};

// Allows about 5 of 255 levels on each channel for rounding in the picture, and leaves alpha out.
bool Near(Platform::Render::Color a, Platform::DebugGui::GuiColor b) {
    auto close = [](float x, float y) { return std::abs(x - y) < 0.02f; };
    return close(a.r, b.r) && close(a.g, b.g) && close(a.b, b.b);
}

} // namespace

TEST_F(DevTableScreen, TheGameStartsAtTheStartTimeOrAtOnceWhenItHasPassed) {
    Load(StealFromTheDeveloper(), Now() + std::chrono::seconds(4));
    // The two steps end at 3.9 and 4.1 s, on either side of the start at 4 s. The seats already
    // have their names before it.
    h.StepSeconds(3.9);
    EXPECT_TRUE(announced.empty());
    EXPECT_EQ(agent->GetIZelkPlayer(0)->Name(), "You");
    EXPECT_EQ(agent->GetIZelkPlayer(3)->Name(), "Player 4");
    h.StepSeconds(0.2);
    EXPECT_EQ(announced, Strings{"started"});

    announced.clear();
    // Ten seconds in the past: the match starts on the first frame instead of waiting or being
    // skipped.
    Load(StealFromTheDeveloper(), Now() - std::chrono::seconds(10));
    h.StepFrames(1);
    EXPECT_EQ(announced, Strings{"started"});
}

TEST_F(DevTableScreen, OpenedWithoutAMatchItStaysEmpty) {
    // Neither screen gets any match bindings here, unlike in Load.
    h.Load(SceneType::GameRoom);
    auto& screen = h.Load(SceneType::GuiEnvironment, Platform::Scene::LoadSceneMode::Additive);
    h.StepFrames(3);
    // The manager is there even so; it is the drawing that stays empty.
    EXPECT_NE(screen.FindComponent<GuiGameManager>(), nullptr);
    EXPECT_TRUE(gui->Labels().empty());
}

TEST_F(DevTableScreen, TheSeatsAreTheDevelopersHandlerAndThreeFirstGenerationBots) {
    Load(StealFromTheDeveloper(), Now());
    h.StepFrames(1);
    // Handlers stand in seat order, with the developer at index 0.
    const auto& handlers = Manager()->Handlers();
    ASSERT_EQ(handlers.size(), 4u);
    EXPECT_NE(dynamic_cast<GuiPlayerDecisionHandler*>(handlers[0].get()), nullptr);
    EXPECT_NE(h.Find("Player 1 decision handler."), nullptr);
    for (size_t seat = 1; seat < 4; ++seat)
        EXPECT_NE(dynamic_cast<ClientGame::Players::FirstGenerationBot*>(handlers[seat].get()),
                  nullptr);
}

TEST_F(DevTableScreen, TheOverviewShowsEveryHandFaceUpWithTurnAndTargetBackgrounds) {
    Load(StealFromTheDeveloper(), Now());
    h.StepFrames(2); // dealt; the developer's turn waits for a click
    const auto labels = gui->Labels();
    // Four labels a seat (name, two cards, coins) for four seats. The bots come first and the
    // developer last.
    const Strings overview(labels.begin(), labels.begin() + 16);
    EXPECT_EQ(overview,
              (Strings{"2 player", "Captain", "Ambassador", "Coins : 2", "3 player", "Contessa",
                       "Ambassador", "Coins : 5", "4 player", "Contessa", "Captain", "Coins : 5",
                       "1 player", "Duke", "Contessa", "Coins : 2"}));
    // This label heads the developer's controls. The played match below finds its buttons by
    // looking for it.
    EXPECT_EQ(labels.at(16), "Player 1.");

    // Probes inside each area's padding (the GUI clips an area's background 4 pixels in, and
    // its boxes start 8 in): the background shows there, not a box.
    const float width = 540, height = 960, row = height / 30;
    // Bots' areas are columns a third of the picture wide, starting a fifth of the way down: index
    // 1 is probed at (6, 198), index 2 at (186, 198).
    auto seat = [&](int index) {
        return std::pair{width / 3 * float(index - 1) + 6, 0.2f * height + 6};
    };
    // The developer's area lies at the bottom, four rows of 32 high, so its top is at 832 and the
    // probe at (534, 838).
    const auto local = std::pair{width - 6, height - row * 4 + 6};
    auto colour = [&](const Platform::Render::Bitmap& picture, std::pair<float, float> at) {
        return PixelAt(picture, at.first, at.second);
    };
    auto picture = Picture();
    EXPECT_TRUE(Near(colour(picture, local), look.turnColor)) << "seat 1 starts";

    // Seat 2 steals from the developer: its area is the turn's, the developer's the target's.
    auto& bus = *table->Context().Resolve<GuiGameAnnouncement>();
    // Announcements are raised by hand, so the overview is tested on its own reaction to them,
    // with no steal carried out in the game. Index 1 is seat 2.
    bus.TurnHolderChanged().Raise(1, 0);
    bus.MainActionHappened().Raise(std::make_shared<GameActions::MainActions::Steal>(1, 0, false),
                                   {}, 0);
    picture = Picture();
    EXPECT_TRUE(Near(colour(picture, seat(1)), look.turnColor));
    EXPECT_TRUE(Near(colour(picture, local), look.targetColor));
    EXPECT_FALSE(Near(colour(picture, seat(2)), look.turnColor));
    EXPECT_FALSE(Near(colour(picture, seat(2)), look.targetColor));

    // A main action without a target keeps the target until the turn changes.
    bus.MainActionHappened().Raise(std::make_shared<GameActions::MainActions::Income>(1), {}, 0);
    ASSERT_NE(Manager()->TargetedPlayer(), nullptr);
    EXPECT_EQ(Manager()->TargetedPlayer()->GetIndex(), 0);
    bus.TurnHolderChanged().Raise(2, 0);
    EXPECT_EQ(Manager()->TargetedPlayer(), nullptr);
    EXPECT_EQ(Manager()->TurnHolderIndex(), 2);

    // The turn holder keeps the turn's background even as the target.
    Manager()->SetTargetPlayer(agent->GetIZelkPlayer(2));
    picture = Picture();
    EXPECT_TRUE(Near(colour(picture, seat(2)), look.turnColor));
    EXPECT_FALSE(Near(colour(picture, local), look.targetColor));
}

TEST_F(DevTableScreen, AMatchPlayedToItsEndByClicksIncludingTheCombinedDecision) {
    Load(StealFromTheDeveloper(), Now() + std::chrono::seconds(4));
    std::set<std::string> kinds;
    int clicks = 0;
    bool screenshot = false;
    size_t ticks = 0; // toggles ticked in the open exchange
    const Strings mainActions{"Income",      "ForeignAid", "Zelk",  "Tax",
                              "Assassinate", "Exchange",   "Steal", "Anarchize"};
    // Ends at the second announcement, the winner's. The limit of 90,000 frames makes a stuck
    // match fail instead of running forever.
    for (int frame = 0; frame < 30 * 3000 && announced.size() < 2; ++frame) {
        h.StepFrames(1);
        const auto labels = gui->Labels();
        // Without this heading no decision is open for the developer, so the frame passes and the
        // count of exchange ticks starts over.
        auto at = std::find(labels.begin(), labels.end(), "Player 1.");
        if (at == labels.end()) {
            ticks = 0;
            continue;
        }
        const Strings controls(at + 1, labels.end());
        ASSERT_FALSE(controls.empty());
        ++clicks;
        // The question is recognised by its buttons alone. The combined one has both of these, so
        // it has to be tested before the two branches that look for one of them.
        if (Has(controls, "ChallengeResult") && Has(controls, "None")) {
            if (!kinds.count("combined") && !screenshot) {
                // Mid-match: a bot steals from the developer, who may block or challenge.
                auto picture = Picture();
                const float row = 960.0f / 30;
                // The bot whose turn it is has the column at 180 * (index - 1): index 1 is probed
                // at x 6, index 3 at x 366.
                const float thief = 180.0f * float(Manager()->TurnHolderIndex() - 1) + 6;
                EXPECT_TRUE(Near(PixelAt(picture, thief, 0.2f * 960 + 6), look.turnColor));
                // The area is one row per card plus the name and the coins: two cards give 4 rows
                // and a top at 832, one card gives 3 rows and 864.
                const float localTop =
                    960 - row * float(agent->GetIZelkPlayer(0)->Cards().size() + 2);
                EXPECT_TRUE(Near(PixelAt(picture, 534, localTop + 6), look.targetColor));
                SavePicture("devtable-combined-decision");
                screenshot = true;
            }
            // The first time the steal is challenged, later it is let through. The kind is noted
            // after the click because the choice of button depends on it.
            Click(kinds.count("combined") ? "None" : "ChallengeResult");
            kinds.insert("combined");
        } else if (Has(controls, "ChallengeResult")) {
            Click("No");
            kinds.insert("challenge");
        } else if (Has(controls, "None")) {
            Click("None");
            kinds.insert("counteraction");
        } else if (Has(mainActions, DevTableTest::ShownPart(controls.front()))) {
            // Takes the strongest action on offer in this order, which brings the match to an end;
            // Income is the fallback.
            Click(Has(controls, "Zelk") ? "Zelk" : Has(controls, "Tax") ? "Tax" : "Income");
            kinds.insert("main action");
        } else if (std::all_of(controls.begin(), controls.end(),
                               [](const std::string& l) { return std::isdigit(l[0]); })) {
            Click(controls.front());
            kinds.insert("target");
        } else if (controls.size() > agent->GetIZelkPlayer(0)->Cards().size()) {
            Click(controls.at(ticks++));
            kinds.insert("exchange");
        } else {
            // What remains is the choice of a card to give up, and the first is as good as another
            // here.
            Click(controls.front());
            kinds.insert("card to lose");
        }
    }
    ASSERT_EQ(announced.size(), 2u) << "the match did not end";
    EXPECT_EQ(announced.front(), "started");
    EXPECT_TRUE(screenshot);
    // These three must have come up. The other kinds depend on how the bots play and are not
    // required.
    for (const char* kind : {"combined", "main action", "card to lose"})
        EXPECT_TRUE(kinds.count(kind)) << kind;
    EXPECT_GT(clicks, 3);
    // The announced winner must be the one player the agent still counts as in the game.
    const auto left = agent->GetInGamePlayersIndexes();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(announced.back(), "won by " + std::to_string(left.front() + 1));
}
