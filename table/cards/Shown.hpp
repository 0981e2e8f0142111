#pragma once
// Showing and hiding the table's template parts by handle: a part gone with its object is
// neither shown nor shown again.

#include "platform/scene/Node.hpp"

namespace Scenes::Environment {

inline void SetShown(const Platform::Scene::NodeRef& part, bool shown) {
    if (auto* node = part.Get()) node->SetActive(shown);
}

inline bool Shown(const Platform::Scene::NodeRef& part) {
    auto* node = part.Get();
    return node && node->ActiveSelf();
}

} // namespace Scenes::Environment
