#pragma once
// The shared UI kit and services of the run: the one input blocker (transparent or dimmed with
// a loading icon), the one floating text toast, sprite lookup by id (avatars), the particle
// cache by type, the highlight overlay of guided steps, and the polling wait.

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/async/CancellationToken.hpp"
#include "platform/async/FrameScheduler.hpp"
#include "platform/async/Task.hpp"
#include "platform/render/Color.hpp"
#include "platform/render/Geometry.hpp"
#include "platform/render/Sprite.hpp"
#include "platform/scene/Component.hpp"
#include "platform/scene/Node.hpp"
#include "platform/scene/SceneManager.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Text.hpp"

namespace Foundation::UiKit {

// A full-screen image that swallows touches, with an optional dimmer and loading icon.
class BlockerPanel final : public Platform::Scene::Component {
public:
    Platform::Scene::ComponentRef<Platform::UI::Image> _image;
    Platform::Scene::NodeRef _loadingIcon;
    Platform::Scene::NodeRef _blockerMessage;
    float _dimmerAlpha = 0.6f;

    void ShowTransparent();
    void ShowWithLoading();
    void Hide();
    bool IsShown() const;

    // The blocker's template: a stretched image and a spinning icon, hidden at first.
    static Platform::Scene::Template MakeTemplate();
};

struct TextToastModel {
    TextToastModel(Platform::Render::Vector3 position, std::string text, float fadeDelay,
                   std::optional<Platform::Render::Color> color = std::nullopt,
                   bool isInOverlayCanvas = false)
        : Position(position), Text(std::move(text)), FadeDelay(fadeDelay),
          TextColor(color.value_or(Platform::Render::Color(1, 1, 1, 1))),
          IsInOverlayCanvas(isInOverlayCanvas) {}
    Platform::Render::Vector3 Position;
    std::string Text;
    float FadeDelay;
    Platform::Render::Color TextColor;
    bool IsInOverlayCanvas;
};

// One toast at a time: a second Show replaces the first at once. Visible for
// 1 s + FadeDelay + 0.5 s of game time.
class TextToast final : public Platform::Scene::Component {
public:
    Platform::Scene::NodeRef _content;
    Platform::Scene::ComponentRef<Platform::UI::Text> _text;
    float _yOffset = 60;

    void Show(const TextToastModel& model);
    bool IsVisible() const;
    const std::string& ShownText() const { return _shownText; }
    static Platform::Scene::Template MakeTemplate();
    void OnDestroy() override;

private:
    std::shared_ptr<Platform::Async::CancellationTokenSource> _running;
    std::string _shownText;
};

class IIdSpriteGetter {
public:
    virtual ~IIdSpriteGetter() = default;
    virtual std::shared_ptr<Platform::Render::Sprite> GetSprite(int32_t id) const = 0;
    virtual std::shared_ptr<Platform::Render::Sprite> GetSprite(const std::string& id) const = 0;
    virtual std::shared_ptr<Platform::Render::Sprite> GetDefaultSprite() const = 0;
    virtual std::shared_ptr<Platform::Render::Sprite> GetRandomSprite() const = 0;
    virtual std::vector<std::string> GetSpritesIds() const = 0;
};

struct IdSprite {
    std::string id;
    std::shared_ptr<Platform::Render::Sprite> sprite;
};

class IdSpriteContainer final : public IIdSpriteGetter {
public:
    IdSpriteContainer(std::vector<IdSprite> sprites, std::shared_ptr<Platform::Render::Sprite> def)
        : _idSprites(std::move(sprites)), _defaultSprite(std::move(def)) {}
    std::shared_ptr<Platform::Render::Sprite> GetSprite(int32_t id) const override;
    std::shared_ptr<Platform::Render::Sprite> GetSprite(const std::string& id) const override;
    std::shared_ptr<Platform::Render::Sprite> GetDefaultSprite() const override {
        return _defaultSprite;
    }
    std::shared_ptr<Platform::Render::Sprite> GetRandomSprite() const override;
    // The first sixteen ids (the avatar picker's page).
    std::vector<std::string> GetSpritesIds() const override;

private:
    std::vector<IdSprite> _idSprites;
    std::shared_ptr<Platform::Render::Sprite> _defaultSprite;
};

enum class ParticleType : int32_t { None = 0, Coin = 1, Trophy = 2, Xp = 3, Confetti = 4 };

struct IdParticle {
    ParticleType Type = ParticleType::None;
    Platform::Scene::Template Particle;
};

// The asset mapping particle types to templates.
class IdParticleContainer {
public:
    explicit IdParticleContainer(std::vector<IdParticle> particles)
        : _particles(std::move(particles)) {}
    const Platform::Scene::Template* GetParticle(ParticleType type) const;

private:
    std::vector<IdParticle> _particles;
};

// One live copy per particle type, made from the container's template on first use under
// the persistent objects of the run.
class ParticleManager {
public:
    ParticleManager(std::shared_ptr<IdParticleContainer> container,
                    Platform::Scene::SceneManager* scenes)
        : _idParticleContainer(std::move(container)), _scenes(scenes) {}
    bool TryGetParticle(ParticleType type, Platform::Scene::Node*& instantiatedParticle);
    void Dispose() { _instantiatedParticles.clear(); }

private:
    std::shared_ptr<IdParticleContainer> _idParticleContainer;
    Platform::Scene::SceneManager* _scenes;
    std::map<ParticleType, Platform::Scene::NodeRef> _instantiatedParticles;
};

// Lifts elements above a dimmer during guided steps; the game runs at a quarter speed while
// held. Only the holder that lifted them can put them back.
class UiHighlighter final : public Platform::Scene::Component {
public:
    Platform::Scene::NodeRef _obstacle;
    Platform::Scene::NodeRef _container;
    Platform::Async::FrameScheduler* _frames = nullptr;

    void Highlight(const std::vector<Platform::Scene::Node*>& transforms,
                   std::function<void()> released, const void* locker, bool dim);
    void Release(const void* lockObject);
    bool IsHeld() const { return _lockObject != nullptr; }

private:
    struct Former {
        Platform::Scene::NodeRef child;
        Platform::Scene::NodeRef parent;
        int siblingIndex = 0;
    };
    std::vector<Former> _childAndParents;
    const void* _lockObject = nullptr;
    std::function<void()> _released;
};

class Wait {
public:
    // Completes once `condition` holds, trying every `frequencyMs` on the loop's clock (the
    // first try at once). A condition that throws faults the task with its exception instead of
    // ending the wait as if it had held.
    static Platform::Async::Task<void> WaitUntil(std::function<bool()> condition,
                                                 int32_t frequencyMs,
                                                 Platform::Async::CancellationToken token = {});
};

} // namespace Foundation::UiKit
