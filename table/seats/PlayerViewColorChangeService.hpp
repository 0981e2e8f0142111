#pragma once
// Seat colours: each seat registers its recolourable graphics (profile area, coin counter,
// card views) under its player index and a section, then recolours whole sections at once or
// animated. A request for the colour a section already has touches nothing.
//
// The last applied colour is kept per section (Profile, Cards), not once per seat: with one
// colour per seat, a resynchronisation's dimmed profile made the turn change's "everything
// dim" look like a repeat, and the seat's re-made cards stayed white.

#include <map>
#include <memory>
#include <vector>

#include "platform/scene/Component.hpp"
#include "platform/tween/Sequence.hpp"
#include "table/cards/ColorChangable.hpp"

namespace Scenes::Environment {

using Platform::Render::Color;

// A component's IColorChangable face, kept weakly by the registries.
template <typename T> std::shared_ptr<IColorChangable> AsColorChangable(T& component) {
    return std::shared_ptr<IColorChangable>(component.shared_from_this(),
                                            static_cast<IColorChangable*>(&component));
}

class PlayerViewColorChangables {
public:
    explicit PlayerViewColorChangables(int32_t playerIndex) : _playerIndex(playerIndex) {}
    int32_t PlayerIndex() const { return _playerIndex; }

    void AddColorChangable(Section section, const std::shared_ptr<IColorChangable>& graphic);
    void RemoveColorChangable(Section section, const IColorChangable* graphic);
    void RemoveAllColorChangables(Section section);
    void ChangeColor(Section section, const Color& color);
    Platform::Tween::SequencePtr AnimateColor(Section section, const Color& color, float duration);
    Platform::Tween::SequencePtr AnimateToLastAppliedColor(Section section, float duration);

    // The colour last applied to a section's graphics (white at first).
    Color LastAppliedColor(Section section) const;
    size_t Count(Section section) const;

private:
    struct Entry {
        const IColorChangable* id;
        std::weak_ptr<IColorChangable> graphic;
    };
    bool IsApplied(Section section, const Color& color) const;
    void Record(Section section, const Color& color);
    template <typename Visit> void ForReached(Section section, Visit&& visit);

    int32_t _playerIndex;
    Color _lastAppliedColor = Color::White();
    Color _lastProfileColor = Color::White();
    Color _lastCardsColor = Color::White();
    std::map<Section, std::vector<Entry>> _sectionColorChangables;
};

class PlayerViewColorChangeService {
public:
    void AddToColorChangables(int32_t playerIndex, Section section,
                              const std::shared_ptr<IColorChangable>& colorChangable);
    void RemoveFromColorChangables(int32_t playerIndex, Section section,
                                   const IColorChangable* colorChangable);
    void RemoveAllColorChangables(int32_t playerIndex, Section section);
    void ChangeColor(int32_t playerIndex, Section section, const Color& color);
    Platform::Tween::SequencePtr AnimateColor(int32_t playerIndex, Section section,
                                              const Color& color, float duration);
    Platform::Tween::SequencePtr AnimateToLastAppliedColor(int32_t playerIndex, Section section,
                                                           float duration);
    // None when the seat has registered nothing yet.
    const PlayerViewColorChangables* Find(int32_t playerIndex) const;

private:
    PlayerViewColorChangables* FindMutable(int32_t playerIndex);
    std::vector<std::unique_ptr<PlayerViewColorChangables>> _indexedColorChangables;
};

const char* SectionName(Section section);

} // namespace Scenes::Environment
