/*
 * Switches the daily advert's button between ready and waiting. UpdateData alone decides the
 * state, from the user's DailyAd record, and the other paths (showing the button, an advert's
 * result, the end of the countdown) lead back to it. While waiting it starts a countdown in the
 * title; at its end OnTimerEnd has the record reloaded and calls UpdateData again, so a record
 * that is still used up starts the next countdown. The template at the end builds the nodes and
 * sets the references the view works on.
 */
#include "menu/rewards/DailyAdRewardFloatButtonView.hpp"

#include "foundation/time/TimeHandler.hpp"
#include "platform/async/Forget.hpp"

namespace Scenes::MainMenu::Rewards {

using Platform::Scene::Node;

void DailyAdRewardFloatButtonView::Inject(Platform::DI::Context& c) {
    // Only the raw pointer is kept, so something else has to keep the controller alive. The
    // adManager stays null here: the wait message and the reload, for which this view uses _s, do
    // not read it.
    _s.dialogs = c.TryResolve<Foundation::Dialogs::IDialogsController>().get();
    _s.localization = c.TryResolve<Foundation::Localization::ILocalizationContainer>();
    _s.initData = c.TryResolve<Foundation::InitData::ClientInitDataContainer>();
    _s.server = c.TryResolve<Network::Socket::IServerServices>();
    _remainTimeManager = c.TryResolve<Foundation::Time::IRemainTimeManager>();
}

std::string DailyAdRewardFloatButtonView::GetLocalizedTitle() const {
    return _s.localization ? _s.localization->GetLocalizedText("WatchAdTitle", "WatchAdTitle")
                           : "WatchAdTitle";
}

void DailyAdRewardFloatButtonView::Initialize(
    std::shared_ptr<FloatButtons::DailyAdRewardFloatButtonModel> model) {
    FloatButtonModel = std::move(model);
    UpdateData();
}

void DailyAdRewardFloatButtonView::OnEnable() {
    _succeed = Foundation::Adverts::OnDailyAdIsRewardedSucceed::Register([this] { UpdateData(); });
    _failed = Foundation::Adverts::OnDailyAdIsRewardedFailed::Register([this] { UpdateData(); });
    if (auto* message = showMessageButton.Get())
        _messageListener = message->OnClick().Add([this] { ShowWaitForEndTimerMessage(_s); });
    // No advert event is heard while the button is disabled, so the record is read afresh.
    UpdateData();
}

void DailyAdRewardFloatButtonView::OnDisable() {
    Foundation::Adverts::OnDailyAdIsRewardedSucceed::UnRegister(_succeed);
    Foundation::Adverts::OnDailyAdIsRewardedFailed::UnRegister(_failed);
    if (auto* message = showMessageButton.Get(); message && _messageListener)
        message->OnClick().Remove(_messageListener);
    _succeed = _failed = _messageListener = 0;
}

void DailyAdRewardFloatButtonView::OnDestroy() {
    // Ends a reload that is still waiting: OnTimerEnd then leaves through its catch without
    // touching the view.
    _alive->Cancel();
    DailyAdRewardFloatButton::OnDestroy();
}

void DailyAdRewardFloatButtonView::ButtonsActivationHandler(bool isTimerActive) {
    if (auto* ad = _button.Get()) ad->SetInteractable(!isTimerActive);
    if (auto* message = showMessageButton.Get()) message->GetNode().SetActive(isTimerActive);
}

void DailyAdRewardFloatButtonView::UpdateData() {
    if (!_s.initData) return;
    const auto& user = _s.initData->User();
    // A missing user or record counts as ready. Remained 1 gives false and a grey of 0, Remained 0
    // gives true and a grey of 1.
    _waiting = user && user->DailyAd && user->DailyAd->Remained <= 0;
    if (auto* icon = iconImage.Get()) icon->Effects().grey = _waiting ? 1.0f : 0.0f;
    ButtonsActivationHandler(_waiting);
    auto* title = titleText.Get();
    if (!_waiting) {
        if (title) title->SetDynamicText("WatchAdTitle", "WatchAdTitle");
        return;
    }
    if (!title || !_remainTimeManager) return;
    // The timer may end after the button is destroyed, so its callback holds a reference that can
    // come back null. Reading user->DailyAd below needs no test, since _waiting is true only with
    // a record.
    Platform::Scene::ComponentRef<DailyAdRewardFloatButtonView> self(this);
    Platform::Async::Forget(_remainTimeManager->StartTimer(
        ServerUtcTime(user->DailyAd->NextAvailable), title->AsCountdownText(), [self] {
            if (auto* view = self.Get()) Platform::Async::Forget(view->OnTimerEnd());
        }));
}

Platform::Async::Task<void> DailyAdRewardFloatButtonView::OnTimerEnd() {
    // Only the look is reset here; the message's button stays on top until UpdateData has seen the
    // outcome of the reload.
    if (auto* title = titleText.Get()) title->SetDynamicText("WatchAdTitle", "WatchAdTitle");
    if (auto* icon = iconImage.Get()) icon->Effects().grey = 0;
    try {
        auto reload = _reloader.Reload(_s, _alive->Token());
        co_await reload;
    } catch (const Platform::Async::OperationCanceledException&) {
        co_return; // the button is gone
    }
    UpdateData();
}

Platform::Scene::Template DailyAdRewardFloatButtonTemplate() {
    return FloatButtons::FloatButtonLook(
        "video", Platform::Render::Color::Hex(0x2E8B57), "WatchAdTitle", "Watch Ad",
        [](Node& root, Node& picture) -> FloatButtons::FloatButtonBase& {
            // The message's button lies over the advert's, shown only while waiting.
            Node& message = root.CreateChild("WaitMessageButton");
            message.Transform().Stretch();
            auto& cover = message.AddComponent<Platform::UI::Image>();
            // Alpha 0 keeps the cover unseen while still giving the button a target graphic.
            cover.SetColor(Platform::Render::Color(0, 0, 0, 0));
            auto& button = message.AddComponent<Platform::UI::Button>();
            button.SetTargetGraphic(&cover);
            // Inactive until UpdateData finds the record waiting, so the advert's button below can
            // be tapped first.
            message.SetActive(false);
            auto& view = root.AddComponent<DailyAdRewardFloatButtonView>();
            view.showMessageButton = &button;
            view.iconImage = picture.GetComponent<Platform::UI::Image>();
            if (Node* caption = root.Find("Caption"))
                view.titleText = caption->GetComponent<Foundation::Localization::RtlTmpLocalizer>();
            return view;
        });
}

} // namespace Scenes::MainMenu::Rewards
