/*
 * Tests badge icons that are switched in groups by type through one shared center. Attaching a
 * badge to the live screen registers it, and from then on SetNoticesActive for its type shows or
 * hides its icon. The center remembers a group's state once a badge has registered, which decides
 * how later badges of that type start out.
 */
#include <gtest/gtest.h>

#include "foundation/notice/UiNoticeCenter.hpp"
#include "platform/async/MainLoop.hpp"
#include "platform/scene/SceneManager.hpp"

using namespace Foundation::Notice;
using Platform::Scene::Node;

namespace {

struct Badges : ::testing::Test {
    // Members are destroyed in reverse order, so the scene tree and the badges in it go before
    // this reference to the center.
    std::shared_ptr<UiNoticeCenter> center = std::make_shared<UiNoticeCenter>();
    Platform::Async::MainLoop loop{std::make_shared<Platform::Async::ManualGameClock>()};
    Platform::Scene::SceneManager scenes{Platform::DI::Context::CreateProject()};
    Node* screen = nullptr;
    Badges() {
        scenes.Register(0, Platform::Scene::ScreenDefinition{"Menu", {}, {}});
        screen = &scenes.LoadSceneNow(0).Root();
    }

    // A button with its badge icon; the badge registers once the object is in a live tree.
    UiNoticeObject& Badge(const char* name, UiObjectType type) {
        auto holder = Node::CreateDetached(name);
        // The icon is made before the component because the badge is given a reference to it on
        // construction.
        Node& icon = holder->CreateChild("Icon");
        auto& badge =
            holder->AddComponent<UiNoticeObject>(type, Platform::Scene::NodeRef(icon), center);
        holder->SetParent(screen, false); // created: hides its icon and registers
        return badge;
    }
    TargetUiNoticeObject& Target(const char* name, UiObjectType type) {
        auto holder = Node::CreateDetached(name);
        Node& icon = holder->CreateChild("Icon");
        auto& badge = holder->AddComponent<TargetUiNoticeObject>(
            type, Platform::Scene::NodeRef(icon), center, center);
        holder->SetParent(screen, false); // created: hides its icon and registers
        return badge;
    }
};

TEST_F(Badges, AllBadgesOfATypeShowAndTheTargetClearsThem) {
    auto& topBar = Badge("TopBar", UiObjectType::Messages);
    auto& inbox = Target("Inbox", UiObjectType::Messages);
    auto& news = Badge("News", UiObjectType::News);
    EXPECT_FALSE(topBar.IsIconShown());
    center->SetNoticesActive(UiObjectType::Messages, true);
    EXPECT_TRUE(topBar.IsIconShown());
    EXPECT_TRUE(inbox.IsIconShown());
    // A switch reaches just the badges of its own type; News stays hidden.
    EXPECT_FALSE(news.IsIconShown());
    // The target takes no argument: it uses its own type and clears the whole group, so TopBar
    // goes dark along with Inbox.
    inbox.DeactivateRelatedNotices();
    EXPECT_FALSE(topBar.IsIconShown());
    EXPECT_FALSE(inbox.IsIconShown());
    EXPECT_FALSE(center->IsGroupActive(UiObjectType::Messages));
}

TEST_F(Badges, SwitchingATypeNoBadgeHasRegisteredIsForgotten) {
    EXPECT_FALSE(center->IsGroupActive(UiObjectType::PwfInvitation));
    // No News group exists yet, so this switch leaves no trace. Code that raises a notice before
    // its badge is built has to raise it again afterwards.
    center->SetNoticesActive(UiObjectType::News, true);
    auto& news = Badge("News", UiObjectType::News);
    EXPECT_FALSE(news.IsIconShown());
    EXPECT_FALSE(center->IsGroupActive(UiObjectType::News));
}

TEST_F(Badges, ABadgeMadeWhileItsTypeIsActiveShowsAtOnce) {
    auto& first = Badge("First", UiObjectType::PwfInvitation);
    center->SetNoticesActive(UiObjectType::PwfInvitation, true);
    // The group is now without badges but keeps its active state, which is why the rebuilt badge
    // shows without another SetNoticesActive call.
    first.GetNode().Destroy();
    auto& rebuilt = Badge("Rebuilt", UiObjectType::PwfInvitation);
    EXPECT_TRUE(rebuilt.IsIconShown());
    center->SetNoticesActive(UiObjectType::PwfInvitation, false); // the destroyed one is gone
    EXPECT_FALSE(rebuilt.IsIconShown());
}

} // namespace
