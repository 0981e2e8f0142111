/*
 * Puts a sprite on the avatar image and switches the two frames oppositely, so choosing one hides
 * the other; empty references are skipped.
 */
#include "foundation/uikit/AvatarView.hpp"

namespace Foundation::UiKit {

void AvatarView::SetAvatar(std::shared_ptr<Platform::Render::Sprite> sprite) {
    if (auto* image = _avatarImage.Get()) image->SetSprite(std::move(sprite));
}

void ProfileAvatar::Awake() { SetFrame(false); }

void ProfileAvatar::SetFrame(bool gold) {
    if (auto* frame = _goldFrame.Get()) frame->SetActive(gold);
    if (auto* frame = _silverFrame.Get()) frame->SetActive(!gold);
}

} // namespace Foundation::UiKit
