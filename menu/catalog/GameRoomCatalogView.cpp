// The room card's template: the body that swings, its artwork, texts, rewards and buttons, and
// the chain over it while the room is locked.
#include "menu/catalog/GameRoomCatalog.hpp"

#include "foundation/uikit/ViewKit.hpp"
#include "platform/render/Art.hpp"
#include "platform/ui/Layout.hpp"
#include "platform/ui/Text.hpp"

namespace Scenes::MainMenu::Catalog {

using Foundation::Localization::RtlTmpLocalizer;
using namespace Platform::Render;
using Platform::Scene::Node;
using Platform::UI::Image;

namespace {

namespace Look = Foundation::UiKit::Look;
using namespace Look;

const Color Gold = Look::Colors::Title;
const Color Ink = Look::Colors::Body;
const Color Pill = Color(0.05f, 0.07f, 0.14f, 0.55f);

Image& Icon(Node& parent, const char* name, const char* icon, Vector2 at, float size) {
    Node& node = Look::Box(parent, name, {0, 0.5f}, at, {size, size});
    return Look::Picture(node, icon);
}

// The card's texts shrink to the readable floor where a name is long.
RtlTmpLocalizer& CardText(Node& node, float size, Color color, bool bold) {
    return Look::Label(
        node, {.size = size, .color = color, .bold = bold, .shrinkTo = Look::Sizes::Smallest});
}

// A dark pill with an icon and a number beside it.
RtlTmpLocalizer& Stat(Node& parent, const char* name, const char* icon, float x) {
    // The pill is 250 by 120, and its corner value of 60 is half the height, which rounds the ends
    // fully.
    Node& pill = parent.CreateChild(name);
    PlaceTop(pill, 210, {250, 120}, x);
    Panel(pill, Pill, 60);
    Icon(pill, "Icon", icon, {62, 0}, 64);
    Node& value = pill.CreateChild("Value");
    // The left inset of 106 keeps the number clear of the icon; with 20 on the right, the text has
    // 250 - 106 - 20 = 124 units of width before it shrinks.
    Look::Inset(value, {0, 0}, {1, 1}, {106, 10}, {-20, -10});
    // Returns the number's localizer, not the pill; a caller who needs the pill takes the parent
    // of the localizer's node.
    return CardText(value, 50, Ink, true);
}

} // namespace

// Builds the node tree first, then adds the animator, the lock and the card to the root and hands
// them references to the parts. Everything visible hangs under Body, so a swing or a Pop moves the
// whole card while the root stays free for the carousel to place. Each run of the returned
// function makes a separate card.
Platform::Scene::Template GameRoomCatalog::MakeTemplate() {
    return [](Node& root) {
        root.Transform().SetSizeDelta({640, 880});
        Node& body = root.CreateChild("Body");
        body.Transform().Stretch();

        Node& background = body.CreateChild("Background");
        background.Transform().Stretch();
        auto& backgroundImage = background.AddComponent<Image>();
        backgroundImage.SetType(Platform::UI::ImageType::Sliced);
        Node& frame = body.CreateChild("Frame");
        frame.Transform().Stretch();
        // The frame reaches 6 units past the body on every side, which makes it 652 by 892 around
        // a card of 640 by 880.
        frame.Transform().SetOffsetMin({-6, -6});
        frame.Transform().SetOffsetMax({6, 6});
        auto& frameImage = frame.AddComponent<Image>();
        frameImage.SetType(Platform::UI::ImageType::Sliced);
        // The frame covers the whole card, so it must not catch presses meant for what lies
        // beneath.
        frameImage.SetRaycastTarget(false);

        Node& name = body.CreateChild("Name");
        PlaceTop(name, 60, {470, 110});
        auto& nameText = CardText(name, 60, Gold, true);

        // Offsets of -140 and 140 with pills 250 wide leave a gap of 30 between the two and use
        // 530 of the card's 640 units.
        auto& participants = Stat(body, "Participants", "friends", -140);
        // The localizer sits on the pill's Value child, so its parent is the pill itself; the
        // button goes there to make the whole pill pressable, not just the number.
        auto& toastButton = participants.GetNode().Parent()->AddComponent<Platform::UI::Button>();
        auto& toast =
            participants.GetNode().Parent()->AddComponent<Foundation::UiKit::TextToastButton>();
        toast._button = &toastButton;
        auto& time = Stat(body, "Time", "clock", 140);

        Node& winCaption = body.CreateChild("WinCaption");
        // A line of Persian's height over the rewards.
        PlaceTop(winCaption, 346, {520, 96});
        CardText(winCaption, Look::Sizes::Body, Ink, false)
            .SetDynamicText("CatalogWinPrize", "Win prize");
        Node& rewards = body.CreateChild("Rewards");
        // The rows are placed by hand from the top: the caption spans 346 to 442 and this strip
        // 450 to 562. A change to one height means moving the rows below it.
        PlaceTop(rewards, 450, {560, 112});
        Panel(rewards, Pill, 40).SetRaycastTarget(false);
        // The strip has no children yet; the card receives it as its rewards container. The layout
        // leaves the children's own sizes alone and doesn't stretch them, so one or two rewards
        // stay grouped in the middle.
        auto& layout = rewards.AddComponent<Platform::UI::HorizontalLayoutGroup>();
        layout.SetChildAlignment(Platform::UI::TextAnchor::MiddleCenter);
        layout.SetSpacing(30);
        layout.SetChildControl(false, false);
        layout.SetChildForceExpand(false, false);

        Node& start = body.CreateChild("StartButton");
        Look::PlaceBottom(start, 50);
        start.Transform().SetSizeDelta({520, 170});
        auto& entryImage = start.AddComponent<Image>();
        entryImage.SetType(Platform::UI::ImageType::Sliced);
        auto& startButton = start.AddComponent<Platform::UI::Button>();
        startButton.SetTargetGraphic(&entryImage);
        Node& play = start.CreateChild("Play");
        // The caption takes the part of the button above 45% of its height: 170 * 0.55 = 93.5
        // units, less 4 at the top. The fee row below spans 16 to 80 from the bottom.
        Look::Inset(play, {0, 0.45f}, {1, 1}, {20, 0}, {-20, -4});
        CardText(play, 50, Color::White(), true).SetDynamicText("CatalogPlay", "Play");
        // The entry fee under the caption: a coin and the amount, centred together.
        Node& entry = start.CreateChild("Entry");
        Look::PlaceBottom(entry, 16);
        entry.Transform().SetSizeDelta({220, 64});
        auto& entryRow = entry.AddComponent<Platform::UI::HorizontalLayoutGroup>();
        entryRow.SetChildAlignment(Platform::UI::TextAnchor::MiddleCenter);
        entryRow.SetSpacing(10);
        // The row sets its children's widths but not their heights. That is why the coin below
        // states a preferred width of 50, while heights come from the size deltas.
        entryRow.SetChildControl(true, false);
        entryRow.SetChildForceExpand(false, false);
        Node& coin = entry.CreateChild("Coin");
        coin.Transform().SetSizeDelta({50, 50});
        coin.AddComponent<Platform::UI::LayoutElement>().SetPreferredWidth(50);
        Look::Picture(coin, Platform::Render::Art::Coin());
        Node& entryValue = entry.CreateChild("Value");
        entryValue.Transform().SetSizeDelta({150, 64});
        auto& entryText = CardText(entryValue, 44, Color::White(), true);
        // CardText asks for shrinking text, which is turned off here: the row takes its width from
        // the amount, so the amount keeps its size of 44 instead of fitting itself to a width.
        entryText.Widget().SetAutoSize(false);

        auto& infoButton =
            Look::IconButton(body, "InfoButton", Color::Hex(0x7D3C98), "info", 120, 72);
        Node& info = infoButton.GetNode();
        info.Transform().SetAnchors({1, 1}, {1, 1});
        info.Transform().SetAnchoredPosition({-72, -72});
        // Hidden until the card turns it on through SetInfoButtonActive, since not every room has
        // info to show.
        info.SetActive(false);

        // The chain: a veil over the card, two crossed bands and a lock in their middle.
        Node& chain = body.CreateChild("Chain");
        chain.Transform().Stretch();
        // The veil and the bands let presses through, so the chain is not what holds back the
        // start button; that rests on the card's TrySetInteractable.
        Panel(chain, Color(0.03f, 0.04f, 0.08f, 0.45f), 48).SetRaycastTarget(false);
        for (float angle : {28.0f, -28.0f}) {
            Node& band = chain.CreateChild(angle > 0 ? "BandA" : "BandB");
            band.Transform().SetSizeDelta({600, 54});
            band.Transform().SetLocalRotationZ(angle);
            Panel(band, Color::Hex(0x9AA3B5), 27).SetRaycastTarget(false);
        }
        Node& lock = chain.CreateChild("Lock");
        lock.Transform().SetSizeDelta({180, 180});
        Look::Disc(lock, Color::Hex(0x2C3350));
        Node& lockIcon = lock.CreateChild("Icon");
        lockIcon.Transform().SetSizeDelta({110, 110});
        Look::Picture(lockIcon, "lock");
        // A new card starts unlocked, in line with the card's _isLocked being false, so the chain
        // must start hidden.
        chain.SetActive(false);

        auto& animator = root.AddComponent<GameRoomCatalogAnimator>();
        animator._body = body;
        // Only these three images turn grey and take the shadow; texts, icons and rewards keep
        // their colours. An image added to the card has to be listed here to follow them.
        animator.shadedImages = {&backgroundImage, &frameImage, &entryImage};
        auto& chainLock = root.AddComponent<GameRoomCatalogLock>();
        chainLock._chain = chain;

        auto& card = root.AddComponent<GameRoomCatalog>();
        card._entryButtonImage = &entryImage;
        card._backgroundImage = &backgroundImage;
        card._frameImage = &frameImage;
        card._gameNameText = &nameText;
        card._participantsCountText = &participants;
        card._timeText = &time;
        card._entryText = &entryText;
        card._startGameButton = &startButton;
        card._rewardsContainer = rewards;
        card._participantsToastButton = &toast;
        card._gameInfoButton = &infoButton;
        card.gameRoomCatalogAnimator = &animator;
        card._gameRoomCatalogLock = &chainLock;
        // The caption and the fee give way to the chain on a locked card. The start button's own
        // node is in neither list, so its shape stays in view under the veil.
        card._disableOnLockObjects = {play, entry};
        card._enableOnLockObjects = {chain};
    };
}

} // namespace Scenes::MainMenu::Catalog
