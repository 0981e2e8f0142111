/*
 * Hands the scene manager a builder that fills an empty root with fixed nodes, placed by Place and
 * captioned by AddText. Once built, the screen changes only through the button's handler, which
 * keeps the tap count and the audio manager alive by shared ownership and writes the new count
 * into the coin text.
 */
#include "app/DemoScreen.hpp"

#include <fmt/core.h>

#include "platform/audio/AudioManager.hpp"
#include "platform/render/Art.hpp"
#include "platform/tween/Shortcuts.hpp"
#include "platform/tween/TweenManager.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Layout.hpp"
#include "platform/ui/Text.hpp"

namespace App {

namespace {

using namespace Platform;
using namespace Render;
using Scene::Node;

// Both anchors get the same point, so the node has a fixed size instead of stretching with its
// parent, and the position is an offset from that point. The title, anchored at y 1 with offset
// -160, hangs below the top edge; the panel, at y 0 with 420, sits above the bottom.
Node& Place(Node& parent, const char* name, Vector2 anchor, Vector2 position, Vector2 size) {
    Node& n = parent.CreateChild(name);
    n.Transform().SetAnchors(anchor, anchor);
    n.Transform().SetAnchoredPosition(position);
    n.Transform().SetSizeDelta(size);
    return n;
}

UI::Text& AddText(Node& n, const std::string& text, float size, bool rtl) {
    auto& t = n.AddComponent<UI::Text>();
    t.SetText(text);
    t.SetFontSize(size);
    t.SetRightToLeft(rtl);
    t.SetAlignment(UI::HorizontalAlignment::Center, UI::VerticalAlignment::Middle);
    return t;
}

// Persian digits for the counter, as the game shows numbers in Persian.
std::string PersianDigits(int value) {
    // Strings rather than chars, because each of these digits takes more than one byte in UTF-8.
    // The index is the digit's value, and a minus sign passes through unchanged.
    static const char* digits[] = {"۰", "۱", "۲", "۳", "۴", "۵", "۶", "۷", "۸", "۹"};
    std::string out;
    for (char c : std::to_string(value))
        out += c >= '0' && c <= '9' ? digits[c - '0'] : std::string(1, c);
    return out;
}

void Build(Scene::Screen& screen) {
    Node& root = screen.Root();
    Node& background = root.CreateChild("Background");
    background.Transform().Stretch();
    auto& bg = background.AddComponent<UI::Image>();
    bg.SetColor(Color::Hex(0x1B2631));

    Node& title = Place(root, "Title", {0.5f, 1}, {0, -160}, {1000, 120});
    AddText(title, "<color=#F7DC6F>زلک</color> — بازی کارت‌های پنهان", 64,
            true);

    Node& subtitle = Place(root, "Subtitle", {0.5f, 1}, {0, -270}, {1000, 80});
    AddText(subtitle, "Hidden roles, bluffs and coins · ۵ نقش، 2 to 6 players", 38, false);

    Node& hand = Place(root, "Cards", {0.5f, 0.5f}, {0, 300}, {1000, 360});
    auto& layout = hand.AddComponent<UI::HorizontalLayoutGroup>();
    layout.SetSpacing(12);
    layout.SetChildAlignment(UI::TextAnchor::MiddleCenter);
    // The cards keep their own width: five of 184 and four gaps of 12 make 968, which fits the
    // row's 1000.
    layout.SetChildForceExpand(false, false);
    static const char* captions[] = {"دوک", "آدمکش", "سفیر", "کاپیتان", "کنتس"};
    for (int i = 0; i < 5; ++i) {
        Node& card = hand.CreateChild(fmt::format("Card{}", i));
        card.Transform().SetSizeDelta({184, 259});
        auto& img = card.AddComponent<UI::Image>();
        img.SetSprite(Render::Art::Card(i, captions[i]));
    }

    Node& avatar = Place(root, "Avatar", {0.5f, 0.5f}, {-300, -120}, {220, 220});
    avatar.AddComponent<UI::Image>().SetSprite(Render::Art::Avatar(3));
    Node& name = Place(root, "PlayerName", {0.5f, 0.5f}, {-300, -270}, {400, 70});
    // The noparse tags make the bold tag inside them show as plain text.
    AddText(name, "علی <noparse><b></noparse>", 40, true);

    Node& coin = Place(root, "Coin", {0.5f, 0.5f}, {120, -120}, {120, 120});
    coin.AddComponent<UI::Image>().SetSprite(Render::Art::Coin());
    Node& coins = Place(root, "CoinCount", {0.5f, 0.5f}, {300, -120}, {240, 100});
    auto& coinText = AddText(coins, PersianDigits(0), 72, true);

    Node& panel = Place(root, "Panel", {0.5f, 0}, {0, 420}, {760, 200});
    auto& panelImage = panel.AddComponent<UI::Image>();
    panelImage.SetShape(UI::ShapeKind::RoundedRectangle, 40);
    panelImage.SetColor(Color::Hex(0x2E86C1));
    auto& button = panel.AddComponent<UI::Button>();
    Node& label = panel.CreateChild("Label");
    label.Transform().Stretch();
    // The label covers the whole panel, so it must not catch the taps meant for the button beneath
    // it.
    AddText(label, "بزن! Tap", 60, true).SetRaycastTarget(false);

    // On the heap because the handler outlives Build; copies of the handler also share this one
    // count.
    auto count = std::make_shared<int>(0);
    // The handler asks this reference for the text at each tap and skips the update when it gets
    // null.
    Scene::ComponentRef<UI::Text> coinRef = &coinText;
    // A tap counts, plays a sound and gives the panel a little punch.
    auto audio = std::make_shared<Audio::AudioManager>();
    // A raw pointer is enough here: the button is a component of this same panel node.
    Node* panelNode = &panel;
    button.OnClick().Add([count, coinRef, audio, panelNode] {
        ++*count;
        if (auto* t = coinRef.Get()) t->SetText(PersianDigits(*count));
        audio->PlaySound("AcceptSoundObject");
        // Without a current tween manager the tap still counts and sounds, only the punch is left
        // out.
        if (Tween::TweenManager::TryCurrent())
            Tween::DOPunchScale(*panelNode, {0.12f, 0.12f}, 0.3f);
    });

    Node& ring = Place(root, "Timer", {0.5f, 0}, {0, 140}, {140, 140});
    auto& ringImage = ring.AddComponent<UI::Image>();
    ringImage.SetShape(UI::ShapeKind::Ring);
    ringImage.SetType(UI::ImageType::Filled);
    // Nothing here changes the amount later, so the ring stays at 70 percent.
    ringImage.SetFillAmount(0.7f);
    ringImage.SetColor(Color::Hex(0x58D68D));
}

} // namespace

void RegisterDemoScreen(Scene::SceneManager& scenes) {
    scenes.Register(kDemoScreenType, Scene::ScreenDefinition{"Demo", {}, Build});
}

} // namespace App
