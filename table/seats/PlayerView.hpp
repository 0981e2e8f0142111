#pragma once
// The seat of every other player (remote players online, bots offline): name, avatar, coins,
// the face-down hand and the lost cards, the turn, target and bomb marks, the two countdowns,
// and the profile button. Until the local controls bring their own local seat, the local seat
// is this view too, laid out larger at the bottom and showing its own cards face up.

#include <memory>

#include "platform/scene/Injection.hpp"
#include "table/seats/PlayerViewHand.hpp"
#include "table/seats/PlayerViewMarks.hpp"
#include "table/seats/PlayerViewProfile.hpp"

namespace Scenes::Environment {

// The seat is made of three parts over what they share (PlayerViewParts): the profile
// (PlayerViewProfile), the hand (PlayerViewHand) and the marks and countdowns
// (PlayerViewMarks). This class binds them to the seat's object and its life.
class PlayerView : public Platform::Scene::Component,
                   public PlayerViewProfile,
                   public PlayerViewHand,
                   public PlayerViewMarks,
                   public Platform::Scene::IInjectable {
public:
    void Initialize(IZelkPlayerPtr player) override;
    void Flush() override;
    Node& ViewNode() override { return GetNode(); }
    bool IsViewAlive() const override { return !IsDestroyed(); }

    // The injected initialisation: the seat's own colour service.
    void Init(std::shared_ptr<PlayerViewColorChangeService> playerViewColorChangeService);
    // The same from the table's context: a service of the seat's own.
    void Inject(Platform::DI::Context& container) override;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

protected:
    Platform::Scene::Component& Self() override { return *this; }

private:
    uint64_t _clickListener = 0;
    bool _profileRegistered = false;
};

// Where the parts of a seat go, relative to the seat's centre (design units, y up).
struct SeatLook {
    // Drawn left to right: in a right-to-left language the avatar and the coins change sides.
    Platform::Render::Vector2 size{300, 500};
    float avatar = 116;
    Platform::Render::Vector2 avatarCentre{-72, 190};
    Platform::Render::Vector2 nameCentre{0, 80};
    // Tall enough for a Persian line (about twice the font size), so that it is not shrunk.
    Platform::Render::Vector2 nameSize{288, 96};
    float nameFont = 44;
    Platform::Render::Vector2 gemsCentre{72, 190};
    float gemsFont = 44;
    Platform::Render::Vector2 cardSize{106, 148};
    Platform::Render::Vector2 cardsCentre{0, -110};
    float cardSpacing = 114;
    Platform::Render::Vector2 sliderCentre{0, -238};
    Platform::Render::Vector2 sliderSize{260, 12};
    bool showOwnCards = false;
    // The seat's scale while its ring counts down (the side columns leave little room).
    float maximizeScale = 1.08f;
    // The speech box's lower edge, over the hand (the side columns leave no room beside a
    // seat): it grows upwards with its line.
    Platform::Render::Vector2 boxCentre{0, -246};
    float boxWidth = 292;
    // Up to the name's lower edge; a taller box reaches down past the seat (0: no limit).
    float boxRoom = 278;

    static SeatLook Remote() { return {}; }
    // The placeholder local seat: wide, at the bottom, its cards large and face up.
    static SeatLook Local();
};

Platform::Scene::Template MakePlayerViewTemplate(const SeatLook& look);

} // namespace Scenes::Environment
