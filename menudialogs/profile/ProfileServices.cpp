/*
 * Gathers the services a presenter needs from the container and wraps the common uses of them:
 * texts with an English fallback, the loading panel, error dialogs and analytics events. Optional
 * services are tested at each use, so the helpers turn into no-ops without them. The dialog stack
 * is looked up at first use, then kept.
 */
#include "menudialogs/profile/ProfileServices.hpp"

#include "foundation/common/Errors.hpp"
#include "foundation/dialogs/GenericDialogs.hpp"

namespace Dialogs::Concretes::Profile {

// A failed lookup leaves the pointer null, so the next call tries again; a found stack is kept.
// May return null, unlike Get.
std::shared_ptr<Foundation::Dialogs::IDialogsController> LazyDialogs::Shared() const {
    if (!_dialogs && _screen)
        _dialogs = _screen->TryResolve<Foundation::Dialogs::IDialogsController>();
    return _dialogs;
}

Foundation::Dialogs::IDialogsController& LazyDialogs::Get() const {
    // The reference returned below outlives this local pointer because the member still owns the
    // stack.
    auto dialogs = Shared();
    if (!dialogs) throw Foundation::NullReference("the screen has no dialog stack");
    return *dialogs;
}

ProfileServices ProfileServices::Resolve(Platform::DI::Context& c) {
    ProfileServices s;
    s.data = c.Resolve<Foundation::InitData::ClientInitDataContainer>();
    // Stores the context's address instead of resolving now, so the context must outlive the
    // copies of these services.
    s.dialogs = LazyDialogs(&c);
    s.localization = c.Resolve<Foundation::Localization::ILocalizationContainer>();
    s.gameApi = c.TryResolve<Network::Game::GameApi>();
    s.signalBus = c.TryResolve<Platform::DI::SignalBus>();
    s.blocker = c.TryResolve<Foundation::UiKit::BlockerPanel>();
    s.toast = c.TryResolve<Foundation::UiKit::TextToast>();
    return s;
}

std::string ProfileServices::Text(const std::string& key, const std::string& english) const {
    return localization ? localization->GetLocalizedText(key, english) : english;
}

void ProfileServices::ShowLoading() const {
    if (blocker) blocker->ShowWithLoading();
}

void ProfileServices::HideLoading() const {
    if (blocker) blocker->Hide();
}

// Captures the panel's shared pointer and not this, so the callback still works after the services
// object is gone.
Network::Game::ApiCallback ProfileServices::Started() const {
    return [blocker = blocker] {
        if (blocker) blocker->ShowWithLoading();
    };
}

Network::Game::ApiCallback ProfileServices::Ended() const {
    return [blocker = blocker] {
        if (blocker) blocker->Hide();
    };
}

// Needs the localization container, which it dereferences, and throws NullReference on a screen
// without a dialog stack.
void ProfileServices::ShowErrorDialog(const std::string& message) const {
    Foundation::Dialogs::ShowMessage(dialogs.Get(), *localization, "Error", message,
                                     {Foundation::Dialogs::OkButton(*localization)}, true);
}

void ProfileServices::ShowSomethingWentWrong() const {
    ShowErrorDialog(Text("SomethingWentWrong", "Something Went Wrong!"));
}

void ProfileServices::Fire(Foundation::Analytics::AnalyticsEventType type,
                           const std::string& postfix) const {
    if (!signalBus) return;
    auto model = std::make_shared<Foundation::Analytics::AnalyticsBaseEventModel>(type);
    if (!postfix.empty()) model->AddPostfixToEventName(postfix);
    Foundation::Analytics::FireEvent(*signalBus, model);
}

} // namespace Dialogs::Concretes::Profile
