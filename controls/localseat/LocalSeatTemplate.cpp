// The local seat's look: the lower panel across the bottom of the screen with the profile at
// its left and the menu and guide buttons at its right (the other way round in a right-to-left
// language); the menu slides up behind it.
#include "controls/actionbars/ActionBarTemplates.hpp"
#include "controls/actionbars/CardInfoPanel.hpp"
#include "controls/localseat/LocalPlayerView.hpp"
#include "foundation/uikit/ViewKit.hpp"
#include "platform/render/Art.hpp"
#include "table/cards/TableText.hpp"
#include "table/seats/SeatArt.hpp"
#include "table/seats/SpeechBoxes.hpp"

namespace Scenes::Environment::LocalPlayer {

using namespace Platform;
using Foundation::Localization::RtlTmpLocalizer;
using Foundation::UiKit::Look::Box;
using Foundation::UiKit::Look::Disc;
using Foundation::UiKit::Look::IconButton;
using Foundation::UiKit::Look::NameText;
using Foundation::UiKit::Look::Panel;
using Foundation::UiKit::Look::Picture;
using Foundation::UiKit::Look::PlaceBottomWide;
using Foundation::UiKit::Look::PlaceTopWide;
using Foundation::UiKit::Look::PlateButton;
using Foundation::UiKit::Look::SlicedPanel;
using Platform::Render::Color;
using Platform::Render::Vector2;
using UI::Image;
using UI::Text;

namespace {

// Puts the ring in a square box of the given diameter, so rings sharing an anchor and a position
// lie around the same centre.
Image& Ring(Node& parent, const char* name, Vector2 anchor, Vector2 position, float diameter,
            Color color, float thickness) {
    return Foundation::UiKit::Look::Ring(Box(parent, name, anchor, position, {diameter, diameter}),
                                         color, thickness);
}

UI::Button& RoundButton(Node& parent, const char* name, Vector2 anchor, Vector2 position,
                        const char* icon) {
    auto& button = IconButton(parent, name, Color::Hex(0x2C3E50), icon, 124, 74);
    // Both anchors are the same point, so the button keeps its size and its distance from that
    // corner when the panel's height changes.
    button.GetNode().Transform().SetAnchors(anchor, anchor);
    button.GetNode().Transform().SetAnchoredPosition(position);
    return button;
}

// Builds one row of the menu, with `y` counted from the menu's top edge. The plate is the part
// that reacts to touch, and the cross is the graphic tied to the toggle's value.
UI::Toggle& MenuToggle(Node& menu, const char* name, const char* key, float y) {
    Node& node = Box(menu, name, {0.5f, 1}, {0, y}, {320, 130});
    auto& plate = SlicedPanel(node, Color::Hex(0x2E5E8E), 30);
    auto& toggle = node.AddComponent<UI::Toggle>();
    toggle.SetTargetGraphic(&plate);
    const bool rtl = TableText::IsRtl();
    Node& label = node.CreateChild("Text");
    label.Transform().Stretch();
    // The label gives up 80 units on the side where the cross stands, so the words do not run
    // under it. The cross is 56 wide and set 50 in from that edge.
    if (rtl)
        label.Transform().SetOffsetMin({80, 0});
    else
        label.Transform().SetOffsetMax({-80, 0});
    auto& text = label.AddComponent<Text>();
    text.SetFontSize(TableText::kReadable);
    text.SetStyle(UI::FontStyle::Bold);
    text.SetAlignment(UI::HorizontalAlignment::Center);
    text.SetAutoSize(true, 42.5f);
    label.AddComponent<RtlTmpLocalizer>().SetDynamicText(key);
    // The cross shows while muted.
    Node& mark = Box(node, "Muted", {rtl ? 0.0f : 1.0f, 0.5f}, {rtl ? 50.0f : -50.0f, 0}, {56, 56});
    auto& cross = mark.AddComponent<Image>();
    cross.SetSprite(Render::Art::Icon("close"));
    cross.SetColor(Color::Hex(0xE74C3C));
    // The cross lets taps through, so touching it still works the toggle beneath.
    cross.SetRaycastTarget(false);
    // The toggle shows this mark while it is on, which makes on mean muted, the same sense
    // SetMenuToggles uses.
    toggle.SetGraphic(&mark);
    return toggle;
}

} // namespace

// Returns a builder that runs for each seat made from it and holds a share of `characterVisuals`
// for as long as it lives. The text direction is read when the seat is built, not when the
// template is made. Siblings are created from back to front, so their order here decides what
// covers what.
Platform::Scene::Template
MakeLocalPlayerViewTemplate(std::shared_ptr<CharacterVisualContainer> characterVisuals) {
    return [characterVisuals](Node& root) {
        // The profile stands where reading starts, the buttons where it ends.
        const bool rtl = TableText::IsRtl();
        // Turns horizontal offsets round for right-to-left. The avatar's 132 * side is 132 in from
        // the left edge, or -132, which is 132 in from the right edge.
        const float side = rtl ? -1.0f : 1.0f;
        const Vector2 start{rtl ? 1.0f : 0.0f, 1};
        const Vector2 end{rtl ? 0.0f : 1.0f, 1};
        root.Transform().SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        // The pivot is at the bottom centre, so the seat is placed by its lower edge. Its 760
        // height matches the default raised height of the lower panel.
        root.Transform().SetPivot({0.5f, 0});
        root.Transform().SetSizeDelta({1080, 760});
        // The view is added before the children because they fill its references, and the panel
        // below takes its starting height from it.
        auto& view = root.AddComponent<LocalPlayerView>();
        view._cardInfoPanelTemplate = MakeCardInfoPanelTemplate(characterVisuals);

        // A tap anywhere else closes the open menu.
        Node& closeNode = root.CreateChild("CloseMenu");
        closeNode.Transform().Stretch();
        // Reaches 1920 above the seat's own top edge, so taps over the table count too. It is
        // created before the panel and lies behind it, which leaves the menu and the buttons free
        // to take their own taps.
        closeNode.Transform().SetOffsetMax({0, 1920});
        auto& closeArea = closeNode.AddComponent<Image>();
        // Fully clear: the image is there to be touched, not seen.
        closeArea.SetColor(Color(0, 0, 0, 0));
        view._closeMenuButton = ComponentRef<UI::Button>(closeNode.AddComponent<UI::Button>());

        Node& panel = root.CreateChild("LowerPanel");
        // The panel starts lowered. Later moves change only its height, through
        // `_actionBarContainer`.
        PlaceBottomWide(panel, 0, view._minHeight, 0);
        view._actionBarContainer = NodeRef(panel);

        // The menu rests behind the panel and slides up above it.
        Node& menu = panel.CreateChild("Menu");
        // Hung from the panel's top corner, so the menu travels with that edge when the panel
        // rises or comes down.
        menu.Transform().SetAnchors(end, end);
        menu.Transform().SetPivot({end.x, 0});
        // With the pivot at the menu's bottom, -630 + 600 leaves its top 30 below the panel's top
        // edge, out of sight behind the background. OpenMenu moves it to 0, where it stands on
        // that edge. CloseMenu returns it to the same -630, so the two values must change
        // together.
        menu.Transform().SetAnchoredPosition({-20 * side, -630});
        menu.Transform().SetSizeDelta({380, 600});
        SlicedPanel(menu, Color::Hex(0x1C2337), 36);
        view._menuPanel = NodeRef(menu);
        view._musicToggle = ComponentRef<UI::Toggle>(MenuToggle(menu, "Music", "Music", -100));
        view._sfxToggle = ComponentRef<UI::Toggle>(MenuToggle(menu, "Sounds", "Sounds", -250));
        Node& leave = Box(menu, "LeaveMatch", {0.5f, 1}, {0, -420}, {320, 130});
        auto& leaveButton = PlateButton(leave, Color::Hex(0xA93226), 30).button;
        Node& leaveLabel = leave.CreateChild("Text");
        leaveLabel.Transform().Stretch();
        auto& leaveText = leaveLabel.AddComponent<Text>();
        leaveText.SetFontSize(TableText::kReadable);
        leaveText.SetStyle(UI::FontStyle::Bold);
        leaveText.SetAlignment(UI::HorizontalAlignment::Center);
        leaveLabel.AddComponent<RtlTmpLocalizer>().SetDynamicText("LeaveGame");
        view._leaveButton = ComponentRef<UI::Button>(leaveButton);
        // BindMenu dims this caption where leaving is not allowed.
        view._leaveButtonText = ComponentRef<UI::Text>(leaveText);

        // Created after the menu so that it covers the menu at rest; moved before it, the closed
        // menu would show through the panel.
        Node& back = panel.CreateChild("Background");
        back.Transform().Stretch();
        Panel(back, Color::Hex(0x6B5B3A), 36);
        Node& fill = back.CreateChild("Fill");
        fill.Transform().Stretch();
        // Inset by 5 at the left, right and top but not at the bottom, so the colour behind shows
        // as a border on three sides.
        fill.Transform().SetOffsetMin({5, 0});
        fill.Transform().SetOffsetMax({-5, -5});
        Panel(fill, Color::Hex(0x141B2D), 32).SetRaycastTarget(false);

        // The profile at the top left of the panel.
        Node& profile = panel.CreateChild("Profile");
        // Fixed to the top of the panel at the strip's height, so the profile rides up with the
        // panel and the space for a decision opens below it.
        PlaceTopWide(profile, 0, kActionBarStrip, 0);
        view._profile = NodeRef(profile);
        // The plate, portrait, rings, skull and particles all use this point; moving it moves them
        // together.
        const Vector2 avatarAt{132 * side, -200};
        // The plate goes in first and is 176 wide against the portrait's 164, which leaves a rim
        // of 6 all round.
        Picture(Box(profile, "AvatarPlate", start, avatarAt, {176, 176}), SeatArt::AvatarPlate());
        auto& avatar =
            Picture(Box(profile, "Avatar", start, avatarAt, {164, 164}), Render::Art::Avatar(0));
        view._avatarImage = ComponentRef<Image>(avatar);
        // A long name shrinks, on its one line, and then ends in an ellipsis rather than
        // leave the profile.
        auto& name = NameText(
            Box(profile, "Name", start, {132 * side, -58}, {224, TableText::LineHeight(44)}),
            TableText::kReadable, TableText::kSmallestName);
        name.SetWordWrap(false);
        view._nameText = ComponentRef<Text>(name);
        Node& turn = Ring(profile, "TurnIndicator", start, avatarAt, 204, Color::Hex(0xF4D03F), 0.1f)
                         .GetNode();
        // The rings and the skull start hidden, and the view gets references through which they
        // can be shown. Their diameters differ (204 turn, 214 target, 222 timer), so they can be
        // told apart when several are lit.
        turn.SetActive(false);
        view._turnIndicator = NodeRef(turn);
        auto& timer = Ring(profile, "TurnTimer", start, avatarAt, 222, Color::Hex(0x58D68D), 0.12f);
        // A radial fill lets the ring be drawn as part of a circle. The view gets the node to show
        // or hide it and the image to set how much is drawn.
        timer.SetType(UI::ImageType::Filled);
        timer.SetFillMethod(UI::FillMethod::Radial360);
        timer.GetNode().SetActive(false);
        view._timer = NodeRef(timer.GetNode());
        view._timerImage = ComponentRef<Image>(timer);
        Node& target =
            Ring(profile, "TargetIndicator", start, avatarAt, 214, Color::Hex(0xE74C3C), 0.16f)
                .GetNode();
        target.SetActive(false);
        view._targetIndicator = NodeRef(target);
        auto& skull =
            Picture(Box(profile, "RedSkull", start, avatarAt, {140, 140}), SeatArt::Skull());
        skull.GetNode().SetActive(false);
        view._redSkull = NodeRef(skull.GetNode());
        // An empty box of no size, which serves only as a point at the avatar's centre.
        view._particleContainer = NodeRef(Box(profile, "Particles", start, avatarAt, {0, 0}));

        // The speech box, its lower edge just above the panel, over the avatar's side.
        Node& boxNode = Platform::Scene::Instantiate(
            MakePlayerBoxTemplate({-310 * side, kActionBarStrip / 2 + 10}, 420), profile,
            "PlayerBox");
        // The pointer handed over shares ownership of the component but points at its IPlayerBox
        // side, so the view's hold keeps the whole component alive.
        if (auto* box = boxNode.GetComponent<PlayerBox>())
            view.SetPlayerBox(std::shared_ptr<IPlayerBox>(box->shared_from_this(),
                                                          static_cast<IPlayerBox*>(box)));

        view._menuButton = ComponentRef<UI::Button>(
            RoundButton(profile, "MenuButton", end, {-80 * side, -90}, "settings"));
        auto& guide = RoundButton(profile, "GuideButton", end, {-80 * side, -234}, "info");
        view._rightButton = ComponentRef<UI::Button>(guide);
        // The dot is a child of the guide button and stays on its corner wherever the button goes.
        // BindMenu decides whether it shows.
        auto& dot = Disc(Box(guide.GetNode(), "Notice", end, {-14 * side, -14}, {30, 30}),
                         Color::Hex(0xE74C3C));
        view._rightButtonNotice = NodeRef(dot.GetNode());
    };
}

} // namespace Scenes::Environment::LocalPlayer
