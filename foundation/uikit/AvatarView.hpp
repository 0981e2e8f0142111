#pragma once
// Avatar pictures: a plain avatar image, and the profile's avatar with a silver or gold frame.

#include <memory>

#include "platform/render/Sprite.hpp"
#include "platform/scene/Component.hpp"
#include "platform/scene/Node.hpp"
#include "platform/ui/Image.hpp"

namespace Foundation::UiKit {

class IAvatarView {
public:
    virtual ~IAvatarView() = default;
    virtual void SetAvatar(std::shared_ptr<Platform::Render::Sprite> sprite) = 0;
};

class AvatarView : public Platform::Scene::Component, public IAvatarView {
public:
    Platform::Scene::ComponentRef<Platform::UI::Image> _avatarImage;
    void SetAvatar(std::shared_ptr<Platform::Render::Sprite> sprite) override;
};

// Shows the silver frame when created.
class ProfileAvatar final : public AvatarView {
public:
    Platform::Scene::NodeRef _silverFrame;
    Platform::Scene::NodeRef _goldFrame;

    void Awake() override;
    void SetFrame(bool gold);
};

} // namespace Foundation::UiKit
