#pragma once
// Group alpha over a subtree, and whether the subtree is interactable and catches input.
// Groups multiply down the tree unless a group ignores its parents.

#include "platform/scene/Component.hpp"
#include "platform/scene/Node.hpp"

namespace Platform::UI {

class CanvasGroup : public Scene::Component {
public:
    float Alpha() const { return _alpha; }
    void SetAlpha(float alpha) { _alpha = alpha < 0 ? 0 : (alpha > 1 ? 1 : alpha); }
    bool Interactable() const { return _interactable; }
    void SetInteractable(bool on) { _interactable = on; }
    bool BlocksRaycasts() const { return _blocksRaycasts; }
    void SetBlocksRaycasts(bool on) { _blocksRaycasts = on; }
    bool IgnoreParentGroups() const { return _ignoreParentGroups; }
    void SetIgnoreParentGroups(bool on) { _ignoreParentGroups = on; }

    // The product of the enabled groups' alphas from `node` up (stopping at one that ignores
    // its parents).
    static float EffectiveAlpha(const Scene::Node& node);
    static bool EffectiveInteractable(const Scene::Node& node);
    static bool EffectiveBlocksRaycasts(const Scene::Node& node);

private:
    // Whether `flag` is set on every enabled group from `node` up (to one that ignores its
    // parents).
    static bool AllGroupsSet(const Scene::Node& node, bool CanvasGroup::*flag);

    float _alpha = 1;
    bool _interactable = true;
    bool _blocksRaycasts = true;
    bool _ignoreParentGroups = false;
};

} // namespace Platform::UI
