// The app torn down while one of the menu's prompts is still open, as when the player leaves the
// app on it: the menu's prompt queue, the prompts and the dialogs go with it (the sanitizer
// build's leak check also fails the test when anything else is left).
#include "tests/menu/screen/OnlineMenu.hpp"

#include "menu/prompts/MenuConditionalFeaturesHandler.hpp"
#include "menudialogs/earncoin/EarnCoinDialog.hpp"
#include "menudialogs/rateus/RateUsDialog.hpp"

namespace {

using namespace MenuTests;
namespace FS = Testing::FakeServer;

struct OpenPrompt {
    const char* name;
    const char* from;
    const char* to;
    std::function<bool(Foundation::Dialogs::DialogContentDisplayHandler*)> shown;
};

struct PromptsAtShutdown : OnlineMenu, ::testing::WithParamInterface<OpenPrompt> {};

TEST_P(PromptsAtShutdown, TheAppGoesWithThePromptStillOpen) {
    rest->SetInitData(Replace(FS::Rest::Fixtures::InitData, GetParam().from, GetParam().to));
    StartToTheMenu();
    ASSERT_TRUE(Drive([&] { return GetParam().shown(Dialogs().CurrentDialog()); }))
        << "the prompt never came; the dialog: " << DialogTitle();
    harness->StepSeconds(1);
    using Scenes::MainMenu::ConditionalFeatures::MenuConditionalFeaturesHandler;
    auto& menu = Active()->Context();
    std::weak_ptr<MenuConditionalFeaturesHandler> queue =
        menu.Resolve<MenuConditionalFeaturesHandler>();
    std::weak_ptr<Foundation::Dialogs::IDialogsController> dialogs =
        menu.Resolve<Foundation::Dialogs::IDialogsController>();
    ASSERT_TRUE(queue.lock()->IsRunning()) << "the queue waits on the open prompt";
    app.reset();
    harness.reset();
    EXPECT_TRUE(queue.expired()) << "the menu's prompt queue outlived the app";
    EXPECT_TRUE(dialogs.expired()) << "the menu's dialogs outlived the app";
}

template <typename T> bool Is(Foundation::Dialogs::DialogContentDisplayHandler* dialog) {
    return dynamic_cast<T*>(dialog) != nullptr;
}

INSTANTIATE_TEST_SUITE_P(
    , PromptsAtShutdown,
    ::testing::Values(
        OpenPrompt{"RateUs", "\"wins\": 3", "\"wins\": 2",
                   Is<Dialogs::Concretes::RateUs::RateUsDialog>},
        OpenPrompt{"EarnCoin", "\"coins\": 500", "\"coins\": 0",
                   Is<Dialogs::Concretes::EarnCoin::EarnCoinDialog>}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
