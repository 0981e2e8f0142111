/*
 * Picks a player's avatar, from the sprite getter if one is set and else from the built-in art,
 * and lists the chain's links in use.
 */
#include "table/overlay/MainActionStateParts.hpp"

#include "platform/render/Art.hpp"

namespace Scenes::Environment {

using namespace Platform;
using Platform::Tween::Sequence;

std::shared_ptr<Render::Sprite> MainActionStateParts::Avatar(int32_t avatarId) const {
    return _idSpriteGetter ? _idSpriteGetter->GetSprite(avatarId) : Render::Art::Avatar(avatarId);
}

std::vector<TokenArrowPack*> MainActionStateParts::UsedArrowPacks() const {
    std::vector<TokenArrowPack*> used;
    // The row's order is kept, so the last entry is the newest link; links whose node is gone are
    // skipped.
    for (const auto& ref : _tokenArrowPacks)
        if (auto* pack = ref.Get(); pack && pack->IsUsed) used.push_back(pack);
    return used;
}

} // namespace Scenes::Environment
