#pragma once
// The shared UI kit and services of the run: the one input blocker (transparent or dimmed with
// a spinning loading icon), the one floating text toast, sprite lookup by id (avatars), the
// particle cache by type, the highlight overlay of guided steps, and the polling wait. The
// smaller widgets have headers of their own in this folder.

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
#include "platform/particles/ParticleSystem.hpp"
#include "platform/render/Color.hpp"
#include "platform/render/Geometry.hpp"
#include "platform/render/Sprite.hpp"
#include "platform/scene/Component.hpp"
#include "platform/scene/Node.hpp"
#include "platform/scene/SceneManager.hpp"
#include "platform/tween/Sequence.hpp"
#include "platform/ui/CanvasGroup.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Text.hpp"

#include "foundation/uikit/LoadingIcon.hpp"

namespace Foundation::UiKit {

// A full-screen image that swallows touches, with an optional dimmer and loading icon.
class BlockerPanel final : public Platform::Scene::Component {
public:
    Platform::Scene::ComponentRef<Platform::UI::Image> _image;
    Platform::Scene::ComponentRef<LoadingIcon> _loadingIcon;
    Platform::Scene::NodeRef _blockerMessage;
    float _dimmerAlpha = 0.6f;

    void ShowTransparent();
    // Dimmed, with the icon spinning until Hide.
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

// One toast at a time: a second Show replaces the first at once. It rises 50 units over 1 s,
// waits FadeDelay, fades out over 0.5 s and hides: visible 1 s + FadeDelay + 0.5 s of game
// time. Outside the overlay canvas it stands `_yOffset` above the given point (the camera maps
// world points to the screen one to one).
class TextToast final : public Platform::Scene::Component {
public:
    Platform::Scene::ComponentRef<Platform::UI::CanvasGroup> _canvasGroup;
    Platform::Scene::NodeRef _content;
    Platform::Scene::ComponentRef<Platform::UI::Text> _text;
    float _yOffset = 60;

    std::shared_ptr<Platform::Tween::Sequence> Show(const TextToastModel& model);
    bool IsVisible() const;
    const std::string& ShownText() const { return _shownText; }
    static Platform::Scene::Template MakeTemplate();
    void OnDestroy() override;

private:
    std::shared_ptr<Platform::Tween::Sequence> _sequence;
    std::string _shownText;
};

// The keys of the sprite lookups; the avatars' lookup is the project's unkeyed one.
enum class SpritesCategory : int32_t {
    Avatars = 0,
    ShopItems = 1,
    GameRoomCatalogEntryButton = 2,
    GameRoomCatalogBackground = 3,
    GameRoomCatalogFrame = 4,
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
    // Paints the sprite when it is first asked for (generated sets), when `sprite` is empty.
    std::function<std::shared_ptr<Platform::Render::Sprite>()> paint = {};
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
    std::shared_ptr<Platform::Render::Sprite> SpriteOf(IdSprite& entry) const;

    // Painted entries fill in their sprite on first use.
    mutable std::vector<IdSprite> _idSprites;
    std::shared_ptr<Platform::Render::Sprite> _defaultSprite;
};

enum class ParticleType : int32_t {
    None = 0,
    Bluff = 1,
    SuccessfulChallenge = 2,
    ZelkPersian = 3,
    ZelkEnglish = 4
};

struct IdParticle {
    ParticleType Type = ParticleType::None;
    Platform::Scene::Template Particle;
};

// The asset mapping particle types to templates (each a particle system at its root).
class IdParticleContainer {
public:
    explicit IdParticleContainer(std::vector<IdParticle> particles)
        : _particles(std::move(particles)) {}
    // The first template of that type; none when the list has none.
    const Platform::Scene::Template* GetParticle(ParticleType type) const;

private:
    std::vector<IdParticle> _particles;
};

// One live copy per particle type, made from the container's template on first use under
// the persistent objects of the run. Callers re-parent and play it each time; a copy that was
// destroyed with its screen is made again.
class ParticleManager {
public:
    ParticleManager(std::shared_ptr<IdParticleContainer> container,
                    Platform::Scene::SceneManager* scenes)
        : _idParticleContainer(std::move(container)), _scenes(scenes) {}
    bool TryGetParticle(ParticleType type,
                        Platform::Particles::ParticleSystem*& instantiatedParticle);
    void Dispose() { _instantiatedParticles.clear(); }

private:
    std::shared_ptr<IdParticleContainer> _idParticleContainer;
    Platform::Scene::SceneManager* _scenes;
    std::map<ParticleType, Platform::Scene::ComponentRef<Platform::Particles::ParticleSystem>>
        _instantiatedParticles;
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
