/*
 * Recolours groups of graphics by player index and section, at once or as a tween sequence. The
 * service finds a player's registry and passes the call on; a registry comes into being with the
 * first graphic added for that index. Graphics are held weakly, so registering one does not keep
 * it alive. Each registry also remembers the colours last asked for, which lets it skip repeats
 * and lead graphics back to them.
 */
#include "table/seats/PlayerViewColorChangeService.hpp"

#include <algorithm>

#include "platform/async/Log.hpp"

namespace Scenes::Environment {

using namespace Platform::Tween;

namespace {

// Compares the squared distance, so the limit is a distance of 0.00001. One step of an 8-bit
// channel, 1/255, squares to about 0.000015 and still counts as a different colour.
bool SameColor(const Color& a, const Color& b) {
    const float dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b, da = a.a - b.a;
    return dr * dr + dg * dg + db * db + da * da < 1e-10f;
}

bool Has(Section section, Section bit) {
    return (static_cast<int32_t>(section) & static_cast<int32_t>(bit)) != 0;
}

} // namespace

// A combination of sections falls to the default and reads "All". The names serve the log messages
// here.
const char* SectionName(Section section) {
    switch (section) {
    case Section::None:
        return "None";
    case Section::Profile:
        return "Profile";
    case Section::Cards:
        return "Cards";
    default:
        return "All";
    }
}

// The address identifies a graphic, so adding it twice to a section leaves one entry. Adding does
// not colour it.
void PlayerViewColorChangables::AddColorChangable(Section section,
                                                  const std::shared_ptr<IColorChangable>& graphic) {
    auto& group = _sectionColorChangables[section];
    for (const auto& entry : group)
        if (entry.id == graphic.get()) return;
    group.push_back({graphic.get(), graphic});
}

// The address is only compared, not followed. A section that was never used is logged, while a
// graphic missing from a known section is passed over silently.
void PlayerViewColorChangables::RemoveColorChangable(Section section,
                                                     const IColorChangable* graphic) {
    auto it = _sectionColorChangables.find(section);
    if (it == _sectionColorChangables.end()) {
        Platform::Log::Error("There is no Section {} for Player Index {}", SectionName(section),
                             _playerIndex);
        return;
    }
    auto& group = it->second;
    group.erase(std::remove_if(group.begin(), group.end(),
                               [graphic](const Entry& e) { return e.id == graphic; }),
                group.end());
}

// Empties the groups but keeps their keys and the recorded colours, so a later single removal from
// such a section logs no error.
void PlayerViewColorChangables::RemoveAllColorChangables(Section section) {
    for (auto& [key, group] : _sectionColorChangables)
        if (Reaches(section, key)) group.clear();
}

// Locking keeps each graphic alive during its visit, and expired ones are skipped but stay listed.
// The visitor must not add or remove graphics, because that would change the list being walked.
template <typename Visit>
void PlayerViewColorChangables::ForReached(Section section, Visit&& visit) {
    for (auto& [key, group] : _sectionColorChangables) {
        if (!Reaches(section, key)) continue;
        for (auto& entry : group)
            if (auto graphic = entry.graphic.lock()) visit(key, *graphic);
    }
}

// Each section named has to hold the colour already. If Profile was given red and then Cards blue,
// red for Profile counts as applied although blue came last, but red for both does not, because
// Cards differs.
bool PlayerViewColorChangables::IsApplied(Section section, const Color& color) const {
    if (section == Section::None) return SameColor(_lastAppliedColor, color);
    if (Has(section, Section::Profile) && !SameColor(_lastProfileColor, color)) return false;
    if (Has(section, Section::Cards) && !SameColor(_lastCardsColor, color)) return false;
    return true;
}

// The overall colour follows every call, whichever section it was for.
void PlayerViewColorChangables::Record(Section section, const Color& color) {
    _lastAppliedColor = color;
    if (Has(section, Section::Profile)) _lastProfileColor = color;
    if (Has(section, Section::Cards)) _lastCardsColor = color;
}

// Asking for a combination gives the colour of the latest call, which may have concerned one
// section only.
Color PlayerViewColorChangables::LastAppliedColor(Section section) const {
    if (section == Section::Profile) return _lastProfileColor;
    if (section == Section::Cards) return _lastCardsColor;
    return _lastAppliedColor;
}

size_t PlayerViewColorChangables::Count(Section section) const {
    size_t count = 0;
    for (const auto& [key, group] : _sectionColorChangables)
        if (Reaches(section, key))
            for (const auto& entry : group)
                if (!entry.graphic.expired()) ++count;
    return count;
}

void PlayerViewColorChangables::ChangeColor(Section section, const Color& color) {
    if (IsApplied(section, color)) return;
    ForReached(section, [&](Section, IColorChangable& graphic) { graphic.SetColor(color); });
    Record(section, color);
}

// The tweens are all inserted at time 0 and run together: three graphics at 0.5 take 0.5 in all,
// not 1.5. The colour is recorded at once, so the same request made during the animation gets an
// empty sequence, and killing the sequence leaves the target colour on record.
SequencePtr PlayerViewColorChangables::AnimateColor(Section section, const Color& color,
                                                    float duration) {
    auto sequence = Sequence::Create();
    if (IsApplied(section, color)) return sequence;
    ForReached(section, [&](Section, IColorChangable& graphic) {
        sequence->Insert(0, graphic.AnimateColor(color, duration));
    });
    Record(section, color);
    return sequence;
}

// Each graphic goes to the colour of its own section, so one call can lead Profile and Cards to
// different colours. There is no IsApplied check, so graphics added after the colour was recorded
// are reached too. Nothing new is recorded.
SequencePtr PlayerViewColorChangables::AnimateToLastAppliedColor(Section section, float duration) {
    auto sequence = Sequence::Create();
    ForReached(section, [&](Section key, IColorChangable& graphic) {
        sequence->Insert(0, graphic.AnimateColor(LastAppliedColor(key), duration));
    });
    return sequence;
}

const PlayerViewColorChangables* PlayerViewColorChangeService::Find(int32_t playerIndex) const {
    for (const auto& registry : _indexedColorChangables)
        if (registry->PlayerIndex() == playerIndex) return registry.get();
    return nullptr;
}

PlayerViewColorChangables* PlayerViewColorChangeService::FindMutable(int32_t playerIndex) {
    // Casting const away is allowed because this method is not const, so the registries it reaches
    // are not const either.
    return const_cast<PlayerViewColorChangables*>(Find(playerIndex));
}

void PlayerViewColorChangeService::AddToColorChangables(
    int32_t playerIndex, Section section, const std::shared_ptr<IColorChangable>& colorChangable) {
    auto* registry = FindMutable(playerIndex);
    if (!registry) {
        // Registries are held by pointer, so those already handed out by Find stay valid when the
        // list grows.
        _indexedColorChangables.push_back(std::make_unique<PlayerViewColorChangables>(playerIndex));
        registry = _indexedColorChangables.back().get();
    }
    registry->AddColorChangable(section, colorChangable);
}

void PlayerViewColorChangeService::RemoveFromColorChangables(
    int32_t playerIndex, Section section, const IColorChangable* colorChangable) {
    auto* registry = FindMutable(playerIndex);
    if (!registry) {
        Platform::Log::Error(
            "There is no IndexedColorChangables with Section {} and Player Index {}",
            SectionName(section), playerIndex);
        return;
    }
    registry->RemoveColorChangable(section, colorChangable);
}

// Silent for an unknown player, unlike the single removal, because Flush calls it on seats that
// may have registered nothing yet.
void PlayerViewColorChangeService::RemoveAllColorChangables(int32_t playerIndex, Section section) {
    if (auto* registry = FindMutable(playerIndex)) registry->RemoveAllColorChangables(section);
}

// Without a registry the colour is neither applied nor remembered for graphics added later.
void PlayerViewColorChangeService::ChangeColor(int32_t playerIndex, Section section,
                                               const Color& color) {
    if (auto* registry = FindMutable(playerIndex)) registry->ChangeColor(section, color);
}

SequencePtr PlayerViewColorChangeService::AnimateColor(int32_t playerIndex, Section section,
                                                       const Color& color, float duration) {
    if (auto* registry = FindMutable(playerIndex))
        return registry->AnimateColor(section, color, duration);
    // An empty sequence instead of null lets the caller chain the result without a check.
    return Sequence::Create();
}

SequencePtr PlayerViewColorChangeService::AnimateToLastAppliedColor(int32_t playerIndex,
                                                                    Section section,
                                                                    float duration) {
    if (auto* registry = FindMutable(playerIndex))
        return registry->AnimateToLastAppliedColor(section, duration);
    return Sequence::Create();
}

} // namespace Scenes::Environment
