#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

#include "foundation/applinks/DeepLinkManager.hpp"
#include "foundation/settings/ClientOfflineDataContainer.hpp"
#include "platform/storage/PreferenceStore.hpp"
#include "platform/testing/ScreenHarness.hpp"
#include "testing/support/TempFolder.hpp"

using namespace Foundation::AppLinks;

namespace {

struct LinkCase {
    const char* url;
    const char* code; // nullptr: ignored
};

TEST(AppLinkParsing, TableOfLinks) {
    const LinkCase cases[] = {
        {"zelk://joinroom?AB12", "AB12"},
        {"zelk://JoinRoom?ab12", "ab12"},       // the word in any case; the code keeps its own
        {"zelk://joinroom?AB12?more", "AB12"},  // text after a second "?" is dropped
        {"zelk://joinroom?AB12//rest", "AB12"}, // only up to the next "//"
        {"zelk://joinroom?ABC", nullptr},       // three characters
        {"zelk://joinroom?ABCDE", nullptr},     // five
        {"zelk://joinroom", nullptr},           // no "?"
        {"zelk:joinroom?AB12", nullptr},        // no "//"
        {"zelk://openshop?AB12", nullptr},      // another word
        {"zelk://joinroom?", nullptr},          // empty code
        {"zelk://joinroom?A;1'", nullptr},      // outside letters and digits
        {"zelk://joinroom?\xd8\xa7\xd8\xa8", nullptr}, // four bytes of Arabic letters
        {"", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        std::optional<std::string> code;
        if (auto data = LinkData(c.url)) code = JoinRoomCode(*data);
        if (c.code)
            EXPECT_EQ(code, std::optional<std::string>(c.code));
        else
            EXPECT_EQ(code, std::nullopt);
    }
}

struct MenuLinks : ::testing::Test {
    // A private folder per test: a store written back as it goes must not reach the next test.
    Testing::Support::TempFolder folder;
    std::shared_ptr<Platform::Storage::PreferenceStore> store;
    Platform::Testing::ScreenHarness harness;
    std::shared_ptr<Platform::Device::AppLinks> links =
        std::make_shared<Platform::Device::AppLinks>();

    void SetUp() override {
        store = std::make_shared<Platform::Storage::PreferenceStore>(folder.Path() / "prefs.json");
        Foundation::Settings::ClientOfflineDataContainer::UseStore(store);
        DeepLinkManager::ResetRunState();
    }
    void TearDown() override {
        Foundation::Settings::ClientOfflineDataContainer::UseStore(nullptr);
        store.reset();
    }
    // A manager on a fresh object, as the menu makes it; `opened` counts the links it opens.
    Platform::Scene::Node& OpenMenu(int& opened) {
        auto& node = harness.Scenes().Persistent().Root().CreateChild("Menu");
        auto& manager = node.AddComponent<MainMenuDeepLinkManager>(links);
        manager.OnPwfDeepLinkOpened.Add([&opened] { ++opened; });
        manager.Initialize();
        return node;
    }
    // One start of the main menu, left at once.
    int StartMenu() {
        int opened = 0;
        OpenMenu(opened).Destroy();
        return opened;
    }
};

TEST_F(MenuLinks, LaunchLinkIsHandledOnceAndLaterLinksEachTime) {
    links->SetLaunchUrl("zelk://joinroom?Q7ZX");
    EXPECT_EQ(StartMenu(), 1);
    EXPECT_EQ(Foundation::Settings::ClientOfflineDataContainer::ReceivedPwfJoinCode(), "Q7ZX");
    Foundation::Settings::ClientOfflineDataContainer::DeleteReceivedPwfJoinCode();
    EXPECT_EQ(StartMenu(), 0) << "back from a match: the same launch link is not handled again";
    EXPECT_EQ(Foundation::Settings::ClientOfflineDataContainer::ReceivedPwfJoinCode(), "");

    int opened = 0;
    auto& node = OpenMenu(opened);
    links->Deliver("zelk://joinroom?K9M2");
    harness.Poll();
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(Foundation::Settings::ClientOfflineDataContainer::ReceivedPwfJoinCode(), "K9M2");
    links->Deliver("zelk://joinroom?<x>1");
    harness.Poll();
    EXPECT_EQ(opened, 1) << "an invalid code is not stored";
    EXPECT_EQ(Foundation::Settings::ClientOfflineDataContainer::ReceivedPwfJoinCode(), "K9M2");
    node.Destroy();
    links->Deliver("zelk://joinroom?ZZZZ");
    harness.Poll();
    EXPECT_EQ(opened, 1) << "a destroyed manager no longer listens";
}

} // namespace
