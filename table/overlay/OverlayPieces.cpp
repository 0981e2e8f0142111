/*
 * Builds the timelines and node trees of the overlay's moving pieces. Template functions return
 * lambdas that create the nodes and fill in the component references; the components then use
 * those references to build sequences. Building is not free of effects: many methods activate
 * their node or set alpha, colour or position at once, while the tweens wait for the sequence to
 * play. Callbacks that run later hold node or component references and check them, so a piece
 * destroyed in the meantime is skipped. Places recorded in Awake are world X values and serve as
 * the rest positions to return to.
 */
#include "table/overlay/OverlayPieces.hpp"

#include "foundation/uikit/UiExtension.hpp"
#include "foundation/uikit/ViewKit.hpp"
#include "platform/tween/Shortcuts.hpp"
#include "platform/ui/CanvasGroup.hpp"
#include "table/cards/Shown.hpp"
#include "table/overlay/OverlayArt.hpp"
#include "table/overlay/OverlayLayout.hpp"
#include "table/overlay/OverlayTweens.hpp"

namespace Scenes::Environment {

using OverlayLayout::Centred;
namespace Look = Foundation::UiKit::Look;

using namespace Platform;
using Foundation::UiKit::UiExtension;
using Platform::Render::Vector2;
using Platform::Scene::Node;
using namespace Platform::Tween;

// ArrowPanel ----------------------------------------------------------------------------------

void ArrowPanel::Awake() {
    // The rest positions are taken once, in world units, so a parent that moves later doesn't
    // update them. An empty reference leaves its value at 0.
    if (auto* tail = _arrowTail.Get()) _arrowTailInitialXPosition = tail->Transform().Position().x;
    if (auto* head = _arrowHead.Get()) _arrowHeadInitialXPosition = head->Transform().Position().x;
}

void ArrowPanel::SetAlphas(float alpha) {
    UiExtension::SetImageOpacity(*_arrowTail, alpha);
    UiExtension::SetImageOpacity(*_arrowHead, alpha);
}

// Takes effect at the call, not when a timeline plays. Both image references must be set, since
// SetAlphas dereferences them unchecked.
void ArrowPanel::ActivateWith(float alpha) {
    GetNode().SetActive(true);
    SetAlphas(alpha);
}

// Immediate, unlike the AnimateHiding methods, which fade the images but leave the node active.
void ArrowPanel::Hide() {
    SetAlphas(0);
    GetNode().SetActive(false);
}

SequencePtr ArrowPanel::AnimateShowing() {
    ActivateWith(0);
    auto sequence = Sequence::Create();
    sequence->Append(Tween::DOFade(*_arrowTail, 1, 0.125f));
    sequence->Join(Tween::DOFade(*_arrowHead, 1, 0.125f));
    return sequence;
}

SequencePtr ArrowPanel::AnimateShowingAfterCreatingTargetableAction() {
    ActivateWith(0);
    SetColor(_aggressiveColor);
    auto sequence = Sequence::Create();
    sequence->Append(Tween::DOFade(*_arrowTail, 1, 0.125f));
    // Inserted at an absolute time, so the head starts while the tail is still fading: 0.1 + 0.125
    // gives the 0.225 s total.
    sequence->Insert(0.1, Tween::DOFade(*_arrowHead, 1, 0.125f));
    return sequence;
}

SequencePtr
ArrowPanel::AnimateShowingAfterCreatingUntargetableAction(float arrowHeadFinalXPosition) {
    // Both parts go to alpha 0 and only the head is faded back in, so the tail stays invisible.
    ActivateWith(0);
    SetColor(_positiveColor);
    auto& head = _arrowHead->GetNode().Transform();
    // The head jumps at the call, keeping its Y. The recorded rest X is untouched, so
    // AnimateShowingAfterChallengeTargetableAction can still bring the head back to it.
    head.SetPosition({arrowHeadFinalXPosition, head.Position().y});
    auto sequence = Sequence::Create();
    sequence->Append(Tween::DOFade(*_arrowHead, 1, 0.125f));
    return sequence;
}

SequencePtr ArrowPanel::AnimateShowingAfterChallengeTargetableAction() {
    // Fully visible at once: this is a movement from wherever the parts now stand, not a fade.
    ActivateWith(1);
    auto sequence = Sequence::Create();
    sequence->Append(AnimateMovingAndScalingHead(_arrowHeadInitialXPosition, 1, 0.45f));
    sequence->Join(AnimateMovingTail(_arrowTailInitialXPosition, 0.45f));
    return sequence;
}

SequencePtr
ArrowPanel::AnimateShowingAfterChallengeUntargetableAction(float arrowHeadFinalXPosition) {
    // Only the head's alpha is raised, rather than calling ActivateWith(1), so a tail hidden by an
    // untargetable action stays hidden.
    UiExtension::SetImageOpacity(*_arrowHead, 1);
    GetNode().SetActive(true);
    auto sequence = Sequence::Create();
    sequence->Append(AnimateMovingAndScalingHead(arrowHeadFinalXPosition, 1, 0.45f));
    return sequence;
}

SequencePtr ArrowPanel::AnimateMovingAndScalingHead(float xPosition, float scale, float duration) {
    auto& head = _arrowHead->GetNode();
    auto sequence = Sequence::Create();
    sequence->Append(OverlayTweens::MoveX(head, xPosition, duration));
    sequence->Join(Tween::DOScale(head, scale, duration));
    return sequence;
}

TweenPtr ArrowPanel::AnimateMovingTail(float targetPositionX, float duration) {
    return OverlayTweens::MoveX(_arrowTail->GetNode(), targetPositionX, duration);
}

SequencePtr ArrowPanel::AnimateLocalMovingHeadReleatively(float xPosition, float duration) {
    auto move = OverlayTweens::LocalMoveX(_arrowHead->GetNode(), xPosition, duration);
    // Makes xPosition an offset from the head's local X at the start: from 40, a value of 10 ends
    // at 50.
    move->SetRelative();
    auto sequence = Sequence::Create();
    sequence->Append(move);
    return sequence;
}

TweenPtr ArrowPanel::AnimateHidingArrowHead() { return Tween::DOFade(*_arrowHead, 0, 0.125f); }

TweenPtr ArrowPanel::AnimateHidingArrowTail() { return Tween::DOFade(*_arrowTail, 0, 0.125f); }

SequencePtr ArrowPanel::AnimateHidingArrows() {
    auto sequence = Sequence::Create();
    sequence->Append(AnimateHidingArrowHead());
    sequence->Join(AnimateHidingArrowTail());
    return sequence;
}

void ArrowPanel::SetColor(const Color& color) {
    UiExtension::SetColorOnly(*_arrowHead, color);
    UiExtension::SetColorOnly(*_arrowTail, color);
}

// Both functions are called here, before anything plays, so what they do at once happens at once.
// An arrow built with AnimateShowing is already at alpha 0 while the claim opens. Neither function
// may be empty, because calling an empty std::function throws.
SequencePtr ShowClaimAndArrow(SequencePtr& slot, const std::function<SequencePtr()>& claim,
                              const std::function<SequencePtr()>& arrow, ArrowTiming timing) {
    // The old timeline is stopped before the new one is built, so the two don't drive the same
    // nodes together. An empty slot is fine.
    if (slot) slot->Kill();
    slot = Sequence::Create();
    slot->Append(claim());
    if (timing == ArrowTiming::AfterClaim) {
        // Appending puts the gap after the whole claim: a 0.3 s claim starts the arrow at 0.5 s.
        slot->AppendInterval(0.2);
        slot->Append(arrow());
    } else {
        // Join lines the arrow up with the start of the claim, the last thing appended.
        slot->Join(arrow());
    }
    return slot;
}

// TokenArrowPack ------------------------------------------------------------------------------

void TokenArrowPack::SetPlayerTokenData(const std::string& username,
                                        std::shared_ptr<Render::Sprite> avatar) {
    _playerTokenView->SetUsernameText(username);
    _playerTokenView->SetAvatar(std::move(avatar));
}

// Works in anchored X, measured from the parent's left edge under this pack's template;
// MoveToWorldXPos takes world X, so the two values can't be swapped.
TweenPtr TokenArrowPack::MoveAnchoredPosToXPos(float xPosition, float duration) {
    return Tween::DOAnchorPosX(GetNode(), xPosition, duration);
}

void TokenArrowPack::SetAnchoredXPosition(float xPosition) {
    auto& t = GetNode().Transform();
    t.SetAnchoredPosition({xPosition, t.AnchoredPosition().y});
}

TweenPtr TokenArrowPack::MoveToWorldXPos(float xPosition, float duration) {
    return OverlayTweens::MoveX(GetNode(), xPosition, duration);
}

Node& TokenArrowPack::GetPlayerTokenTransform() { return _playerTokenView->GetNode(); }

void TokenArrowPack::SetTokenAsTarget(bool active) {
    _playerTokenView->SetActiveTargetIndicator(active);
}

// TurnAnnouncer -------------------------------------------------------------------------------

SequencePtr TurnAnnouncer::ShowTurnAnnouncement(Node& playerTokenViewRect, bool isBlue,
                                                const std::string& key,
                                                const std::vector<LocalizeArg>& args) {
    GetNode().SetActive(true);
    // Must be stored before OpenAnnouncement is called, which reads it while building the token's
    // pop.
    playerTransform = NodeRef(playerTokenViewRect);
    ComponentRef<TurnAnnouncer> self(*this);
    auto sequence = Sequence::Create();
    // The text waits for playback, so building an announcement doesn't change the words on screen.
    // Key and arguments are copied because the caller's references may be gone by then.
    sequence->AppendCallback([self, isBlue, key, args] {
        if (auto* banner = self.Get()) banner->SetText(isBlue, key, args);
    });
    sequence->Append(OpenAnnouncement());
    return sequence;
}

// Exactly one colour is meant to show: the two bands get opposite flags from the one bool.
void TurnAnnouncer::SetText(bool isBlue, const std::string& key,
                            const std::vector<LocalizeArg>& args) {
    if (auto* text = narratorText.Get()) text->SetDynamicText(key, args);
    SetShown(blue, isBlue);
    SetShown(orange, !isBlue);
}

SequencePtr TurnAnnouncer::OpenAnnouncement() {
    GetNode().SetActive(true);
    auto sequence = Sequence::Create();
    Node* container = containerTransform.Get();
    auto* textComponent = narratorText.Get();
    // The banner's layout check: without it only the caller's own interval plays.
    if (!container || !container->Parent() || !textComponent) return sequence;
    Node* text = &textComponent->GetNode();
    // The container is stretched over its parent, so its size delta is the difference from the
    // parent's height. For a height of 460, -460 is closed, -230 half open and 0 fully open.
    const float height = container->Parent()->Transform().Size().y;
    // Without a lower container the target is the middle, so the text shrinks in place instead of
    // dropping.
    const Vector2 lower = lowerContainerTransform
                              ? lowerContainerTransform->Transform().AnchoredPosition()
                              : Vector2{0, 0};
    NodeRef containerRef(*container);
    NodeRef textRef(*text);
    // Run on every update of the opening and drop tweens to pin the container to the centre, so
    // the band grows evenly up and down.
    auto holdContainer = [containerRef] {
        if (auto* c = containerRef.Get()) c->Transform().SetAnchoredPosition({0, 0});
    };
    ComponentRef<TurnAnnouncer> self(*this);
    // Resets the reused banner when playback starts: the previous run ends with the band open, the
    // text low and both groups faded out. The band is closed and the text and token hidden, while
    // the alphas return to 1 ready for the steps that reveal them.
    sequence->AppendCallback([self, containerRef, textRef, height] {
        auto* banner = self.Get();
        auto* c = containerRef.Get();
        auto* t = textRef.Get();
        if (!banner || !c || !t) return;
        c->Transform().SetSizeDelta({c->Transform().SizeDelta().x, -height});
        t->Transform().SetAnchoredPosition({0, 0});
        t->SetActive(false);
        if (auto* player = banner->playerTransform.Get()) player->SetActive(false);
        if (auto* frame = banner->frameCanvasGroup.Get()) frame->SetAlpha(1);
        if (auto* group = banner->textCanvasGroup.Get()) group->SetAlpha(1);
    });
    auto halfOpen = OverlayTweens::SizeDeltaY(*container, -height * 0.5f, 0.3f);
    halfOpen->SetEase(Ease::OutQuad);
    halfOpen->OnUpdate(holdContainer);
    sequence->Insert(0, halfOpen);
    sequence->InsertCallback(0.2, [textRef] {
        if (auto* t = textRef.Get()) t->SetActive(true);
    });
    // The text swells from 0.2 to 0.35 s and settles by 0.45 s. That is later than the half
    // opening's end at 0.3 s, so the pause below runs from 0.45 to 0.75 s.
    sequence->Insert(0.2, Tween::DOScale(*text, 1.3f, 0.15f));
    sequence->Insert(0.35, Tween::DOScale(*text, 1.0f, 0.1f));
    sequence->AppendInterval(0.3);
    auto open = OverlayTweens::SizeDeltaY(*container, 0, 0.2f);
    open->SetEase(Ease::OutQuad);
    open->OnUpdate(holdContainer);
    sequence->Append(open);
    auto drop = Tween::DOAnchorPos(*text, lower, 0.2f);
    drop->OnUpdate(holdContainer);
    // Joined to the full opening, so the drop starts at 0.75 s too. The shrink joins as well but
    // lasts 0.3 s, ending at 1.05 s.
    sequence->Join(drop);
    sequence->Join(Tween::DOScale(*text, 0.8f, 0.3f));
    // The pop runs from 0.8 to 1.2 s and so sets the sequence's end. The pause then lasts to 1.4
    // s, the frame fades by 1.55 s and the text by 1.75 s. Changing the pop's length shifts these
    // fades.
    sequence->Insert(0.8, GetAvatarPopSequence());
    sequence->AppendInterval(0.2);
    if (auto* frame = frameCanvasGroup.Get())
        sequence->Append(Tween::DOFade(*frame, 0, 0.15f)->SetEase(Ease::InOutQuad).Self());
    if (auto* group = textCanvasGroup.Get())
        sequence->Append(Tween::DOFade(*group, 0, 0.2f)->SetEase(Ease::InOutQuad).Self());
    return sequence;
}

SequencePtr TurnAnnouncer::GetAvatarPopSequence() {
    auto sequence = Sequence::Create();
    Node* player = playerTransform.Get();
    if (!player) {
        // An interval as long as the pop (0.2 + 0.2 s) keeps the banner's later steps on time when
        // there is no token.
        sequence->AppendInterval(0.4);
        return sequence;
    }
    NodeRef ref(*player);
    // The token was hidden when the banner started; it must be active again before its scaling can
    // be seen.
    sequence->AppendCallback([ref] {
        if (auto* p = ref.Get()) p->SetActive(true);
    });
    sequence->Append(Tween::DOScale(*player, 1.2f, 0.2f));
    sequence->Append(Tween::DOScale(*player, 1.0f, 0.2f));
    return sequence;
}

// TextNarrator --------------------------------------------------------------------------------

void TextNarrator::Awake() { _initialXPosition = GetNode().Transform().Position().x; }

SequencePtr TextNarrator::ShowFromRightSide(float moveDuration, bool blue, const std::string& key,
                                            const std::vector<LocalizeArg>& args) {
    GetNode().SetActive(true);
    ComponentRef<TextNarrator> self(*this);
    auto sequence = Sequence::Create();
    // Runs before the slide so that it starts from the hidden X. That value is read at playback
    // and is 0 until SaveHideContainerXPosition is called; the side the strip comes from depends
    // on it alone.
    sequence->AppendCallback([self, blue, key, args] {
        if (auto* strip = self.Get()) {
            strip->SetXPosition(strip->_hideContainerXPosition);
            strip->SetText(blue, key, args);
        }
    });
    sequence->Append(MoveToXPosition(_initialXPosition, moveDuration, false));
    return sequence;
}

TweenPtr TextNarrator::MoveToXPosition(float targetXPosition, float duration,
                                       bool deactivateOnComplete) {
    auto tween = OverlayTweens::MoveX(GetNode(), targetXPosition, duration);
    tween->SetEase(Ease::OutQuad);
    // For sliding out: the node is switched off only after the move has finished, so the strip
    // stays visible on its way. A tween killed early isn't completed and leaves the node active.
    if (deactivateOnComplete) {
        NodeRef ref(GetNode());
        tween->OnComplete([ref] {
            if (auto* n = ref.Get()) n->SetActive(false);
        });
    }
    return tween;
}

void TextNarrator::SetText(bool blue, const std::string& key,
                           const std::vector<LocalizeArg>& args) {
    if (auto* text = _narratorText.Get()) text->SetDynamicText(key, args);
    SetShown(_blue, blue);
    SetShown(_orange, !blue);
}

void TextNarrator::SetXPosition(float targetXPosition) {
    auto& t = GetNode().Transform();
    t.SetPosition({targetXPosition, t.Position().y});
}

// Templates -----------------------------------------------------------------------------------

namespace {

// The bands are decoration, so they don't take touches meant for what lies beneath.
UI::Image& Band(Node& node, Color color) {
    node.Transform().Stretch();
    auto& image = Look::Panel(node, color, 24);
    image.SetRaycastTarget(false);
    return image;
}

// The text and its localizer share one node; callers keep the localizer, through which the
// narration is set.
Foundation::Localization::RtlTmpLocalizer& NarrationText(Node& node, float fontSize) {
    auto& text = node.AddComponent<UI::Text>();
    text.SetFontSize(fontSize);
    text.SetStyle(UI::FontStyle::Bold);
    text.SetColor(Color::Hex(0xFDFEFE));
    // The turn holder's name is a user's text.
    text.SetRichText(false);
    text.SetAutoSize(true, 24);
    text.SetAlignment(UI::HorizontalAlignment::Center);
    return node.AddComponent<Foundation::Localization::RtlTmpLocalizer>();
}

} // namespace

Scene::Template MakeArrowPanelTemplate(float width) {
    return [width](Node& root) {
        root.Transform().SetSizeDelta({width, 44});
        auto& panel = root.AddComponent<ArrowPanel>();
        // For a width of 120 the tail spans -60 to 32 and the head's box 18 to 62, so the bar runs
        // in under the triangle and its tip lands near the right edge at 60. The width must exceed
        // 28 or the tail has no length.
        Node& tail = Centred(root, "ArrowTail", {-14, 0}, {width - 28, 14});
        auto& tailImage = tail.AddComponent<UI::Image>();
        tailImage.SetShape(UI::ShapeKind::RoundedRectangle, 7);
        tailImage.SetRaycastTarget(false);
        Node& head = Centred(root, "ArrowHead", {width / 2 - 20, 0}, {44, 44});
        auto& headImage = Look::Picture(head, OverlayArt::ArrowHead());
        panel._arrowTail = ComponentRef<UI::Image>(tailImage);
        panel._arrowHead = ComponentRef<UI::Image>(headImage);
        // Has to follow the two assignments above, because SetColor dereferences both images.
        panel.SetColor(panel._aggressiveColor);
    };
}

Scene::Template MakeTokenArrowPackTemplate(Vector2 tokenSize) {
    return [tokenSize](Node& root) {
        const float arrow = 70;
        // Anchors and pivot sit at the left middle, so a link's anchored X is the distance of its
        // left edge from the parent's left edge.
        root.Transform().SetAnchors({0, 0.5f}, {0, 0.5f});
        root.Transform().SetPivot({0, 0.5f});
        // A 70 wide slot for the arrow, then the token. With a token 100 wide the link is 170, the
        // arrow's centre is at 35 and the token covers 70 to 170.
        root.Transform().SetSizeDelta({arrow + tokenSize.x, tokenSize.y});
        auto& pack = root.AddComponent<TokenArrowPack>();
        Node& arrowNode = root.CreateChild("Arrow");
        arrowNode.Transform().SetAnchors({0, 0.5f}, {0, 0.5f});
        arrowNode.Transform().SetAnchoredPosition({arrow / 2, 0});
        // The chain hides the arrow when it scrolls it past its edge.
        arrowNode.AddComponent<UI::CanvasGroup>().SetBlocksRaycasts(false);
        // 8 narrower than its slot, which leaves 4 free on either side.
        Platform::Scene::Instantiate(MakeArrowPanelTemplate(arrow - 8), arrowNode, "ArrowPanel");
        Node& token =
            Platform::Scene::Instantiate(MakePlayerTokenTemplate(tokenSize), root, "PlayerToken");
        token.Transform().SetAnchors({0, 0.5f}, {0, 0.5f});
        token.Transform().SetAnchoredPosition({arrow + tokenSize.x / 2, 0});
        // Relies on the token template putting its PlayerTokenView on the root node.
        pack._playerTokenView =
            ComponentRef<PlayerTokenView>(token.GetComponent<PlayerTokenView>());
    };
}

Scene::Template MakeTurnAnnouncerTemplate(Vector2 size) {
    return [size](Node& root) {
        root.Transform().SetSizeDelta(size);
        auto& banner = root.AddComponent<TurnAnnouncer>();
        Node& container = root.CreateChild("Container");
        container.Transform().Stretch();
        // Starts closed: stretched to the parent, then reduced by the full height.
        container.Transform().SetSizeDelta({0, -size.y});
        auto& frame = container.AddComponent<UI::CanvasGroup>();
        // The frame and the text both start transparent, so nothing shows until the opening
        // callback raises their alphas.
        frame.SetAlpha(0);
        frame.SetBlocksRaycasts(false);
        Node& blue = container.CreateChild("Blue");
        Band(blue, Color(0.09f, 0.31f, 0.55f, 0.9f));
        Node& orange = container.CreateChild("Orange");
        Band(orange, Color(0.62f, 0.3f, 0.07f, 0.9f));
        orange.SetActive(false);
        // An empty marker whose anchored position is the text's drop target. Both are centred on
        // the root, so the position carries over unchanged; at height 460 it is about 166 below
        // the middle.
        Node& lower = Centred(root, "LowerContainer", {0, -size.y * 0.36f}, {size.x * 0.8f, 110});
        // A child of the root, not of the container, so the band's changing height doesn't affect
        // the text and the two can fade separately.
        Node& text = Centred(root, "Text", {0, 0}, {size.x * 0.8f, 110});
        auto& textGroup = text.AddComponent<UI::CanvasGroup>();
        textGroup.SetAlpha(0);
        textGroup.SetBlocksRaycasts(false);
        auto& localizer = NarrationText(text, 72);
        banner.blue = NodeRef(blue);
        banner.orange = NodeRef(orange);
        banner.narratorText = ComponentRef<Foundation::Localization::RtlTmpLocalizer>(localizer);
        banner.lowerContainerTransform = NodeRef(lower);
        banner.containerTransform = NodeRef(container);
        banner.frameCanvasGroup = ComponentRef<UI::CanvasGroup>(frame);
        banner.textCanvasGroup = ComponentRef<UI::CanvasGroup>(textGroup);
    };
}

Scene::Template MakeTextNarratorTemplate(Vector2 size) {
    return [size](Node& root) {
        root.Transform().SetSizeDelta(size);
        auto& strip = root.AddComponent<TextNarrator>();
        Node& blue = root.CreateChild("Blue");
        Band(blue, Color(0.09f, 0.31f, 0.55f, 0.9f));
        Node& orange = root.CreateChild("Orange");
        Band(orange, Color(0.62f, 0.3f, 0.07f, 0.9f));
        // Blue is the starting colour; SetText switches the pair from then on.
        orange.SetActive(false);
        Node& text = root.CreateChild("Text");
        text.Transform().Stretch();
        auto& localizer = NarrationText(text, 44);
        strip._blue = NodeRef(blue);
        strip._orange = NodeRef(orange);
        strip._narratorText = ComponentRef<Foundation::Localization::RtlTmpLocalizer>(localizer);
    };
}

Scene::Template MakeBombIconTemplate(float size) {
    return [size](Node& root) {
        root.Transform().SetSizeDelta({size, size});
        // The icon and its image share the root node, so GetImage gives access to the picture that
        // fills the whole icon.
        auto& icon = root.AddComponent<WtfBombIcon>();
        auto& image = root.AddComponent<UI::Image>();
        image.SetSprite(OverlayArt::Bomb());
        image.SetPreserveAspect(true);
        image.SetRaycastTarget(false);
        icon._image = ComponentRef<UI::Image>(image);
    };
}

} // namespace Scenes::Environment
