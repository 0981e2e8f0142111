// A screen added to another one resolves through that screen's context, and components get
// their services before their hooks, whether a screen's build placed them or a template made
// them later.
#include <gtest/gtest.h>

#include "platform/scene/Injection.hpp"
#include "platform/scene/SceneManager.hpp"

namespace {

using namespace Platform;
using namespace Platform::Scene;

// Bound under the same type in several contexts with a different string in each, so the value that
// comes back tells which context answered.
struct Token {
    std::string value;
};
// A marker that only the sibling screen binds; finding it from another screen would mean the
// lookup had strayed there.
struct SiblingOnly {};

// Points at the running fixture's log. It is null outside a test, and Note then records nothing.
std::vector<std::string>* gLog = nullptr;

// Says what it was given and whether it had it before its first hook.
class Client final : public Component, public IInjectable {
public:
    explicit Client(std::string tag) : _tag(std::move(tag)) {}
    void Inject(DI::Context& container) override {
        ++injections;
        token = container.Resolve<Token>()->value;
        sawSibling = container.HasBinding<SiblingOnly>();
    }
    // An empty token means Inject has not run yet, so a wrong order reads as "Awake with nothing"
    // in the log.
    void Awake() override { Note("Awake with " + (token.empty() ? "nothing" : token)); }
    void OnDestroy() override { Note("OnDestroy"); }

    int injections = 0;
    std::string token;
    bool sawSibling = false;

private:
    void Note(const std::string& what) {
        if (gLog) gLog->push_back(_tag + ":" + what);
    }
    std::string _tag;
};

enum : int { kRoom = 2, kSibling = 5, kTable = 4 };

class CompositionTest : public ::testing::Test {
protected:
    CompositionTest() {
        gLog = &log;
        // The outermost answer. If a screen's context were skipped, a client would report
        // "project" instead of "room".
        manager.ProjectContext().BindInstance(std::make_shared<Token>(Token{"project"}));
        manager.Register(
            kRoom,
            ScreenDefinition{
                "Room",
                [](DI::Context& c) { c.BindInstance(std::make_shared<Token>(Token{"room"})); },
                [](Screen& s) { s.Root().CreateChild("Room").AddComponent<Client>("room"); }});
        // It has no build function, so it adds no client to the log; it is here for its bindings
        // alone.
        manager.Register(kSibling,
                         ScreenDefinition{"Sibling",
                                          [](DI::Context& c) {
                                              c.BindInstance(
                                                  std::make_shared<Token>(Token{"sibling"}));
                                              c.BindInstance(std::make_shared<SiblingOnly>());
                                          },
                                          {}});
        // The table installs nothing itself and names kRoom as its parent, so a Token resolved
        // there has to come from further up.
        manager.Register(
            kTable, ScreenDefinition{"Table",
                                     {},
                                     [](Screen& s) {
                                         s.Root().CreateChild("Seat").AddComponent<Client>("table");
                                     },
                                     kRoom});
    }
    // Runs before the members are destroyed, so hooks fired while the manager goes down write
    // nothing to the log.
    ~CompositionTest() override { gLog = nullptr; }

    std::vector<std::string> log;
    SceneManager manager{DI::Context::CreateProject()};
};

// Takes the first client without a null check, so the screen passed in must have one.
Client& ClientOf(Screen& screen) { return *screen.FindComponent<Client>(); }

TEST_F(CompositionTest, AnAddedScreenResolvesThroughItsParentAndNotThroughASibling) {
    Screen& room = manager.LoadSceneNow(kRoom);
    // Loaded between the room and the table, so a table attached to the latest screen instead of
    // its declared parent would resolve "sibling".
    manager.LoadSceneNow(kSibling, LoadSceneMode::Additive);
    Screen& table = manager.LoadSceneNow(kTable, LoadSceneMode::Additive, [](DI::Context& c) {
        c.BindInstance(std::make_shared<int>(7)); // the room's extra bindings for the table
    });

    EXPECT_EQ(table.Parent(), &room);
    EXPECT_EQ(table.Context().Parent(), &room.Context());
    EXPECT_EQ(table.Context().Resolve<Token>()->value, "room");
    EXPECT_FALSE(table.Context().HasBinding<SiblingOnly>());
    EXPECT_EQ(*table.Context().Resolve<int>(), 7);
    EXPECT_FALSE(room.Context().HasBinding<int>()) << "the table's bindings stay the table's";
    EXPECT_EQ(ClientOf(table).token, "room");
    EXPECT_FALSE(ClientOf(table).sawSibling);
    EXPECT_EQ(room.Parent(), nullptr);
}

TEST_F(CompositionTest, AScreenWithAParentNeedsItLoadedAndGoesBeforeIt) {
    EXPECT_THROW(manager.LoadSceneNow(kTable, LoadSceneMode::Additive), SceneError);
    manager.LoadSceneNow(kRoom);
    // The room is loaded at this point, but the single load removes it before looking for the
    // parent. The failed load does not bring it back, which is why no screens are left below.
    EXPECT_THROW(manager.LoadSceneNow(kTable, LoadSceneMode::Single), SceneError)
        << "a single load unloads the parent first";
    EXPECT_TRUE(manager.Scenes().empty());

    Screen& room = manager.LoadSceneNow(kRoom);
    manager.LoadSceneNow(kTable, LoadSceneMode::Additive);
    log.clear();
    // Only the room is named, yet the table goes too, and first, so its components can still reach
    // the parent's services in OnDestroy.
    manager.UnloadScene(room);
    EXPECT_EQ(log, (std::vector<std::string>{"table:OnDestroy", "room:OnDestroy"}));
    EXPECT_TRUE(manager.Scenes().empty());
}

TEST_F(CompositionTest, ComponentsGetTheirServicesOnceBeforeTheirFirstHook) {
    Screen& room = manager.LoadSceneNow(kRoom);
    Screen& table = manager.LoadSceneNow(kTable, LoadSceneMode::Additive);
    EXPECT_EQ(log, (std::vector<std::string>{"room:Awake with room", "table:Awake with room"}));

    // A template made through the container, here the table's.
    log.clear();
    Template seat = [](Node& root) { root.CreateChild("Inner").AddComponent<Client>("made"); };
    // The hooks have run by the time this returns, so the services must be given between building
    // the nodes and waking them.
    Node& made = InstantiateInjected(seat, table.Root(), "Made", table.Context());
    auto* client = made.GetComponentInChildren<Client>();
    ASSERT_NE(client, nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"made:Awake with room"}));
    // Walks the whole table again, including the client made above. Its count stays at 1 because a
    // component already injected is passed over.
    InjectTree(table.Root(), table.Context());
    EXPECT_EQ(client->injections, 1) << "an object is injected once";
    EXPECT_EQ(ClientOf(room).injections, 1);

    // A plain Instantiate leaves it to whoever makes it.
    Node& plain = Instantiate(seat, table.Root(), "Plain");
    EXPECT_EQ(plain.GetComponentInChildren<Client>()->injections, 0);
}

} // namespace
