/*
 * Ties the four parts of the overlay state to one scene object and builds that object's node tree.
 * The template function creates the background, chain, claim, arrow and tokens, then stores
 * references to them in the state; Awake derives further references from those, and Inject
 * supplies the services. During its life the state hides cut parts in each late update, and on
 * destruction it removes a borrowed target button and kills the stage sequences.
 */
#include "table/overlay/MainActionWtfState.hpp"

#include "foundation/uikit/ViewKit.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/CanvasGroup.hpp"
#include "table/overlay/OverlayArt.hpp"
#include "table/overlay/OverlayLayout.hpp"

namespace Scenes::Environment {

using OverlayLayout::Placed;
namespace Look = Foundation::UiKit::Look;

using namespace Platform;

void MainActionWtfState::Init(
    std::shared_ptr<ActionClaimView::Factory> factory,
    std::shared_ptr<GameLogic::Agents::IGameManagerMediator> gameManagerMediator,
    std::shared_ptr<CardView::Factory> cardFactory,
    std::shared_ptr<Foundation::UiKit::IIdSpriteGetter> idSpriteGetter,
    std::shared_ptr<Foundation::Localization::ILocalizationContainer> localization) {
    _factory = std::move(factory);
    _gameManagerMediator = std::move(gameManagerMediator);
    _cardFactory = std::move(cardFactory);
    _idSpriteGetter = std::move(idSpriteGetter);
    _localizationContainer = std::move(localization);
}

// The sprite getter and the localization container are looked up with TryResolve, so code that
// uses them has to cope with their absence; the other three use Resolve.
void MainActionWtfState::Inject(DI::Context& container) {
    Init(container.Resolve<ActionClaimView::Factory>(),
         container.Resolve<GameLogic::Agents::IGameManagerMediator>(),
         container.Resolve<CardView::Factory>(),
         container.TryResolve<Foundation::UiKit::IIdSpriteGetter>(),
         container.TryResolve<Foundation::Localization::ILocalizationContainer>());
}

// Derives cached values from the template references, so those must be filled before it runs. Each
// step is guarded: a reference that is not set leaves its cache untouched.
void MainActionWtfState::Awake() {
    if (auto* background = _backgroundImage.Get())
        _backgroundRectTransform = NodeRef(background->GetNode());
    if (auto* target = _targetPlayerTokenView.Get())
        _targetPlayerTokenTransform = NodeRef(target->GetNode());
    // The packs are siblings under one node, so the first one's parent serves for the whole row.
    if (!_tokenArrowPacks.empty())
        if (auto* first = _tokenArrowPacks.front().Get())
            _tokenArrowPacksParent = NodeRef(first->GetNode().Parent());
    if (auto* scroll = _scrollRect.Get())
        if (auto* content = scroll->Content())
            _scrollContentInitialSize = content->Transform().SizeDelta();
}

void MainActionWtfState::LateUpdate(const Platform::Scene::FrameInfo&) { HideCutParts(); }

void MainActionWtfState::OnDestroy() {
    // A target button taken over from the targets bar is part of the state, even while it
    // still flies on top of the screen.
    if (auto* button = _targetPlayerTokenView.Get())
        if (!button->GetNode().IsDestroyed() && !button->GetNode().IsChildOf(GetNode()))
            button->GetNode().Destroy();
    KillStageSequences();
}

// Templates ---------------------------------------------------------------------------------

Scene::Template MakeMainActionWtfStateTemplate(WtfStateLayout layout) {
    // The layout is captured by value, because the template can be run long after the argument,
    // often a default temporary, is gone.
    return [layout](Node& root) {
        root.Transform().Stretch();
        auto& state = root.AddComponent<MainActionWtfState>();

        // The background: enlarged behind a challenge, hidden otherwise.
        Node& small =
            Placed(root, "SmallBackground", layout.smallBackground, layout.smallBackgroundSize);
        Node& big = Placed(root, "BigBackground", layout.bigBackground, layout.bigBackgroundSize);
        // The panel starts under the small container and stretches to it, so its size follows
        // whichever container is its parent. It begins both inactive and with zero alpha.
        Node& background = small.CreateChild("Background");
        background.Transform().Stretch();
        auto& backgroundImage = Look::Panel(background, Color(0.03f, 0.05f, 0.09f, 0), 40);
        backgroundImage.SetRaycastTarget(false);
        background.SetActive(false);

        // The chain's clipping area and its content, which grows rightwards from the area's
        // right edge.
        Node& chain = Placed(root, "ChainView", layout.chainCentre, layout.chainSize);
        // The mask takes its shape from this image, while SetShowMaskGraphic(false) keeps the
        // image itself from being drawn.
        auto& mask = chain.AddComponent<UI::Image>();
        mask.SetRaycastTarget(false);
        chain.AddComponent<UI::Mask>().SetShowMaskGraphic(false);
        auto& scroll = chain.AddComponent<UI::ScrollRect>();
        scroll.SetVertical(false);
        scroll.SetInertia(false);
        Node& content = chain.CreateChild("Content");
        // Anchored to the right edge with its pivot on its own left side, the content starts fully
        // outside the visible area. Content 300 wide, for example, has to move to x = -300 before
        // its right end, the newest link, meets the area's right edge.
        content.Transform().SetAnchors({1, 0.5f}, {1, 0.5f});
        content.Transform().SetPivot({0, 0.5f});
        content.Transform().SetAnchoredPosition({0, 0});
        content.Transform().SetSizeDelta({0, layout.chainSize.y});
        scroll.SetContent(&content);
        scroll.SetViewport(&chain);

        Node& packs = root.CreateChild("TokenArrowPacks");
        packs.Transform().Stretch();
        // The packs are made up front, in order, and the list keeps that order: 5 by default,
        // named 0 to 4. With none the list stays empty, which Awake allows for.
        for (int i = 0; i < layout.packs; ++i) {
            Node& pack = Scene::Instantiate(MakeTokenArrowPackTemplate(layout.tokenSize), packs,
                                            "TokenArrowPack" + std::to_string(i));
            state._tokenArrowPacks.emplace_back(*pack.GetComponent<TokenArrowPack>());
        }

        Node& claim = Placed(root, "ClaimContainer", layout.claim, layout.claimSize);
        // The chain hides these when it scrolls them past its edge.
        claim.AddComponent<UI::CanvasGroup>().SetBlocksRaycasts(false);
        Node& arrow =
            Scene::Instantiate(MakeArrowPanelTemplate(layout.arrowWidth), root, "ArrowPanel");
        arrow.AddComponent<UI::CanvasGroup>().SetBlocksRaycasts(false);
        // Anchoring to the bottom left corner of the stretched root makes the layout's coordinates
        // usable directly as anchored positions. The same holds for both tokens below.
        arrow.Transform().SetAnchors({0, 0}, {0, 0});
        arrow.Transform().SetAnchoredPosition(layout.playerToken);
        // The target is created before the player's token, so the player's is the later sibling
        // and draws on top where they meet. By default their centres are 120 apart, less than the
        // token width of 150.
        Node& target = Scene::Instantiate(MakePlayerTokenTemplate(layout.tokenSize), root,
                                          "TargetPlayerToken");
        target.Transform().SetAnchors({0, 0}, {0, 0});
        target.Transform().SetAnchoredPosition(layout.targetToken);
        Node& player =
            Scene::Instantiate(MakePlayerTokenTemplate(layout.tokenSize), root, "PlayerToken");
        player.Transform().SetAnchors({0, 0}, {0, 0});
        player.Transform().SetAnchoredPosition(layout.playerToken);
        // Has no size: it only marks a position.
        Node& outside = Placed(root, "OutsideCard", layout.outsideCard, {0, 0});

        // The component lookups are dereferenced without a check, so the nested templates must
        // carry a PlayerTokenView and an ArrowPanel on their root nodes.
        state._playerTokenView =
            ComponentRef<PlayerTokenView>(*player.GetComponent<PlayerTokenView>());
        state._claimContainer = NodeRef(claim);
        state._arrowPanel = ComponentRef<ArrowPanel>(*arrow.GetComponent<ArrowPanel>());
        state._backgroundImage = ComponentRef<UI::Image>(backgroundImage);
        state._smallBackgroundImageContainer = NodeRef(small);
        state._bigBackgroundImageContainer = NodeRef(big);
        state._targetPlayerTokenView =
            ComponentRef<PlayerTokenView>(*target.GetComponent<PlayerTokenView>());
        // These three are kept as templates to instantiate later; no node is made for them here.
        state._rtlTmpPrefab = MakeResultTextTemplate();
        state._resultContainer = MakeResultContainerTemplate();
        state._bombIcon = MakeBombIconTemplate();
        state._outsideCardTransform = NodeRef(outside);
        state._scrollRect = ComponentRef<UI::ScrollRect>(scroll);
    };
}

} // namespace Scenes::Environment
