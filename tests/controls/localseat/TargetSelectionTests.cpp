// The targets bar at a real table, by taps on its tokens: the tokens start at the seat after
// the local player's and wrap round, a lone target is reported at once without the selection
// sound, several are reported when the first other token has hidden (one sound), a second tap
// is ignored, and every tap announces its token to the table once, before the report.

#include <gtest/gtest.h>

#include "tests/controls/LocalControlsFixture.hpp"

namespace {

using namespace ControlsTesting;

struct TargetSelection : LocalControls {
    // The device keeps its calls as text until Clear, so it stays a field: the audio manager built
    // in SetUp plays into it and SelectionSounds reads it back.
    std::shared_ptr<Platform::Audio::NullAudioDevice> device =
        std::make_shared<Platform::Audio::NullAudioDevice>();

    // The recording player is bound before a test calls Start, so the sounds of the table loaded
    // there end in device.
    void SetUp() override {
        LocalControls::SetUp();
        auto audio = std::make_shared<Foundation::Audio::GameAudioManager>(
            std::make_shared<Foundation::Settings::ClientOfflineDataContainer>(),
            std::make_shared<Platform::Audio::AudioManager>(device));
        Host().Project().BindInstance<Foundation::Audio::IGameAudioPlayer>(audio);
    }
    // The long start delay keeps the match from asking its own questions, so the bar shows what a
    // test passes to Targets().Show. Each case calls this again for a fresh table.
    void Start(int32_t seats, int32_t local) {
        Load({.seats = seats, .localIndex = local, .seed = 5, .startDelay = 100000});
        harness->StepFrames(3);
        if (auto* message = harness->Find("FullscreenMessage")) message->SetActive(false);
    }
    // Keeps the order given, so a case can hand the bar one order and expect another.
    std::vector<GameLogic::Player::IZelkPlayerPtr> Players(std::vector<int32_t> seats) {
        std::vector<GameLogic::Player::IZelkPlayerPtr> players;
        for (auto seat : seats)
            players.push_back(agent->GetIZelkPlayer(seat));
        return players;
    }
    // Reads the tokens in the bar's own order, not by their place on screen. Within this fixture
    // the name hides the Shown that takes a bar.
    std::vector<int32_t> Shown() {
        std::vector<int32_t> seats;
        for (auto* token : Targets().Buttons())
            seats.push_back(token->Player()->GetIndex());
        return seats;
    }
    int SelectionSounds() {
        const auto calls = device->Calls();
        return static_cast<int>(
            std::count(calls.begin(), calls.end(), "sound InGameActionSelectSoundObject"));
    }
};

TEST_F(TargetSelection, TheTokensStartAtTheSeatAfterTheLocalPlayer) {
    struct Case {
        int32_t seats, local;
        std::vector<int32_t> targets, shown;
    };
    // The given list is turned, not sorted. At local seat 3 of 5, {0, 1, 2, 4} begins at its first
    // seat above 3 and becomes {4, 0, 1, 2}. At local seat 5 of 6 no target is higher, so {4, 0,
    // 2} stays as it is.
    const Case cases[] = {{4, 0, {1, 2, 3}, {1, 2, 3}},
                          {5, 3, {0, 1, 2, 4}, {4, 0, 1, 2}},
                          {5, 2, {0, 1, 3, 4}, {3, 4, 0, 1}},
                          {6, 5, {4, 0, 2}, {4, 0, 2}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.seats) + " seats, local " + std::to_string(c.local));
        Start(c.seats, c.local);
        Targets().Show(Players(c.targets), [](const GameLogic::Player::IZelkPlayerPtr&) {});
        EXPECT_EQ(Shown(), c.shown);
        // Positions are compared after the tokens have had time to settle.
        harness->StepSeconds(0.7);
        // Laid out left to right in that order, each named.
        for (size_t i = 1; i < Targets().Buttons().size(); ++i)
            EXPECT_LT(Targets().Buttons()[i - 1]->GetNode().Transform().Position().x,
                      Targets().Buttons()[i]->GetNode().Transform().Position().x);
        for (auto* token : Targets().Buttons())
            EXPECT_EQ(token->Username(), participants[token->Player()->GetIndex()].Username);
    }
}

TEST_F(TargetSelection, ATapIsAnnouncedOnceAndReportedAtOnceOrWhenTheOthersHaveHidden) {
    struct Case {
        const char* what;
        std::vector<int32_t> targets;
        bool atOnce;
        int sounds;
    };
    const Case cases[] = {{"one target", {2}, true, 0}, {"three targets", {1, 2, 3}, false, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Start(4, 0);
        // The signal and the report go into one list, so comparing it proves their order as well
        // as their number.
        std::vector<std::string> order;
        std::vector<int32_t> reported;
        auto signal = bus->Subscribe<PlayerTokenSelected>([&](const PlayerTokenSelected& s) {
            if (auto* token = dynamic_cast<PlayerToken*>(s.Token.Get()))
                order.push_back("signal " + std::to_string(token->Player()->GetIndex()));
        });
        Targets().Show(Players(c.targets), [&](const GameLogic::Player::IZelkPlayerPtr& p) {
            reported.push_back(p->GetIndex());
            order.push_back("report " + std::to_string(p->GetIndex()));
        });
        harness->StepSeconds(0.7);
        // Drops whatever was played while the bar appeared; the count below starts at the tap.
        device->Clear();
        // A copy, so the later checks use the tokens first shown.
        auto tokens = Targets().Buttons();
        ASSERT_EQ(tokens.size(), c.targets.size());
        ASSERT_TRUE(harness->Tap(tokens.front()->GetNode()));
        const int32_t chosen = tokens.front()->Player()->GetIndex();
        // A lone target has been reported by the time Tap returns; with three the list must still
        // be empty.
        EXPECT_EQ(reported.size(), c.atOnce ? 1u : 0u);
        if (!c.atOnce) {
            // A second tap while the others hide is ignored.
            for (auto* token : tokens)
                EXPECT_FALSE(token->IsInteractable());
            harness->Tap(tokens.back()->GetNode());
            // Still nothing 0.2 s after the second tap; the report has another 0.65 s to come.
            harness->StepSeconds(0.2);
            EXPECT_TRUE(reported.empty());
            harness->StepSeconds(0.15);
        }
        harness->StepSeconds(0.5);
        EXPECT_EQ(reported, std::vector<int32_t>{chosen});
        EXPECT_EQ(order, (std::vector<std::string>{"signal " + std::to_string(chosen),
                                                   "report " + std::to_string(chosen)}));
        EXPECT_EQ(SelectionSounds(), c.sounds);
        // The handler refers to this round's order list, so it leaves the bus before that list
        // goes out of scope.
        bus->Unsubscribe<PlayerTokenSelected>(signal);
    }
}

} // namespace
