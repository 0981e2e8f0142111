// The online road of the start-up with the real network services against the loopback server.
#include <gtest/gtest.h>

#include <filesystem>

#include "foundation/dialogs/DialogButton.hpp"
#include "foundation/dialogs/DialogsController.hpp"
#include "foundation/initdata/ClientInitDataContainer.hpp"
#include "foundation/localization/TermStore.hpp"
#include "foundation/scenes/SceneType.hpp"
#include "foundation/settings/ClientOfflineDataContainer.hpp"
#include "foundation/startup/Application.hpp"
#include "platform/audio/AudioDevice.hpp"
#include "platform/storage/PreferenceStore.hpp"
#include "platform/testing/ScreenHarness.hpp"
#include "testing/fakeserver/FakeServer.hpp"
#include "testing/fakeserver/event/EventServer.hpp"
#include "testing/fakeserver/rest/RestServer.hpp"
#include "testing/support/TempFolder.hpp"

using namespace Foundation;
using namespace std::chrono_literals;
using Foundation::InitData::ClientInitDataContainer;
using Foundation::SceneControl::SceneType;
using Foundation::Settings::ClientOfflineDataContainer;
namespace FS = Testing::FakeServer;

namespace {

struct OnlineStartup : ::testing::Test {
    Testing::Support::TempFolder temp;
    const std::string folder = temp.Path().string();
    std::shared_ptr<Platform::Storage::PreferenceStore> store;
    FS::FakeServer server;
    std::shared_ptr<FS::Rest::RestServer> rest = std::make_shared<FS::Rest::RestServer>();
    std::shared_ptr<FS::Event::EventServer> events = std::make_shared<FS::Event::EventServer>();
    std::unique_ptr<Platform::Testing::ScreenHarness> harness;
    std::unique_ptr<Startup::Application> app;

    void SetUp() override {
        ::setenv("XDG_DATA_HOME", folder.c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
        store = std::make_shared<Platform::Storage::PreferenceStore>(std::filesystem::path(folder) /
                                                                     "p.json");
        ClientOfflineDataContainer::UseStore(store);
        ClientOfflineDataContainer::ResetRunState();
        store->SetString("CurrentLanguage", "En");
        rest->Install(server);
        events->Install(server);
        events->SetReply(3, FS::Event::ApiReply::Data("[]"));
        events->SetReply(5, FS::Event::ApiReply::Data("{\"Respond\":false}"));
        events->SetReply(7, FS::Event::ApiReply::Data("{\"Version\":1,\"Packages\":[]}"));
        events->SetReply(12, FS::Event::ApiReply::Data("[]"));
        server.Start();
    }
    void TearDown() override {
        app.reset();
        harness.reset();
        server.Stop();
        ClientOfflineDataContainer::UseStore(nullptr);
        store.reset();
        Localization::TermStore::SetCurrent(nullptr);
        ::unsetenv("XDG_DATA_HOME");
        ::unsetenv("XDG_CONFIG_HOME");
    }
    // Frames on the manual clock, with real loopback I/O between them.
    bool Drive(const std::function<bool()>& done) {
        for (int i = 0; i < 3000 && !done(); ++i) {
            harness->StepFrames(1);
            harness->Loop().RunUntil(done, 2ms);
        }
        return done();
    }
    Dialogs::DialogsController* Stack() const {
        auto* s = harness->Scenes().ActiveScene();
        return s ? s->FindComponent<Dialogs::DialogsController>() : nullptr;
    }
    std::string Title() const {
        auto* d = Stack();
        if (!d || !d->CurrentDialog()) return "";
        auto m = std::dynamic_pointer_cast<Dialogs::MessageDialogModel>(
            d->CurrentDialog()->GetDialogBaseModel());
        return m ? m->Title() + ": " + m->Description() : "?";
    }
    int Screen() const {
        auto* s = harness->Scenes().ActiveScene();
        return s ? s->Type() : -1;
    }
};

TEST_F(OnlineStartup, LocalServerRoadReachesTheMenu) {
    harness = std::make_unique<Platform::Testing::ScreenHarness>();
    Startup::ApplicationOptions o;
    o.serverType = Network::ServerType::Local;
    o.args = {"--server-url=" + server.BaseUrl(), "--gamecenter-url=" + server.BaseUrl() + "/"};
    o.audio = std::make_shared<Platform::Audio::AudioManager>(
        std::make_shared<Platform::Audio::NullAudioDevice>());
    o.uniqueDeviceIdentifier = "loopback-device";
    o.appVersion = "1.0.0";
    app = std::make_unique<Startup::Application>(harness->Scenes(), o);
    app->Start();
    ASSERT_TRUE(Drive([&] { return Title().rfind("User Creation", 0) == 0; })) << Title();
    auto* d = Stack()->CurrentDialog();
    for (auto* b : d->GetNode().GetComponentsInChildren<Dialogs::DialogButton>(true))
        if (b->Caption() == "Previous") harness->Tap(b->GetNode());
    const auto settled = [&] {
        return Screen() == static_cast<int>(SceneType::MainMenu) || !Title().empty();
    };
    ASSERT_TRUE(Drive(settled)) << Title();
    // The loopback server's init data hold a popup notice: its continue button goes on.
    if (Screen() != static_cast<int>(SceneType::MainMenu)) {
        ASSERT_EQ(Title().rfind("Error", 0), std::string::npos) << Title();
        const auto buttons =
            Stack()->CurrentDialog()->GetNode().GetComponentsInChildren<Dialogs::DialogButton>(
                true);
        Dialogs::DialogButton* go = nullptr;
        for (auto* b : buttons)
            if (!b->IsPositive()) go = b;
        ASSERT_NE(go, nullptr) << "a notice without a continue button";
        harness->Tap(go->GetNode());
        ASSERT_TRUE(Drive([&] {
            return Screen() == static_cast<int>(SceneType::MainMenu) ||
                   Title().rfind("Error", 0) == 0;
        })) << Title();
    }
    EXPECT_EQ(Screen(), static_cast<int>(SceneType::MainMenu)) << Title();
    EXPECT_TRUE(harness->Project().Resolve<ClientInitDataContainer>()->User());
}

} // namespace
