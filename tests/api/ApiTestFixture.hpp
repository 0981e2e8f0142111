/*
 * Gives each API test a game facade that talks HTTP to a fake server inside the test process, with
 * a clock that the test controls. SetUp installs the REST routes, starts the server and points the
 * broker and the facade at it. A test then starts calls and drives the loop through Await or
 * Failure until they end, and reads what reached the server from Requests or Lines. The members
 * are declared in dependency order, so each is built after, and destroyed before, the ones it is
 * given.
 */
#pragma once
// A loopback server with the REST interface and the account service, a main loop on the
// manual clock, a private data folder, and the facade wired as the app wires it.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "api/facade/GameApi.hpp"
#include "platform/async/MainLoop.hpp"
#include "testing/fakeserver/FakeServer.hpp"
#include "testing/fakeserver/rest/RestServer.hpp"
#include "testing/support/Failures.hpp"
#include "testing/support/SilentListener.hpp"
#include "testing/support/TempFolder.hpp"

namespace ZelkTests {

namespace FS = Testing::FakeServer;

class FixedLanguage final : public Network::Game::ILanguageSource {
public:
    Tavrosk::MultiBuild::LanguageType language = Tavrosk::MultiBuild::LanguageType::Fa;
    std::vector<std::function<void(Tavrosk::MultiBuild::LanguageType)>> handlers;
    Tavrosk::MultiBuild::LanguageType GetLanguage() const override { return language; }
    void SubscribeLanguageChanged(
        std::function<void(Tavrosk::MultiBuild::LanguageType)> handler) override {
        handlers.push_back(std::move(handler));
    }
    void Change(Tavrosk::MultiBuild::LanguageType to) {
        // Set before the handlers run, so that one which calls GetLanguage already gets the new
        // value.
        language = to;
        for (auto& h : handlers)
            h(to);
    }
};

struct ApiFixture : ::testing::Test {
    std::shared_ptr<Platform::Async::ManualGameClock> clock =
        std::make_shared<Platform::Async::ManualGameClock>();
    Platform::Async::MainLoop loop{clock};
    FS::FakeServer server;
    std::shared_ptr<FS::Rest::RestServer> rest = std::make_shared<FS::Rest::RestServer>();
    Testing::Support::TempFolder folder;
    Network::Game::Api::Login::UserInfoHandler userInfoHandler{
        {folder.Path() / "data", folder.Path() / "config" / "userinfo.key"}};
    NetworkAdapter::Brokers::NetworkHttpBrocker broker{PlainOptions()};
    Network::Game::GameApi api{
        broker,
        "Linux",
        7,
        3,
        Network::Game::GameApiPlatform{"1.0.0", "com.zelk.game", "TestOS", "TestBox"},
        userInfoHandler};
    FixedLanguage language;
    static constexpr const char* DeviceId = "device-abc";

    static Platform::Net::Http::HttpClientOptions PlainOptions() {
        Platform::Net::Http::HttpClientOptions options;
        options.allowPlainHttp = true;
        return options;
    }

    void SetUp() override {
        rest->Install(server);
        // Started before the lines below ask for its address, which goes into both the broker and
        // the facade.
        server.Start();
        broker.SetApiBasicUri(server.BaseUrl());
        api.SetGameCenterUrlAndRoomUri(server.BaseUrl() + "/",
                                       server.BaseUrl() + "/core/ws/room/{0}");
    }
    void TearDown() override { server.Stop(); }

    // Runs the loop (real loopback I/O, the manual clock standing still) until `task` ends.
    template <typename T> T Await(const Platform::Async::Task<T>& task) {
        // The 20 seconds limit the real waiting time. ASSERT_TRUE cannot be used in a function
        // that returns a value, so a time-out is only recorded and GetResult is still called.
        EXPECT_TRUE(loop.RunUntil([&] { return task.IsCompleted(); }, std::chrono::seconds(20)))
            << "the task did not finish";
        return task.GetResult();
    }
    // Keep the returned exception_ptr in a local for as long as the result of As is used: that
    // pointer refers to the exception object, which the exception_ptr keeps alive.
    template <typename T> std::exception_ptr Failure(const Platform::Async::Task<T>& task) {
        loop.RunUntil([&] { return task.IsCompleted(); }, std::chrono::seconds(20));
        EXPECT_TRUE(task.IsFaulted());
        if (!task.IsFaulted()) return nullptr;
        task.State()->MarkObserved();
        return task.State()->Error();
    }
    // Logs in as at the first start.
    void InitApi(bool forceLogin = false) {
        // ASSERT_TRUE leaves only this method; the calling test goes on after a failed login.
        ASSERT_TRUE(Await(api.Init(forceLogin, DeviceId, std::nullopt, language)));
    }

    std::vector<FS::HttpRequest> Requests() const { return server.RequestLog(); }
    // "METHOD /path" of every request so far.
    std::vector<std::string> Lines() const {
        std::vector<std::string> lines;
        for (const auto& r : server.RequestLog())
            lines.push_back(r.method + " " + r.target);
        return lines;
    }
    // Counted from the manual clock, so the distance stays exact however long the test really
    // takes. A negative delta gives a moment already past.
    NetworkAdapter::Json::DateTime UtcNowPlus(std::chrono::minutes delta) const {
        return NetworkAdapter::Json::DateTime::FromUtc(clock->UtcNow() + delta);
    }
};

using Testing::Support::As;
using Testing::Support::SilentListener;

} // namespace ZelkTests
