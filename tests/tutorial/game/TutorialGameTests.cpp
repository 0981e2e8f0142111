// The scripted tutorial games through the app's own screens: a tutorial room opened as the menu
// opens it, the real table and the local controls, every forced choice answered by pressing the
// control the tutorial raised.
#include "controls/localseat/LocalPlayerView.hpp"
#include "foundation/settings/ClientOfflineDataContainer.hpp"
#include "rooms/offline/OfflineGameRoom.hpp"
#include "tests/rooms/RoomFixture.hpp"
#include "tests/tutorial/game/TutorialTaps.hpp"
#include "tutorial/game/InGameTutorialController.hpp"
#include "tutorial/game/TutorialContent.hpp"
#include "tutorial/game/TutorialHandManager.hpp"

namespace {

using namespace Scenes::GameRoom;
using Foundation::Settings::ClientOfflineDataContainer;
using Network::Game::Room::Commands::DataModel::EndGameReason;
using TutorialTesting::Seen;

struct TutorialGame : RoomFixture {
    std::shared_ptr<Tutorial::TutorialScenarioContainer> games =
        std::make_shared<Tutorial::TutorialScenarioContainer>(Tutorial::Content::Scenarios());

    void Variant(Tutorial::TutorialVariant variant) {
        InitData().TutorialAOrBType = static_cast<int32_t>(variant);
    }
    Screen& Open(int32_t scenario) {
        games->SetActiveScenario(scenario);
        auto& room = harness->Load(SceneType::GameRoom, Platform::Scene::LoadSceneMode::Single,
                                   Tutorial::TutorialRoomBindings(games));
        return room;
    }
    Screen* Table() {
        return harness->Scenes().FindScene(static_cast<int>(SceneType::Environment));
    }
    Tutorial::InGameTutorialController* Controller() {
        auto* table = Table();
        return table ? table->Context().TryResolve<Tutorial::InGameTutorialController>().get()
                     : nullptr;
    }
    // Follows the tutorial until `done` holds (or a match's hour has gone by).
    template <typename Done> bool PlayUntil(Done done, int tapEvery = 15) {
        for (int frame = 0; frame < 60 * 3600; ++frame) {
            if (done()) return true;
            harness->StepFrames(1);
            if (frame % tapEvery != 0) continue;
            if (auto* table = Table()) TutorialTesting::Follow(*harness, *table);
        }
        return done();
    }
    bool EndOfStepShown() {
        auto* table = Table();
        return table && TutorialTesting::Look(*table) == Seen::EndOfStep;
    }
};

struct ScriptedGameCase {
    int32_t scenario;
    const char* title;
};

TEST_F(TutorialGame, EachShortScenarioIsPlayedByTapsToItsEndOfStepDialog) {
    Variant(Tutorial::TutorialVariant::New);
    for (const auto& c :
         {ScriptedGameCase{0, "End Tutorial 1"}, ScriptedGameCase{1, "End Tutorial 2"},
          ScriptedGameCase{2, "End Tutorial 3"}}) {
        SCOPED_TRACE(c.scenario);
        Open(c.scenario);
        ASSERT_TRUE(PlayUntil([&] { return EndOfStepShown(); }))
            << "scenario " << c.scenario << " did not reach its end";
        auto* controller = Controller();
        ASSERT_NE(controller, nullptr);
        EXPECT_TRUE(controller->IsOver());
        EXPECT_EQ(controller->TurnIndex(),
                  static_cast<int32_t>(games->GetScenario(c.scenario).turnScenarios.size()));
        auto* dialog =
            TutorialTesting::TopDialog(*Table())->GetComponent<Tutorial::TutorialEndOfStepDialog>();
        EXPECT_NE(dialog->_titleText->GetText().find("End Tutorial"), std::string::npos)
            << dialog->_titleText->GetText();
        // A finished scenario leaves nothing to resume.
        EXPECT_FALSE(ClientOfflineDataContainer::IsInGameTutorialLeftUnfinished());
    }
}

TEST_F(TutorialGame, TheLastScenarioIsAGamePlayedToItsEndAndLeavingItCongratulates) {
    Variant(Tutorial::TutorialVariant::New);
    auto& room = Open(3);
    auto* offline = room.FindComponent<OfflineGameRoom>();
    ASSERT_NE(offline, nullptr);
    auto finished = [&] {
        const auto& end = offline->EndCommand();
        return end && end->EndGameReason == EndGameReason::GameFinished;
    };
    ASSERT_TRUE(PlayUntil(finished));
    const auto& results = offline->EndCommand()->Data->EndUsersResult;
    ASSERT_FALSE(results.empty());
    EXPECT_EQ(results[0].MatchResult, NetworkAdapter::Entities::MatchResult::Winner);
    // The turn reports stay on the device in the offline configuration.
    EXPECT_EQ(InitData().User()->tutorial_step, 4);

    // The end panel's press.
    auto* controller = Controller();
    ASSERT_NE(controller, nullptr);
    controller->Presenter()->LeftGame.Raise();
    harness->StepFrames(3);
    EXPECT_TRUE(IsActive(SceneType::MainMenu));
    EXPECT_TRUE(ClientOfflineDataContainer::FirstTimeEnteredMenuAfterTutorialFinished());
    EXPECT_FALSE(ClientOfflineDataContainer::IsInGameTutorialLeftUnfinished());
}

} // namespace
