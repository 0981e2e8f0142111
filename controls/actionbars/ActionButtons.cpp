/*
 * Runs the clickable widgets of the action bars: each connects a platform button to a callback or
 * event and keeps opacity, toast area and warning sign in step with availability. Init stores the
 * callback and the starting availability, derives the resting opacity from it, and FadeIn later
 * fades to that opacity. Listeners are added in Awake and removed by their stored id in OnDestroy.
 * Template references are tested before use and mostly skipped when unset, while a missing canvas
 * group throws.
 */
#include "controls/actionbars/ActionButtons.hpp"

#include "platform/scene/Injection.hpp"
#include "platform/tween/Shortcuts.hpp"

namespace Scenes::Environment::LocalPlayer {

using namespace Platform;

TweenPtr FadeGroupTo(Foundation::UiKit::Fadable& fadable, float alpha, float duration,
                     std::function<void()> onComplete, const char* owner) {
    auto* group = fadable._canvasGroup.Get();
    if (!group) throw std::logic_error(std::string(owner) + " has no canvas group");
    auto tween = Tween::DOFade(*group, alpha, duration);
    // An empty callback is not attached, so callers that pass {} get a tween without a completion
    // handler.
    if (onComplete) tween->OnComplete(std::move(onComplete));
    return tween;
}

// ActionButton ----------------------------------------------------------------------------------

void ActionButton::Inject(DI::Context& container) {
    auto toast = container.TryResolve<Foundation::UiKit::TextToast>();
    auto localization = container.TryResolve<Foundation::Localization::ILocalizationContainer>();
    // The toast area is set up only when the area and both services are present; otherwise it is
    // left as the template made it and the button itself still works.
    if (auto* area = _textToastButton.Get(); area && toast && localization)
        area->Init(toast, localization);
}

void ActionButton::Awake() {
    // The listener captures this, so its id is kept for OnDestroy to take it off the button again.
    if (auto* button = _button.Get())
        _clickListener = button->OnClick().Add([this] { Clicked(); });
}

void ActionButton::OnDestroy() {
    if (auto* button = _button.Get()) button->OnClick().Remove(_clickListener);
}

TweenPtr ActionButton::FadeIn(float, Callback) {
    // Neither parameter is used: the length comes from _fadeInDuration, and a caller that needs to
    // know the end has to use the returned tween. The target is _finalAlpha, so a button
    // initialised as not interactable fades in to 0.3 by default, not to 1.
    auto tween = FadeGroupTo(*this, _finalAlpha, _fadeInDuration, {}, "the action button");
    tween->SetEase(Tween::Ease::InQuint);
    return tween;
}

TweenPtr ActionButton::FadeOut(float, Callback) {
    auto tween = FadeGroupTo(*this, 0, _fadeOutDuration, {}, "the action button");
    tween->SetEase(Tween::Ease::OutQuint);
    return tween;
}

void ActionButton::SetUnavailable() {
    if (auto* button = _button.Get()) button->SetInteractable(false);
    // This opacity is set directly and _finalAlpha keeps its value, as does
    // _originInteractability.
    SetOpacity(0.5f);
}

void ActionButton::Init(Callback clicked, bool interactable) {
    // Remembered so that SetInteractableToOrigin can return to it after a temporary lock.
    _originInteractability = interactable;
    if (auto* button = _button.Get()) button->SetInteractable(interactable);
    _clicked = std::move(clicked);
    // Has to follow SetInteractable, because it reads the state back from the button. With
    // interactable false, IsInteractable gives false, so opacity and _finalAlpha both become
    // _uninteractableOpacity.
    SetInteractablityView();
    SetTextToastButtonActive(!interactable);
}

SequencePtr ActionButton::ResetAfterSelection() { return Tween::Sequence::Create(); }

void ActionButton::Clicked() {
    if (_clicked) _clicked();
}

void ActionButton::SetUnInteractable() {
    // A temporary lock: opacity, toast area and the remembered starting state stay as they are, so
    // the button looks the same while it ignores clicks.
    if (auto* button = _button.Get()) button->SetInteractable(false);
}

void ActionButton::SetInteractableToOrigin() {
    // Undoes SetUnInteractable without enabling too much: a button initialised with false stays
    // disabled, one initialised with true reacts again.
    if (auto* button = _button.Get()) button->SetInteractable(_originInteractability);
}

bool ActionButton::IsInteractable() const {
    auto* button = _button.Get();
    // Without a button reference the answer is false, so such a widget is dimmed and its not-safe
    // sign stays hidden.
    return button && button->Interactable();
}

void ActionButton::SetInteractablityView() {
    const float alpha = IsInteractable() ? 1 : _uninteractableOpacity;
    SetOpacity(alpha);
    // Kept for FadeIn, which would otherwise bring a dimmed button back at full opacity.
    _finalAlpha = alpha;
}

void ActionButton::SetTextToastButtonActive(bool active) {
    if (auto* area = _textToastButton.Get()) area->GetNode().SetActive(active);
}

void ActionButton::SetToastButtonTextKey(const std::string& textKey) {
    if (auto* area = _textToastButton.Get()) area->SetMessageKeyDynamically(textKey, std::nullopt);
}

bool ActionButton::ToastShown() const {
    auto* area = _textToastButton.Get();
    return area && area->GetNode().ActiveSelf();
}

const std::string& ActionButton::ToastKey() const {
    // The function returns a reference, so the empty result needs static storage to outlive the
    // call.
    static const std::string none;
    auto* area = _textToastButton.Get();
    return area ? area->_messageKey : none;
}

TweenPtr ActionButton::ShowSelected() {
    auto* group = _canvasGroup.Get();
    if (!group) throw std::logic_error("the action button has no canvas group");
    auto tween = Tween::DOFade(*group, 0.3f, 0.1f);
    // Two yoyo loops make one blink: 0.1 s down to 0.3, then 0.1 s back to the starting alpha, 0.2
    // s in all.
    tween->SetLoops(2, Tween::LoopType::Yoyo);
    return tween;
}

// ZelkActionButton ------------------------------------------------------------------------------

void ZelkActionButton::Init(Callback clicked, bool interactable) {
    // The base call comes first as it stores the callback and sets the state; the button's node is
    // then hidden or shown on top of that.
    ActionButton::Init(std::move(clicked), interactable);
    if (auto* button = _button.Get()) button->GetNode().SetActive(interactable);
    SetMaterial(interactable);
}

void ZelkActionButton::SetMaterial(bool interactable) {
    if (auto* image = _buttonImage.Get()) image->SetFloat("_GlowIntensity", interactable ? 0.1f : 0);
}

// CardActionButton ------------------------------------------------------------------------------

void CardActionButton::SetNotSafeSign(bool owner) {
    // Reads the button's current state, so call it after Init. An interactable button with owner
    // false shows the sign; owner true or a disabled button hides it.
    if (auto* sign = _notSafeSign.Get()) sign->SetActive(IsInteractable() && !owner);
}

bool CardActionButton::NotSafeSignShown() const {
    auto* sign = _notSafeSign.Get();
    return sign && sign->ActiveSelf();
}

// CounterActionButton ---------------------------------------------------------------------------

void CounterActionButton::SetCard(CardType cardType) {
    _cardType = cardType;
    const std::string name = GameLogic::DataModel::ToString(cardType);
    if (auto* text = _text.Get())
        text->SetDynamicText("HavingCharacter", name,
                             std::vector<Foundation::Localization::LocalizeArg>{
                                 Foundation::Localization::LocalizeArg(name, true)});
}

void CounterActionButton::SetNotSafeSign(bool owner) {
    if (auto* sign = _notSafeSign.Get()) sign->SetActive(IsInteractable() && !owner);
}

bool CounterActionButton::NotSafeSignShown() const {
    auto* sign = _notSafeSign.Get();
    return sign && sign->ActiveSelf();
}

CounterActionButton& CounterActionButton::Factory::Create(CardType card, Node& parent) {
    const std::string name = std::string("Block") + GameLogic::DataModel::ToString(card);
    // With a container the new node's components get their services injected; a null container
    // gives a plain copy of the template.
    Node& node = _container
                     ? Scene::InstantiateInjected(_template, parent, name, *_container)
                     : Scene::Instantiate(_template, parent, name);
    auto* button = node.GetComponent<CounterActionButton>();
    // A template without the component is a setup error, reported here before the null pointer
    // could be used.
    if (!button) throw std::logic_error("the block button template has no CounterActionButton");
    button->SetCard(card);
    return *button;
}

// BlockButton -----------------------------------------------------------------------------------

void BlockButton::Awake() {
    if (auto* button = _blockButton.Get())
        _listener = button->Clicked().Add([this] {
            if (_clicked.HasListeners()) _clicked.Raise();
        });
    // The warning starts hidden and stays so until a caller turns it on.
    SetNotSafeSignActive(false);
}

void BlockButton::OnDestroy() {
    if (auto* button = _blockButton.Get()) button->Clicked().Remove(_listener);
}

void BlockButton::SetButtonText(const std::string& text) {
    if (auto* button = _blockButton.Get()) button->SetText(text, false);
}

void BlockButton::SetNotSafeSignActive(bool active) {
    if (auto* sign = _notSafeSign.Get()) sign->SetActive(active);
}

bool BlockButton::NotSafeSignShown() const {
    auto* sign = _notSafeSign.Get();
    return sign && sign->ActiveSelf();
}

} // namespace Scenes::Environment::LocalPlayer
