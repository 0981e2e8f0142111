/*
 * Ties a seat's profile, hand and marks to the life of its scene object, and builds the node tree
 * they work on. The template adds the view first and then fills its references as each node is
 * made. Initialize stores the player before it empties the seat, because the colour service is
 * addressed by that player's seat index. Start registers the profile panel with the service, and
 * OnDestroy takes the seat's registrations out again.
 */
#include "table/seats/PlayerView.hpp"

#include <stdexcept>

#include "foundation/localization/NumbersLocalizationUtils.hpp"
#include "foundation/uikit/UiExtension.hpp"
#include "foundation/uikit/ViewKit.hpp"
#include "platform/render/Art.hpp"
#include "platform/tween/Shortcuts.hpp"
#include "rules/Errors.hpp"
#include "table/cards/TableLayers.hpp"
#include "table/cards/TableText.hpp"
#include "table/seats/SeatArt.hpp"
#include "table/seats/SpeechBoxes.hpp"

namespace Scenes::Environment {

using namespace Platform;
using Foundation::Localization::NumbersLocalizationUtils;
using Platform::Render::Vector2;
using Platform::UI::Image;
using Platform::UI::Text;
namespace Look = Foundation::UiKit::Look;

// Swaps the service without moving what was registered in the previous one, so it belongs before
// Initialize and Start.
void PlayerView::Init(std::shared_ptr<PlayerViewColorChangeService> playerViewColorChangeService) {
    _playerViewColorChangeService = std::move(playerViewColorChangeService);
}

// Without a binding the seat keeps what it has, and Awake supplies a service if that is none.
void PlayerView::Inject(Platform::DI::Context& container) {
    if (container.HasBinding<PlayerViewColorChangeService>())
        Init(container.ResolveFor<PlayerViewColorChangeService, IPlayerView>());
}

void PlayerView::Awake() {
    // Flush and Start use the service without a null check, so one has to exist from here on.
    if (!_playerViewColorChangeService)
        _playerViewColorChangeService = std::make_shared<PlayerViewColorChangeService>();
    // The template leaves the skull active, unlike the other marks, which it switches off itself.
    if (auto* skull = _redSkull.Get()) skull->SetActive(false);
    if (auto* button = _profileButton.Get()) {
        // The listener holds a reference that is looked up at each click instead of a raw this, so
        // a click that comes after the view is gone finds nothing and is dropped.
        ComponentRef<PlayerView> self(*this);
        _clickListener = button->OnClick().Add([self] {
            if (auto* view = self.Get()) view->OnButtonClick();
        });
    }
}

// Registration needs the seat index and therefore a player. The flag keeps it to one time, which
// is why Flush must leave the profile's registration in place.
void PlayerView::Start() {
    if (_zelkPlayer && !_profileRegistered) {
        if (auto* panel = _profilePanel.Get())
            _playerViewColorChangeService->AddToColorChangables(SeatIndex(), Section::Profile,
                                                                AsColorChangable(*panel));
        _profileRegistered = true;
    }
}

// Running tweens are killed first, so that none goes on to write to parts of a destroyed seat. The
// registrations are filed under the seat index, so they can be removed only when a player was
// bound.
void PlayerView::OnDestroy() {
    if (_changeCardSequence) _changeCardSequence->Kill();
    if (_messageFdeOutTween) _messageFdeOutTween->Kill();
    if (_greyTween) _greyTween->Kill();
    if (_resizeTween) _resizeTween->Kill();
    if (_playerViewColorChangeService && _zelkPlayer)
        _playerViewColorChangeService->RemoveAllColorChangables(SeatIndex(), Section::All);
}

// The player is stored first because Flush reads the seat index from it.
void PlayerView::Initialize(IZelkPlayerPtr player) {
    _zelkPlayer = std::move(player);
    Flush();
}

void PlayerView::Flush() {
    DropHand();
    SetSliderTimerActive(false);
    if (auto* timer = _turnTimer.Get()) timer->SetActive(false);
    if (auto* turn = _turnIndicator.Get()) turn->SetActive(false);
    SetTargetIndicatorActive(false);
    SetBombStatus(false);
    // This reaches the profile panel only once Start has registered it. For a seat index with no
    // registry yet the service does nothing.
    _playerViewColorChangeService->ChangeColor(SeatIndex(), Section::Profile, _dimColor);
    // Only the cards' entries go, since the hand has just been dropped. The profile panel stays
    // registered because Start does not add it a second time.
    _playerViewColorChangeService->RemoveAllColorChangables(SeatIndex(), Section::Cards);
    // The tween is killed before the scale is set, or it would overwrite the resting scale on its
    // next step.
    if (_resizeTween) _resizeTween->Kill();
    GetNode().Transform().SetLocalScale(_minimizeScale);
}

// The look -------------------------------------------------------------------------------------

SeatLook SeatLook::Local() {
    SeatLook look;
    look.size = {760, 360};
    look.avatar = 170;
    look.avatarCentre = {-262, 52};
    look.nameCentre = {-262, -62};
    look.nameSize = {220, 72};
    look.nameFont = 34;
    look.gemsCentre = {-262, -114};
    look.gemsFont = 40;
    look.cardSize = {170, 238};
    // With a spacing of 188 the slots centre on x = 34 and x = 222. Cards 170 wide then cover -51
    // to 307, inside the seat's half width of 380.
    look.cardsCentre = {128, 8};
    look.cardSpacing = 188;
    look.sliderCentre = {0, -166};
    look.sliderSize = {700, 14};
    look.showOwnCards = true;
    look.maximizeScale = 1.1f;
    // Depends on the size set above: 360 / 2 + 10 = 190, so the box starts 10 units over the
    // seat's upper edge.
    look.boxCentre = {128, look.size.y / 2 + 10};
    look.boxWidth = 420;
    look.boxRoom = 0;
    return look;
}

namespace {

using Foundation::UiKit::Look::Centred;
using Foundation::UiKit::Look::NameText;
using Foundation::UiKit::Look::Picture;

Image& Ring(Node& parent, const char* name, Vector2 centre, float diameter, Color color,
            float thickness) {
    return Foundation::UiKit::Look::Ring(Centred(parent, name, centre, {diameter, diameter}), color,
                                         thickness);
}

} // namespace

// Returns a builder that runs once for each seat made from it. The look is captured by value, so a
// temporary such as SeatLook::Remote() may be passed. Nodes are created from back to front, and
// moving one in the order changes what covers it and what takes the taps.
Scene::Template MakePlayerViewTemplate(const SeatLook& drawnLook) {
    return [drawnLook](Node& root) {
        // The seat's profile row reads in the language's direction.
        const bool rtl = TableText::IsRtl();
        // The captured look is const and serves later builds too, so the mirroring is done on a
        // copy made for this build.
        SeatLook look = drawnLook;
        if (rtl) {
            look.avatarCentre.x = -look.avatarCentre.x;
            look.gemsCentre.x = -look.gemsCentre.x;
        }
        // Turns the offsets worked out below. The centres taken from the look are already mirrored
        // and must not be multiplied by it again.
        const float side = rtl ? -1.0f : 1.0f;
        root.Transform().SetSizeDelta(look.size);
        auto& view = root.AddComponent<PlayerView>();
        view._showOwnCards = look.showOwnCards;
        view._maximizeScale = {look.maximizeScale, look.maximizeScale};

        // The seat's panel: opaque shapes (cheap to fill), outside the recoloured area.
        Node& frame = root.CreateChild("Frame");
        frame.Transform().Stretch();
        auto& border = Look::Panel(frame, Color::Hex(0x6B5B3A), 26);
        border.SetRaycastTarget(false);
        Node& inner = frame.CreateChild("Fill");
        inner.Transform().Stretch();
        // On a stretched node the size delta is added to the parent's size, so -6 leaves 3 units
        // of border showing on each side. The 23 below is the border's 26 less those 3.
        inner.Transform().SetSizeDelta({-6, -6});
        auto& panel = Look::Panel(inner, Color::Hex(0x1C2337), 23);
        panel.SetRaycastTarget(false);

        // The profile area: everything in it takes the seat's colour.
        Node& profile = root.CreateChild("Profile");
        profile.Transform().Stretch();
        view._upperPanelCanvas = ComponentRef<UI::Canvas>(profile.AddComponent<UI::Canvas>());
        view._profilePanel =
            ComponentRef<PlayerViewProfilePanel>(profile.AddComponent<PlayerViewProfilePanel>());
        // Made before the avatar so that it lies behind it. The extra 12 units show as a rim of 6
        // all round.
        auto& plate = Picture(Centred(profile, "AvatarPlate", look.avatarCentre,
                                      {look.avatar + 12, look.avatar + 12}),
                              SeatArt::AvatarPlate());
        view._avatarContainerImage = ComponentRef<Image>(plate);
        auto& avatar =
            Picture(Centred(profile, "Avatar", look.avatarCentre, {look.avatar, look.avatar}),
                    Render::Art::Avatar(0));
        view._avatarImage = ComponentRef<Image>(avatar);
        // A long name shrinks as far as it stays readable, on its one line, and then ends in an
        // ellipsis rather than leave its seat.
        auto& name = NameText(Centred(profile, "Name", look.nameCentre, look.nameSize),
                              look.nameFont, TableText::kSmallestName);
        name.SetWordWrap(false);
        view._nameText = ComponentRef<Text>(name);
        const float line = TableText::LineHeight(look.gemsFont);
        // The row is three font sizes wide. At 44 it runs from -66 to 66: the coin, centred on
        // -41.8, covers -63.8 to -19.8, and the amount, centred on 24.2 and 83.6 wide, covers
        // -17.6 to 66. Changing one factor alone makes them overlap or leaves a hole.
        Node& gems = Centred(profile, "Gems", look.gemsCentre, {look.gemsFont * 3, line});
        view._gemContainerTransform = NodeRef(gems);
        auto& coin = Picture(Centred(gems, "Coin", {-look.gemsFont * 0.95f * side, 0},
                                     {look.gemsFont, look.gemsFont}),
                             Render::Art::Coin());
        view._gemImage = ComponentRef<Image>(coin);
        auto& gemsText = Centred(gems, "GemsText", {look.gemsFont * 0.55f * side, 0},
                                 {look.gemsFont * 1.9f, line})
                             .AddComponent<Text>();
        gemsText.SetFontSize(look.gemsFont);
        gemsText.SetStyle(UI::FontStyle::Bold);
        gemsText.SetColor(Color::Hex(0xF7DC6F));
        // The amount stands by its coin.
        gemsText.SetAlignment(rtl ? UI::HorizontalAlignment::Right : UI::HorizontalAlignment::Left);
        TableText::FollowLanguage(gemsText);
        view._gemsText = ComponentRef<Text>(gemsText);

        // The marks around the avatar keep their own colours.
        const float ring = look.avatar + 30;
        Node& turn =
            Ring(root, "TurnIndicator", look.avatarCentre, ring, Color::Hex(0xF4D03F), 0.1f)
                .GetNode();
        turn.SetActive(false);
        view._turnIndicator = NodeRef(turn);
        auto& timer =
            Ring(root, "TurnTimer", look.avatarCentre, ring + 16, Color::Hex(0x58D68D), 0.12f);
        // A filled image draws only the part given by its fill amount, which lets the ring run
        // down as an arc.
        timer.SetType(UI::ImageType::Filled);
        timer.SetFillMethod(UI::FillMethod::Radial360);
        timer.GetNode().SetActive(false);
        view._turnTimer = NodeRef(timer.GetNode());
        view._turnTimerImage = ComponentRef<Image>(timer);
        Node& target =
            Ring(root, "TargetIndicator", look.avatarCentre, ring + 10, Color::Hex(0xE74C3C), 0.16f)
                .GetNode();
        target.SetActive(false);
        view._targetIndicator = NodeRef(target);
        const float skullSize = look.avatar * 0.86f;
        auto& skull = Picture(Centred(root, "RedSkull", look.avatarCentre, {skullSize, skullSize}),
                              SeatArt::Skull());
        view._redSkull = NodeRef(skull.GetNode());
        const float bombSize = look.avatar * 0.45f;
        // Sits at the avatar's upper corner on the side towards the seat's middle. With the remote
        // look drawn left to right, that is x = -72 + 52.2 = -19.8 and y = 190 + 46.4 = 236.4.
        auto& bomb = Picture(Centred(root, "Bomb",
                                     {look.avatarCentre.x + look.avatar * 0.45f * side,
                                      look.avatarCentre.y + look.avatar * 0.4f},
                                     {bombSize, bombSize}),
                             CardArt::Picture(GameLogic::DataModel::CharacterType::Anarchist));
        bomb.GetNode().SetActive(false);
        view._bombImage = NodeRef(bomb.GetNode());
        // Has no size, as it only marks the point where particles are attached.
        view._particleContainer = NodeRef(Centred(root, "Particles", look.avatarCentre, {0, 0}));

        // The hand: two slots side by side.
        Node& cards = root.CreateChild("Cards");
        cards.Transform().Stretch();
        view._cardsContainerParent = NodeRef(cards);
        // Exactly as wide as the two slots: 114 + 106 = 220 in the remote look, where the slots
        // centre on -57 and 57 and their outer edges fall on -110 and 110.
        Node& slots = Centred(cards, "TwoCardContainer", look.cardsCentre,
                              {look.cardSpacing + look.cardSize.x, look.cardSize.y});
        view._twoCardContainer = NodeRef(slots);
        for (int i = 0; i < 2; ++i)
            Centred(slots, i == 0 ? "Slot0" : "Slot1",
                    {(i == 0 ? -0.5f : 0.5f) * look.cardSpacing, 0}, look.cardSize);
        // A point straight above the hand, a full seat height from the centre and so half a height
        // beyond the upper edge: y = 500 for the remote seat, whose edge is at 250.
        view._upHiddenContainer =
            NodeRef(Centred(root, "UpHidden", {look.cardsCentre.x, look.size.y}, {0, 0}));

        // The bar countdown.
        Node& sliderNode = Centred(root, "SliderTimer", look.sliderCentre, look.sliderSize);
        SeatArt::BarImage(sliderNode, Color(0, 0, 0, 0.55f)).SetRaycastTarget(false);
        Node& fill = sliderNode.CreateChild("Fill");
        SeatArt::BarImage(fill, Color::Hex(0x58D68D)).SetRaycastTarget(false);
        auto& slider = sliderNode.AddComponent<UI::Slider>();
        // The slider only displays a countdown, so the player must not be able to drag it.
        slider.SetInteractable(false);
        slider.SetFillRect(&fill);
        // Starts full, without raising a change event while the seat is still being built.
        slider.SetValueWithoutNotify(1);
        auto& sliderTimer = sliderNode.AddComponent<SliderTimer>();
        sliderTimer._slider = ComponentRef<UI::Slider>(slider);
        sliderNode.SetActive(false);
        view._sliderTimer = ComponentRef<SliderTimer>(sliderTimer);

        // The profile button over the avatar, and the dimming behind a preset message.
        auto& buttonImage =
            Centred(root, "ProfileButton", look.avatarCentre, {look.avatar, look.avatar})
                .AddComponent<Image>();
        // An invisible image still takes taps, and it gives the button its area without hiding the
        // avatar.
        buttonImage.SetColor(Color::Clear());
        view._profileButton =
            ComponentRef<UI::Button>(buttonImage.GetNode().AddComponent<UI::Button>());
        Node& dimNode = root.CreateChild("MessageDim");
        dimNode.Transform().Stretch();
        auto& dim = dimNode.AddComponent<Image>();
        dim.SetColor(Color(0, 0, 0, 0));
        // The dimming covers the whole seat and lies over the profile button, so it would swallow
        // the button's taps if it were a raycast target.
        dim.SetRaycastTarget(false);
        view.dimImage = ComponentRef<Image>(dim);

        // The speech box, drawn over the seat's other parts.
        Node& boxNode = Platform::Scene::Instantiate(
            MakePlayerBoxTemplate(look.boxCentre, look.boxWidth, look.boxRoom), root, "PlayerBox");
        // The pointer handed over shares the component's own ownership count, as AsPlayerView
        // does, instead of starting a second one that would delete the component again.
        if (auto* box = boxNode.GetComponent<PlayerBox>())
            view.SetPlayerBox(std::shared_ptr<IPlayerBox>(box->shared_from_this(),
                                                          static_cast<IPlayerBox*>(box)));
    };
}

} // namespace Scenes::Environment
