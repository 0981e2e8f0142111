/*
 * Forwards a Button's clicks as the component's own event, writes texts and numbers into a
 * localized label, and sizes pills and badges to what the label shows. The templates build the
 * node trees and fill in the references that the other methods work through; a setter whose
 * reference is empty does nothing. Widths follow the label, not the setters: LateUpdate compares
 * the shown text with the one last fitted and measures again when they differ. That way a text
 * redrawn by a language switch is fitted too.
 */
#include "foundation/topbar/TextBasedButton.hpp"

#include <algorithm>
#include <string>

#include "foundation/localization/NumbersLocalizationUtils.hpp"
#include "foundation/uikit/ViewKit.hpp"
#include "platform/render/Art.hpp"

namespace Foundation::TopBar {

using namespace Localization;
using Platform::Render::Color;
using Platform::Scene::Node;

void TextBasedButton::Awake() {
    // The handler captures this, so OnDestroy has to remove it by the id kept here, or a button
    // that outlives this component would call into a dead object. The reference must be set before
    // Awake runs, since no handler is added later.
    if (auto* button = _button.Get())
        _clickListener = button->OnClick().Add([this] { _clicked.Raise(); });
}

void TextBasedButton::OnDestroy() {
    if (auto* button = _button.Get()) button->OnClick().Remove(_clickListener);
}

void TextBasedButton::SetText(const std::string& text, bool isKey) {
    auto* label = _text.Get();
    if (!label) return;
    if (isKey)
        label->SetDynamicText(text);
    else
        label->SetTextWithoutLocalization(text);
}

void TextBasedButton::SetIntAmount(int32_t amount) {
    if (auto* label = _text.Get()) label->SetNumberText(std::to_string(amount));
}

void TextBasedButton::SetInteractable(bool interactable) {
    if (auto* button = _button.Get()) button->SetInteractable(interactable);
}

void TextBasedButton::SetTextActive(bool active) {
    if (auto* label = _text.Get()) label->GetNode().SetActive(active);
}

void TextBasedButton::SetButtonSprite(std::shared_ptr<Platform::Render::Sprite> sprite) {
    auto* button = _button.Get();
    if (!button) return;
    // The picture is looked up on the button's own node, which need not be the node this component
    // sits on.
    if (auto* image = button->GetNode().GetComponent<Platform::UI::Image>())
        image->SetSprite(std::move(sprite));
}

namespace {

// The button's body and its label; returns the label's object.
Node& Body(Node& root, Platform::Render::Vector2 size, Color color) {
    root.Transform().SetSizeDelta(size);
    auto& image = root.AddComponent<Platform::UI::Image>();
    // Half the height gives fully round ends, 55 for the default height of 110. Sliced drawing
    // keeps those ends in shape when the pill is later made wider.
    image.SetSprite(Platform::Render::Art::Panel(size.y / 2));
    image.SetType(Platform::UI::ImageType::Sliced);
    image.SetColor(color);
    auto& button = root.AddComponent<Platform::UI::Button>();
    button.SetTargetGraphic(&image);
    Node& label = root.CreateChild("Text");
    label.Transform().Stretch();
    auto& text = label.AddComponent<Platform::UI::Text>();
    text.SetFontSize(size.y * 0.42f);
    text.SetStyle(Platform::UI::FontStyle::Bold);
    text.SetAlignment(Platform::UI::HorizontalAlignment::Center);
    // The localizer sits on the same node as the text, so both templates can fetch it from the
    // node returned here.
    label.AddComponent<RtlTmpLocalizer>();
    return label;
}

} // namespace

Platform::Scene::Template TextBasedButton::MakeTemplate(Platform::Render::Vector2 size) {
    // The size is captured by value because the template runs after MakeTemplate has returned.
    return [size](Node& root) {
        Node& label = Body(root, size, Color::Hex(0x27AE60));
        auto& view = root.AddComponent<TextBasedButton>();
        view._button = Platform::Scene::ComponentRef(*root.GetComponent<Platform::UI::Button>());
        view._text = Platform::Scene::ComponentRef(*label.GetComponent<RtlTmpLocalizer>());
    };
}

float TextBasedButton::WidthToHoldText() const {
    auto* label = _text.Get();
    if (!label) return 0;
    const auto& box = label->GetNode().Transform();
    // For a stretched label OffsetMin.x is the gap at the left and OffsetMax.x is minus the gap at
    // the right, so the difference is both gaps together. In a coin button 96 high that is 86.4 +
    // 28.8 = 115.2; a text 200 wide then needs 200 + 115.2 + 8 = 323.2.
    const float around = box.OffsetMin().x - box.OffsetMax().x;
    return label->Widget().PreferredWidth() + around + 8;
}

void CoinTextBasedButton::LateUpdate(const Platform::Scene::FrameInfo&) {
    auto* label = _text.Get();
    // Measuring is skipped while the text is unchanged, so the cost in most frames is one string
    // comparison.
    if (!label || label->Widget().GetText() == _fittedText) return;
    _fittedText = label->Widget().GetText();
    auto& pill = GetNode().Transform();
    // The drawn width is the lower bound, so the pill also shrinks back after a long amount. With
    // a drawn width of 300, a need of 323.2 widens it and a need of 250 gives 300 again.
    pill.SetSizeDelta({std::max(_width, WidthToHoldText()), pill.SizeDelta().y});
}

Platform::Scene::Template CoinTextBasedButton::MakeTemplate(Platform::Render::Vector2 size) {
    return [size](Node& root) {
        Node& label = Body(root, size, Color::Hex(0x1B2631).WithAlpha(0.9f));
        // The amount leaves room for the coin at the start of the pill.
        label.Transform().SetOffsetMin({size.y * 0.9f, 0});
        label.Transform().SetOffsetMax({-size.y * 0.3f, 0});
        Node& coin = root.CreateChild("Coin");
        // Both anchors lie on the left edge, so the coin stays at the start of the pill when
        // LateUpdate changes the width.
        coin.Transform().SetAnchorMin({0, 0.5f});
        coin.Transform().SetAnchorMax({0, 0.5f});
        coin.Transform().SetAnchoredPosition({size.y * 0.5f, 0});
        coin.Transform().SetSizeDelta({size.y * 0.86f, size.y * 0.86f});
        coin.AddComponent<Platform::UI::Image>().SetSprite(Platform::Render::Art::Coin());
        auto& view = root.AddComponent<CoinTextBasedButton>();
        // LateUpdate uses this as the smallest width; left at 0, the pill would close in on its
        // text at the first fit.
        view._width = size.x;
        view._button = Platform::Scene::ComponentRef(*root.GetComponent<Platform::UI::Button>());
        view._text = Platform::Scene::ComponentRef(*label.GetComponent<RtlTmpLocalizer>());
        view._coinImageTransform = Platform::Scene::NodeRef(coin);
    };
}

namespace {
// Room between the experience bar's level and its badge's rounded ends.
constexpr float XpBadgePadding = 10;
} // namespace

void FitBadgeToNumber(RtlTmpLocalizer& text, float padding) {
    auto* badge = text.GetNode().Parent();
    if (!badge) return;
    // SizeDelta is the badge's real size only while its anchors coincide, as XpBar's template sets
    // them. The height is read and written back unchanged. With height 64 and padding 10, a number
    // 30 wide needs 50 and leaves the badge at 64, while one 70 wide makes it 90.
    auto& t = badge->Transform();
    const float height = t.SizeDelta().y;
    const float needed = text.Widget().PreferredWidth() + 2 * padding;
    t.SetSizeDelta({std::max(height, needed), height});
}

void XpBar::SetLevel(int32_t level) {
    auto* label = _levelText.Get();
    if (!label) return;
    label->SetNumberText(std::to_string(level));
    // Fitting here, without waiting for LateUpdate, gives the badge its new width as soon as the
    // level is set.
    Fit();
}

void XpBar::LateUpdate(const Platform::Scene::FrameInfo&) {
    if (auto* label = _levelText.Get(); label && label->Widget().GetText() != _fittedText) Fit();
}

void XpBar::Fit() {
    auto* label = _levelText.Get();
    if (!label) return;
    FitBadgeToNumber(*label, XpBadgePadding);
    // Remembered after the measuring, so LateUpdate stays idle until the label shows something
    // else.
    _fittedText = label->Widget().GetText();
}

void XpBar::SetFillAmount(float amount) {
    if (auto* fill = _fillBar.Get()) fill->SetFillAmount(amount);
}

Platform::Scene::Template XpBar::MakeTemplate(Platform::Render::Vector2 size) {
    return [size](Node& root) {
        root.Transform().SetSizeDelta(size);
        Node& track = root.CreateChild("Track");
        track.Transform().Stretch();
        // The track starts half a height in, behind the middle of a round badge, so no gap shows
        // between them. At height 64 the insets of 14.08 above and below leave a bar 35.84 high,
        // and the corner radius of 17.92 is exactly half of that.
        track.Transform().SetOffsetMin({size.y * 0.5f, size.y * 0.22f});
        track.Transform().SetOffsetMax({0, -size.y * 0.22f});
        auto& back = track.AddComponent<Platform::UI::Image>();
        back.SetShape(Platform::UI::ShapeKind::RoundedRectangle, size.y * 0.28f);
        back.SetColor(Color::Hex(0x1B2631));
        Node& fillNode = track.CreateChild("Fill");
        fillNode.Transform().Stretch();
        auto& fill = fillNode.AddComponent<Platform::UI::Image>();
        fill.SetShape(Platform::UI::ShapeKind::RoundedRectangle, size.y * 0.28f);
        // The fill node covers the whole track; SetFillAmount changes how much of the image is
        // drawn, not the node's size.
        fill.SetType(Platform::UI::ImageType::Filled);
        fill.SetFillMethod(Platform::UI::FillMethod::Horizontal);
        fill.SetColor(Color::Hex(0x5DADE2));
        // Held at the bar's start, so a badge that widens for a long level grows over the fill.
        Node& badge = root.CreateChild("Level");
        badge.Transform().SetAnchorMin({0, 0.5f});
        badge.Transform().SetAnchorMax({0, 0.5f});
        badge.Transform().SetPivot({0, 0.5f});
        badge.Transform().SetAnchoredPosition({0, 0});
        badge.Transform().SetSizeDelta({size.y, size.y});
        auto& disc = badge.AddComponent<Platform::UI::Image>();
        disc.SetShape(Platform::UI::ShapeKind::RoundedRectangle, size.y * 0.5f);
        disc.SetColor(Color::Hex(0x2874A6));
        Node& label = badge.CreateChild("Text");
        label.Transform().Stretch();
        // The font is half the bar's height, but a low bar does not push it under the smallest
        // size allowed.
        auto& localizer = UiKit::Look::Label(
            label, {.size = std::max(size.y * 0.5f, UiKit::Look::Sizes::Smallest),
                    .color = Color::White(),
                    .bold = true});
        auto& bar = root.AddComponent<XpBar>();
        bar._levelText = Platform::Scene::ComponentRef(localizer);
        bar._fillBar = Platform::Scene::ComponentRef(fill);
    };
}

} // namespace Foundation::TopBar
