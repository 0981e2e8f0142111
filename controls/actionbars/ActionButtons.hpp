#pragma once
// The buttons of the action bars. ActionButton is a main action's button: it fades with its
// group, is dimmed while its action is not available and then shows a text toast instead of
// reacting. ZelkActionButton glows while Zelk is available; CardActionButton claims a
// character and warns with its not-safe sign when the player would bluff. CounterActionButton
// blocks with one character; BlockButton is the block, pass and defuse button of the fixed row.

#include <functional>
#include <memory>
#include <string>

#include "foundation/localization/RtlTmpLocalizer.hpp"
#include "foundation/topbar/TextBasedButton.hpp"
#include "foundation/uikit/Fadable.hpp"
#include "foundation/uikit/TextToastButton.hpp"
#include "platform/scene/Injection.hpp"
#include "platform/scene/SceneManager.hpp"
#include "platform/tween/Sequence.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Image.hpp"
#include "rules/datamodel/Enums.hpp"

namespace Scenes::Environment::LocalPlayer {

using GameLogic::DataModel::CardType;
using Platform::Scene::ComponentRef;
using Platform::Scene::Node;
using Platform::Scene::NodeRef;
using Platform::Tween::SequencePtr;
using Platform::Tween::TweenPtr;

// Fades `fadable`'s canvas group to `alpha` over `duration`; `onComplete` runs when it ends.
// Without a group it throws, naming the widget by `owner`.
TweenPtr FadeGroupTo(Foundation::UiKit::Fadable& fadable, float alpha, float duration,
                     std::function<void()> onComplete, const char* owner);

class ActionButton : public Foundation::UiKit::DoTweenFadable, public Platform::Scene::IInjectable {
public:
    using Callback = std::function<void()>;

    // Template references and values.
    ComponentRef<Platform::UI::Button> _button;
    float _uninteractableOpacity = 0.3f;
    float _fadeInDuration = 0.7f;
    float _fadeOutDuration = 0.3f;
    // Over the button, active only while the button is not interactable.
    ComponentRef<Foundation::UiKit::TextToastButton> _textToastButton;

    // The group's alpha to the button's final alpha (in-quint) / to 0 (out-quint), over the
    // button's own durations.
    TweenPtr FadeIn(float duration, Callback onComplete) override;
    TweenPtr FadeOut(float duration, Callback onComplete) override;
    virtual void SetUnavailable();
    virtual void Init(Callback clicked, bool interactable);
    // Nothing to undo after a pick: an empty sequence.
    virtual SequencePtr ResetAfterSelection();

    void Clicked();
    void SetUnInteractable();
    void SetInteractableToOrigin();
    void SetInteractablityView();
    void SetTextToastButtonActive(bool active);
    void SetToastButtonTextKey(const std::string& textKey);
    // The picked button blinks: alpha to 0.3 and back, 0.1 s each way.
    TweenPtr ShowSelected();

    bool IsInteractable() const;
    bool ToastShown() const;
    const std::string& ToastKey() const;

    // The toast button's services.
    void Inject(Platform::DI::Context& container) override;
    void Awake() override;
    void OnDestroy() override;

protected:
    float _finalAlpha = 1;
    Callback _clicked;
    bool _originInteractability = false;

private:
    uint64_t _clickListener = 0;
};

class ZelkActionButton final : public ActionButton {
public:
    ComponentRef<Platform::UI::Image> _buttonImage;

    // Shown only while Zelk is available.
    void Init(Callback clicked, bool interactable) override;
    // Glows at 0.1 while available; no glow otherwise.
    void SetMaterial(bool interactable);
};

class CardActionButton final : public ActionButton {
public:
    CardType _cardType = CardType::Duke;
    NodeRef _notSafeSign;

    CardType GetCardType() const { return _cardType; }
    // Shown when the action is available and the player holds no card of its character.
    void SetNotSafeSign(bool owner);
    bool NotSafeSignShown() const;
};

class CounterActionButton final : public ActionButton {
public:
    CardType _cardType = CardType::Duke;
    ComponentRef<Foundation::Localization::RtlTmpLocalizer> _text;
    NodeRef _notSafeSign;

    CardType GetCardType() const { return _cardType; }
    // "HavingCharacter" with the character's localized name.
    void SetCard(CardType cardType);
    void SetNotSafeSign(bool owner);
    bool NotSafeSignShown() const;

    class Factory;
};

// Makes the per-character block buttons from their template through the table's container.
class CounterActionButton::Factory {
public:
    Factory(Platform::DI::Context* container, Platform::Scene::Template buttonTemplate)
        : _container(container), _template(std::move(buttonTemplate)) {}
    CounterActionButton& Create(CardType card, Node& parent);

private:
    Platform::DI::Context* _container;
    Platform::Scene::Template _template;
};

class BlockButton final : public Platform::Scene::Component {
public:
    ComponentRef<Foundation::TopBar::TextBasedButton> _blockButton;
    NodeRef _notSafeSign;

    Platform::Core::Event<>& Clicked() { return _clicked; }
    void SetButtonText(const std::string& text);
    void SetNotSafeSignActive(bool active);
    bool NotSafeSignShown() const;

    void Awake() override;
    void OnDestroy() override;

private:
    Platform::Core::Event<> _clicked;
    uint64_t _listener = 0;
};

} // namespace Scenes::Environment::LocalPlayer
