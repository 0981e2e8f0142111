// The daily reward dialog's look: the prizes across the top, the board of sixteen cards, the
// win display over it and the close and claim buttons.
#include <algorithm>
#include <cmath>

#include "foundation/dialogs/DialogLook.hpp"
#include "menudialogs/dailyreward/DailyRewardDialog.hpp"
#include "platform/render/Art.hpp"
#include "platform/ui/Text.hpp"
#include "table/cards/CardArt.hpp"
#include "table/cards/SharpCardPicture.hpp"

namespace Dialogs::Concretes::DailyReward {

namespace Look = Foundation::Dialogs::Parts;
using namespace Foundation::Localization;
using namespace Platform::Render;
using Platform::Scene::Node;
using Platform::UI::Image;

namespace {

// Shapes made here never take raycasts: the dim layer lies over the card's face and the glow
// reaches past its edge, and neither may catch a tap meant for a card.
Image& Fill(Node& node, Color color, Platform::UI::ShapeKind shape, float radius = 0) {
    auto& image = node.AddComponent<Image>();
    image.SetShape(shape, radius);
    image.SetColor(color);
    image.SetRaycastTarget(false);
    return image;
}

// A bold line that may show the coin picture (<sprite=3>) beside an amount.
RtlTmpLocalizer& PrizeText(Node& node, float size, Color color) {
    auto& text = Look::Label(node, {.size = size, .color = color, .bold = true});
    text.Widget().SetWordWrap(false);
    // The sprite number in the text is an index into this list counted from zero, so the three
    // nulls hold places 0 to 2 and must stay for the coin to be number 3.
    text.Widget().SetSprites({nullptr, nullptr, nullptr, Platform::Render::Art::Coin()});
    return text;
}

// The character's name in the band a face leaves for it, as on the table's cards.
Image& TitleBand(Node& face) {
    Node& name = face.CreateChild("Title");
    using namespace Scenes::Environment::CardArt;
    // The band's constants are measured down from the top of the face while anchors count up from
    // its bottom, hence the subtractions from 1. The band starts 14 face units in from either
    // side.
    name.Transform().SetAnchors(
        {14 / kFaceWidth, 1 - (kTitleBandTop + kTitleBandHeight) / kFaceHeight},
        {1 - 14 / kFaceWidth, 1 - kTitleBandTop / kFaceHeight});
    // With no extra size the rectangle is exactly the anchored one, so the same band fits the 96
    // by 135 picture of a header and the 150 by 210 card of the board.
    name.Transform().SetSizeDelta({0, 0});
    auto& title = name.AddComponent<Image>();
    title.SetRaycastTarget(false);
    return title;
}

// Builds one column of the prize row. The flag is captured by value because the template runs
// after this function has returned. An ordinary header leaves its picture and texts unset and
// hands them to its view component; the Anarchist's header is finished here.
Platform::Scene::Template HeaderTemplate(bool anarchist) {
    return [anarchist](Node& root) {
        root.Transform().SetSizeDelta({130, 230});
        Node& picture = Look::Box(root, "Card", {0.5f, 1}, {0, -70}, {96, 135});
        auto& image = picture.AddComponent<Image>();
        picture.AddComponent<Scenes::Environment::SharpCardPicture>();
        image.SetPreserveAspect(true);
        image.SetRaycastTarget(false);
        auto& title = TitleBand(picture);
        Node& amount = Look::Box(root, "Amount", {0.5f, 1}, {0, -162}, {130, 48});
        auto& amountText = PrizeText(amount, Look::Sizes::Smallest, Look::Colors::Body);
        Node& reward = Look::Box(root, "Reward", {0.5f, 0}, {0, 24}, {130, 50});
        auto& rewardText = PrizeText(reward, 44, Look::Colors::Title);
        if (anarchist) {
            // The Anarchist wins nothing: it only fills the board.
            image.SetSprite(CardsSprite::Face(DailyRewardCardType::Anarchist));
            image.Effects().grey = 0.6f;
            title.SetSprite(CardsSprite::Title(DailyRewardCardType::Anarchist));
            // The name is an image of its own over the face, so it needs the same grey or it would
            // stand out in full colour.
            title.Effects().grey = 0.6f;
            amountText.SetTextWithoutLocalization("");
            rewardText.SetTextWithoutLocalization("-");
            // Leaving early means that this header has no DailyRewardCardViewPresenter, so code
            // that walks the prize row must not expect one on every child.
            return;
        }
        auto& view = root.AddComponent<DailyRewardCardViewPresenter>();
        view.cardImage = &image;
        view.cardTitleImage = &title;
        view.cardAmountText = &amountText;
        view.cardRewardText = &rewardText;
    };
}

// Builds one board card. Later siblings draw over earlier ones, so the order is part of the look:
// the glow behind, then the face with its title, then the dim layer on top.
Platform::Scene::Template CardTemplate() {
    return [](Node& root) {
        root.Transform().SetSizeDelta({150, 210});
        Node& glow = root.CreateChild("Glow");
        glow.Transform().Stretch();
        // The glow sticks out 10 units on each side, 170 by 230 around a 150 by 210 card. The
        // grid's spacing of 20 is just enough for the glows of two neighbours to meet without
        // overlapping.
        glow.Transform().SetOffsetMin({-10, -10});
        glow.Transform().SetOffsetMax({10, 10});
        Fill(glow, Look::Colors::Title, Platform::UI::ShapeKind::RoundedRectangle, 18);
        glow.SetActive(false);
        Node& face = root.CreateChild("Face");
        face.Transform().Stretch();
        auto& image = face.AddComponent<Image>();
        face.AddComponent<Scenes::Environment::SharpCardPicture>();
        image.SetPreserveAspect(false);
        auto& title = TitleBand(face);
        // The name belongs to the face, so it starts hidden: a card lying face down must not show
        // it.
        title.GetNode().SetActive(false);
        Node& dim = root.CreateChild("Dim");
        dim.Transform().Stretch();
        // Black with no alpha: the layer is present but invisible, and raising its alpha is enough
        // to darken the card.
        auto& dimImage =
            Fill(dim, Color(0, 0, 0, 0), Platform::UI::ShapeKind::RoundedRectangle, 12);
        auto& button = root.AddComponent<Platform::UI::Button>();
        // The face is the one image of the card whose raycast target is not switched off, so it is
        // what a tap lands on.
        button.SetTargetGraphic(&image);
        auto& card = root.AddComponent<DailyRewardCardPresenter>();
        card.button = &button;
        card.cardImage = &image;
        card.cardTitleImage = &title;
        card.cardDimImage = &dimImage;
        card.cardGlow = glow;
    };
}

// A soft-edged box, white with its alpha falling off over the border, drawn sliced so that any
// size keeps the same soft edge.
std::shared_ptr<Platform::Render::Sprite> SoftShadow() {
    // Drawn once, on the first call, and then shared by both shadows.
    static const auto sprite = [] {
        // The inner box is 96 − 2 × 40 = 16 pixels wide. Halfway out, 20 pixels from it, t is 0.5
        // and so is the alpha. In a corner pixel dx and dy are both 39.5, a distance of about
        // 55.9, which the clamp turns into an alpha of 0, so the corners come out round.
        constexpr int kSize = 96, kEdge = 40;
        Platform::Render::Bitmap bitmap(kSize, kSize);
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
                // The distance out of the inner box, in pixels of the edge.
                const float dx = std::max(0.0f, std::abs(x + 0.5f - kSize / 2.0f) - (kSize / 2.0f - kEdge));
                const float dy = std::max(0.0f, std::abs(y + 0.5f - kSize / 2.0f) - (kSize / 2.0f - kEdge));
                const float t = std::clamp(1 - std::hypot(dx, dy) / kEdge, 0.0f, 1.0f);
                // The curve is flat at both ends (0.25 gives about 0.16, 0.75 about 0.84), so no
                // line shows where the fade begins or ends.
                bitmap.SetPixel(x, y, Color(1, 1, 1, t * t * (3 - 2 * t)));
            }
        return Platform::Render::Sprite::Create(
            "daily-reward-shadow", std::move(bitmap),
            Platform::Render::SpriteBorder{kEdge, kEdge, kEdge, kEdge});
    }();
    return sprite;
}

// Makes a hidden shadow, set 14 units below its parent's centre so that it seems to fall
// downwards. The sprite is white, so the colour given here decides both tint and strength.
Image& Shadow(Node& parent, const char* name, Vector2 size, Color color) {
    Node& node = Look::Centred(parent, name, {0, -14}, size);
    auto& image = node.AddComponent<Image>();
    image.SetSprite(SoftShadow());
    image.SetType(Platform::UI::ImageType::Sliced);
    image.SetColor(color);
    image.SetRaycastTarget(false);
    node.SetActive(false);
    return image;
}

} // namespace

// Builds the whole dialog and hands each part to the component as it is made. The order of the
// children is the drawing order: shadows, board, win background, won cards, prize, claim button
// and, last, the close button, which therefore stays on top of the win display.
Platform::Scene::Template DailyRewardDialog::MakeTemplate() {
    return [](Node& root) {
        Node& safeArea = Look::Card(root, {980, 1640});

        Node& title = Look::Box(safeArea, "Title", {0.5f, 1}, {0, -70}, {700, 90});
        PrizeText(title, 56, Look::Colors::Title)
            .SetDynamicText("DailyRewardTitle", "Daily reward");

        auto& dialog = root.AddComponent<DailyRewardDialog>();
        Node& header = Look::Box(safeArea, "Prizes", {0.5f, 1}, {0, -250}, {920, 230});
        auto& row = header.AddComponent<Platform::UI::HorizontalLayoutGroup>();
        row.SetSpacing(14);
        row.SetChildAlignment(Platform::UI::TextAnchor::MiddleCenter);
        // The headers keep their own width of 130. Six of them with gaps of 14 take 850 of the
        // row's 920; a seventh would need 994 and run over.
        row.SetChildControl(false, false);
        row.SetChildForceExpand(false, false);
        dialog.cardsContainer = header;

        // How the game is played, between the prizes and the board.
        Node& guide = Look::Box(safeArea, "Guide", {0.5f, 1}, {0, -455}, {860, 140});
        auto& guideText = Look::Label(guide, Look::Sizes::Body, Look::Colors::Body);
        guideText.SetDynamicText("DailyRewardGuide",
                                 "Turn the cards: the first character to show three times wins "
                                 "its prize.");

        // Where the shadows wait, the board's rectangle below the board.
        Node& shadows = Look::Centred(safeArea, "Shadows", {0, -200}, {660, 900});
        // Made before the board, at the same centre and size, so that the shadows lie behind it.
        dialog.shadowViewParent = shadows;
        const Color shadowColor(0, 0, 0, 0.5f);
        dialog.cardShadowImage = &Shadow(shadows, "CardShadow", {330, 420}, shadowColor);
        // If a sprite pixel takes one unit, the soft border of 40 leaves a solid middle of 660 by
        // 900, exactly the board.
        dialog.baseShadowImage = &Shadow(shadows, "BaseShadow", {740, 980}, shadowColor);

        Node& board = Look::Centred(safeArea, "Board", {0, -200}, {660, 900});
        auto& grid = board.AddComponent<Platform::UI::GridLayoutGroup>();
        // Four cells and three gaps give 4 × 150 + 3 × 20 = 660 across and 4 × 210 + 3 × 20 = 900
        // down, the board's exact size for its sixteen cards. Change the cell, the spacing, the
        // board and the card template together.
        grid.SetCellSize({150, 210});
        grid.SetSpacing({20, 20});
        grid.SetConstraint(Platform::UI::GridLayoutGroup::Constraint::FixedColumnCount, 4);
        grid.SetChildAlignment(Platform::UI::TextAnchor::MiddleCenter);
        dialog.mainCardsContainer = board;
        dialog.boardGrid = &grid;
        // Shares the board's centre, so it has to move whenever the board does.
        Node& collect = Look::Centred(safeArea, "CollectPoint", {0, -200}, {10, 10});
        dialog.collectPoint = collect;

        Node& win = safeArea.CreateChild("WinBackground");
        win.Transform().Stretch();
        auto& winImage =
            Fill(win, Color(0.03f, 0.04f, 0.08f, 0), Platform::UI::ShapeKind::RoundedRectangle, 40);
        // Both transparent and inactive at first, so showing it takes two steps: activating the
        // node and raising the alpha.
        win.SetActive(false);
        dialog.winBg = &winImage;
        // A layer above the win background: cards moved into it stay bright while the rest of the
        // board is covered.
        Node& won = safeArea.CreateChild("WonCards");
        won.Transform().Stretch();
        dialog.winedCardsContainer = won;
        Node& winPoint = Look::Centred(safeArea, "WinCollectPoint", {0, 120}, {10, 10});
        dialog.winCollectPoint = winPoint;
        Node& prize = Look::Centred(safeArea, "WinPrize", {0, -380}, {700, 120});
        dialog.winPrizeText = &PrizeText(prize, 96, Look::Colors::Title);
        prize.SetActive(false);

        auto claim = Look::CaptionButton(safeArea, "Claim", {420, 130}, Look::Colors::Green);
        claim.node.Transform().SetAnchors({0.5f, 0}, {0.5f, 0});
        claim.node.Transform().SetAnchoredPosition({0, 140});
        claim.caption.SetDynamicText("DailyRewardClaim", "Claim");
        claim.node.SetActive(false);
        dialog.claimButton = &claim.button;
        // The group lets the button and its caption fade as one.
        dialog.claimButtonGroup = &claim.node.AddComponent<Platform::UI::CanvasGroup>();

        auto& close = Look::CloseButton(safeArea);
        dialog.closeButton = &close;
        dialog.closeButtonGroup = &close.GetNode().AddComponent<Platform::UI::CanvasGroup>();

        // Only the builders are stored; no header or card exists until the dialog runs them.
        dialog.headerTemplate = HeaderTemplate(false);
        dialog.anarchistHeaderTemplate = HeaderTemplate(true);
        dialog.cardTemplate = CardTemplate();
    };
}

} // namespace Dialogs::Concretes::DailyReward
