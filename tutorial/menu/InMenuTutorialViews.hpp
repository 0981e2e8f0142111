#pragma once
// The in-menu tutorial's views: the full-screen page of each variant (the Old page adds its
// title, logo and footer with the lower, previous and know-the-rules buttons), the message view
// of each variant (the New one carries its own next, previous, skip and go-to-game buttons),
// and the set of demonstration cards a page may carry (holding a card shows its information).

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/localization/RtlTmpLocalizer.hpp"
#include "platform/scene/SceneManager.hpp"
#include "platform/tween/Sequence.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/CanvasGroup.hpp"
#include "platform/ui/PointerEvents.hpp"
#include "platform/ui/Text.hpp"
#include "tutorial/game/TutorialScenarios.hpp"

namespace Tutorial {

using Foundation::Localization::RtlTmpLocalizer;
using Platform::Scene::ComponentRef;
using Platform::Scene::Node;
using Platform::Scene::NodeRef;

class InMenuTutorialPage : public Platform::Scene::Component {
public:
    NodeRef _messagesContainer;
    NodeRef _cardInfoPanel;
    ComponentRef<RtlTmpLocalizer> _cardInfoText;

    Node* MessageContainer() const { return _messagesContainer.Get(); }
    void SetActive(bool active) { GetNode().SetActive(active); }
    void ShowCardInfo(CardType cardType);
    void HideCardInfo();
    bool CardInfoShown() const;
};

class NewInMenuTutorialPage final : public InMenuTutorialPage {};

class OldInMenuTutorialPage final : public InMenuTutorialPage {
public:
    ComponentRef<RtlTmpLocalizer> _titleText;
    NodeRef _logo;
    ComponentRef<Platform::UI::Button> _lowerButton;
    ComponentRef<RtlTmpLocalizer> _lowerButtonText;
    ComponentRef<Platform::UI::Button> _previousButton;
    ComponentRef<RtlTmpLocalizer> _previousButtonText;
    ComponentRef<Platform::UI::Button> _knowRulesButton;
    ComponentRef<Platform::UI::CanvasGroup> _footerPanelCanvasGroup;
    Platform::Render::Color _buttonsTextsUninteractableColor{1, 1, 1, 0.4f};

    // The logo at once and, a second later, the welcome title fading in; the footer waits
    // hidden.
    Platform::Tween::SequencePtr ShowStartupAnimation();
    // The start-up animation, a pause, `showScenarioAction`, a pause, then the footer fades in.
    Platform::Tween::SequencePtr ShowStartUpScenario(std::function<void()> showScenarioAction);
    Platform::Tween::TweenPtr FadeInFooterPanel();
    void DeactivateLogoAndTitle(bool immediately);
    void SetTitleTextActive(bool active);
    void SetLowerButtonAction(std::function<void()> action);
    void SetLowerButtonTextKey(const std::string& key);
    void SetLowerButtonInteractable(bool interactable);
    void SetPreviousButtonInteractable(bool interactable);
    void SetKnowPreviousButtonAction(std::function<void()> action);
    void SetKnowRulesButtonAction(std::function<void()> action);
};

class BaseTutorialMessageView : public Platform::Scene::Component {
public:
    ComponentRef<RtlTmpLocalizer> _messageText;
    NodeRef _cardSetContainer;
    int32_t Step = 0;

    void SetMessage(const std::string& key);
    const std::string& MessageKey() const { return _messageKey; }

private:
    std::string _messageKey;
};

class NewTutorialMessageView final : public BaseTutorialMessageView {
public:
    static constexpr float FadeSeconds = 0.25f;
    ComponentRef<Platform::UI::CanvasGroup> _canvasGroup;
    ComponentRef<Platform::UI::CanvasGroup> _pageChangerButtonsCanvasGroup;
    ComponentRef<Platform::UI::Button> _nextButton, _previousButton, _skipButton, _goToGameButton;

    void Awake() override;
    void SetNextButtonActive(bool active);
    void SetPreviousButtonActive(bool active);
    void SetSkipButtonActive(bool active);
    void SetGoToGameButtonActive(bool active);
    void SetNextButtonAction(std::function<void()> action);
    void SetPreviousButtonAction(std::function<void()> action);
    void SetSkipButtonAction(std::function<void()> action);
    void SetGoToGameButtonAction(std::function<void()> action);
    // Showing fades the content in, then the buttons; hiding fades both out together and then
    // deactivates the view. A transition still running is completed first.
    void SetActive(bool active);
    // Ends any transition and deactivates the view without a fade.
    void DeactivateAtOnce();

private:
    void CompleteTransition();
    Platform::Tween::SequencePtr _activationSequence;
    bool _nextButtonAvailable = false;
    bool _previousButtonAvailable = false;
};

class OldTutorialMessageView final : public BaseTutorialMessageView {
public:
    ComponentRef<Platform::UI::CanvasGroup> _canvasGroup;
    float GetHeight() const { return GetNode().Transform().SizeDelta().y; }
    float GetScaledHeight() const { return GetHeight() * _scaleFactor; }
    // Grows the view from nothing to `endValue` over `duration`; a zero duration sets the scale
    // at once and returns an empty sequence.
    Platform::Tween::TweenPtr ScaleUp(float endValue, float duration);

private:
    float _scaleFactor = 1;
};

// One demonstration card: holding it shows its character's information on the page.
class InMenuGameTutorialCard final : public Platform::Scene::Component,
                                     public Platform::UI::IPointerDownHandler,
                                     public Platform::UI::IPointerUpHandler {
public:
    CardType Type = CardType::Duke;
    std::function<void(CardType)> held;
    std::function<void()> released;
    void OnPointerDown(Platform::UI::PointerEventData&) override {
        if (held) held(Type);
    }
    void OnPointerUp(Platform::UI::PointerEventData&) override {
        if (released) released();
    }
};

// The views' templates.
Platform::Scene::Template NewInMenuTutorialPageTemplate();
Platform::Scene::Template OldInMenuTutorialPageTemplate();
Platform::Scene::Template NewTutorialMessageTemplate();
Platform::Scene::Template OldTutorialMessageTemplate();
// The card set of a page under `container`: one card per character, its name kept this far
// from the card's sides.
inline constexpr float CardWidth = 284, CardNameInset = 8;
std::vector<InMenuGameTutorialCard*> AddCardSet(Node& container,
                                                const std::vector<CardType>& cards);

} // namespace Tutorial
