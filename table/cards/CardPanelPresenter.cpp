/*
 * Builds the card panel's node tree in code, hands out card views wired to its card information,
 * and returns them to their pools in one sweep. A view comes from the factory and passes through
 * InitCardView, which replaces its long-press listeners, places it and records a reference to it;
 * Flush later walks those references. Sequences made by GetNewSequence share that lifetime: they
 * are kept until Flush or OnDestroy kills them. One of the Init overloads, or Inject, has to run
 * before the first view is made, since the creators take the view factory as given.
 */
#include "table/cards/CardPanelPresenter.hpp"

#include <algorithm>
#include <cmath>

#include "foundation/uikit/ViewKit.hpp"
#include "platform/async/Awaitables.hpp"
#include "platform/async/Forget.hpp"
#include "platform/async/Log.hpp"
#include "platform/async/Random.hpp"
#include "platform/core/Errors.hpp"
#include "platform/tween/Shortcuts.hpp"
#include "realtime/commands/RoomDataModel.hpp"
#include "table/cards/TableText.hpp"

namespace Scenes::Environment {

using Foundation::Localization::RtlTmpLocalizer;
namespace Look = Foundation::UiKit::Look;

void CardPanelPresenter::Init(std::shared_ptr<CardView::Factory> cardViewFactory) {
    _cardViewFactory = std::move(cardViewFactory);
}

void CardPanelPresenter::Init(Services services) {
    _s = std::move(services);
    _cardViewFactory = _s.cardViewFactory;
}

// The view factory is asked for with Resolve, the other services with TryResolve, and the code
// using those tests them for null first. Without a bound participant the local index stays 0.
void CardPanelPresenter::Inject(Platform::DI::Context& container) {
    Services s;
    s.cardViewFactory = container.Resolve<CardView::Factory>();
    s.cardToggleFactory = container.TryResolve<CardToggle::Factory>();
    s.highlighter = container.TryResolve<Foundation::UiKit::UiHighlighter>();
    s.gameManagerMediator = container.TryResolve<GameLogic::Agents::IGameManagerMediator>();
    if (auto local = container.TryResolve<Network::Game::Room::Commands::DataModel::Participant>())
        s.localParticipantIndex = local->Index;
    s.audioPlayer = container.TryResolve<Foundation::Audio::IGameAudioPlayer>();
    s.handManager = container.TryResolve<Tutorial::ITutorialHandManager>();
    Init(std::move(s));
}

void CardPanelPresenter::Awake() { FadeOutObjectsImmediately(); }

void CardPanelPresenter::InitCardView(BaseCardView& view, Vector2 world) {
    // Pooled widgets are wired by the panel alone: a reused one drops its last wiring.
    view.OnToggleHeld.RemoveAll();
    view.OnToggleReleased.RemoveAll();
    // The listeners hold a reference that is looked up on each call, not a bare pointer to the
    // panel, so a widget that outlives the panel finds nothing to call.
    ComponentRef<CardPanelPresenter> self(*this);
    view.OnToggleHeld.Add([self](BaseCardView& held) {
        if (auto* panel = self.Get()) panel->ShowCardInfo(held);
    });
    view.OnToggleReleased.Add([self](BaseCardView& released) {
        if (auto* panel = self.Get()) panel->OnCardToggleReleased(released);
    });
    view.SetPosition(world);
    _cardViews.emplace_back(view);
}

CardView& CardPanelPresenter::CreateCardViewOutOfScreen(Node& parent) {
    CardView& view = _cardViewFactory->Create(parent);
    auto* hidden = _rightHiddenContainer.Get();
    InitCardView(view, hidden ? hidden->Transform().Position() : Vector2{});
    return view;
}

CardView& CardPanelPresenter::CreateCardViewOutOfScreen(const Card& card, Node& parent) {
    CardView& view = _cardViewFactory->Create(card, parent);
    auto* hidden = _rightHiddenContainer.Get();
    InitCardView(view, hidden ? hidden->Transform().Position() : Vector2{});
    return view;
}

CardView& CardPanelPresenter::CreateCardViewInTheCenter(const Card& card) {
    Node* centre = _shuffleCenterContainer.Get();
    CardView& view = _cardViewFactory->Create(card, centre ? *centre : GetNode());
    const float width = centre ? centre->Transform().Size().x : 0;
    InitCardView(view, centre ? centre->Transform().Position() : Vector2{});
    // The card takes the container's width and the face's proportions: 180 wide gives 180 * 360 /
    // 256 = 253.125 high. Without a container it hangs on the panel's own node with width 0.
    view.SetSizeDelta({width, width * CardArt::kFaceHeight / CardArt::kFaceWidth});
    view.SetLocalPosition({0, 0});
    return view;
}

void CardPanelPresenter::ShowCardInfo(BaseCardView& view) {
    const auto type = view.GetCard().Type;
    if (_cardInfoPanel) _cardInfoPanel->ShowCardInfo(type);
    _aCardIsMaximizedForInfo = true;
    ACardWasMaximizedForInfo.Raise(type);
}

void CardPanelPresenter::OnCardToggleReleased(BaseCardView&) {
    if (_cardInfoPanel) _cardInfoPanel->HideCardInfo();
    _aCardIsMaximizedForInfo = false;
}

void CardPanelPresenter::TryCloseCardInfoPanel() {
    if (!_aCardIsMaximizedForInfo) return;
    if (_cardInfoPanel) _cardInfoPanel->HideCardInfo();
    _aCardIsMaximizedForInfo = false;
}

SequencePtr CardPanelPresenter::GetNewSequence() {
    auto sequence = Platform::Tween::Sequence::Create();
    // A finished sequence stays in the list too; nothing leaves it before Flush or OnDestroy.
    _sequences.push_back(sequence);
    return sequence;
}

void CardPanelPresenter::Flush() {
    FadeOutObjectsImmediately();
    // Animations stop before the widgets are disposed, so that none keeps moving a widget its pool
    // may already have handed out again.
    for (auto& sequence : _sequences)
        sequence->Kill();
    _sequences.clear();
    // Dropped, not disposed: a pooled toggle loses its listeners when it is disposed below.
    _selectingCardsTasks.clear();
    // A toggle disposed and then reused before the flush stands in the list twice, and it must be
    // disposed once: references A, B, A become the distinct list A, B. Widgets already gone are
    // skipped.
    std::vector<BaseCardView*> distinct;
    for (auto& ref : _cardViews)
        if (auto* view = ref.Get();
            view && std::find(distinct.begin(), distinct.end(), view) == distinct.end())
            distinct.push_back(view);
    _cardViews.clear();
    for (auto* view : distinct)
        view->Dispose();
}

void CardPanelPresenter::OnDestroy() {
    for (auto& sequence : _sequences)
        sequence->Kill();
    _sequences.clear();
    if (_fadingSequence) _fadingSequence->Kill();
    if (_lightTween) _lightTween->Kill();
    _selectingCardsTasks.clear();
}

CardPanelPresenter& CardPanelPresenter::Factory::Make(const Platform::Scene::Template& tmpl,
                                                      Node& parent) {
    Node& node = Platform::Scene::InstantiateInjected(tmpl, parent, "CardPanel", *_container);
    auto* panel = node.GetComponent<CardPanelPresenter>();
    if (!panel) throw std::logic_error("the card panel template has no CardPanelPresenter");
    return *panel;
}

Platform::Scene::Template
MakeCardPanelTemplate(std::function<CardPanelPresenter&(Node&)> addPanel) {
    using namespace Platform::UI;
    // Runs once per panel made, so the text direction below is read then, and a later change of
    // language does not mirror the slots of a panel already built.
    return [addPanel](Node& root) {
        root.Transform().Stretch();
        // The dimmed background swallows the taps meant for the table below it.
        Node& back = root.CreateChild("Background");
        back.Transform().Stretch();
        back.Transform().SetSizeDelta({0, 2000});
        auto& background = back.AddComponent<Image>();
        background.SetColor(Color::Hex(0x0B1320));
        // The light and the slot sets share the anchor {0.5, 0} and the offset {0, 1000}, so the
        // ring surrounds the raised cards; move them together.
        Node& lightNode = Look::Box(root, "Light", {0.5f, 0}, {0, 1000}, {900, 900});
        auto& light = lightNode.AddComponent<Image>();
        light.SetShape(Platform::UI::ShapeKind::Ring);
        light.SetRingThickness(0.04f);
        light.SetRaycastTarget(false);
        // The choice is modal: its lines take the screen's width, two lines each at most.
        auto line = [&](const char* name, float y, float size) -> RtlTmpLocalizer& {
            Node& node = root.CreateChild(name);
            node.Transform().SetAnchors({0.5f, 0}, {0.5f, 0});
            node.Transform().SetAnchoredPosition({0, y});
            node.Transform().SetSizeDelta(
                {980, TableText::LineHeight(size) * 2 + TableText::TightLines(size)});
            auto& text = node.AddComponent<Text>();
            text.SetFontSize(size);
            text.SetStyle(Platform::UI::FontStyle::Bold);
            text.SetAlignment(Platform::UI::HorizontalAlignment::Center);
            text.SetLineSpacing(TableText::TightLines(size));
            text.SetAutoSize(true, TableText::kReadable);
            return node.AddComponent<RtlTmpLocalizer>();
        };
        // Above the light's ring around the raised cards.
        auto& declaration = line("Declaration", 1720, 50);
        auto& decision = line("Decision", 1565, 50);
        // The layer the maximised cards are moved into, with the slots of one to four cards.
        Node& layer = root.CreateChild("MaximizedCards");
        layer.Transform().Stretch();
        // The slots read in the language's direction, as the hand does: the first on the right
        // in Persian, so that no card changes sides as the cards rise.
        const float direction = TableText::IsRtl() ? -1.0f : 1.0f;
        // Slots spread evenly about the set's middle. With three cards at spacing 330 the offsets
        // are -330, 0 and 330; with four at 254 they are -381, -127, 127 and 381. A direction of
        // -1 reverses the order without moving the set.
        auto slots = [&](const char* name, int count, Vector2 size, float spacing) -> Node& {
            Node& set = Look::Box(layer, name, {0.5f, 0}, {0, 1000}, {0, 0});
            for (int i = 0; i < count; ++i)
                Look::Centred(set, "Slot" + std::to_string(i),
                              {direction * (i - (count - 1) / 2.0f) * spacing, 0}, size);
            return set;
        };
        // The spacing leaves a gap that narrows with the count: 360 - 320 = 40, 330 - 300 = 30,
        // 254 - 236 = 18. Four cards take 3 * 254 + 236 = 998 units across.
        Node& one = slots("OneCard", 1, {320, 450}, 0);
        Node& two = slots("TwoCards", 2, {320, 450}, 360);
        Node& three = slots("ThreeCards", 3, {300, 421}, 330);
        Node& four = slots("FourCards", 4, {236, 331}, 254);
        // 400 units past the right edge is more than the widest maximised card's 320, so a card
        // parked here is out of sight.
        Node& hidden = Look::Box(root, "RightHidden", {1, 0.5f}, {400, 0}, {0, 0});
        Node& centre = root.CreateChild("ShuffleCenter");
        centre.Transform().SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        centre.Transform().SetSizeDelta({180, 252});
        auto& panel = addPanel ? addPanel(root) : root.AddComponent<CardPanelPresenter>();
        panel._rightHiddenContainer = NodeRef(hidden);
        panel._shuffleCenterContainer = NodeRef(centre);
        panel._backgroundImage = ComponentRef<Image>(background);
        panel._lightImage = ComponentRef<Image>(light);
        panel._declarationMessage = ComponentRef<RtlTmpLocalizer>(declaration);
        panel._decisionMessage = ComponentRef<RtlTmpLocalizer>(decision);
        // The sets must stay direct children of the layer: MaximizationLayer finds it as the
        // parent of this one.
        panel._oneCardContainer = NodeRef(one);
        panel._twoCardContainer = NodeRef(two);
        panel._threeCardContainer = NodeRef(three);
        panel._fourCardContainer = NodeRef(four);
    };
}

} // namespace Scenes::Environment
