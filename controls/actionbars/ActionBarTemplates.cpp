/*
 * Builds the node trees of the action bar and of a single counteraction button, and stores
 * references to the built parts in the components that drive them. The bar is an upper strip for
 * header, hand, burned cards and coins, above one band that the four sub-bars share. Each sub-bar
 * is built complete and then switched off, so a new bar shows only its strip. The reading
 * direction is taken when a template runs: horizontal offsets, edge anchors and row order are
 * mirrored from it, while children are created in the same order for both directions.
 */
#include "controls/actionbars/ActionBarTemplates.hpp"

#include "controls/actionbars/ActionBar.hpp"
#include "foundation/uikit/ViewKit.hpp"
#include "platform/render/Art.hpp"
#include "platform/ui/Slider.hpp"
#include "table/cards/CardArt.hpp"
#include "table/cards/TableText.hpp"
#include "table/seats/SeatArt.hpp"

namespace Scenes::Environment::LocalPlayer {

using namespace Platform;
using Foundation::Localization::RtlTmpLocalizer;
using Foundation::UiKit::Look::Box;
using Foundation::UiKit::Look::Centred;
using Foundation::UiKit::Look::Disc;
using Foundation::UiKit::Look::PlaceTopWide;
using Foundation::UiKit::Look::PlateButton;
using Platform::Render::Color;
using Platform::Render::Vector2;
using UI::Image;
using UI::Text;

namespace {

// Never shrunk below what the phone shows readably.
constexpr float kLabelFont = TableText::kReadable;
constexpr float kSmallestLabel = 42.5f;

// Fills the parent less 10 units of width, so a 300-wide button gets a 290-wide label. The
// localizer is returned for callers that set the text later.
RtlTmpLocalizer& Label(Node& parent, const std::string& key, float size,
                       Color color = Color::White()) {
    Node& node = parent.CreateChild("Text");
    node.Transform().Stretch();
    node.Transform().SetSizeDelta({-10, 0});
    auto& text = node.AddComponent<Text>();
    text.SetFontSize(size);
    text.SetStyle(UI::FontStyle::Bold);
    text.SetAlignment(UI::HorizontalAlignment::Center);
    text.SetAutoSize(true, kSmallestLabel);
    text.SetColor(color);
    auto& localizer = node.AddComponent<RtlTmpLocalizer>();
    // An empty key leaves the text unset; the header and the counteraction button start that way
    // and keep the localizer in their own view.
    if (!key.empty()) localizer.SetDynamicText(key);
    return localizer;
}

// The red warning that picking this claims a character the player does not hold, on the
// button's upper corner (the one its reading starts from).
Node& NotSafeSign(Node& button) {
    // The anchor and the sign of the horizontal offset have to flip together. With the right-hand
    // anchor and an offset of +6, the sign would shift outward instead of inward.
    const bool rtl = TableText::IsRtl();
    Node& sign = Box(button, "NotSafe", {rtl ? 1.0f : 0.0f, 1}, {rtl ? -6.0f : 6.0f, -6}, {64, 64});
    Disc(sign, Color::Hex(0xE74C3C));
    Node& mark = sign.CreateChild("Mark");
    mark.Transform().Stretch();
    TableText::FollowLanguage(Foundation::UiKit::Look::Sign(mark, "!", kLabelFont));
    // Starts hidden; the caller keeps the returned node in its view's `_notSafeSign` so it can be
    // switched on later.
    sign.SetActive(false);
    return sign;
}

// Works for any view type that has `_canvasGroup`, `_button` and `_textToastButton`. Callers add
// what is particular to their type, such as the card type or the plate image, to the returned
// view.
template <typename T>
T& MakeActionButton(Node& parent, const std::string& name, const std::string& key, Vector2 size,
                    Color color) {
    Node& node = parent.CreateChild(name);
    node.Transform().SetSizeDelta(size);
    auto& group = node.AddComponent<UI::CanvasGroup>();
    auto& button = PlateButton(node, color, 30).button;
    Label(node, key, kLabelFont);
    // Over the button while it is not interactable: the toast that tells why.
    Node& toast = node.CreateChild("Toast");
    // Covers the whole button and is created after the label, so it lies over both.
    toast.Transform().Stretch();
    auto& area = toast.AddComponent<Image>();
    // Invisible on purpose: the image gives the toast button an area that takes presses while the
    // button beneath stays in view.
    area.SetColor(Color(0, 0, 0, 0));
    auto& toastButton = toast.AddComponent<UI::Button>();
    auto& toaster = toast.AddComponent<Foundation::UiKit::TextToastButton>();
    toaster._button = ComponentRef<UI::Button>(toastButton);
    // Off by default, since an active toast would take the presses meant for the button.
    toast.SetActive(false);
    auto& view = node.AddComponent<T>();
    view._canvasGroup = ComponentRef<UI::CanvasGroup>(group);
    view._button = ComponentRef<UI::Button>(button);
    view._textToastButton = ComponentRef<Foundation::UiKit::TextToastButton>(toaster);
    return view;
}

// Applies the shared text button template to the node and then restyles it in place, so the colour
// and label settings must come after that call.
BlockButton& MakeBlockButton(Node& parent, const std::string& name, const std::string& key,
                             Color color) {
    Node& node = parent.CreateChild(name);
    Foundation::TopBar::TextBasedButton::MakeTemplate({300, 140})(node);
    if (auto* image = node.GetComponent<Image>()) image->SetColor(color);
    // Used without a null check, so the template must put this component on the node itself.
    auto* text = node.GetComponent<Foundation::TopBar::TextBasedButton>();
    text->SetText(key, true);
    // The label is found by its node name. If the shared template named it differently, this block
    // would be skipped and the label would keep the template's own font settings.
    if (auto* label = node.Find("Text"))
        if (auto* shown = label->GetComponent<Text>()) {
            label->Transform().SetSizeDelta({-16, -8});
            shown->SetFontSize(kLabelFont);
            shown->SetAutoSize(true, kSmallestLabel);
            shown->SetLineSpacing(TableText::TightLines(kLabelFont));
        }
    auto& block = node.AddComponent<BlockButton>();
    block._blockButton = ComponentRef<Foundation::TopBar::TextBasedButton>(*text);
    block._notSafeSign = NodeRef(NotSafeSign(node));
    return block;
}

// A plain button with neither view component nor toast; its owner holds the button directly.
UI::Button& MakeTextButton(Node& parent, const std::string& name, const std::string& key,
                           Vector2 size, Color color) {
    Node& node = parent.CreateChild(name);
    node.Transform().SetSizeDelta(size);
    auto& button = PlateButton(node, color, 30).button;
    Label(node, key, kLabelFont);
    return button;
}

// A row of buttons in the language's reading order.
UI::HorizontalLayoutGroup& Row(Node& node, float spacing) {
    auto& layout = node.AddComponent<UI::HorizontalLayoutGroup>();
    // Children are always added in reading order, and a right-to-left language reverses the
    // arrangement instead of the creation order.
    layout.SetReverseArrangement(TableText::IsRtl());
    layout.SetSpacing(spacing);
    layout.SetChildAlignment(UI::TextAnchor::MiddleCenter);
    // The layout leaves the children's sizes alone and does not stretch them over the row, so they
    // sit together round the middle. Two 420-wide buttons with spacing 40 take 880.
    layout.SetChildControl(false, false);
    layout.SetChildForceExpand(false, false);
    return layout;
}

// The band below the strip that the raised panel shows.
Node& Band(Node& root, const char* name) {
    // All four sub-bars get this same rectangle directly under the strip, so two active at once
    // would overlap.
    Node& band = root.CreateChild(name);
    PlaceTopWide(band, kActionBarStrip, kSubBarBand, 0);
    return band;
}

// The colours group the buttons: gold for the four character actions, purple for Block and for the
// per-character counteraction buttons.
const Color kGold = Color::Hex(0xB9770E);
const Color kBlue = Color::Hex(0x2E5E8E);
const Color kGreen = Color::Hex(0x1E8449);
const Color kRed = Color::Hex(0xA93226);
const Color kPurple = Color::Hex(0x6C3483);

} // namespace

// Makes one button for the counteraction bar's per-character row. It sets its own size because
// that row does not size its children; two of them with the row's spacing of 40 take 920.
Platform::Scene::Template MakeCounterActionButtonTemplate() {
    return [](Node& root) {
        root.Transform().SetSizeDelta({440, 140});
        auto& group = root.AddComponent<UI::CanvasGroup>();
        auto& button = PlateButton(root, kPurple, 30).button;
        // Has no text yet; the view receives the localizer and can fill it for the counteraction
        // offered.
        auto& text = Label(root, "", kLabelFont);
        auto& view = root.AddComponent<CounterActionButton>();
        view._canvasGroup = ComponentRef<UI::CanvasGroup>(group);
        view._button = ComponentRef<UI::Button>(button);
        view._text = ComponentRef<RtlTmpLocalizer>(text);
        view._notSafeSign = NodeRef(NotSafeSign(root));
    };
}

// `addBar` lets the caller attach a class derived from ActionBar while the tree and its wiring
// stay the same; when it is empty, a plain ActionBar is added. The function is captured by value
// because the template can run long after this call.
Platform::Scene::Template MakeActionBarTemplate(std::function<ActionBar&(Node&)> addBar) {
    return [addBar](Node& root) {
        // Drawn left to right; in a right-to-left language the strip and every row mirror (the
        // coins go under the profile, the burned cards to the other side).
        const bool rtl = TableText::IsRtl();
        // An offset from the centre mirrors by this factor alone: 40 becomes -40. Something tied
        // to an edge needs its anchor flipped as well, which `start` does for the coins and the
        // bomb.
        const float side = rtl ? -1.0f : 1.0f;
        const Vector2 start{rtl ? 1.0f : 0.0f, 1};
        root.Transform().Stretch();
        // The bar is added before its parts exist, and its references are filled in one by one as
        // the parts are built below.
        auto& bar = addBar ? addBar(root) : root.AddComponent<ActionBar>();
        bar._canvasGroup = ComponentRef<UI::CanvasGroup>(root.AddComponent<UI::CanvasGroup>());

        // The upper strip: header and countdown, hand, burned cards, coins.
        Node& strip = root.CreateChild("Strip");
        PlaceTopWide(strip, 0, kActionBarStrip, 0);
        Node& headerNode = strip.CreateChild("Header");
        headerNode.Transform().Stretch();
        auto& header = headerNode.AddComponent<ActionBarHeader>();
        const float line = TableText::LineHeight(kLabelFont);
        // Two points without size that mark where the header text's move starts and ends: from -86
        // up to -54, a rise of 32. The text node itself is built at the end point.
        Node& from = Box(headerNode, "TextFrom", {0.5f, 1}, {40 * side, -86}, {0, 0});
        Node& to = Box(headerNode, "TextTo", {0.5f, 1}, {40 * side, -54}, {0, 0});
        Node& textNode = Box(headerNode, "HeaderText", {0.5f, 1}, {40 * side, -54}, {640, line});
        auto& textGroup = textNode.AddComponent<UI::CanvasGroup>();
        auto& text = Label(textNode, "", kLabelFont, Color::Hex(0xF7DC6F));
        auto& barText = textNode.AddComponent<ActionBarText>();
        barText._canvasGroup = ComponentRef<UI::CanvasGroup>(textGroup);
        barText._text = ComponentRef<RtlTmpLocalizer>(text);
        header._actionBarText = ComponentRef<ActionBarText>(barText);
        header._actionMessageInitialContainer = NodeRef(from);
        header._actionMessageFinalContainer = NodeRef(to);
        // Has the same width and horizontal offset as the header text, so the countdown lines up
        // beneath it.
        Node& sliderNode = Box(headerNode, "Slider", {0.5f, 1}, {40 * side, -114}, {640, 16});
        SeatArt::BarImage(sliderNode, Color::Hex(0x34495E));
        Node& fill = sliderNode.CreateChild("Fill");
        fill.Transform().Stretch();
        SeatArt::BarImage(fill, Color::Hex(0x58D68D));
        auto& slider = sliderNode.AddComponent<UI::Slider>();
        slider.SetFillRect(&fill);
        // The slider only displays the countdown; a person must not be able to drag it.
        slider.SetInteractable(false);
        auto& timer = sliderNode.AddComponent<SliderTimer>();
        timer._slider = ComponentRef<UI::Slider>(slider);
        sliderNode.SetActive(false);
        header._sliderTimer = ComponentRef<SliderTimer>(timer);
        bar._actionBarHeader = ComponentRef<ActionBarHeader>(header);

        Node& cards = strip.CreateChild("Cards");
        cards.Transform().Stretch();
        auto& sets = cards.AddComponent<PlayerCardsContainersPresenter>();
        // Builds one layout set around a shared centre point. Two slots sit at -96 and 96 and are
        // 172 wide, so they cover -182 to -10 and 10 to 182 with a gap of 20. A single slot sits
        // at 0. In a right-to-left language the first slot is the right one.
        auto slots = [&](const char* name, int count) -> Node& {
            Node& set = Box(cards, name, {0.5f, 1}, {-40 * side, -268}, {0, 0});
            for (int i = 0; i < count; ++i)
                Centred(set, "Slot" + std::to_string(i),
                        {count == 1 ? 0 : (i == 0 ? -96.0f : 96.0f) * side, 0}, {172, 241})
                    .AddComponent<PlayerCardsContainer>();
            return set;
        };
        sets._oneCardContainer = NodeRef(slots("OneCard", 1));
        sets._twoCardContainer = NodeRef(slots("TwoCards", 2));
        bar.playerCardsContainersPresenter = ComponentRef<PlayerCardsContainersPresenter>(sets);
        Node& burned = Box(strip, "Burned", {0.5f, 1}, {0, 0}, {0, 0});
        // These slots are plain nodes because the burned row goes by child index, not by
        // component. They are centred at 212 and 318 and 96 wide, which leaves 10 between them.
        // The hand's outer edge is at -40 + 182 = 142 and the first burned slot starts at 164, so
        // the rows do not touch.
        for (int i = 0; i < 2; ++i)
            Centred(burned, "Slot" + std::to_string(i), {(212.0f + i * 106.0f) * side, -300},
                    {96, 135});
        bar._burnedCardsContainer = NodeRef(burned);

        // The coins under the profile: the coin, then its amount in the reading direction.
        Node& gems = Box(strip, "Gems", start, {132 * side, -366}, {220, line});
        auto& presenter = gems.AddComponent<Foundation::UiKit::GemPresenter>();
        Node& coin = Box(gems, "Coin", {rtl ? 1.0f : 0.0f, 0.5f}, {30 * side, 0}, {50, 50});
        auto& coinImage = Foundation::UiKit::Look::Picture(coin, Render::Art::Coin());
        Node& amount = Box(gems, "Amount", {rtl ? 1.0f : 0.0f, 0.5f}, {122 * side, 0}, {130, line});
        auto& amountText = amount.AddComponent<Text>();
        amountText.SetFontSize(kLabelFont);
        amountText.SetStyle(UI::FontStyle::Bold);
        amountText.SetColor(Color::Hex(0xF7DC6F));
        // Aligned towards the coin, so a short amount stays next to it instead of drifting to the
        // far end of its box.
        amountText.SetAlignment(rtl ? UI::HorizontalAlignment::Right : UI::HorizontalAlignment::Left);
        TableText::FollowLanguage(amountText);
        presenter._amountText = ComponentRef<Text>(amountText);
        presenter._gemImage = ComponentRef<Image>(coinImage);
        bar._gemPresenter = ComponentRef<Foundation::UiKit::GemPresenter>(presenter);
        // A point without size: it gives a bomb a place in the strip and draws nothing.
        bar._bombContainer = NodeRef(Box(strip, "Bomb", start, {215 * side, -120}, {0, 0}));

        // The main action bar: the general actions first, then the characters' actions, three
        // to a row in the reading order (a label never shrinks below the readable size).
        Node& mainBand = Band(root, "MainActionBar");
        auto& main = mainBand.AddComponent<MainActionBar>();
        Node& rows = mainBand.CreateChild("Rows");
        rows.Transform().Stretch();
        main._mainActionButtonsParent = NodeRef(rows);
        // A position mark 420 below the band's centre, with no size or picture of its own.
        main.downHiddenContainer = NodeRef(Centred(mainBand, "DownHidden", {0, -420}, {0, 0}));
        // Three columns of 288 with gaps of 8 make the grid 880 wide. The eight buttons fill three
        // rows, 3 * 104 + 2 * 10 = 332 high, and seven would still need three.
        const Vector2 size{288, 104};
        auto& grid = rows.AddComponent<UI::GridLayoutGroup>();
        grid.SetCellSize(size);
        grid.SetSpacing({8, 10});
        grid.SetConstraint(UI::GridLayoutGroup::Constraint::FixedColumnCount, 3);
        // The grid fills from the corner where reading starts, so the creation order below is also
        // the reading order.
        grid.SetStartCorner(rtl ? UI::GridLayoutGroup::Corner::UpperRight
                                : UI::GridLayoutGroup::Corner::UpperLeft);
        grid.SetChildAlignment(UI::TextAnchor::MiddleCenter);
        main._rowLayouts.emplace_back(grid);
        main._incomeButton = ComponentRef<ActionButton>(
            MakeActionButton<ActionButton>(rows, "Income", "Income", size, kBlue));
        main._foreignAidButton = ComponentRef<ActionButton>(
            MakeActionButton<ActionButton>(rows, "ForeignAid", "ForeignAid", size, kBlue));
        auto& zelk = MakeActionButton<ZelkActionButton>(rows, "Zelk", "Zelk", size, kRed);
        // Reads the image from the button's own node without a null check, so the plate's image
        // has to be on that node and not on a child.
        zelk._buttonImage = ComponentRef<Image>(*zelk.GetNode().GetComponent<Image>());
        main._zelkButton = ComponentRef<ZelkActionButton>(zelk);
        main._anarchistButton = ComponentRef<ActionButton>(
            MakeActionButton<ActionButton>(rows, "Anarchize", "Anarchize", size, kPurple));
        // Each key serves as both the node's name and the label's text key. Only these four
        // buttons in the grid get the warning sign, since each is tied to a character.
        for (auto [type, key] :
             {std::pair{CardType::Duke, "Tax"}, std::pair{CardType::Assassin, "Assassinate"},
              std::pair{CardType::Ambassador, "Exchange"}, std::pair{CardType::Captain, "Steal"}}) {
            auto& button = MakeActionButton<CardActionButton>(rows, key, key, size, kGold);
            button._cardType = type;
            button._notSafeSign = NodeRef(NotSafeSign(button.GetNode()));
            main._cardActionButtons.emplace_back(button);
        }
        mainBand.SetActive(false);
        bar._mainActionBar = ComponentRef<MainActionBar>(main);

        // The targets bar.
        Node& targetsBand = Band(root, "SelectingTargetsBar");
        auto& targets = targetsBand.AddComponent<SelectingTargetsBar>();
        // The row is built empty; the targets bar gets its layout as the place for the targets.
        Node& tokens = targetsBand.CreateChild("Targets");
        tokens.Transform().Stretch();
        targets._targetsContainer = ComponentRef<UI::HorizontalLayoutGroup>(Row(tokens, 14));
        targetsBand.SetActive(false);
        bar._selectingTargetsBar = ComponentRef<SelectingTargetsBar>(targets);

        // The counteraction bar: the fixed row, and the per-character row in its place.
        Node& counterBand = Band(root, "CounterActionBar");
        auto& counter = counterBand.AddComponent<CounterActionBar>();
        // The fixed row and the per-character row both fill the whole band, and each has its own
        // canvas group so that one can be shown without the other.
        Node& fixed = counterBand.CreateChild("StaticButtons");
        fixed.Transform().Stretch();
        auto& panel = fixed.AddComponent<CounterActionStaticButtonsPanel>();
        panel._canvasGroup = ComponentRef<UI::CanvasGroup>(fixed.AddComponent<UI::CanvasGroup>());
        panel._layout = ComponentRef<UI::HorizontalLayoutGroup>(Row(fixed, 24));
        // Buttons are created in reading order. Three of them at 300 with gaps of 24 take 948.
        // Accept and Challenge are plain buttons, while Block, Pass and Defuse are block buttons
        // that carry the warning sign.
        panel._acceptButton =
            ComponentRef<UI::Button>(MakeTextButton(fixed, "Accept", "Accept", {300, 140}, kGreen));
        panel._challengeButton = ComponentRef<UI::Button>(
            MakeTextButton(fixed, "Challenge", "Challenge", {300, 140}, kRed));
        panel._blockButton =
            ComponentRef<BlockButton>(MakeBlockButton(fixed, "Block", "Block", kPurple));
        panel._passButton =
            ComponentRef<BlockButton>(MakeBlockButton(fixed, "Pass", "PassBomb", kGold));
        panel._diffuseButton =
            ComponentRef<BlockButton>(MakeBlockButton(fixed, "Defuse", "DefuseBomb", kBlue));
        counter._staticButtonsPanel = ComponentRef<CounterActionStaticButtonsPanel>(panel);
        Node& perCharacter = counterBand.CreateChild("PerCharacter");
        perCharacter.Transform().Stretch();
        // Only the canvas group of this row is handed to the bar; the layout works by itself on
        // whatever buttons are added to the node.
        Row(perCharacter, 40);
        counter._actionButtonContainer =
            ComponentRef<UI::CanvasGroup>(perCharacter.AddComponent<UI::CanvasGroup>());
        counterBand.SetActive(false);
        bar._counterActionBar = ComponentRef<CounterActionBar>(counter);

        // Watch or leave.
        Node& leaveBand = Band(root, "LeaveGameBar");
        auto& leave = leaveBand.AddComponent<LeaveGameBar>();
        // The band is itself the row here, so the two buttons are its direct children and hiding
        // the band hides both.
        Row(leaveBand, 40);
        leave._continueButton = ComponentRef<UI::Button>(
            MakeTextButton(leaveBand, "Watch", "WatchGame", {420, 140}, kBlue));
        leave._leaveButton = ComponentRef<UI::Button>(
            MakeTextButton(leaveBand, "Leave", "LeaveGame", {420, 140}, kRed));
        leaveBand.SetActive(false);
        bar._leaveGameBar = ComponentRef<LeaveGameBar>(leave);
    };
}

} // namespace Scenes::Environment::LocalPlayer
