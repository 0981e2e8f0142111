#include "table/cards/CardPanelPresenter.hpp"

#include <algorithm>

namespace Scenes::Environment {

void CardPanelPresenter::Init(std::shared_ptr<CardView::Factory> cardViewFactory) {
    _cardViewFactory = std::move(cardViewFactory);
}

void CardPanelPresenter::Inject(Platform::DI::Context& container) {
    Init(container.Resolve<CardView::Factory>());
}

void CardPanelPresenter::InitCardView(BaseCardView& view, Vector2 world) {
    // Pooled widgets are wired by the panel alone: a reused one drops its last wiring.
    view.OnToggleHeld.RemoveAll();
    view.OnToggleReleased.RemoveAll();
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
    _sequences.push_back(sequence);
    return sequence;
}

void CardPanelPresenter::Flush() {
    for (auto& sequence : _sequences)
        sequence->Kill();
    _sequences.clear();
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
}

CardPanelPresenter& CardPanelPresenter::Factory::Make(const Platform::Scene::Template& tmpl,
                                                      Node& parent) {
    Node& node = Platform::Scene::InstantiateInjected(tmpl, parent, "CardPanel", *_container);
    auto* panel = node.GetComponent<CardPanelPresenter>();
    if (!panel) throw std::logic_error("the card panel template has no CardPanelPresenter");
    return *panel;
}

Platform::Scene::Template MakeCardPanelTemplate() {
    return [](Node& root) {
        root.Transform().Stretch();
        Node& hidden = root.CreateChild("RightHidden");
        hidden.Transform().SetAnchors({1, 0.5f}, {1, 0.5f});
        hidden.Transform().SetAnchoredPosition({400, 0});
        hidden.Transform().SetSizeDelta({0, 0});
        Node& centre = root.CreateChild("ShuffleCenter");
        centre.Transform().SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        centre.Transform().SetSizeDelta({180, 252});
        auto& panel = root.AddComponent<CardPanelPresenter>();
        panel._rightHiddenContainer = NodeRef(hidden);
        panel._shuffleCenterContainer = NodeRef(centre);
    };
}

} // namespace Scenes::Environment
