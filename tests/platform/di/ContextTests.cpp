/*
 * Checks how a Context finds and makes objects. A lookup starts at the context asked and climbs
 * through its parents until a binding fits the type, the id and, for conditional bindings, the
 * consumer. Single, factory and instance bindings differ in when they make an object and whether
 * they share it.
 */
#include <gtest/gtest.h>

#include "platform/di/Context.hpp"

namespace {

using namespace Platform::DI;

struct IService {
    virtual ~IService() = default;
    virtual int Value() const = 0;
};
struct Service final : IService {
    explicit Service(int v) : v(v) {}
    int Value() const override { return v; }
    int v;
};
struct Consumer {
    std::shared_ptr<IService> service;
};
struct OtherConsumer {};

// The screen's binding is added after the child has already resolved once, and the child still
// sees it: an earlier result found through a parent is not kept.
TEST(Context, ResolvesThroughParentsAndChildBindingsShadowThem) {
    auto project = Context::CreateProject();
    project->BindInstance<IService>(std::make_shared<Service>(1));
    auto screen = project->CreateChild("Screen");
    auto child = screen->CreateChild("Child");
    EXPECT_EQ(child->Resolve<IService>()->Value(), 1);

    screen->BindInstance<IService>(std::make_shared<Service>(2));
    EXPECT_EQ(child->Resolve<IService>()->Value(), 2);
    EXPECT_EQ(project->Resolve<IService>()->Value(), 1);
    EXPECT_TRUE(child->HasBinding<IService>());
    EXPECT_FALSE(child->HasLocalBinding<IService>());
}

TEST(Context, SingleIsMadeOnceFactoryEveryTimeAndInjectionSeesTheResolvingContext) {
    auto project = Context::CreateProject();
    int made = 0;
    project->BindSingle<IService>([&](Context&) {
        ++made;
        return std::make_shared<Service>(7);
    });
    // The factory resolves its own dependency from the context it is given, so two separate
    // consumers end up sharing the one single service.
    project->BindFactory<Consumer>(
        [](Context& c) { return std::make_shared<Consumer>(Consumer{c.Resolve<IService>()}); });
    auto a = project->Resolve<Consumer>();
    auto b = project->Resolve<Consumer>();
    EXPECT_NE(a, b);
    EXPECT_EQ(a->service, b->service);
    EXPECT_EQ(made, 1);
}

TEST(Context, ConditionalBindingOnlyReachesItsTarget) {
    auto project = Context::CreateProject();
    project->BindInstance<IService>(std::make_shared<Service>(1));
    project->BindFactoryInto<IService, Consumer>(
        [](Context&) { return std::make_shared<Service>(99); });
    // The extra parentheses keep the comma between the template arguments from splitting the
    // macro's arguments.
    EXPECT_EQ((project->ResolveFor<IService, Consumer>()->Value()), 99);
    EXPECT_EQ((project->ResolveFor<IService, OtherConsumer>()->Value()), 1);
    EXPECT_EQ(project->Resolve<IService>()->Value(), 1);
}

TEST(Context, MissingCircularAndEagerBindings) {
    auto project = Context::CreateProject("P");
    EXPECT_THROW(project->Resolve<IService>(), ResolveError);
    EXPECT_EQ(project->TryResolve<IService>(), nullptr);

    // A single that needs itself must end in ResolveError instead of endless recursion.
    project->BindSingle<IService>([](Context& c) {
        c.Resolve<IService>();
        return std::make_shared<Service>(0);
    });
    EXPECT_THROW(project->Resolve<IService>(), ResolveError);

    auto eager = Context::CreateProject();
    int made = 0;
    eager->BindSingle<Consumer>([&](Context&) {
        ++made;
        return std::make_shared<Consumer>();
    });
    eager->NonLazy<Consumer>();
    // NonLazy marks the binding, and ResolveEager then makes it without a Resolve from the test.
    eager->ResolveEager();
    EXPECT_EQ(made, 1);
}

TEST(Context, IdsAndDisposersNewestFirst) {
    auto project = Context::CreateProject();
    project->BindInstance<IService>(std::make_shared<Service>(1), "a");
    project->BindInstance<IService>(std::make_shared<Service>(2), "b");
    EXPECT_EQ(project->Resolve<IService>("b")->Value(), 2);
    // An id is part of the key, so a lookup without one finds neither "a" nor "b".
    EXPECT_THROW(project->Resolve<IService>(), ResolveError);
    std::string order;
    project->OnDispose([&] { order += "1"; });
    project->OnDispose([&] { order += "2"; });
    project->Dispose();
    // The second call does nothing; run again, the callbacks would leave "2121".
    project->Dispose();
    EXPECT_EQ(order, "21");
}

} // namespace
