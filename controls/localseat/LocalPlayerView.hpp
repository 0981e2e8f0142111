#pragma once
// The local player's seat. It is made of three parts over what they share (LocalSeatParts):
// the seat's view (LocalSeatView: most of its drawing is its action bar's: the hand, the
// coins, the header and its countdown), the seat's decision maker (LocalSeatDecisions: each
// decision the rules engine asks of the local player raises the lower panel, awaits the bar's
// question or the card choice as one task and lowers the panel again) and the parts only the
// local seat has (LocalSeatMenu: the in-match menu, the guide button, watch or leave). This
// class binds them to the seat's object and its life.

#include <memory>

#include "controls/localseat/LocalSeatDecisions.hpp"
#include "controls/localseat/LocalSeatMenu.hpp"
#include "controls/localseat/LocalSeatView.hpp"

namespace Scenes::Environment::LocalPlayer {

class LocalPlayerView final : public Platform::Scene::Component,
                              public LocalSeatView,
                              public LocalSeatDecisions,
                              public LocalSeatMenu,
                              public Platform::Scene::IInjectable {
public:
    using Services = LocalSeatServices;
    void Init(Services services);
    void Inject(Platform::DI::Context& container) override;
    void SetActionBar(ActionBar& actionBar);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

protected:
    Node& SeatNode() override { return GetNode(); }
    bool SeatGone() const override { return IsDestroyed(); }
    std::shared_ptr<void> KeepSeat() override { return shared_from_this(); }
};

// The seat's look on the portrait screen: the lower panel across the bottom, the profile at
// its left, the hand in the middle, the burned cards and the menu at the right.
Platform::Scene::Template
MakeLocalPlayerViewTemplate(std::shared_ptr<CharacterVisualContainer> characterVisuals);

} // namespace Scenes::Environment::LocalPlayer
