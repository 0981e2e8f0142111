/*
 * Builds small ready-styled pieces of dialog UI and paints the league pictures by code. The
 * builders add child nodes with fixed text styles and return references to what the caller still
 * has to place, fill or listen to. The league functions choose a cache name and a paint function
 * and pass both to one shared cache, which paints only if no living sprite has that name. The node
 * tree owns the built parts, while the callers' pointers own the sprites.
 */
#include "menudialogs/profile/ProfileLook.hpp"

#include <algorithm>
#include <cstdlib>
#include <map>

#include "foundation/dialogs/DialogTemplates.hpp"
#include "foundation/localization/LanguageBaseRect.hpp"
#include "foundation/localization/NumbersLocalizationUtils.hpp"
#include "foundation/uikit/DefaultAssets.hpp"
#include "platform/render/Art.hpp"
#include "platform/render/Painter.hpp"

namespace Dialogs::Concretes::Profile::Look {

using namespace Foundation::Localization;
using namespace Platform::UI;

// Activates the node first because templates create this text hidden. A remaining count of -2 is
// shown as 0, and 3 as 3.
void ShowChangesLeft(RtlTmpLocalizer& text, int32_t remaining) {
    text.GetNode().SetActive(true);
    text.SetDynamicText("UsernameChangeTimes", "Undefined",
                        std::vector<Foundation::Localization::LocalizeArg>{
                            Foundation::Localization::LocalizeArg(std::max(0, remaining))});
}

// Returns the inner button, not the text wrapper, so callers can store it and listen to its clicks
// directly.
Button& FootButton(Node& safeArea, const std::string& name, Vector2 size, Color color,
                   const std::string& key, float bottom, float x) {
    auto& button = TextButton(safeArea, name, size, color);
    PlaceBottom(button.GetNode(), bottom, x);
    button.SetText(key, true);
    return *button._button.Get();
}

RtlTmpLocalizer& Note(Node& parent, const std::string& name, Color color, const std::string& key,
                      const std::string& english) {
    auto& text =
        Label(parent.CreateChild(name), {.size = Sizes::Smallest, .color = color, .digits = true});
    text.SetDynamicText(key, english);
    return text;
}

// The caption gets its text here but the value stays without one until the caller sets it through
// valueText. The returned references point into the row's nodes and are valid as long as those
// nodes live.
CaptionedValue CaptionAndValue(Node& row, const std::string& key, const std::string& english,
                               const std::string& valueName, HorizontalAlignment valueAlign,
                               bool valueDigits) {
    Node& caption = row.CreateChild("Caption");
    Label(caption, {.size = Sizes::Smallest,
                    .color = Colors::Muted,
                    .align = HorizontalAlignment::Left,
                    .digits = true})
        .SetDynamicText(key, english);
    Node& value = row.CreateChild(valueName);
    auto& text = Label(value, {.size = Sizes::Smallest,
                               .color = Color::White(),
                               .bold = true,
                               .align = valueAlign,
                               .digits = valueDigits});
    return {caption, value, text};
}

RtlTmpLocalizer& RowName(Node& node, Color color, const std::string& key,
                         const std::string& english) {
    auto& text = Label(node, {.size = Sizes::Smallest,
                              .color = color,
                              .bold = true,
                              .align = HorizontalAlignment::Left,
                              .digits = true});
    text.SetDynamicText(key, english);
    return text;
}

RtlTmpLocalizer& Caption(Node& parent, const std::string& name, Color color, const std::string& key,
                         const std::string& english) {
    Node& node = parent.CreateChild(name);
    // Fills the parent, so the caption follows the parent's size and needs no placing by the
    // caller.
    node.Transform().Stretch();
    auto& text =
        Label(node, {.size = Sizes::Smallest, .color = color, .bold = true, .digits = true});
    text.SetDynamicText(key, english);
    return text;
}

// Returns the outer badge, which stays active; showing a notice means activating its "Dot" child,
// not the badge itself.
Node& NoticeBadge(Node& parent, Vector2 anchor, Vector2 position, float size) {
    Node& badge = Box(parent, "Badge", anchor, position, {size, size});
    Node& dot = badge.CreateChild("Dot");
    dot.Transform().Stretch();
    Disc(dot, Colors::Error);
    dot.SetActive(false);
    return badge;
}

// The node needs its height before this call, as the corner radius is worked out once from it: 90
// high gives a radius of 45. The panel takes no raycasts, so a tap on it can reach what lies
// beneath, such as the avatar's button.
RtlTmpLocalizer& LevelBadge(Node& node) {
    // Fully rounded: a disc while square, a pill when a long number widens it.
    Panel(node, Colors::Green, node.Transform().SizeDelta().y / 2).SetRaycastTarget(false);
    Node& text = node.CreateChild("Text");
    text.Transform().Stretch();
    return Label(text,
                 {.size = Sizes::Smallest, .color = Color::White(), .bold = true, .digits = true});
}

Foundation::UiKit::ProfileAvatar& FramedAvatar(Node& parent, const std::string& name, float size) {
    Node& node = parent.CreateChild(name);
    node.Transform().SetSizeDelta({size, size});
    Node& picture = node.CreateChild("Picture");
    // Leaves 8 on each side for the ring: a 230 avatar holds a 214 picture.
    picture.Transform().SetSizeDelta({size - 16, size - 16});
    auto& image = picture.AddComponent<Image>();
    image.SetPreserveAspect(true);
    image.SetRaycastTarget(false);
    // Both rings are built alike and differ in name and colour; neither is hidden here. The avatar
    // component gets references to both further down.
    auto ring = [&](const char* ringName, Color color) -> Node& {
        Node& frame = node.CreateChild(ringName);
        frame.Transform().Stretch();
        auto& r = frame.AddComponent<Image>();
        r.SetShape(Platform::UI::ShapeKind::Ring);
        r.SetRingThickness(0.09f);
        r.SetColor(color);
        r.SetRaycastTarget(false);
        return frame;
    };
    Node& silver = ring("SilverFrame", Color::Hex(0xC9D1DE));
    Node& gold = ring("GoldFrame", Color::Hex(0xF4C653));
    auto& avatar = node.AddComponent<Foundation::UiKit::ProfileAvatar>();
    avatar._avatarImage = &image;
    avatar._silverFrame = silver;
    avatar._goldFrame = gold;
    return avatar;
}

Color HexColor(const char* hex) {
    // A null pointer is kept away from the dereference here and read as "0" below. "#F4C653" loses
    // its first character and parses as 0xF4C653; text without leading hex digits gives 0, which
    // is black.
    if (hex && *hex == '#') ++hex;
    return Color::Hex(static_cast<uint32_t>(std::strtoul(hex ? hex : "0", nullptr, 16)));
}

namespace {

using namespace Platform::Render;

// A hit returns the sprite without looking at the size or the paint function, so whatever makes
// two pictures differ has to be part of the name. The map has no lock, so calls must not overlap
// on several threads.
std::shared_ptr<Sprite> Cached(const std::string& name, int size,
                               const std::function<void(Painter&)>& paint) {
    // Weak pointers let a picture go when its last user drops it; the next request under that name
    // paints it again. The caller must hold the result, as the cache won't.
    static std::map<std::string, std::weak_ptr<Sprite>> cache;
    if (auto found = cache[name].lock()) return found;
    auto sprite = Foundation::UiKit::PaintSprite(name, size, paint);
    cache[name] = sprite;
    return sprite;
}

// Scales the colour channels and leaves alpha alone: (1, 0.5, 0) at 0.55 becomes (0.55, 0.275, 0).
Color Shade(Color c, float f) { return Color(c.r * f, c.g * f, c.b * f, c.a); }

} // namespace

// The number is part of the cache name because it is drawn into the picture. League 3 with no
// sprite name gives "league-emblem:3" in Latin digits and another entry in another language's
// digits. Ids of 0 and below show 0.
std::shared_ptr<Sprite> LeagueEmblem(const Foundation::InitData::LeagueData& league) {
    const Color color = league.LeagueNameTextColor;
    // The league's number in the digits of the language it is drawn for (one picture each).
    const std::string number = Foundation::Localization::NumbersLocalizationUtils::
        ModifyNumbersBasedOnLanguage(std::to_string(league.LeagueId > 0 ? league.LeagueId : 0));
    return Cached(
        (league.LeagueSprite.empty() ? "league-emblem" : league.LeagueSprite) + ":" + number, 192,
        [color, number](Painter& p) {
            // A shield: a round top over a point, in the league's colour.
            p.FillCircle({96, 80}, 74, Shade(color, 0.55f));
            // The triangle's top edge runs from 26 to 166 at y 96, just inside the circle's width
            // at that height, about 24 to 168, so the two shapes join without corners sticking
            // out.
            p.FillTriangle({26, 96}, {166, 96}, {96, 186}, Shade(color, 0.55f));
            // The same shape again, smaller and in the full colour. The radii 74 and 62 leave a
            // dark rim of 12, so this must come after the shaded pair.
            p.FillCircle({96, 80}, 62, color);
            p.FillTriangle({40, 96}, {152, 96}, {96, 170}, color);
            p.StrokeCircle({96, 80}, 44, 6, Color(1, 1, 1, 0.85f));
            p.Text(number, {96, 84}, 54, Color::Hex(0x1E2336), true);
        });
}

std::shared_ptr<Sprite> LeagueHeader(const Foundation::InitData::LeagueData& league) {
    const Color color = league.LeagueNameTextColor;
    return Cached(league.LeagueHeaderSprite.empty() ? "league-header" : league.LeagueHeaderSprite,
                  256, [color](Painter& p) {
                      // Both ends of the gradient are darker than the league's own colour, at
                      // three quarters and about a third of it.
                      p.FillRoundedRectGradient({0, 0, 256, 256}, 36, Shade(color, 0.75f),
                                                Shade(color, 0.35f));
                      p.StrokeRoundedRect({6, 6, 244, 244}, 32, 4, Color(1, 1, 1, 0.35f));
                  });
}

std::shared_ptr<Sprite> LeagueHighlight(const Foundation::InitData::LeagueData& league) {
    const Color color = league.LeagueNameTextColor;
    return Cached(league.LeagueInfoHighlightSprite.empty() ? "league-highlight"
                                                           : league.LeagueInfoHighlightSprite,
                  192, [color](Painter& p) {
                      // Thin enough to leave a league's name room inside a narrow cell.
                      p.StrokeRoundedRect({4, 4, 184, 184}, 30, 8, color);
                      // This line's inner edge lies at 11 + 3 = 14 of 192, the value in
                      // LeagueHighlightFrameShare. Changing the inset or the thickness means
                      // changing that constant too, or the room left for the content goes wrong.
                      p.StrokeRoundedRect({11, 11, 170, 170}, 24, 3, Color(1, 1, 1, 0.6f));
                  });
}

} // namespace Dialogs::Concretes::Profile::Look
