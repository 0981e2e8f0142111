// The app torn down while one of the menu's prompts is still open, as when the player leaves the
// app on it: the menu and everything it holds go with it (the sanitizer build's leak check
// fails the test when anything is left).
#include "tests/menu/screen/OnlineMenu.hpp"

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
    std::weak_ptr<Platform::Scene::Node> menu = Active()->Root().shared_from_this();
    app.reset();
    harness.reset();
    EXPECT_TRUE(menu.expired()) << "the menu outlived the app";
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
