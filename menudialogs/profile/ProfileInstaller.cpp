/*
 * Registers factory functions in a screen's container, so a presenter is built from whatever the
 * container holds when the factory runs, not at install time. The menu's install goes from the
 * avatar item factory through the smaller presenters to the dialogs' presenters, and hands the
 * templates over as a function that runs once a dialog factory exists. The table's install makes a
 * mini profile presenter that registers its own template just before opening. The lambdas keep
 * pointers to the context, so the context must outlive what they build.
 */
#include "menudialogs/profile/ProfileInstaller.hpp"

#include "contracts/menu/MenuDialogTemplates.hpp"
#include "foundation/dialogs/DialogFactory.hpp"
#include "menudialogs/profile/MiniProfile.hpp"
#include "menudialogs/profile/ProfileDialog.hpp"

namespace Dialogs::Concretes::Profile {

using Platform::DI::Context;

namespace {

// Makes a new presenter on each call, so the avatar dialog and each avatar bar keep their own item
// list while sharing the one item view factory.
std::shared_ptr<ProfileAvatarItemsPresenter> ItemsPresenter(Context& c) {
    return std::make_shared<ProfileAvatarItemsPresenter>(
        ProfileServices::Resolve(c), c.Resolve<ProfileAvatarItemView::Factory>(),
        AvatarMenuServices::Resolve(c));
}

} // namespace

// Shared by the menu and the table, so both mini profiles get the same services. Those looked up
// with TryResolve may be missing on a screen; the localization container goes through Resolve and
// is required. The dialog stack is passed as a context pointer and looked up later.
std::shared_ptr<MiniProfileDialogPresenter> MakeMiniProfileDialogPresenter(Context& c) {
    return std::make_shared<MiniProfileDialogPresenter>(
        LazyDialogs(&c), c.TryResolve<Network::Game::Api::IPwfGameApi>(),
        c.TryResolve<Foundation::UiKit::IIdSpriteGetter>(),
        c.Resolve<Foundation::Localization::ILocalizationContainer>(),
        c.TryResolve<Foundation::UiKit::TextToast>(),
        c.TryResolve<Network::Socket::IServerServices>(),
        c.TryResolve<Foundation::InitData::LeagueDataContainer>());
}

void InstallProfileDialogs(Context& context) {
    // The factory keeps this pointer for the views it creates later, long after this function has
    // returned.
    Context* screen = &context;
    context.BindSingle<ProfileAvatarItemView::Factory>([screen](Context&) {
        return std::make_shared<ProfileAvatarItemView::Factory>(
            screen, ProfileAvatarItemView::MakeTemplate());
    });
    context.BindSingle<ProfileTabsPresenter>(
        [](Context&) { return std::make_shared<ProfileTabsPresenter>(); });
    context.BindSingle<AvatarSelectDialogPresenter>([](Context& c) {
        return std::make_shared<AvatarSelectDialogPresenter>(ProfileServices::Resolve(c),
                                                             ItemsPresenter(c));
    });
    // Takes the avatar dialog's presenter from the container, so the user bar opens the same
    // single presenter that is bound just above.
    context.BindSingle<ProfileUserBarPresenter>([](Context& c) {
        return std::make_shared<ProfileUserBarPresenter>(
            ProfileServices::Resolve(c), c.Resolve<AvatarSelectDialogPresenter>(),
            c.TryResolve<Platform::Device::Clipboard>());
    });
    context.BindSingle<ProfileConnectionPanelPresenter>([](Context& c) {
        ProfileConnectionPanelPresenter::Services more;
        more.scenesController = c.TryResolve<Foundation::SceneControl::ScenesController>();
        more.socketServices = c.TryResolve<Network::EventSocket::EventSocketServices>();
        more.regionDetection = c.TryResolve<SarvoGateway::IRegionDetection>();
        // Passing get() shares no ownership, so whatever else holds the handler must keep it alive
        // while the presenter can use it. Without a handler the field keeps its default.
        if (auto handler = c.TryResolve<Network::Game::Api::Login::UserInfoHandler>())
            more.userInfoHandler = handler.get();
        return std::make_shared<ProfileConnectionPanelPresenter>(ProfileServices::Resolve(c),
                                                                 std::move(more));
    });
    // The avatar bar's presenter is made in place and not bound, so this dialog and the name
    // prompt each own a separate one and their listeners don't mix.
    context.BindSingle<ProfileDialogPresenter>([](Context& c) {
        return std::make_shared<ProfileDialogPresenter>(
            ProfileServices::Resolve(c), c.Resolve<ProfileConnectionPanelPresenter>(),
            std::make_shared<ProfileAvatarSelectBarPresenter>(
                c.Resolve<Foundation::InitData::ClientInitDataContainer>(), ItemsPresenter(c)),
            c.Resolve<ProfileTabsPresenter>(), c.TryResolve<SarvoGateway::IRegionDetection>(),
            c.Resolve<ProfileUserBarPresenter>());
    });
    context.BindSingle<UserInfoPresenter>([](Context& c) {
        return std::make_shared<UserInfoPresenter>(
            ProfileServices::Resolve(c),
            std::make_shared<ProfileAvatarSelectBarPresenter>(
                c.Resolve<Foundation::InitData::ClientInitDataContainer>(), ItemsPresenter(c)));
    });
    // A caller's own name prompt (bound with the screen's extra bindings) stays in place.
    using Scenes::MainMenu::ConditionalFeatures::MenuConditionalFeature;
    // The check sees just what is bound already, so a caller's own prompt must be bound before
    // this function runs. The name is part of the lookup: other conditional features may be bound
    // under other names.
    if (!context.HasBinding<MenuConditionalFeature>("UserInfoDialog"))
        context.BindSingle<MenuConditionalFeature>(
            [](Context& c) { return c.Resolve<UserInfoPresenter>(); }, "UserInfoDialog");
    context.BindSingle<MiniProfileDialogPresenter>(
        [](Context& c) { return MakeMiniProfileDialogPresenter(c); });
    // Forwards to the concrete binding, so asking for the interface or for the class gives the
    // same presenter and the same state.
    context.BindSingle<IMiniProfileDialogPresenter>(
        [](Context& c) { return c.Resolve<MiniProfileDialogPresenter>(); });
    // The templates can't be registered directly because no factory is at hand here; the function
    // receives it as its argument.
    Scenes::MainMenu::MenuDialogTemplates::Of(context).Add(
        [](Foundation::Dialogs::DialogFactory& factory) {
            factory.RegisterInitialized<ProfileDialogModel, ProfileDialog>(
                ProfileDialog::MakeTemplate());
            factory.RegisterInitialized<AvatarSelectDialogModel, AvatarSelectDialog>(
                AvatarSelectDialog::MakeTemplate());
            factory.RegisterInitialized<UserInfoDialogModel, UserInfoDialog>(
                UserInfoDialog::MakeTemplate());
            factory.RegisterInitialized<MiniProfileDialogModel, MiniProfileDialog>(
                MiniProfileDialog::MakeTemplate());
        });
}

void InstallMiniProfileDialog(Context& context, Scenes::GameRoom::RoomType) {
    // Binds the same presenter type as the menu's install, but with a hook that brings the
    // dialog's template along, since nothing else here adds that template.
    context.BindSingle<MiniProfileDialogPresenter>([](Context& c) {
        auto presenter = MakeMiniProfileDialogPresenter(c);
        // The table's dialog layer is built after its bindings: the template joins the
        // screen's factory before the first opening.
        auto registered = std::make_shared<bool>(false);
        Context* screen = &c;
        // The flag lives on the heap because copies of this function must share it; a flag
        // captured by value would be separate in each copy. It keeps a second opening from
        // registering the template again.
        presenter->BeforeShow = [screen, registered] {
            if (*registered) return;
            // With no factory yet the flag stays false, so the next opening tries again.
            if (auto factory = screen->TryResolve<Foundation::Dialogs::DialogFactory>()) {
                factory->RegisterInitialized<MiniProfileDialogModel, MiniProfileDialog>(
                    MiniProfileDialog::MakeTemplate());
                *registered = true;
            }
        };
        return presenter;
    });
    context.BindSingle<IMiniProfileDialogPresenter>(
        [](Context& c) { return c.Resolve<MiniProfileDialogPresenter>(); });
}

} // namespace Dialogs::Concretes::Profile
