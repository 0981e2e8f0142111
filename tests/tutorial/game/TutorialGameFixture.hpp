#pragma once
// A tutorial room opened as the menu opens it, on the app's own screens: the real table and
// the local controls, and a player who follows the tutorial by pressing what it raises.

#include "tests/rooms/RoomFixture.hpp"
#include "tests/tutorial/game/TutorialTaps.hpp"
#include "tutorial/game/InGameTutorialController.hpp"
#include "tutorial/game/TutorialContent.hpp"

namespace TutorialTesting {

using namespace Scenes::GameRoom;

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
    void Shot(const std::string& name) {
        for (auto language :
             {Tavrosk::MultiBuild::LanguageType::En, Tavrosk::MultiBuild::LanguageType::Fa}) {
            Localization().ChangeLanguage(language);
            harness->StepFrames(2);
            harness->SavePng(
                (ShotFolder() /
                 (name + (language == Tavrosk::MultiBuild::LanguageType::En ? "-en" : "-fa") +
                  ".png"))
                    .string());
        }
        Localization().ChangeLanguage(Tavrosk::MultiBuild::LanguageType::En);
    }
    bool EndOfStepShown() {
        auto* table = Table();
        return table && TutorialTesting::Look(*table) == Seen::EndOfStep;
    }
};

} // namespace TutorialTesting
