/*
 * Builds the main page's round float buttons and runs their clicks. A shared look makes the disc,
 * icon, caption and button, and a small callback adds the view class that fits the kind of button.
 * The view gets its model through Initialize after it is made, and a press looks the model up at
 * that moment. The referral button also runs a shaking loop, started by Initialize and cancelled
 * when the button is destroyed.
 */
#include "menu/floatbuttons/FloatButtons.hpp"

#include <type_traits>

#include "foundation/localization/RtlTmpLocalizer.hpp"
#include "foundation/uikit/ViewKit.hpp"
#include "platform/async/Awaitables.hpp"
#include "platform/async/Forget.hpp"
#include "platform/render/Art.hpp"
#include "platform/tween/Shortcuts.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Text.hpp"

namespace Scenes::MainMenu::FloatButtons {

namespace Look = Foundation::UiKit::Look;

using Platform::Render::Color;
using Platform::Scene::Node;

void FloatButtonBase::Awake() {
    if (auto* button = _button.Get())
        _clickListener = button->OnClick().Add([this] {
            // The model is read at the press because Awake may run before Initialize. The local
            // pointer also keeps the model alive if its click destroys this button.
            auto model = GetFloatButtonModelBase();
            if (model && model->OnClick) model->OnClick();
        });
}

void FloatButtonBase::OnDestroy() {
    // The listener captures this, so it has to go before the component does. Zero means no
    // listener, and the reset below makes a second call harmless.
    if (auto* button = _button.Get(); button && _clickListener)
        button->OnClick().Remove(_clickListener);
    _clickListener = 0;
}

void FloatButtonBase::Destroy() {
    if (!IsDestroyed()) GetNode().Destroy();
}

void ReferralFloatButton::Initialize(std::shared_ptr<ReferralFloatButtonModel> model) {
    FloatButtonModel = std::move(model);
    _ct = std::make_shared<Platform::Async::CancellationTokenSource>();
    // The loop isn't awaited; the token source is the one handle for stopping it, so it must be
    // stored before the loop starts.
    Platform::Async::Forget(ShakeHands(_ct->Token()));
}

Platform::Async::Task<void>
ReferralFloatButton::ShakeHands(Platform::Async::CancellationToken token) {
    try {
        // Shakes first and waits after: at 12 s the gift has shaken three times, at 0, 5 and 10 s.
        // Cancelling during the wait throws, which leaves the loop through the catch below.
        while (!token.IsCancellationRequested()) {
            PlayShakeHand();
            auto wait = Platform::Async::DelaySeconds(ShakeInterval, token);
            co_await wait;
        }
    } catch (const Platform::Async::OperationCanceledException&) {
        // The button is gone.
    }
}

void ReferralFloatButton::PlayShakeHand() {
    ++_shakesPlayed;
    if (auto* part = _shakingPart.Get()) {
        // Tweens still on the part are ended first, so a new punch doesn't start from a
        // half-scaled icon.
        Platform::Tween::KillTweens(*part, true);
        Platform::Tween::DOPunchScale(*part, {0.22f, 0.22f}, 0.6f, 6, 0.6f);
    }
}

void ReferralFloatButton::OnDestroy() {
    if (_ct) _ct->Cancel();
    // This override replaces the base's, so the base must be called to remove the click listener.
    FloatButtonOf::OnDestroy();
}

Platform::Scene::Template
FloatButtonLook(const char* icon, Color color, const char* key, const char* english,
                std::function<FloatButtonBase&(Node& root, Node& picture)> addView) {
    // The capture copies the text pointers, not the texts, so icon, key and english must outlive
    // the template; string literals do.
    return [=](Node& root) {
        root.Transform().SetSizeDelta({180, 240});
        Node& disc = root.CreateChild("Disc");
        auto& d = disc.Transform();
        d.SetAnchors({0.5f, 1}, {0.5f, 1});
        d.SetPivot({0.5f, 1});
        d.SetSizeDelta({160, 160});
        auto& circle = disc.AddComponent<Platform::UI::Image>();
        circle.SetShape(Platform::UI::ShapeKind::Circle);
        circle.SetColor(color);
        Node& picture = disc.CreateChild("Icon");
        picture.Transform().SetSizeDelta({96, 96});
        Look::Picture(picture, icon);
        // Under the disc, a line of Persian's height, a little wider than the button.
        Node& caption = root.CreateChild("Caption");
        auto& c = caption.Transform();
        c.SetAnchors({0, 0}, {1, 0});
        c.SetPivot({0.5f, 0});
        // The anchors stretch the caption across the root, so 80 is added to its width: 180 + 80 =
        // 260, or 40 past each side.
        c.SetSizeDelta({80, 96});
        Look::Label(caption, {.size = Look::Sizes::Body,
                              .color = Color::White(),
                              .bold = true,
                              .shrinkTo = Look::Sizes::Smallest})
            .SetDynamicText(key, english);
        auto& button = root.AddComponent<Platform::UI::Button>();
        // The button sits on the root, so the disc is named as the graphic that shows its presses.
        button.SetTargetGraphic(&circle);
        auto& view = addView(root, picture);
        view._button = &button;
    };
}

namespace {

template <typename Button>
Platform::Scene::Template MakeButtonTemplate(const char* icon, Color color, const char* key,
                                             const char* english) {
    return FloatButtonLook(icon, color, key, english,
                           [](Node& root, Node& picture) -> FloatButtonBase& {
                               auto& view = root.AddComponent<Button>();
                               // Only the referral view has a shaking part, so the assignment must
                               // be dropped at compile time for the other types, which would not
                               // compile with it.
                               if constexpr (std::is_same_v<Button, ReferralFloatButton>)
                                   view._shakingPart = picture;
                               (void)picture;
                               return view;
                           });
}

} // namespace

Platform::Scene::Template ReferralFloatButtonTemplate() {
    return MakeButtonTemplate<ReferralFloatButton>("gift", Color::Hex(0xB4436C), "FloatReferral",
                                                   "Gift");
}
Platform::Scene::Template DailyRewardFloatButtonTemplate() {
    return MakeButtonTemplate<DailyRewardFloatButton>("calendar", Color::Hex(0x3D6FD1),
                                                      "FloatDailyReward", "Daily");
}
Platform::Scene::Template DailyAdRewardFloatButtonTemplate() {
    // This adds exactly DailyAdRewardFloatButton; a view derived from it needs FloatButtonLook
    // with its own addView.
    return MakeButtonTemplate<DailyAdRewardFloatButton>("video", Color::Hex(0x2E8B57),
                                                        "FloatDailyAd", "Free video");
}
Platform::Scene::Template LeagueLeaderboardFloatButtonTemplate() {
    return MakeButtonTemplate<LeagueLeaderboardFloatButton>("leaderboard", Color::Hex(0xC8912B),
                                                            "FloatLeague", "League");
}

} // namespace Scenes::MainMenu::FloatButtons
