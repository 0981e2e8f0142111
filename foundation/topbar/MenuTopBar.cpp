/*
 * Runs the menu's top bar: it passes button clicks on as its own events, shows the coin balance
 * and animates changes to it. SetCoins records a new balance at once, then writes it directly or
 * leaves the drawing to CountCoins; ShowCoinAnimation adds the sound and the flying coins and ends
 * in SetCoins. MakeTemplate builds the nodes and fills the widget references the other methods
 * use. Those methods check each reference first, because a widget may be missing or already
 * destroyed.
 */
#include "foundation/topbar/MenuTopBar.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "foundation/localization/NumbersLocalizationUtils.hpp"
#include "foundation/settings/ClientOfflineDataContainer.hpp"
#include "foundation/uikit/ViewKit.hpp"
#include "platform/async/Awaitables.hpp"
#include "platform/async/Forget.hpp"
#include "platform/async/MainLoop.hpp"
#include "platform/render/Art.hpp"

namespace Foundation::TopBar {

using Localization::NumbersLocalizationUtils;
using Platform::Render::Color;
using Platform::Scene::Node;
using Settings::ClientOfflineDataContainer;

void MenuTopBar::Inject(Platform::DI::Context& context) {
    // The services are optional here: without a player there is no sound, and without localization
    // no refresh on a language change.
    Init(context.TryResolve<Audio::IGameAudioPlayer>(),
         context.TryResolve<InitData::ClientInitDataContainer>(),
         context.TryResolve<Localization::ILocalizationContainer>());
}

void MenuTopBar::Init(std::shared_ptr<Audio::IGameAudioPlayer> gameAudioPlayer,
                      std::shared_ptr<InitData::ClientInitDataContainer> dataContainer,
                      std::shared_ptr<Localization::ILocalizationContainer> localizationContainer) {
    _gameAudioPlayer = std::move(gameAudioPlayer);
    _dataContainer = std::move(dataContainer);
    // The old subscription must go before the container is replaced. SubscribeLanguage returns
    // early while a listener is active, so a second Init would otherwise stay tied to the previous
    // container.
    _languageListener.Reset();
    _localizationContainer = std::move(localizationContainer);
    SubscribeLanguage();
}

void MenuTopBar::SubscribeLanguage() {
    if (!_localizationContainer || _languageListener.IsActive()) return;
    _languageListener = _localizationContainer->LanguageChanged().Subscribe([this](auto) {
        // Setting the same amount again makes the button write its text anew after the switch.
        if (auto* coins = _coinButton.Get()) coins->SetIntAmount(_finalCoins);
    });
}

// The handlers capture this bar, so their ids are kept for OnDestroy to remove them; a button that
// outlives the bar would otherwise call into a dead object.
void MenuTopBar::Awake() {
    if (auto* coins = _coinButton.Get())
        _coinListener = coins->Clicked().Add([this] { _coinCurrencyButtonClicked.Raise(); });
    if (auto* setting = _settingButton.Get())
        _settingListener = setting->OnClick().Add([this] { _settingButtonClicked.Raise(); });
    if (auto* leaderboard = _leaderboardButton.Get())
        _leaderboardListener =
            leaderboard->OnClick().Add([this] { _leaderboardButtonClicked.Raise(); });
}

void MenuTopBar::OnDestroy() {
    // Ends a count in progress at its next wait, before it touches the widgets again.
    _alive.Cancel();
    if (auto* coins = _coinButton.Get()) coins->Clicked().Remove(_coinListener);
    if (auto* setting = _settingButton.Get()) setting->OnClick().Remove(_settingListener);
    if (auto* leaderboard = _leaderboardButton.Get())
        leaderboard->OnClick().Remove(_leaderboardListener);
}

void MenuTopBar::SetCoins(int32_t finalCoins, bool canAnimateCoinText) {
    // A balance below zero is shown, and kept for offline use, as 0.
    const int32_t shown = std::max(finalCoins, 0);
    if (!canAnimateCoinText) {
        _finalCoins = finalCoins;
        if (auto* coins = _coinButton.Get()) coins->SetIntAmount(shown);
        ClientOfflineDataContainer::TopBarCoins = shown;
        return;
    }
    // Counting starts from the last balance set, not from the number on screen: after 100, then
    // 150, a change to 200 counts from 150.
    const int32_t start = _finalCoins;
    _finalCoins = finalCoins;
    // Stored before the animation begins, so the new balance is kept even if the bar is destroyed
    // halfway through the count.
    ClientOfflineDataContainer::TopBarCoins = shown;
    Platform::Async::Forget(CountCoins(start, shown));
}

Platform::Async::Task<void> MenuTopBar::CountCoins(int32_t start, int32_t target) {
    // Keeps the object in memory until the coroutine ends. The lambdas below use this bar after
    // waits during which its owner may have let go of it.
    auto keep = shared_from_this();
    const auto token = _alive.Token();
    // The counting is drawn in the amount's place, over the button's own text, which shows again
    // (with the final amount) when it ends: no second copy of the balance stays on the bar.
    auto show = [this](int32_t amount) {
        if (auto* text = _decreaseCoinText.Get()) text->SetNumberText(std::to_string(amount));
    };
    // Swaps the two texts. The counting text is a child of the amount's node, so the amount is
    // hidden through its label's alpha and not by switching off the node, which would take the
    // counting text with it.
    auto counting = [this](bool on) {
        if (auto* coins = _coinButton.Get())
            if (auto* label = coins->_text.Get()) label->Widget().SetAlpha(on ? 0.0f : 1.0f);
        if (!on)
            if (auto* text = _decreaseCoinText.Get()) text->SetTextWithoutLocalization("");
    };
    try {
        // For these 1.2 seconds the button's own text stays visible. A bar destroyed meanwhile
        // leaves through the catch with nothing hidden.
        co_await Platform::Async::DelayGameTime(1.2, token);
        counting(true);
        auto& frames = Platform::Async::MainLoop::Current().Frames();
        constexpr float duration = 0.5f;
        float elapsed = 0;
        while (elapsed < duration) {
            // Time is added before drawing, so the first number drawn is already one frame into
            // the count, and the clamp keeps a long frame from overshooting the target.
            elapsed += frames.Current().deltaTime;
            const float t = std::clamp(elapsed / duration, 0.0f, 1.0f);
            // From 100 to 200, a quarter of a second gives t = 0.5 and shows 150. Fractions round
            // down, so 10 to 13 shows 11 at the same point. The product is taken in double because
            // a float cannot hold every large balance exactly.
            show(static_cast<int32_t>(
                std::floor(start + (target - start) * static_cast<double>(t))));
            co_await Platform::Async::NextFrame(token);
        }
        show(target);
        // The button gets the final amount while its text is still hidden, so the old balance does
        // not flash up when counting(false) reveals it.
        if (auto* coins = _coinButton.Get()) coins->SetIntAmount(target);
        counting(false);
    } catch (const Platform::Async::OperationCanceledException&) {
        // The bar was destroyed.
    }
}

void MenuTopBar::ShowCoinAnimation(Platform::Render::Vector3 position, int32_t initialCoins,
                                   int32_t finalCoins, Platform::Scene::Node*, RenderMode, float) {
    // The sound comes before the equality check, so it plays even when the balance has not
    // changed.
    if (_gameAudioPlayer)
        _gameAudioPlayer->PlaySound(Audio::AudioLibrarySounds::CoinPurseInSoundObject);
    if (initialCoins == finalCoins) return;
    // Widened to 64 bits first, as the difference of two 32-bit amounts can overflow 32 bits.
    const int64_t difference = std::llabs(static_cast<int64_t>(finalCoins) - initialCoins);
    // One coin flies for every ten of the difference, from 1 to 15: a change of 4 sends 1, 75
    // sends 7 and 500 sends 15.
    const int count = static_cast<int>(std::clamp<int64_t>(difference / 10, 1, 15));
    auto* coins = _coinButton.Get();
    auto* icon = coins ? coins->_coinImageTransform.Get() : nullptr;
    const Platform::Render::Vector2 place{position.x, position.y};
    // Without an icon to aim at, the flight starts and ends at the given position.
    const Platform::Render::Vector2 iconAt = icon ? icon->Transform().Position() : place;
    auto* collector = coinCollector.Get();
    // A gain flies from the given position to the icon and counts up; a loss flies the other way
    // and shows the new amount immediately. The initial amount sets only the direction and the
    // number of coins, since SetCoins counts from the bar's own last balance.
    if (finalCoins > initialCoins) {
        if (collector)
            collector->AnimateParticles(count, place, iconAt, Rewards::EmissionDirection::Up, {},
                                        {});
        SetCoins(finalCoins, true);
    } else {
        if (collector)
            collector->AnimateParticles(count, iconAt, place, Rewards::EmissionDirection::Up, {},
                                        {});
        SetCoins(finalCoins, false);
    }
}

Platform::Scene::Template MenuTopBar::MakeTemplate() {
    return [](Node& root) {
        // Anchored to both top corners with no extra width, the bar spans its parent and hangs 170
        // units down from the top edge.
        root.Transform().SetAnchorMin({0, 1});
        root.Transform().SetAnchorMax({1, 1});
        root.Transform().SetPivot({0.5f, 1});
        root.Transform().SetSizeDelta({0, 170});
        root.AddComponent<Platform::UI::Image>().SetColor(Color::Hex(0x17202A).WithAlpha(0.92f));

        // Tall enough that the amount, drawn at a share of the height, reads on a phone.
        Node& coinNode = Platform::Scene::Instantiate(
            CoinTextBasedButton::MakeTemplate({320, UiKit::Look::SmallestTap + 4}), root,
            "CoinButton");
        coinNode.Transform().SetAnchorMin({0.5f, 0.5f});
        coinNode.Transform().SetAnchorMax({0.5f, 0.5f});
        coinNode.Transform().SetAnchoredPosition({0, 12});
        // The counting's text lies exactly over the amount.
        Node& amount = *coinNode.Find("Text");
        Node& decrease = amount.CreateChild("DecreaseCoinText");
        decrease.Transform().Stretch();
        auto& decreaseText = decrease.AddComponent<Platform::UI::Text>();
        const auto& amountText = *amount.GetComponent<Platform::UI::Text>();
        // Size and style are copied from the amount so that the counting digits match the ones
        // they cover. The button's template must provide a "Text" child with a text component, as
        // both are used unchecked.
        decreaseText.SetFontSize(amountText.FontSize());
        decreaseText.SetStyle(amountText.Style());
        decreaseText.SetAlignment(Platform::UI::HorizontalAlignment::Center);
        decreaseText.SetColor(Color::Hex(0xF7DC6F));
        auto& decreaseLocalizer = decrease.AddComponent<Localization::RtlTmpLocalizer>();
        // Empty until a decrease shows: a language switch must not write "Undefined" here.
        decreaseLocalizer.SetTextWithoutLocalization("");

        // The x offset is measured from the anchor, so 90 from the left edge and -90 from the
        // right place the two buttons symmetrically.
        auto iconButton = [&](const char* name, const char* icon, float x,
                              Platform::Render::Vector2 anchor) -> Platform::UI::Button& {
            Node& node = root.CreateChild(name);
            node.Transform().SetAnchorMin(anchor);
            node.Transform().SetAnchorMax(anchor);
            node.Transform().SetAnchoredPosition({x, 0});
            node.Transform().SetSizeDelta({110, 110});
            auto& disc = node.AddComponent<Platform::UI::Image>();
            disc.SetShape(Platform::UI::ShapeKind::Circle);
            disc.SetColor(Color::Hex(0x2E4053));
            Node& glyph = node.CreateChild("Icon");
            glyph.Transform().Stretch();
            // An inset of 18 on each side leaves a 74-unit icon inside the 110-unit disc.
            glyph.Transform().SetOffsetMin({18, 18});
            glyph.Transform().SetOffsetMax({-18, -18});
            auto& image = glyph.AddComponent<Platform::UI::Image>();
            image.SetSprite(Platform::Render::Art::Icon(icon));
            // The icon lies over the disc and must not catch taps meant for the button.
            image.SetRaycastTarget(false);
            auto& button = node.AddComponent<Platform::UI::Button>();
            button.SetTargetGraphic(&disc);
            return button;
        };
        auto& settings = iconButton("SettingButton", "settings", 90, {0, 0.5f});
        auto& leaderboard = iconButton("LeaderboardButton", "trophy", -90, {1, 0.5f});

        Node& flight = Platform::Scene::Instantiate(Rewards::CoinCollector::MakeTemplate(), root,
                                                    "CoinCollector");
        // The component is added once the widgets exist, and its references are filled straight
        // afterwards. Awake attaches click handlers only to references that are set by the time it
        // runs.
        auto& bar = root.AddComponent<MenuTopBar>();
        bar._coinButton =
            Platform::Scene::ComponentRef(*coinNode.GetComponent<CoinTextBasedButton>());
        bar._settingButton = Platform::Scene::ComponentRef(settings);
        bar._leaderboardButton = Platform::Scene::ComponentRef(leaderboard);
        bar._decreaseCoinText = Platform::Scene::ComponentRef(decreaseLocalizer);
        bar.coinCollector =
            Platform::Scene::ComponentRef(*flight.GetComponent<Rewards::CoinCollector>());
    };
}

} // namespace Foundation::TopBar
