#pragma once
// Where an object sat in the tree (its parent and sibling index), so that it can be lifted
// into an overlay and later put back exactly where it was.

#include "platform/scene/Node.hpp"

namespace Platform::Scene {

struct SavedPlacement {
    NodeRef parent;
    int siblingIndex = 0;

    static SavedPlacement Of(const Node& node) { return {node.Parent(), node.SiblingIndex()}; }
    // Back under the saved parent at the saved index (keeping the world placement unless told
    // otherwise); false when that parent is gone.
    bool Restore(Node& node, bool keepWorld = true) const {
        Node* p = parent.Get();
        if (!p) return false;
        node.SetParent(p, keepWorld);
        node.SetSiblingIndex(siblingIndex);
        return true;
    }
};

} // namespace Platform::Scene
