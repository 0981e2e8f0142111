/*
 * Builds, for a test, a loopback server and a REST client logged in to it, and binds them into the
 * harness's project context so that the dialogs resolved later work against them. Set-up runs in
 * layers: a derived SetUp calls its base, adds its own bindings, and the test then opens the
 * screen itself. Nothing here blocks on a reply; waiting means stepping the harness's frames until
 * a condition holds. TearDown goes the other way, letting go of the socket objects while the loop
 * still turns and stopping the server last. The remaining helpers read back what the server
 * received, what the top dialog says and which links were opened.
 */
#pragma once
// The menu's dialog screen with the profile's bindings against the loopback game server: the
// REST facade logged in as a device, the event socket with its socket API, the friends API, the
// blocking panel and the toast, the avatar set and the league table.

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "api/facade/GameApi.hpp"
#include "api/facade/PwfGameApi.hpp"
#include "foundation/dialogs/DialogButton.hpp"
#include "foundation/initdata/LeagueDataContainer.hpp"
#include "foundation/uikit/DefaultAssets.hpp"
#include "foundation/uikit/UiKit.hpp"
#include "menudialogs/profile/ProfileInstaller.hpp"
#include "platform/device/ProcessLauncher.hpp"
#include "platform/device/UrlOpener.hpp"
#include "realtime/event/EventSocketServices.hpp"
#include "realtime/socketapi/ServerServices.hpp"
#include "testing/fakeserver/FakeServer.hpp"
#include "testing/fakeserver/event/EventServer.hpp"
#include "testing/fakeserver/rest/RestServer.hpp"
#include "tests/menudialogs/DialogScreen.hpp"
#include "tests/platform/testing/LoopbackFrames.hpp"

namespace ProfileTests {

namespace FS = Testing::FakeServer;
using namespace std::chrono_literals;

// The language source handed to the login. It answers English even when a test opens the screen in
// Persian, so the login does not vary with the language on screen.
class FixedLanguage final : public Network::Game::ILanguageSource {
public:
    Tavrosk::MultiBuild::LanguageType GetLanguage() const override {
        return Tavrosk::MultiBuild::LanguageType::En;
    }
    // The callback is dropped: the answer is constant, so there is never a change to report.
    void SubscribeLanguageChanged(std::function<void(Tavrosk::MultiBuild::LanguageType)>) override {
    }
};

// Members go in reverse order of declaration, so `api`, built from references to the broker and
// the user info handler, is declared below both. A new member that refers to another belongs below
// it too.
struct ProfileScreen : DialogScreen {
    static constexpr const char* DeviceId = "device-new";
    FS::FakeServer server;
    std::shared_ptr<FS::Rest::RestServer> rest = std::make_shared<FS::Rest::RestServer>();
    std::shared_ptr<FS::Event::EventServer> events = std::make_shared<FS::Event::EventServer>();
    // Shared, unlike the broker, because SetUp also hands it to the container.
    std::shared_ptr<Network::Game::Api::Login::UserInfoHandler> userInfoHandler;
    std::unique_ptr<NetworkAdapter::Brokers::NetworkHttpBrocker> broker;
    std::shared_ptr<Network::Game::GameApi> api;
    std::shared_ptr<Network::EventSocket::EventSocketServices> socket;
    std::shared_ptr<Network::Socket::ServerServices> socketApi;
    // One table serves both `data`, which SetUp builds over it, and the container, so a screen
    // reads the same leagues by either way.
    std::shared_ptr<Foundation::InitData::LeagueDataContainer> leagues =
        std::make_shared<Foundation::InitData::LeagueDataContainer>(
            Foundation::InitData::LeagueDataContainer::MakeDefault());
    FixedLanguage language;
    // This and the toast are plain observers of components that hang under the persistent scene
    // root; both are null until SetUp has instantiated them.
    Foundation::UiKit::BlockerPanel* blocker = nullptr;
    Foundation::UiKit::TextToast* toast = nullptr;
    // Read once, at the end of SetUp. Left false, the two socket members stay null and TearDown
    // has nothing to stop.
    bool withSocket = false;

    // The dialogs under test are chosen here; a derived fixture overrides this to run another
    // installer over the same server and login.
    void Install(Platform::DI::Context& c) override {
        Dialogs::Concretes::Profile::InstallProfileDialogs(c);
    }

    // Lets the HTTP client speak without TLS; here it is pointed at the loopback server's base
    // address and nowhere else.
    static Platform::Net::Http::HttpClientOptions PlainOptions() {
        Platform::Net::Http::HttpClientOptions options;
        options.allowPlainHttp = true;
        return options;
    }

    // A logged-in facade of its own (another device).
    struct Device {
        // The api is made from the other two, so it stands last and is destroyed first. Holding
        // them through unique_ptr also keeps the addresses it was given unchanged when the Device
        // is moved.
        std::unique_ptr<Network::Game::Api::Login::UserInfoHandler> handler;
        std::unique_ptr<NetworkAdapter::Brokers::NetworkHttpBrocker> broker;
        std::unique_ptr<Network::Game::GameApi> api;
    };
    // Goes through the same login as SetUp, but with another uuid and with data and key files
    // under a directory called `name`. Two devices given the same name would share those files.
    // The server has to be running, so this is for use after SetUp.
    Device MakeDevice(const std::string& name, const std::string& uuid) {
        Device d;
        d.handler = std::make_unique<Network::Game::Api::Login::UserInfoHandler>(
            Network::Game::Api::Login::UserInfoHandler::Paths{temp.Path() / name / "data",
                                                              temp.Path() / name / "key"});
        d.broker = std::make_unique<NetworkAdapter::Brokers::NetworkHttpBrocker>(PlainOptions());
        d.broker->SetApiBasicUri(server.BaseUrl());
        d.api = std::make_unique<Network::Game::GameApi>(
            *d.broker, "Linux", 7, 3,
            Network::Game::GameApiPlatform{"1.0.0", "com.zelk.game", "TestOS", "TestBox"},
            *d.handler);
        d.api->SetGameCenterUrlAndRoomUri(server.BaseUrl() + "/",
                                          server.BaseUrl() + "/core/ws/room/{0}");
        auto init = d.api->Init(false, uuid, std::nullopt, language);
        // EXPECT rather than ASSERT: a failing ASSERT returns without a value, which cannot
        // compile in a function that returns a Device. A failed login is therefore reported and
        // the Device still comes back.
        EXPECT_TRUE(Await(init));
        return d;
    }

    // The order carries the set-up: routes before the server starts, base address before the
    // login, login before the bindings. If the login fails, the ASSERT leaves here early and gtest
    // skips the test body but still runs TearDown, which is why TearDown must cope with null
    // sockets.
    void SetUp() override {
        // The init data over the same league table the screen binds.
        data = std::make_shared<Foundation::InitData::ClientInitDataContainer>(leagues);
        DialogScreen::SetUp();
        // Both parts hook into the server before it starts, so the login below already finds them
        // in place.
        rest->Install(server);
        events->Install(server);
        server.Start();
        userInfoHandler = std::make_shared<Network::Game::Api::Login::UserInfoHandler>(
            Network::Game::Api::Login::UserInfoHandler::Paths{temp.Path() / "data",
                                                              temp.Path() / "config" / "key"});
        broker = std::make_unique<NetworkAdapter::Brokers::NetworkHttpBrocker>(PlainOptions());
        broker->SetApiBasicUri(server.BaseUrl());
        api = std::make_shared<Network::Game::GameApi>(
            *broker, "Linux", 7, 3,
            Network::Game::GameApiPlatform{"1.0.0", "com.zelk.game", "TestOS", "TestBox"},
            *userInfoHandler);
        api->SetGameCenterUrlAndRoomUri(server.BaseUrl() + "/",
                                        server.BaseUrl() + "/core/ws/room/{0}");
        auto init = api->Init(false, DeviceId, std::nullopt, language);
        ASSERT_TRUE(Await(init));
        auto& project = harness->Project();
        project.BindInstance(api);
        // Built on `*api`, so requests made through this interface use the login of the facade
        // bound just above.
        project.BindInstance<Network::Game::Api::IPwfGameApi>(
            std::make_shared<Network::Game::Api::PwfApis::PwfGameApi>(*api));
        project.BindInstance(userInfoHandler);
        project.BindInstance<Foundation::UiKit::IIdSpriteGetter>(
            Foundation::UiKit::MakeAvatarSprites());
        project.BindInstance(leagues);
        auto& persistent = harness->Scenes().Persistent().Root();
        blocker = Platform::Scene::Instantiate(Foundation::UiKit::BlockerPanel::MakeTemplate(),
                                               persistent, "BlockerPanel")
                      .GetComponent<Foundation::UiKit::BlockerPanel>();
        toast = Platform::Scene::Instantiate(Foundation::UiKit::TextToast::MakeTemplate(),
                                             persistent, "TextToast")
                    .GetComponent<Foundation::UiKit::TextToast>();
        // shared_from_this joins the ownership the component already has; a fresh shared_ptr
        // around the raw pointer would own it a second time and delete it twice.
        project.BindInstance(
            std::static_pointer_cast<Foundation::UiKit::BlockerPanel>(blocker->shared_from_this()));
        project.BindInstance(
            std::static_pointer_cast<Foundation::UiKit::TextToast>(toast->shared_from_this()));
        if (withSocket) StartSocket();
    }

    // Connects first and builds the socket API only on a live connection. A failing ASSERT leaves
    // just this function, so without a connection `socketApi` stays null and neither object is
    // bound.
    void StartSocket() {
        Network::EventSocket::EventSocketOptions options;
        // The user info is fetched from the broker when asked for, not copied now. The lambda
        // holds a raw pointer, so the socket must be gone before the broker is.
        options.userInfo = [b = broker.get()] { return b->userInfo(); };
        options.allowPlainText = true;
        socket =
            std::make_shared<Network::EventSocket::EventSocketServices>(server.BaseUrl(), options);
        socket->StartSocket();
        ASSERT_TRUE(Drive([&] { return socket->IsConnected(); }));
        socketApi = std::make_shared<Network::Socket::ServerServices>(*socket);
        // The screen sees both without owning them: the socket API refers to the socket, so
        // the fixture ends them in that order, while the loop still runs.
        harness->Project().BindInstance(std::shared_ptr<Network::EventSocket::EventSocketServices>(
            std::shared_ptr<void>(), socket.get()));
        // Made from an empty shared_ptr, this handle carries the address but no share in the
        // lifetime: the reset in TearDown really destroys the object, and a copy kept beyond it
        // would dangle.
        harness->Project().BindInstance<Network::Socket::IServerServices>(
            std::shared_ptr<Network::Socket::ServerServices>(std::shared_ptr<void>(),
                                                             socketApi.get()));
    }

    void TearDown() override {
        // The sockets go while the loop they run on is still there.
        if (socket) {
            // Stop, then dispose, then one turn of the loop while the socket and the socket API
            // still exist.
            socket->StopSocket();
            socket->Dispose();
            harness->Poll();
        }
        socketApi.reset();
        socket.reset();
        // Another turn after the two objects are destroyed, before the base takes the harness
        // down.
        harness->Poll();
        api.reset();
        DialogScreen::TearDown();
        // Last, so the clients are let go before the server they talk to.
        server.Stop();
    }

    // The frame count bounds the wait: a condition that never comes true gives false instead of
    // hanging the test. Assert on the result wherever the steps after it depend on the condition.
    bool Drive(const std::function<bool()>& done, int frames = 3000) {
        return Testing::Loopback::Drive(*harness, done, frames);
    }
    template <typename T> T Await(const Platform::Async::Task<T>& task) {
        return Testing::Loopback::Await(*harness, task);
    }
    // Runs a started operation to its end, frames included.
    void Finish(const Platform::Async::Task<void>& task) {
        // GetResult is reached only by a completed task. The ASSERT ends this helper, not the test
        // that called it.
        ASSERT_TRUE(Drive([&] { return task.IsCompleted(); }));
        task.GetResult();
        harness->StepFrames(2);
    }

    // Requests the loopback server has seen for `path` ("/v2/auth/link-phone").
    std::vector<FS::HttpRequest> RequestsTo(const std::string& path) const {
        // Paths are compared whole, so a prefix finds nothing. The requests are copied in the
        // order of the log, and the result stays valid while the log grows.
        std::vector<FS::HttpRequest> found;
        for (const auto& r : server.RequestLog())
            if (r.path == path) found.push_back(r);
        return found;
    }

    // The player that tests start from and then vary. The mixed case of the id matters: one test
    // expects it in upper case on screen, another unchanged on the clipboard. Avatar 3 is both
    // owned and equipped, and one name change is already spent.
    NetworkAdapter::Entities::UserDto User() const {
        NetworkAdapter::Entities::UserDto user;
        user.user_id = "uSeR-42";
        user.name = "Sara";
        user.wins = 12;
        user.loses = 7;
        user.coins = 500;
        user.exp = 340;
        user.trophy = 150;
        user.avatar_enum = 3;
        user.name_changes = 1;
        user.OwnedItems = std::vector<int32_t>{3};
        user.EquiptedItems = NetworkAdapter::Entities::EquiptedItems{0, 3, 0, 0};
        user.UserTrophyLevelInfo = NetworkAdapter::Entities::UserLevelViewModel{};
        user.UserTrophyLevelInfo->LevelId = 2;
        return user;
    }

    // Goes through the screen's context, so the screen must have been opened first.
    template <typename T> std::shared_ptr<T> Resolve() { return screen->Context().Resolve<T>(); }
    // The dialog on top of the stack, as its class.
    template <typename T> T* Top() const {
        // Null means either that there is no dialog stack yet or that the top dialog is of another
        // class.
        return dialogs ? dynamic_cast<T*>(dialogs->CurrentDialog()) : nullptr;
    }
    // Gives title and text in the form "Error: Try later". An empty string stands for no message
    // dialog on top, which lets tests wait for `!TopMessage().empty()`.
    std::string TopMessage() const {
        auto* top = Top<Foundation::Dialogs::MessageDialog>();
        if (!top || !top->DialogModel()) return {};
        return top->DialogModel()->Title() + ": " + top->DialogModel()->Description();
    }
    // Presses the top message dialog's button with that caption.
    bool PressButton(const std::string& caption) {
        auto* top = dialogs ? dialogs->CurrentDialog() : nullptr;
        if (!top) return false;
        // Only the top dialog's own nodes are searched, so a button with the same caption in a
        // dialog beneath is left alone. The first match decides.
        for (auto* b : top->GetNode().GetComponentsInChildren<Foundation::Dialogs::DialogButton>())
            if (b->Caption() == caption) {
                // A button that is found but whose tap misses also gives false, so false does not
                // prove that the caption is absent.
                const bool hit = harness->Tap(b->GetNode());
                harness->StepFrames(2);
                return hit;
            }
        return false;
    }
};

// The profile screen whose links open through a launcher that only records them.
struct LinkScreen : ProfileScreen {
    std::shared_ptr<Platform::Device::RecordingLauncher> launcher =
        std::make_shared<Platform::Device::RecordingLauncher>();

    // The base comes first because it creates the harness. With the recording launcher behind the
    // opener, a link leaves an entry in a list instead of starting a browser.
    void SetUp() override {
        ProfileScreen::SetUp();
        harness->Project().BindInstance(std::make_shared<Platform::Device::UrlOpener>(launcher));
    }
    // The addresses opened so far, in order.
    std::vector<std::string> Opened() const {
        std::vector<std::string> urls;
        // The last element of a recorded launch is the address; what precedes it belongs to the
        // command.
        for (const auto& l : launcher->Launches())
            urls.push_back(l.back());
        return urls;
    }
};

// Each avatar item's picture stands clear above the label or buttons at its foot (a few units
// between them), whatever its state.
template <typename Views> void ExpectPicturesClear(const Views& views) {
    // Counts the comparisons made. With no views, or with each foot hidden, the loop would pass
    // without testing anything; the check at the end turns that into a failure.
    int checked = 0;
    for (const auto& ref : views) {
        auto* view = &*ref;
        const auto picture = view->_profileAvatar->GetNode().Transform().WorldRect();
        // World size over own size gives the scale on screen: a picture 200 units wide drawn 100
        // wide gives 0.5, and the gap of 4 units asked for below becomes 2.
        const float scale =
            picture.width / view->_profileAvatar->GetNode().Transform().Size().x;
        // Which of the three shows depends on the item's state, so missing and inactive ones are
        // skipped. World y grows upwards: the picture's lower edge less the foot's upper edge is
        // the gap between them.
        for (auto* foot : {view->_selectedLabel.Get(), &view->_selectButton->GetNode(),
                           &view->_buyButton->GetNode()}) {
            if (!foot || !foot->ActiveInHierarchy()) continue;
            EXPECT_GE(picture.yMin() - foot->Transform().WorldRect().yMax(), 4 * scale)
                << view->Id << " " << foot->Name();
            ++checked;
        }
    }
    EXPECT_GT(checked, 0);
}

} // namespace ProfileTests
