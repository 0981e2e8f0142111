// The daily reward dialog's look: the prizes across the top, the board of sixteen cards, the
// win display over it and the close and claim buttons.
#include <algorithm>
#include <cmath>

#include "foundation/dialogs/DialogTemplates.hpp"
#include "menudialogs/dailyreward/DailyRewardDialog.hpp"
#include "platform/render/Art.hpp"
#include "platform/ui/Text.hpp"
#include "table/cards/CardArt.hpp"

namespace Dialogs::Concretes::DailyReward {

using Foundation::Dialogs::Look;
using Foundation::Localization::LocalizeTextMode;
using Foundation::Localization::RtlTmpLocalizer;
using Platform::Render::Color;
using Platform::Render::Vector2;
using Platform::Scene::Node;
using Platform::UI::Image;

namespace {

Image& Fill(Node& node, Color color, Platform::UI::ShapeKind shape, float radius = 0) {
    auto& image = node.AddComponent<Image>();
    image.SetShape(shape, radius);
    image.SetColor(color);
    image.SetRaycastTarget(false);
    return image;
}

RtlTmpLocalizer& Label(Node& node, float size, Color color) {
    auto& text = node.AddComponent<Platform::UI::Text>();
    text.SetFontSize(size);
    text.SetColor(color);
    text.SetStyle(Platform::UI::FontStyle::Bold);
    text.SetAlignment(Platform::UI::HorizontalAlignment::Center);
    text.SetRaycastTarget(false);
    text.SetSprites({nullptr, nullptr, nullptr, Platform::Render::Art::Coin()});
    return node.AddComponent<RtlTmpLocalizer>(LocalizeTextMode::Dynamic);
}

void Place(Node& node, Vector2 anchor, Vector2 position, Vector2 size) {
    auto& t = node.Transform();
    t.SetAnchors(anchor, anchor);
    t.SetAnchoredPosition(position);
    t.SetSizeDelta(size);
}

// The character's name in the band a face leaves for it, as on the table's cards.
Image& TitleBand(Node& face) {
    Node& name = face.CreateChild("Title");
    using namespace Scenes::Environment::CardArt;
    name.Transform().SetAnchors(
        {14 / kFaceWidth, 1 - (kTitleBandTop + kTitleBandHeight) / kFaceHeight},
        {1 - 14 / kFaceWidth, 1 - kTitleBandTop / kFaceHeight});
    name.Transform().SetSizeDelta({0, 0});
    auto& title = name.AddComponent<Image>();
    title.SetRaycastTarget(false);
    return title;
}

Platform::Scene::Template HeaderTemplate(bool anarchist) {
    return [anarchist](Node& root) {
        root.Transform().SetSizeDelta({130, 230});
        Node& picture = root.CreateChild("Card");
        Place(picture, {0.5f, 1}, {0, -70}, {96, 135});
        auto& image = picture.AddComponent<Image>();
        image.SetPreserveAspect(true);
        image.SetRaycastTarget(false);
        auto& title = TitleBand(picture);
        Node& amount = root.CreateChild("Amount");
        Place(amount, {0.5f, 1}, {0, -162}, {130, 48});
        auto& amountText = Label(amount, 42, Look::Body);
        Node& reward = root.CreateChild("Reward");
        Place(reward, {0.5f, 0}, {0, 24}, {130, 50});
        auto& rewardText = Label(reward, 44, Look::Title);
        if (anarchist) {
            // The Anarchist wins nothing: it only fills the board.
            image.SetSprite(CardsSprite::Face(DailyRewardCardType::Anarchist));
            image.Effects().grey = 0.6f;
            title.SetSprite(CardsSprite::Title(DailyRewardCardType::Anarchist));
            title.Effects().grey = 0.6f;
            amountText.SetTextWithoutLocalization("");
            rewardText.SetTextWithoutLocalization("-");
            return;
        }
        auto& view = root.AddComponent<DailyRewardCardViewPresenter>();
        view.cardImage = &image;
        view.cardTitleImage = &title;
        view.cardAmountText = &amountText;
        view.cardRewardText = &rewardText;
    };
}

Platform::Scene::Template CardTemplate() {
    return [](Node& root) {
        root.Transform().SetSizeDelta({150, 210});
        Node& glow = root.CreateChild("Glow");
        glow.Transform().Stretch();
        glow.Transform().SetOffsetMin({-10, -10});
        glow.Transform().SetOffsetMax({10, 10});
        Fill(glow, Look::Title, Platform::UI::ShapeKind::RoundedRectangle, 18);
        glow.SetActive(false);
        Node& face = root.CreateChild("Face");
        face.Transform().Stretch();
        auto& image = face.AddComponent<Image>();
        image.SetPreserveAspect(false);
        auto& title = TitleBand(face);
        title.GetNode().SetActive(false);
        Node& dim = root.CreateChild("Dim");
        dim.Transform().Stretch();
        auto& dimImage =
            Fill(dim, Color(0, 0, 0, 0), Platform::UI::ShapeKind::RoundedRectangle, 12);
        auto& button = root.AddComponent<Platform::UI::Button>();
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
    static const auto sprite = [] {
        constexpr int kSize = 96, kEdge = 40;
        Platform::Render::Bitmap bitmap(kSize, kSize);
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
                // The distance out of the inner box, in pixels of the edge.
                const float dx = std::max(0.0f, std::abs(x + 0.5f - kSize / 2.0f) - (kSize / 2.0f - kEdge));
                const float dy = std::max(0.0f, std::abs(y + 0.5f - kSize / 2.0f) - (kSize / 2.0f - kEdge));
                const float t = std::clamp(1 - std::hypot(dx, dy) / kEdge, 0.0f, 1.0f);
                bitmap.SetPixel(x, y, Color(1, 1, 1, t * t * (3 - 2 * t)));
            }
        return Platform::Render::Sprite::Create(
            "daily-reward-shadow", std::move(bitmap),
            Platform::Render::SpriteBorder{kEdge, kEdge, kEdge, kEdge});
    }();
    return sprite;
}

Image& Shadow(Node& parent, const char* name, Vector2 size, Color color) {
    Node& node = parent.CreateChild(name);
    Place(node, {0.5f, 0.5f}, {0, -14}, size);
    auto& image = node.AddComponent<Image>();
    image.SetSprite(SoftShadow());
    image.SetType(Platform::UI::ImageType::Sliced);
    image.SetColor(color);
    image.SetRaycastTarget(false);
    node.SetActive(false);
    return image;
}

Node& RoundButton(Node& parent, const char* name, Vector2 anchor, Vector2 at, Vector2 size,
                  Color color) {
    Node& node = parent.CreateChild(name);
    Place(node, anchor, at, size);
    auto& back = node.AddComponent<Image>();
    back.SetShape(Platform::UI::ShapeKind::RoundedRectangle, size.y / 2);
    back.SetColor(color);
    node.AddComponent<Platform::UI::Button>().SetTargetGraphic(&back);
    node.AddComponent<Platform::UI::CanvasGroup>();
    return node;
}

} // namespace

Platform::Scene::Template DailyRewardDialog::MakeTemplate() {
    return [](Node& root) {
        root.Transform().Stretch();
        Node& safeArea = root.CreateChild("SafeArea");
        safeArea.Transform().SetSizeDelta({980, 1640});
        Node& rim = safeArea.CreateChild("Rim");
        rim.Transform().Stretch();
        rim.Transform().SetOffsetMin({-4, -4});
        rim.Transform().SetOffsetMax({4, 4});
        Fill(rim, Look::CardEdge, Platform::UI::ShapeKind::RoundedRectangle, 44);
        Node& card = safeArea.CreateChild("Background");
        card.Transform().Stretch();
        Fill(card, Look::Card, Platform::UI::ShapeKind::RoundedRectangle, 40)
            .SetRaycastTarget(true);

        Node& title = safeArea.CreateChild("Title");
        Place(title, {0.5f, 1}, {0, -70}, {700, 90});
        Label(title, 56, Look::Title).SetDynamicText("DailyRewardTitle", "Daily reward");

        auto& dialog = root.AddComponent<DailyRewardDialog>();
        Node& header = safeArea.CreateChild("Prizes");
        Place(header, {0.5f, 1}, {0, -250}, {920, 230});
        auto& row = header.AddComponent<Platform::UI::HorizontalLayoutGroup>();
        row.SetSpacing(14);
        row.SetChildAlignment(Platform::UI::TextAnchor::MiddleCenter);
        row.SetChildControl(false, false);
        row.SetChildForceExpand(false, false);
        dialog.cardsContainer = header;

        // How the game is played, between the prizes and the board.
        Node& guide = safeArea.CreateChild("Guide");
        Place(guide, {0.5f, 1}, {0, -455}, {860, 140});
        auto& guideText = Label(guide, 42, Look::Body);
        guideText.Widget().SetWordWrap(true);
        guideText.Widget().SetStyle(Platform::UI::FontStyle::Regular);
        guideText.SetDynamicText("DailyRewardGuide",
                                 "Turn the cards: the first character to show three times wins "
                                 "its prize.");

        // Where the shadows wait, the board's rectangle below the board.
        Node& shadows = safeArea.CreateChild("Shadows");
        Place(shadows, {0.5f, 0.5f}, {0, -200}, {660, 900});
        dialog.shadowViewParent = shadows;
        const Color shadowColor(0, 0, 0, 0.5f);
        dialog.cardShadowImage = &Shadow(shadows, "CardShadow", {330, 420}, shadowColor);
        dialog.baseShadowImage = &Shadow(shadows, "BaseShadow", {740, 980}, shadowColor);

        Node& board = safeArea.CreateChild("Board");
        Place(board, {0.5f, 0.5f}, {0, -200}, {660, 900});
        auto& grid = board.AddComponent<Platform::UI::GridLayoutGroup>();
        grid.SetCellSize({150, 210});
        grid.SetSpacing({20, 20});
        grid.SetConstraint(Platform::UI::GridLayoutGroup::Constraint::FixedColumnCount, 4);
        grid.SetChildAlignment(Platform::UI::TextAnchor::MiddleCenter);
        dialog.mainCardsContainer = board;
        dialog.boardGrid = &grid;
        Node& collect = safeArea.CreateChild("CollectPoint");
        Place(collect, {0.5f, 0.5f}, {0, -200}, {10, 10});
        dialog.collectPoint = collect;

        Node& win = safeArea.CreateChild("WinBackground");
        win.Transform().Stretch();
        auto& winImage =
            Fill(win, Color(0.03f, 0.04f, 0.08f, 0), Platform::UI::ShapeKind::RoundedRectangle, 40);
        win.SetActive(false);
        dialog.winBg = &winImage;
        Node& won = safeArea.CreateChild("WonCards");
        won.Transform().Stretch();
        dialog.winedCardsContainer = won;
        Node& winPoint = safeArea.CreateChild("WinCollectPoint");
        Place(winPoint, {0.5f, 0.5f}, {0, 120}, {10, 10});
        dialog.winCollectPoint = winPoint;
        Node& prize = safeArea.CreateChild("WinPrize");
        Place(prize, {0.5f, 0.5f}, {0, -380}, {700, 120});
        dialog.winPrizeText = &Label(prize, 96, Look::Title);
        prize.SetActive(false);

        Node& claim =
            RoundButton(safeArea, "Claim", {0.5f, 0}, {0, 140}, {420, 130}, Color::Hex(0x2E8B57));
        Node& claimText = claim.CreateChild("Text");
        claimText.Transform().Stretch();
        Label(claimText, 50, Color::White()).SetDynamicText("DailyRewardClaim", "Claim");
        claim.SetActive(false);
        dialog.claimButton = claim.GetComponent<Platform::UI::Button>();
        dialog.claimButtonGroup = claim.GetComponent<Platform::UI::CanvasGroup>();

        Node& close = RoundButton(safeArea, "Close", {1, 1}, {-70, -70}, {120, 120}, Look::Field);
        Node& icon = close.CreateChild("Icon");
        icon.Transform().SetSizeDelta({56, 56});
        auto& picture = icon.AddComponent<Image>();
        picture.SetSprite(Platform::Render::Art::Icon("close"));
        picture.SetRaycastTarget(false);
        dialog.closeButton = close.GetComponent<Platform::UI::Button>();
        dialog.closeButtonGroup = close.GetComponent<Platform::UI::CanvasGroup>();

        dialog.headerTemplate = HeaderTemplate(false);
        dialog.anarchistHeaderTemplate = HeaderTemplate(true);
        dialog.cardTemplate = CardTemplate();
    };
}

} // namespace Dialogs::Concretes::DailyReward
