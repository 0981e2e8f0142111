/*
 * Checks the order in which components get their hooks as screens load, run, change and unload.
 * Recorder components append a tagged entry for each hook to a log shared through a global
 * pointer, and the fixture points it at its own vector. Tests drive the manager by hand, one frame
 * at a time, and compare what was logged since they last took the log. Taking it also empties it,
 * so each test has to discard the entries of its setup before the step it examines.
 */
#include <gtest/gtest.h>

#include "platform/async/Awaitables.hpp"
#include "platform/async/MainLoop.hpp"
#include "platform/scene/SceneManager.hpp"

namespace {

using namespace Platform;
using namespace Platform::Scene;

// Set by the fixture's constructor and cleared by its destructor; a recorder writes nothing while
// it is null.
std::vector<std::string>* gLog = nullptr;

class Recorder : public Component {
public:
    explicit Recorder(std::string tag) : _tag(std::move(tag)) {}
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update(const FrameInfo&) override { Note("Update"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void OnApplicationPause(bool p) override { Note(p ? "Pause" : "Resume"); }

private:
    void Note(const char* what) {
        if (gLog) gLog->push_back(_tag + ":" + what);
    }
    std::string _tag;
};

struct Token {
    std::string value;
};

class LifecycleTest : public ::testing::Test {
protected:
    LifecycleTest() {
        gLog = &log;
        manager.Register(0, ScreenDefinition{"First", {}, [](Screen& s) {
                                                 Node& n = s.Root().CreateChild("A");
                                                 n.AddComponent<Recorder>("A");
                                                 Node& hidden = n.CreateChild("Hidden");
                                                 // Switched off before the recorder is added, so
                                                 // loading the screen logs nothing for H until a test
                                                 // activates the node.
                                                 hidden.SetActive(false);
                                                 hidden.AddComponent<Recorder>("H");
                                             }});
        manager.Register(
            1,
            ScreenDefinition{
                "Second",
                [](DI::Context& c) {
                    // The installer sees what the caller bound.
                    auto token = c.Resolve<Token>();
                    // The value is derived from the caller's token, "room" giving "room!", which
                    // proves the caller's bindings were in place before the installer ran. Loading
                    // this screen needs such a token.
                    c.BindInstance<std::string>(std::make_shared<std::string>(token->value + "!"));
                },
                [](Screen& s) { s.Root().CreateChild("B").AddComponent<Recorder>("B"); }});
    }
    // Clears the pointer before the members are destroyed, so the manager's teardown leaves no
    // entries.
    ~LifecycleTest() override { gLog = nullptr; }
    void Frame() { manager.Update(FrameInfo{}); }
    // Returns the entries so far and leaves the log empty, so consecutive expectations never
    // overlap.
    std::vector<std::string> Take() { return std::exchange(log, {}); }

    std::vector<std::string> log;
    SceneManager manager{DI::Context::CreateProject()};
};

using Log = std::vector<std::string>;

TEST_F(LifecycleTest, OrderAcrossSingleAndAdditiveLoads) {
    manager.LoadSceneNow(0);
    EXPECT_EQ(Take(), (Log{"A:Awake", "A:OnEnable"}));
    // Start waits for the first frame after loading and does not repeat on the second, while
    // Update comes in both.
    Frame();
    Frame();
    EXPECT_EQ(Take(), (Log{"A:Start", "A:Update", "A:Update"}));

    Screen& second = manager.LoadSceneNow(1, LoadSceneMode::Additive, [](DI::Context& c) {
        c.BindInstance<Token>(std::make_shared<Token>(Token{"room"}));
    });
    EXPECT_EQ(*second.Context().Resolve<std::string>(), "room!");
    EXPECT_EQ(manager.Scenes().size(), 2u);
    Frame();
    // B starts before A updates, although A's screen is older: pending starts are dealt with ahead
    // of the frame's updates.
    EXPECT_EQ(Take(), (Log{"B:Awake", "B:OnEnable", "B:Start", "A:Update", "B:Update"}));

    manager.LoadSceneNow(0, LoadSceneMode::Single);
    auto entries = Take();
    // The screens go in reverse order of loading, B before A, and the old A is destroyed before
    // the new A awakes.
    const Log expected{"B:OnDisable", "B:OnDestroy", "A:OnDisable",
                       "A:OnDestroy", "A:Awake",     "A:OnEnable"};
    EXPECT_EQ(entries, expected);
    EXPECT_EQ(manager.Scenes().size(), 1u);
}

TEST_F(LifecycleTest, ActivationStartsOnceAndEnablesEveryTime) {
    Screen& s = manager.LoadSceneNow(0);
    Node* hidden = s.Find("A/Hidden");
    ASSERT_NE(hidden, nullptr);
    Take();
    hidden->SetActive(true);
    EXPECT_EQ(Take(), (Log{"H:Awake", "H:OnEnable"}));
    // This frame uses up H's Start, so the log compared below would show it if it ever came a
    // second time.
    Frame();
    Take();
    hidden->SetActive(false);
    Frame();
    hidden->SetActive(true);
    Frame();
    // The first A:Update is the frame with H hidden, where H gets nothing. Showing it again brings
    // OnEnable alone, with no new Awake or Start.
    EXPECT_EQ(Take(), (Log{"H:OnDisable", "A:Update", "H:OnEnable", "A:Update", "H:Update"}));

    // Deactivating the parent disables the child; a disabled component gets no Update.
    s.Find("A")->SetActive(false);
    EXPECT_EQ(Take(), (Log{"A:OnDisable", "H:OnDisable"}));
    s.Find("A")->SetActive(true);
    Take();
    // Disables the component and not its node, so the child's recorder still gets its update.
    s.Find("A")->GetComponent<Recorder>()->SetEnabled(false);
    Frame();
    EXPECT_EQ(Take(), (Log{"A:OnDisable", "H:Update"}));
}

TEST_F(LifecycleTest, DestroyIsImmediateAndHandlesReportIt) {
    Screen& s = manager.LoadSceneNow(0);
    // Taken before the destruction so the checks below can show that handles to the node, its
    // child and its component all turn false.
    NodeRef a = s.Find("A");
    NodeRef hidden = s.Find("A/Hidden");
    ComponentRef<Recorder> rec = a->GetComponent<Recorder>();
    Take();
    a->Destroy();
    // The hidden child never awoke, so it gets no OnDestroy.
    EXPECT_EQ(Take(), (Log{"A:OnDisable", "A:OnDestroy"}));
    EXPECT_FALSE(a);
    EXPECT_FALSE(hidden);
    EXPECT_FALSE(rec);
    EXPECT_EQ(s.Find("A"), nullptr);
    Frame();
    EXPECT_TRUE(Take().empty());

    // A component held past its object's end reports it instead of reaching freed memory.
    Node& b = s.Root().CreateChild("B");
    // The shared pointer keeps the component's memory alive after its node is gone, so it can
    // still be asked about its state.
    auto held = b.AddComponent<Recorder>("B").shared_from_this();
    b.Destroy();
    EXPECT_TRUE(held->IsDestroyed());
    EXPECT_THROW(held->GetNode(), std::logic_error);
}

TEST_F(LifecycleTest, FindByPathNameAndTypeIncludingInactive) {
    Screen& s = manager.LoadSceneNow(0);
    EXPECT_EQ(manager.Find("A/Hidden")->Name(), "Hidden");
    EXPECT_EQ(manager.FindDeep("Hidden")->Path(), "A/Hidden");
    // Passing true counts H on the inactive node as well, giving 2; passing false leaves only A.
    EXPECT_EQ(manager.FindObjectsOfType<Recorder>(true).size(), 2u);
    EXPECT_EQ(manager.FindObjectsOfType<Recorder>(false).size(), 1u);
    EXPECT_EQ(s.Find("A/Missing"), nullptr);
}

TEST_F(LifecycleTest, ComponentAddedDuringBuildAwakesAfterTheWholeTree) {
    manager.Register(2, ScreenDefinition{"Built", {}, [](Screen& s) {
                                             struct Looker : Component {
                                                 void Awake() override {
                                                     gLog->push_back(GetNode().Find("Later")
                                                                         ? "found"
                                                                         : "missing");
                                                 }
                                             };
                                             Node& n = s.Root().CreateChild("N");
                                             // Added before "Later" exists. If Awake ran straight
                                             // from AddComponent, the lookup would log "missing".
                                             n.AddComponent<Looker>();
                                             n.CreateChild("Later");
                                         }});
    manager.LoadSceneNow(2);
    EXPECT_EQ(Take(), (Log{"found"}));
}

TEST_F(LifecycleTest, AsyncLoadRunsAsItsOwnStepAndAppEventsReachComponents) {
    // The loop has to exist before the load is requested. The task stays incomplete until Poll
    // runs it, so nothing is loaded inside the LoadScene call itself.
    Async::MainLoop loop(std::make_shared<Async::ManualGameClock>());
    auto task = manager.LoadScene(0, LoadSceneMode::Single);
    EXPECT_FALSE(task.IsCompleted());
    loop.Poll();
    ASSERT_TRUE(task.IsCompleted());
    EXPECT_EQ(task.GetResult()->Name(), "First");
    Take();
    manager.SendApplicationPause(true);
    EXPECT_EQ(Take(), (Log{"A:Pause"}));
    // No screen is registered under 42, and an unknown id throws rather than returning nothing.
    EXPECT_THROW(manager.LoadSceneNow(42), SceneError);
}

TEST_F(LifecycleTest, InstantiateBuildsTheTemplateBeforeItsHooksRun) {
    Screen& s = manager.LoadSceneNow(0);
    Take();
    Template row = [](Node& r) {
        r.AddComponent<Recorder>("Row");
        r.CreateChild("Label").AddComponent<Recorder>("Label");
    };
    Node& made = Instantiate(row, s.Root(), "Row");
    EXPECT_EQ(made.Parent(), &s.Root());
    // Hooks go from parent to child, and each node finishes Awake and OnEnable before the next one
    // begins.
    EXPECT_EQ(Take(), (Log{"Row:Awake", "Row:OnEnable", "Label:Awake", "Label:OnEnable"}));
}

} // namespace
