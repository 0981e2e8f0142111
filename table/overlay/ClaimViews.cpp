/*
 * Builds the claim cards as node trees in code and plays their life as tween sequences. A
 * template's build lambda adds the view to the root, lays out the card and stores references to
 * the parts in the view's fields; the creation step then measures and closes the card from those
 * references, and the animation methods work on them later. The methods that animate return a
 * sequence or tween for the caller to place in a larger one, so changes that must wait for
 * playback sit in callbacks. Those callbacks hold node and component references, not raw pointers,
 * because a claim may be destroyed before they run.
 */
#include "table/overlay/ClaimViews.hpp"

#include "foundation/uikit/ViewKit.hpp"
#include "table/cards/TableText.hpp"

#include "foundation/localization/NumbersLocalizationUtils.hpp"
#include "foundation/localization/RtlTmpLocalizer.hpp"
#include "platform/tween/Shortcuts.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/CanvasGroup.hpp"
#include "rules/Errors.hpp"
#include "rules/tavrosk/Extentions.hpp"
#include "table/cards/CardArt.hpp"
#include "table/overlay/OverlayArt.hpp"
#include "table/overlay/OverlayLayout.hpp"
#include "table/overlay/OverlayTweens.hpp"

namespace Scenes::Environment {

using OverlayLayout::BoldCaption;
using OverlayLayout::Centred;
namespace Look = Foundation::UiKit::Look;

using namespace Platform;
using Platform::Render::Color;
using namespace Platform::Tween;

// BaseClaimView -------------------------------------------------------------------------------

void BaseClaimView::OnCreated() {
    // The open height has to be read before the closed size overwrites it, or the card would open
    // to its closed height. With the default action card, 240 is remembered and the content then
    // shrinks from 228 x 240 to 228 x 26.
    if (auto* content = _claimContent.Get()) {
        _initialHeight = content->Transform().SizeDelta().y;
        if (auto* closed = _closedClaimContainer.Get())
            content->Transform().SetSizeDelta(closed->Transform().SizeDelta());
    }
    // The place at creation becomes the one AnimateShowing flies to, until SaveNewInitialPosition
    // is called again.
    SaveNewInitialPosition(GetNode().Transform().Position());
}

void BaseClaimView::SaveNewInitialPosition(Vector2 position) {
    // With the middle at (960, 540), a position of (1100, 700) is kept as (140, 160). If the
    // middle later lies at (640, 360), InitialPosition gives (780, 520).
    _initialFromMiddle = position - OverlayLayout::ScreenMiddle(GetNode());
}

Vector2 BaseClaimView::InitialPosition() const {
    return OverlayLayout::ScreenMiddle(GetNode()) + _initialFromMiddle;
}

SequencePtr BaseClaimView::AnimateShowing(float duration) {
    auto sequence = Sequence::Create();
    // The target is worked out when the sequence is built, so a window resized between building
    // and playing is not followed.
    sequence->Append(Tween::DOMove(GetNode(), InitialPosition(), duration * 0.5f));
    if (auto* content = _claimContent.Get()) {
        const float width = content->Transform().SizeDelta().x;
        // Appended, so the card opens after it lands: a duration of 0.6 gives 0.3 of flight and
        // 0.3 of opening. The width stays as it is, and out-back carries the height a little past
        // _initialHeight before it settles. Without content the sequence is the flight alone.
        sequence->Append(Tween::DOSizeDelta(*content, {width, _initialHeight}, duration * 0.5f)
                             ->SetEase(Ease::OutBack)
                             .Self());
    }
    return sequence;
}

// Neither this nor SetPosition touches the remembered place, so a later AnimateShowing still
// returns to it.
TweenPtr BaseClaimView::AnimateMoving(Vector2 targetPosition, float duration) {
    return Tween::DOMove(GetNode(), targetPosition, duration);
}

void BaseClaimView::SetPosition(Vector2 targetPosition) {
    GetNode().Transform().SetPosition(targetPosition);
}

void BaseClaimView::SetActive(bool active) { GetNode().SetActive(active); }

TweenPtr BaseClaimView::FadeIn(float duration, std::function<void()> onComplete) {
    auto tween = Tween::DOFade(*_canvasGroup, 1, duration);
    tween->SetEase(Ease::InQuint);
    // An empty std::function throws when called, so it is attached only when it holds something.
    if (onComplete) tween->OnComplete(std::move(onComplete));
    return tween;
}

TweenPtr BaseClaimView::FadeOut(float duration, std::function<void()> onComplete) {
    auto tween = Tween::DOFade(*_canvasGroup, 0, duration);
    tween->SetEase(Ease::OutQuint);
    if (onComplete) tween->OnComplete(std::move(onComplete));
    return tween;
}

// ActionClaimView -----------------------------------------------------------------------------

void ActionClaimView::OnCreated() {
    BaseClaimView::OnCreated();
    // The template leaves both marks in the tree next to the card, so they are put away here until
    // an animation brings them out.
    TryHidingBlock();
    TryHidingTick();
}

void ActionClaimView::Start() {
    // Each text is read and written back in place. A claim printed without a number has an empty
    // list and nothing to convert.
    for (auto& ref : modifyTexts)
        if (auto* text = ref.Get())
            text->SetText(
                Foundation::Localization::NumbersLocalizationUtils::ModifyNumbersBasedOnLanguage(
                    text->GetText()));
}

SequencePtr ActionClaimView::Slam(UI::Image& mark, float duration) {
    auto sequence = Sequence::Create();
    // The mark's present scale and alpha are the end values, and From supplies the start. They are
    // read while building, so the mark should be at rest then: one caught halfway through another
    // slam would settle at its halfway size.
    auto scale = Tween::DOScale(mark.GetNode(), mark.Transform().LocalScale(), duration);
    scale->From(Vector2{5, 5}).SetEase(Ease::InQuad);
    auto alpha = Tween::DOFade(mark, mark.Alpha(), duration);
    alpha->From(0.0f).SetEase(Ease::InQuad);
    sequence->Append(scale);
    // Joined, so the mark fades in while it shrinks and the whole slam lasts one duration, not
    // two.
    sequence->Join(alpha);
    return sequence;
}

SequencePtr ActionClaimView::AnimateShowingBlock(const std::string& playerName, float duration) {
    auto& mark = *_blockIndicator;
    NodeRef markRef(mark.GetNode());
    ComponentRef<UI::Text> nameRef = _blockerNameText;
    auto sequence = Sequence::Create();
    auto amounts = modifyTexts;
    // This runs when the sequence reaches it, not when it is built, so the amount stays on view
    // until the block is really played. The name and the list of amounts are copied in, which
    // leaves the callback independent of the view.
    sequence->AppendCallback([markRef, nameRef, playerName, amounts] {
        if (auto* m = markRef.Get()) m->SetActive(true);
        if (auto* name = nameRef.Get()) name->SetText(playerName);
        // The blocker's name stands in the amount's row: a blocked action earns nothing.
        for (const auto& ref : amounts)
            if (auto* amount = ref.Get()) amount->GetNode().SetActive(false);
    });
    // Appended after the callback, since the mark must be active before its slam can be seen.
    sequence->Append(Slam(mark, duration));
    return sequence;
}

void ActionClaimView::TryHidingBlock() {
    if (auto* mark = _blockIndicator.Get())
        if (mark->GetNode().ActiveSelf()) mark->GetNode().SetActive(false);
    // Amounts come back even if the mark was already hidden. The blocker's name needs no step of
    // its own: in the template it is a child of the mark and disappears with it.
    for (auto& ref : modifyTexts)
        if (auto* amount = ref.Get()) amount->GetNode().SetActive(true);
}

SequencePtr ActionClaimView::AnimateShowingTick(float duration) {
    auto& tick = *_tickImage;
    NodeRef tickRef(tick.GetNode());
    auto sequence = Sequence::Create();
    sequence->AppendCallback([tickRef] {
        if (auto* t = tickRef.Get()) t->SetActive(true);
    });
    sequence->Append(Slam(tick, duration));
    return sequence;
}

void ActionClaimView::TryHidingTick() {
    if (auto* tick = _tickImage.Get())
        if (tick->GetNode().ActiveSelf()) tick->GetNode().SetActive(false);
}

SequencePtr ActionClaimView::AnimateDissolving(float duration) {
    // A fresh set of values for each dissolve. The lambdas share its ownership, so it outlives the
    // view if the sequence does.
    _material = std::make_shared<DissolveMaterial>();
    std::vector<ComponentRef<UI::Image>> images;
    // Inactive images are gathered too. The mask's node is left out because its image is the shape
    // that clips the card, and that shape has to stay whole while the contents dissolve.
    for (auto* image : GetNode().GetComponentsInChildren<UI::Image>(true))
        if (&image->GetNode() != _mask.Get()) images.emplace_back(*image);
    auto material = _material;
    // The amount goes both to the material, where the tween reads its present value, and to the
    // images still alive. Images get no less than 0, though the material keeps a negative amount
    // as given.
    auto apply = [material, images](float amount) {
        material->dissolveAmount = amount;
        for (auto& ref : images)
            if (auto* image = ref.Get())
                image->SetFloat(DissolveMaterial::DissolveAmount, amount < 0 ? 0 : amount);
    };
    auto sequence = Sequence::Create();
    sequence->AppendCallback([apply] { apply(0); });
    sequence->Append(OverlayTweens::Float(
        GetNode(), [material] { return material->dissolveAmount; }, apply, 1, duration));
    // The name is a text, so the image list above misses it and it needs its own fade, joined to
    // run alongside the dissolve.
    if (auto* name = _actionNameGraphic.Get()) sequence->Join(Tween::DOFade(*name, 0, duration));
    NodeRef self(GetNode());
    // The -1 is written straight to the material and not through apply, so the images keep their
    // final amount of 1.
    sequence->AppendCallback([self, material] {
        if (auto* node = self.Get()) node->SetActive(false);
        material->dissolveAmount = -1;
    });
    return sequence;
}

ActionClaimView& ActionClaimView::Factory::Create(MainActionType actionType, Node& parent) {
    // The first match in list order wins, so a second template for the same type would go unused.
    // The made view belongs to its node in the scene; the caller gets a reference and owns
    // nothing.
    for (const auto& claim : _claims) {
        if (claim.actionType != actionType) continue;
        Node& node = Scene::InstantiateInjected(
            claim.build, parent,
            std::string(GameLogic::GameActions::ToString(actionType)) + "Claim", _container);
        if (auto* view = node.GetComponent<ActionClaimView>()) return *view;
        throw GameLogic::InvalidOperation("The claim template has no claim view.");
    }
    throw GameLogic::InvalidOperation("Sequence contains no matching element");
}

// ChallengingClaimView ------------------------------------------------------------------------

void ChallengingClaimView::Inject(DI::Context& container) {
    // Having no maker bound is a normal case: CreateBadge tests for it and draws the plain badge.
    Init(container.TryResolve<CardBadgeMaker>());
}

void ChallengingClaimView::CreateBadge(CardType cardType) {
    // Every child of the chosen node is destroyed below, so the badge container must hold nothing
    // but badges. The loop counts on Destroy taking the child out of the count at once.
    Node* container = _cardBadgeContainer.Get();
    if (!container) container = &GetNode();
    // A second challenge in the turn claims another card: its badge replaces the first.
    while (container->ChildCount() > 0)
        container->Child(container->ChildCount() - 1).Destroy();
    // Two things can be missing, the maker itself and the function inside it, and both lead to the
    // plain badge.
    if (_factory && _factory->create)
        _factory->create(cardType, *container);
    else
        MakePlainCardBadge(cardType, *container);
}

void MakePlainCardBadge(CardType cardType, Node& parent) {
    Node& badge = parent.CreateChild("CardBadge");
    // Fits the default challenge card, whose badge area is 170 - 30 = 140 on a side.
    badge.Transform().SetSizeDelta({120, 120});
    auto& image = badge.AddComponent<UI::Image>();
    image.SetSprite(CardArt::Picture(ThirdParty::Tavrosk::Extentions::ToCharacterType(cardType)));
    image.SetPreserveAspect(true);
    image.SetRaycastTarget(false);
}

// Templates -----------------------------------------------------------------------------------

namespace {

// The claim's card: a clipping content with the panel inside (the clip's own graphic is the
// mask, not drawn).
Node& ClaimCard(Node& root, Vector2 size, Color top) {
    root.Transform().SetSizeDelta(size);
    Node& content = Centred(root, "Content", {0, 0}, size);
    // The mask takes its shape from this image, so the rounded rectangle must stay even though it
    // is not drawn. As the content grows from closed to open, it uncovers the card.
    auto& mask = content.AddComponent<UI::Image>();
    mask.SetShape(UI::ShapeKind::RoundedRectangle, 18);
    mask.SetRaycastTarget(false);
    content.AddComponent<UI::Mask>().SetShowMaskGraphic(false);
    Node& panel = content.CreateChild("Panel");
    panel.Transform().Stretch();
    auto& frame = Look::Panel(panel, Color::Hex(0xF5E6C8), 18);
    frame.SetRaycastTarget(false);
    Node& inner = panel.CreateChild("Inner");
    inner.Transform().Stretch();
    // On a stretched node a negative size is a margin: 6 is left on each side, which shows the
    // panel behind as a frame. A 228 x 240 card gets a 216 x 228 fill.
    inner.Transform().SetSizeDelta({-12, -12});
    auto& fill = Look::Panel(inner, top, 14);
    fill.SetRaycastTarget(false);
    // Used for its size alone, as the closed state. Both templates look it up under the root by
    // this name, so the name and the parent must stay.
    Node& closed = Centred(root, "ClosedClaimContainer", {0, 0}, {size.x, 26});
    (void)closed;
    return content;
}

// What each action claims, and the number printed on it.
struct ClaimLook {
    MainActionType type;
    // An empty string means the claim prints no amount.
    const char* number;
    Color colour;
};

} // namespace

std::vector<ActionClaimTemplate> MakeActionClaimTemplates(Vector2 size) {
    const ClaimLook looks[] = {
        {MainActionType::Income, "+1", Color::Hex(0x1E5631)},
        {MainActionType::ForeignAid, "+2", Color::Hex(0x1E5631)},
        {MainActionType::Zelk, "-7", Color::Hex(0x641E16)},
        {MainActionType::Tax, "+3", Color::Hex(0x4A235A)},
        {MainActionType::Assassinate, "-3", Color::Hex(0x1C2833)},
        {MainActionType::Exchange, "", Color::Hex(0x0E4D28)},
        {MainActionType::Steal, "2", Color::Hex(0x153E5C)},
        {MainActionType::Anarchize, "-5", Color::Hex(0x6E2C00)},
    };
    std::vector<ActionClaimTemplate> claims;
    for (const auto& look : looks) {
        // The lambda runs long after this function returns, so it copies its row and the size. The
        // number pointer stays good because it points at a string literal.
        claims.push_back(
            {look.type, [look, size](Node& root) {
                 auto& group = root.AddComponent<UI::CanvasGroup>();
                 // The claim lets pointer input through to whatever lies under it.
                 group.SetBlocksRaycasts(false);
                 auto& claim = root.AddComponent<ActionClaimView>();
                 claim._canvasGroup = ComponentRef<UI::CanvasGroup>(group);
                 claim._actionType = look.type;
                 Node& content = ClaimCard(root, size, look.colour);
                 // Positions are measured from the card's middle, upwards positive. At the default
                 // height of 240 the emblem is 120 tall, centred at 48, so it spans -12 to 108;
                 // the name is centred at -36 and the amount at -86.4.
                 const Vector2 emblemAt{0, size.y * 0.2f};
                 const float emblemSize = size.y * 0.5f;
                 Node& emblem = Centred(content, "Emblem", emblemAt, {emblemSize, emblemSize});
                 auto& emblemImage = emblem.AddComponent<UI::Image>();
                 emblemImage.SetSprite(OverlayArt::ActionEmblem(look.type));
                 emblemImage.SetPreserveAspect(true);
                 emblemImage.SetRaycastTarget(false);
                 Node& name =
                     Centred(content, "ActionName", {0, -size.y * 0.15f},
                             {size.x - 12, TableText::LineHeight(TableText::kReadable + 2)});
                 // The card is wide enough for the longest one-word name at the readable size;
                 // a longer one shrinks, no further than still reads.
                 BoldCaption(name, TableText::kReadable + 2, Color::Hex(0xFDFEFE))
                     .SetAutoSize(true, TableText::kReadable - 1);
                 auto& localizer = name.AddComponent<Foundation::Localization::RtlTmpLocalizer>(
                     Foundation::Localization::LocalizeTextMode::Constant,
                     GameLogic::GameActions::ToString(look.type));
                 (void)localizer;
                 if (*look.number) {
                     // The amount is read from across the table: at the readable size.
                     Node& number = Centred(content, "Number", {0, -size.y * 0.36f},
                                            {size.x - 24, TableText::LineHeight(TableText::kReadable)});
                     auto& text =
                         BoldCaption(number, TableText::kReadable + 2, Color::Hex(0xF7DC6F));
                     TableText::FollowLanguage(text);
                     text.SetText(look.number);
                     // This list serves two uses: Start converts its digits, and the block
                     // animation hides it to make room for the blocker's name.
                     claim.modifyTexts.emplace_back(text);
                 }
                 // The result's tick sits inside the card's top corner: past the card's edge
                 // it would lie on whatever stands beside the claim (a seat, the chain's edge).
                 const float tickSize = size.x * 0.36f, inset = 10;
                 // At the default size the tick is 82.08 wide and centred at x 62.96, so its right
                 // edge is at 104, 10 inside the card's edge at 114. It hangs from the root,
                 // outside the clipping content.
                 Node& tick =
                     Centred(root, "Tick",
                             {size.x / 2 - tickSize / 2 - inset, size.y / 2 - tickSize / 2 - inset},
                             {tickSize, tickSize});
                 auto& tickImage = Look::Picture(tick, OverlayArt::Tick());
                 // The block mark strikes the emblem and leaves the action's name readable;
                 // the blocker's name takes the amount's row, inside the card (below it, it
                 // would lie across the card's edge and the tokens under the claim).
                 Node& block = Centred(root, "Block", emblemAt, {emblemSize, emblemSize});
                 auto& blockImage = Look::Picture(block, OverlayArt::BlockMark());
                 // A child of the mark is placed from the mark's middle, so the emblem's offset is
                 // taken off again: -86.4 - 48 = -134.4 from the mark is -86.4 from the card, the
                 // amount's row.
                 Node& blocker =
                     Centred(block, "BlockerName", {0, -size.y * 0.36f - emblemAt.y},
                             {size.x - 12, TableText::LineHeight(TableText::kReadable)});
                 auto& blockerText =
                     BoldCaption(blocker, TableText::kReadable + 2, Color::Hex(0xFADBD8));
                 blockerText.SetAutoSize(true, 28);
                 TableText::FollowLanguage(blockerText);
                 // The blocker's name is a user's text.
                 blockerText.SetRichText(false);
                 claim._claimContent = NodeRef(content);
                 claim._closedClaimContainer = NodeRef(*root.Find("ClosedClaimContainer"));
                 claim._blockIndicator = ComponentRef<UI::Image>(blockImage);
                 claim._blockerNameText = ComponentRef<UI::Text>(blockerText);
                 claim._tickImage = ComponentRef<UI::Image>(tickImage);
                 claim._actionNameGraphic = ComponentRef<UI::Graphic>(
                     static_cast<UI::Graphic&>(*name.GetComponent<UI::Text>()));
                 // The content node carries the mask image, so the same node serves as the part
                 // that opens and the part the dissolve skips.
                 claim._mask = NodeRef(content);
             }});
    }
    return claims;
}

Scene::Template MakeChallengingClaimTemplate(Vector2 size) {
    return [size](Node& root) {
        auto& group = root.AddComponent<UI::CanvasGroup>();
        group.SetBlocksRaycasts(false);
        auto& claim = root.AddComponent<ChallengingClaimView>();
        claim._canvasGroup = ComponentRef<UI::CanvasGroup>(group);
        Node& content = ClaimCard(root, size, Color::Hex(0x7B241C));
        Node& mark = Centred(content, "Question", {0, -size.y * 0.36f},
                             {size.x - 20, TableText::LineHeight(TableText::kReadable)});
        BoldCaption(mark, TableText::kReadable + 2, Color::Hex(0xF7DC6F)).SetText("?!");
        // The width is used for both sides to keep the area square: 140 x 140 centred at 17.6 on
        // the default card, clear of the top edge at 110.
        Node& badges = Centred(content, "Badges", {0, size.y * 0.08f}, {size.x - 30, size.x - 30});
        claim._claimContent = NodeRef(content);
        claim._closedClaimContainer = NodeRef(*root.Find("ClosedClaimContainer"));
        claim._cardBadgeContainer = NodeRef(badges);
    };
}

} // namespace Scenes::Environment
