/*
 * Holds the working parts of the shared interface pieces: a screen blocker, a text toast, lookups
 * for sprites and particles by id or type, a highlighter and a polling wait. The two templates
 * build a node tree, wire the component's references to it and leave it hidden until a show call.
 * Sprites and particle systems are made on first request and then reused. The highlighter is a
 * lock: what one holder lifts out of the tree goes back only when that same holder releases it.
 */
#include "foundation/uikit/UiKit.hpp"

#include "foundation/localization/RtlTmpLocalizer.hpp"

#include "platform/async/Awaitables.hpp"
#include "platform/async/Forget.hpp"
#include "platform/async/Log.hpp"
#include "platform/async/MainLoop.hpp"
#include "platform/async/Random.hpp"
#include "platform/tween/Shortcuts.hpp"

namespace Foundation::UiKit {

using Platform::Scene::Node;

// Blocker ------------------------------------------------------------------------------------

void BlockerPanel::ShowTransparent() {
    GetNode().SetActive(true);
    // Only the alpha goes to zero; the image itself stays active and keeps its colour.
    if (auto* image = _image.Get()) image->SetColor(image->GetColor().WithAlpha(0));
    if (auto* icon = _loadingIcon.Get()) icon->GetNode().SetActive(false);
    if (auto* message = _blockerMessage.Get()) message->SetActive(false);
}

void BlockerPanel::ShowWithLoading() {
    GetNode().SetActive(true);
    if (auto* image = _image.Get()) image->SetColor(image->GetColor().WithAlpha(_dimmerAlpha));
    if (auto* message = _blockerMessage.Get()) message->SetActive(false);
    if (auto* icon = _loadingIcon.Get()) {
        // Activation comes before the spin starts, since disabling the icon is what stops it.
        icon->GetNode().SetActive(true);
        // Hide stops the spin, which ends this wait.
        Platform::Async::Forget(icon->StartRotation());
    }
}

void BlockerPanel::Hide() {
    GetNode().SetActive(false);
    // The children are switched off in their own right too, so activating the panel alone later
    // does not bring them back.
    if (auto* icon = _loadingIcon.Get()) icon->GetNode().SetActive(false);
    if (auto* message = _blockerMessage.Get()) message->SetActive(false);
}

// Reads the panel's own flag, so it stays true under an inactive parent, and it does not tell the
// transparent state from the loading one.
bool BlockerPanel::IsShown() const { return GetNode().ActiveSelf(); }

Platform::Scene::Template BlockerPanel::MakeTemplate() {
    return [](Node& root) {
        root.Transform().Stretch();
        auto& image = root.AddComponent<Platform::UI::Image>();
        image.SetColor(Platform::Render::Color(0, 0, 0, 0));
        Node& icon = root.CreateChild("LoadingIcon");
        icon.Transform().SetSizeDelta({120, 120});
        auto& ring = icon.AddComponent<Platform::UI::Image>();
        ring.SetShape(Platform::UI::ShapeKind::Ring);
        ring.SetRingThickness(0.28f);
        ring.SetType(Platform::UI::ImageType::Filled);
        // Three quarters of a ring: the gap is what makes the turning visible.
        ring.SetFillAmount(0.75f);
        ring.SetColor(Platform::Render::Color::Hex(0xF4C653));
        auto& spinner = icon.AddComponent<LoadingIcon>();
        icon.SetActive(false);
        Node& message = root.CreateChild("BlockerMessage");
        message.AddComponent<Platform::UI::Text>();
        message.SetActive(false);
        auto& blocker = root.AddComponent<BlockerPanel>();
        blocker._image = Platform::Scene::ComponentRef<Platform::UI::Image>(image);
        blocker._loadingIcon = Platform::Scene::ComponentRef<LoadingIcon>(spinner);
        blocker._blockerMessage = Platform::Scene::NodeRef(message);
        // Hidden last, once everything is wired, so each instance starts out not blocking.
        root.SetActive(false);
    };
}

// Toast --------------------------------------------------------------------------------------

std::shared_ptr<Platform::Tween::Sequence> TextToast::Show(const TextToastModel& model) {
    // The previous toast's fade may have left the group at zero.
    if (auto* group = _canvasGroup.Get()) group->SetAlpha(1);
    auto* content = _content.Get();
    if (content) content->SetActive(true);
    _shownText = model.Text;
    if (auto* text = _text.Get()) {
        // The toast's texts are the current language's.
        const auto& terms = Foundation::Localization::RtlTmpLocalizer::Container();
        // Without a container the text is laid out left to right.
        text->SetRightToLeft(terms && terms->IsRtl());
        text->SetText(model.Text);
        text->SetColor(model.TextColor);
    }
    const Platform::Render::Vector2 at =
        model.IsInOverlayCanvas
            ? Platform::Render::Vector2{model.Position.x, model.Position.y}
            : Platform::Render::Vector2{model.Position.x, model.Position.y + _yOffset};
    if (content) content->Transform().SetPosition(at);
    // A toast still running is cut off here, so that two sequences do not drive the same position
    // and alpha.
    if (_sequence) _sequence->Kill();
    _sequence = Platform::Tween::Sequence::Create();
    if (content)
        _sequence->Append(Platform::Tween::DOMove(*content, {at.x, at.y + 50}, 1.0f));
    else
        _sequence->AppendInterval(1.0);
    // The whole run is a 1 s rise of 50 units, the delay, then a 0.5 s fade: 1.5 s for a delay of
    // 0. The interval branches keep that length when the content or the group is missing.
    _sequence->AppendInterval(model.FadeDelay);
    if (auto* group = _canvasGroup.Get()) {
        auto fade = Platform::Tween::DOFade(*group, 0, 0.5f);
        fade->SetEase(Platform::Tween::Ease::OutQuart);
        _sequence->Append(fade);
    } else {
        _sequence->AppendInterval(0.5);
    }
    // The callback holds a reference to the content, not this, so it does nothing if the content
    // is already gone.
    Platform::Scene::NodeRef hide = _content;
    _sequence->OnComplete([hide] {
        if (auto* c = hide.Get()) c->SetActive(false);
    });
    return _sequence;
}

bool TextToast::IsVisible() const {
    auto* content = _content.Get();
    return content && content->ActiveSelf();
}

void TextToast::OnDestroy() {
    // The sequence can be held by callers too, so dropping the member alone would not be sure to
    // stop it.
    if (_sequence) _sequence->Kill();
}

Platform::Scene::Template TextToast::MakeTemplate() {
    return [](Node& root) {
        root.Transform().Stretch();
        auto& group = root.AddComponent<Platform::UI::CanvasGroup>();
        // The toast covers its whole parent, so touches have to pass through it.
        group.SetBlocksRaycasts(false);
        Node& content = root.CreateChild("Content");
        content.Transform().SetSizeDelta({800, 110});
        auto& back = content.AddComponent<Platform::UI::Image>();
        back.SetShape(Platform::UI::ShapeKind::RoundedRectangle, 28);
        back.SetColor(Platform::Render::Color(0.05f, 0.06f, 0.1f, 0.85f));
        Node& label = content.CreateChild("Text");
        label.Transform().Stretch();
        auto& text = label.AddComponent<Platform::UI::Text>();
        text.SetFontSize(44);
        text.SetAlignment(Platform::UI::HorizontalAlignment::Center);
        auto& toast = root.AddComponent<TextToast>();
        toast._canvasGroup = Platform::Scene::ComponentRef<Platform::UI::CanvasGroup>(group);
        toast._content = Platform::Scene::NodeRef(content);
        toast._text = Platform::Scene::ComponentRef<Platform::UI::Text>(text);
        // Only the content is hidden, and IsVisible reads that flag; the root with the component
        // stays active.
        content.SetActive(false);
    };
}

// Sprites ------------------------------------------------------------------------------------

std::shared_ptr<Platform::Render::Sprite> IdSpriteContainer::GetSprite(int32_t id) const {
    // Ids are compared as text: 7 finds "7" but not "07".
    return GetSprite(std::to_string(id));
}

std::shared_ptr<Platform::Render::Sprite>
IdSpriteContainer::GetSprite(const std::string& id) const {
    for (auto& entry : _idSprites)
        if (entry.id == id) return SpriteOf(entry);
    // The default answers unknown ids only. A known entry with neither a sprite nor a painter
    // gives null.
    return _defaultSprite;
}

std::shared_ptr<Platform::Render::Sprite> IdSpriteContainer::SpriteOf(IdSprite& entry) const {
    // Painted on first use and kept in the entry, so later lookups share one sprite. A painter
    // that returned null is run again next time.
    if (!entry.sprite && entry.paint) entry.sprite = entry.paint();
    return entry.sprite;
}

std::shared_ptr<Platform::Render::Sprite> IdSpriteContainer::GetRandomSprite() const {
    if (_idSprites.empty()) return _defaultSprite;
    return SpriteOf(_idSprites[static_cast<size_t>(
        Platform::Async::Random::Global().Range(0, static_cast<int>(_idSprites.size())))]);
}

std::vector<std::string> IdSpriteContainer::GetSpritesIds() const {
    std::vector<std::string> ids;
    for (const auto& entry : _idSprites) {
        // At most the first 16 ids, in stored order.
        if (ids.size() == 16) break;
        ids.push_back(entry.id);
    }
    return ids;
}

// Particles ----------------------------------------------------------------------------------

const Platform::Scene::Template* IdParticleContainer::GetParticle(ParticleType type) const {
    // The pointer leads into the container's own list, so it must not outlive that list or a
    // change to it. The first entry of a type wins.
    for (const auto& entry : _particles)
        if (entry.Type == type) return &entry.Particle;
    return nullptr;
}

bool ParticleManager::TryGetParticle(ParticleType type,
                                     Platform::Particles::ParticleSystem*& instantiatedParticle) {
    instantiatedParticle = nullptr;
    // One live system per type is shared by all callers. A reference whose system was destroyed
    // reads as null, and a new instance then replaces it below.
    if (auto it = _instantiatedParticles.find(type); it != _instantiatedParticles.end())
        if (auto* live = it->second.Get()) {
            instantiatedParticle = live;
            return true;
        }
    const auto* tmpl = _idParticleContainer ? _idParticleContainer->GetParticle(type) : nullptr;
    if (!tmpl || !_scenes) return false;
    // Made under the persistent scene's root, not under the caller's own nodes.
    Node& made = Platform::Scene::Instantiate(*tmpl, _scenes->Persistent().Root(),
                                              "Particle" + std::to_string(static_cast<int>(type)));
    auto* system = made.GetComponent<Platform::Particles::ParticleSystem>();
    if (!system) {
        Platform::Log::Error("The particle template of type {} has no particle system",
                             static_cast<int>(type));
        // Removed again, or each further request would leave another useless node behind.
        made.Destroy();
        return false;
    }
    _instantiatedParticles[type] = Platform::Scene::ComponentRef(*system);
    instantiatedParticle = system;
    return true;
}

// Highlighter --------------------------------------------------------------------------------

void UiHighlighter::Highlight(const std::vector<Node*>& transforms, std::function<void()> released,
                              const void* locker, bool dim) {
    // A refused call changes nothing and drops its callback, which will not run. The locker must
    // not be null, because Release ignores a null lock.
    if (_lockObject && _lockObject != locker) return; // held by another
    _released = std::move(released);
    if (_frames) _frames->SetTimeScale(0.25f);
    _lockObject = locker;
    if (auto* obstacle = _obstacle.Get()) obstacle->SetActive(dim);
    for (auto* t : transforms) {
        if (!t) continue;
        // Parent and index are recorded before the move, as they are at that moment: lifting A and
        // then B out of A, B, C records index 0 for both.
        _childAndParents.push_back(
            {Platform::Scene::NodeRef(*t),
             t->Parent() ? Platform::Scene::NodeRef(*t->Parent()) : Platform::Scene::NodeRef(),
             t->SiblingIndex()});
        if (auto* container = _container.Get()) t->SetParent(container, true);
    }
}

void UiHighlighter::Release(const void* lockObject) {
    if (!_lockObject || lockObject != _lockObject) return;
    // Undone in reverse so that each index fits again: B returns to 0 giving B, C, then A to 0
    // giving A, B, C. Forward order would end as B, A, C.
    for (auto it = _childAndParents.rbegin(); it != _childAndParents.rend(); ++it) {
        auto* child = it->child.Get();
        auto* parent = it->parent.Get();
        // A node destroyed meanwhile, or one that had no parent, is not put back.
        if (!child || !parent) continue;
        child->SetParent(parent, true);
        child->SetSiblingIndex(it->siblingIndex);
    }
    _childAndParents.clear();
    if (auto* obstacle = _obstacle.Get()) obstacle->SetActive(false);
    if (_frames) _frames->SetTimeScale(1);
    _lockObject = nullptr;
    // Taken out and called last, when the lock is already free, so the callback may start a new
    // highlight without having its state wiped.
    auto released = std::move(_released);
    _released = nullptr;
    if (released) released();
}

// Wait ---------------------------------------------------------------------------------------

Platform::Async::Task<void> Wait::WaitUntil(std::function<bool()> condition, int32_t frequencyMs,
                                            Platform::Async::CancellationToken token) {
    // Everything runs on the one loop, so the condition is read there; an exception from it
    // leaves this coroutine and faults the task.
    while (!condition()) {
        // Reached only while the condition is false, so one that already holds finishes without a
        // delay, even with a cancelled token. Negative intervals count as 0.
        co_await Platform::Async::Delay(
            std::chrono::milliseconds(frequencyMs < 0 ? 0 : frequencyMs), token);
    }
}

} // namespace Foundation::UiKit
