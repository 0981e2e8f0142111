#pragma once
// Draw-order controls: a Canvas that overrides sorting draws its subtree after everything of a
// lower sorting order (a panel brought on top); a Mask clips its subtree to its rectangle.

#include "platform/scene/Component.hpp"
#include "platform/scene/Node.hpp"

namespace Platform::UI {

class Canvas : public Scene::Component {
public:
    bool OverrideSorting() const { return _override; }
    int SortingOrder() const { return _order; }
    void SetOverrideSorting(bool on) { _override = on; }
    void SetSortingOrder(int order) { _order = order; }

    // The nearest Canvas above `node` (or on it) that sorts on its own, else nullptr.
    static Canvas* NearestSorting(Scene::Node& node);

private:
    bool _override = false;
    int _order = 0;
};

class Mask : public Scene::Component {
public:
    // Whether the mask's own image is drawn (it always clips).
    bool ShowMaskGraphic() const { return _show; }
    void SetShowMaskGraphic(bool on) { _show = on; }

private:
    bool _show = true;
};

} // namespace Platform::UI
