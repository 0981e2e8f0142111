// The offline table as a person reads it, at the seat counts the menu's rooms do not deal (two
// and six seats), in both languages: all through a match played with the plainest taps, every
// text of the table is in the language's direction and digits, at every moment (the tour checks
// sizes and covers at its stops, where the table is at rest).
#include <map>

#include "controls/localseat/LocalPlayerView.hpp"
#include "rooms/offline/OfflineGameRoom.hpp"
#include "rooms/screen/GameRoomScreen.hpp"
#include "tests/controls/PlainTaps.hpp"
#include "table/endmatch/EndPanels.hpp"
#include "tests/rooms/RoomFixture.hpp"
#include "tests/tour/checks/ScreenChecks.hpp"

namespace {

using namespace Scenes::GameRoom;
using Tavrosk::MultiBuild::LanguageType;

struct Case {
    bool persian;
    int seats;
};

struct OfflineTableLook : RoomFixture, ::testing::WithParamInterface<Case> {};

TEST_P(OfflineTableLook, EveryTextOfTheTableReadsInTheLanguageAtEveryStepOfAMatch) {
    const auto [persian, seats] = GetParam();
    Platform::Async::Random::SeedGlobal(static_cast<uint64_t>(seats) * 2 + (persian ? 1 : 0));
    app->Start();
    harness->StepSeconds(3);
    Localization().ChangeLanguage(persian ? LanguageType::Fa : LanguageType::En);
    harness->StepSeconds(1);
    auto config = OfflineGameRoom::DefaultConfig();
    config.FillRandomlyOnStart = false;
    config.FillGameDataRandomly(seats, 2);
    auto templates = std::make_shared<GameRoomTemplates>(GameRoomTemplates::Default());
    templates->offlineGameRoom = OfflineGameRoom::MakeTemplate(std::move(config));
    OpenRoom(Normal(RoomType::Offline, -1, RoomMode::Plus),
             [templates](Platform::DI::Context& c) { c.BindInstance(templates); });

    Tour::CheckSettings settings;
    settings.persian = persian;
    // One finding per check and widget: the first time it is seen, with what was measured.
    std::map<std::string, std::string> found;
    bool tableSeen = false;
    bool panelShown = false;
    for (int frame = 0; frame < 60 * 1800; ++frame) {
        harness->StepFrames(1);
        auto* table = harness->Scenes().FindScene(static_cast<int>(SceneType::Environment));
        if (!table) {
            if (tableSeen) break; // closed
            continue;
        }
        tableSeen = true;
        if (frame % 30 == 0) {
            harness->Ui().LayoutNow();
            for (const auto& f : Tour::CheckScreen(harness->Scenes(), settings))
                if (f.check == Tour::Check::LtrParagraph || f.check == Tour::Check::LatinDigit ||
                    f.check == Tour::Check::PersianDigit)
                    found.emplace(f.check + " " + f.path, "\"" + f.text + "\" " + f.detail);
        }
        if (frame % 20 != 0) continue;
        // Watching on after a loss; the match is read until its end panel shows.
        if (auto* bar = table->Root().FindDeep("LeaveGameBar"))
            if (auto* watch = bar->Find("Watch"); watch && watch->ActiveInHierarchy()) {
                harness->Tap(*watch);
                continue;
            }
        bool ended = false;
        for (auto* panel : table->FindComponents<Scenes::Environment::EndPanelBase>(false))
            ended = ended || panel->GetNode().ActiveInHierarchy();
        if (ended) {
            panelShown = true;
            break;
        }
        if (auto* seat = table->FindComponent<Scenes::Environment::LocalPlayer::LocalPlayerView>())
            ControlsTesting::TapPlainAnswer(
                *harness, *seat, table->FindComponent<Scenes::Environment::CardPanelPresenter>());
    }
    ASSERT_TRUE(tableSeen);
    EXPECT_TRUE(panelShown) << "the match ends with its end panel";
    for (const auto& [what, detail] : found) ADD_FAILURE() << what << ": " << detail;
}

INSTANTIATE_TEST_SUITE_P(SeatsAndLanguages, OfflineTableLook,
                         ::testing::Values(Case{true, 2}, Case{true, 6}, Case{false, 2},
                                           Case{false, 6}),
                         [](const auto& info) {
                             return std::string(info.param.persian ? "fa" : "en") +
                                    std::to_string(info.param.seats);
                         });

} // namespace
