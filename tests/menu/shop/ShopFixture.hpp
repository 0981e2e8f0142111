#pragma once
// The shop of an online menu: the app against the loopback server, the desktop store in the
// test's folder, the URL opener recording what it would open.

#include "foundation/time/TimeHandler.hpp"
#include "menu/shop/ShopPageController.hpp"
#include "platform/device/ProcessLauncher.hpp"
#include "platform/services/StoreBilling.hpp"
#include "tests/menu/screen/OnlineMenu.hpp"

namespace MenuTests {

struct ShopMenu : OnlineMenu {
    using ShopPage = Scenes::MainMenu::Shop::ShopPageController;
    std::shared_ptr<Platform::Device::RecordingLauncher> launcher =
        std::make_shared<Platform::Device::RecordingLauncher>();
    std::shared_ptr<Platform::Services::LocalStoreBilling> billing;

    std::filesystem::path StoreFile() const { return temp.Path() / "store-purchases.json"; }

    void Configure(Foundation::Startup::ApplicationOptions& o) override {
        OnlineMenu::Configure(o);
        o.urlOpener = std::make_shared<Platform::Device::UrlOpener>(launcher);
    }
    void SetUp() override {
        OnlineMenu::SetUp();
        billing = std::make_shared<Platform::Services::LocalStoreBilling>(StoreFile());
        harness->Project().BindInstance<Platform::Services::IStoreBilling>(billing);
    }
    std::string UserId() { return Data().User()->user_id.value_or(""); }
    // A server time `seconds` from the client's now, as the wire writes it.
    std::string ServerTimeIn(double seconds) {
        const auto now = harness->Project().Resolve<Foundation::Time::TimeHandler>()->UtcNow();
        return NetworkAdapter::Json::DateTime::FromUtc(
                   now + std::chrono::duration_cast<std::chrono::system_clock::duration>(
                             std::chrono::duration<double>(seconds)))
            .ToIsoString();
    }
    ShopPage& Shop() { return *Active()->FindComponent<ShopPage>(); }
    // To the shop page, until its packs' answer has come and its look for earlier purchases
    // (two seconds after the first entry) has begun.
    void OpenShop() {
        Controller().GoToPage(Scenes::MainMenu::PageType::Shop);
        ASSERT_TRUE(Drive([&] { return Shop().CoinItemsLoaded(); }));
        harness->StepSeconds(2.2);
    }
    void TapItem(Scenes::MainMenu::Shop::ShopItem& item) {
        auto* button = item._button->_buyButton->_button.Get();
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(harness->Tap(button->GetNode()));
        harness->StepFrames(2);
    }
    void CloseDialogs() {
        Dialogs().CloseAllDialogs();
        harness->StepSeconds(0.5);
    }
    size_t Requests(int method) {
        const auto all = socket->Requests();
        return std::count_if(all.begin(), all.end(),
                             [method](const auto& r) { return r.method == method; });
    }
};

} // namespace MenuTests
