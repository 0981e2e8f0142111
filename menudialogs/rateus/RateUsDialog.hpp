#pragma once
// The rate-us prompt of the menu's queue (at two wins, and again at four unless answered): one to
// five stars; a high rating goes to the server and then to the store's comment page of the
// build's store, a low one first asks for a written comment; "later" is recorded on the server.
// The prompt can always be left with its close button, which records nothing.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "contracts/menu/MenuConditionalFeature.hpp"
#include "foundation/dialogs/DialogContentDisplayHandler.hpp"
#include "foundation/localization/RtlTmpLocalizer.hpp"
#include "menudialogs/profile/ProfileServices.hpp"
#include "platform/core/Event.hpp"
#include "platform/scene/SceneManager.hpp"
#include "platform/tween/Tweener.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/CanvasGroup.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/InputField.hpp"
#include "realtime/socketapi/ServerServices.hpp"
#include "wire/config/NetworkConfig.hpp"

namespace Dialogs::Concretes::RateUs {

class RateUsDialogModel final : public Foundation::Dialogs::DialogBaseModel {
public:
    std::function<void(int32_t)> RatingSubmitted;
    std::function<void()> LaterClicked;
};

class RateStar final : public Platform::Scene::Component {
public:
    Platform::Scene::ComponentRef<Platform::UI::Button> _button;
    Platform::Scene::ComponentRef<Platform::UI::Image> _fillerImage;
    Platform::Scene::ComponentRef<Foundation::Localization::RtlTmpLocalizer> _numberText;

    Platform::Core::Event<>& OnClicked() { return _onClicked; }
    void AnimateFillerActive(bool active, float duration);
    void SetFillerActive(bool active);
    void SetNumberText(int32_t number);
    bool IsFilled() const;
    void Awake() override;

private:
    Platform::Tween::TweenerPtr<float> _fadeSequence;
    Platform::Core::Event<> _onClicked;
    bool _filled = false;
};

class RateUsDialog final : public Foundation::Dialogs::DialogContentDisplayHandler {
public:
    std::vector<Platform::Scene::ComponentRef<RateStar>> _rateStars;
    Platform::Scene::ComponentRef<Platform::UI::Button> _submitButton, _laterButton, _closeButton;

    std::shared_ptr<Foundation::Dialogs::DialogBaseModel> GetDialogBaseModel() const override {
        return _model;
    }
    void OnCreated() override;
    void Initialize(std::shared_ptr<RateUsDialogModel> model) { _model = std::move(model); }
    void RateStarOnClicked(int32_t index);
    int32_t RatingToSubmit() const { return _ratingToSubmit; }

    static Platform::Scene::Template MakeTemplate();

private:
    std::shared_ptr<RateUsDialogModel> _model;
    int32_t _ratingToSubmit = 0;
};

class FeedbackDialogModel final : public Foundation::Dialogs::DialogBaseModel {
public:
    std::function<void(const std::string&)> SubmitAction;
};

class FeedbackDialog final : public Foundation::Dialogs::DialogContentDisplayHandler {
public:
    static constexpr float FadeInSeconds = 0.5f;
    Platform::Scene::ComponentRef<Platform::UI::InputField> _inputField;
    Platform::Scene::ComponentRef<Platform::UI::Button> _submitButton, _closeButton;
    // The dialog's card: it fades in over the rate-us prompt.
    Platform::Scene::ComponentRef<Platform::UI::CanvasGroup> _canvasGroup;

    std::shared_ptr<Foundation::Dialogs::DialogBaseModel> GetDialogBaseModel() const override {
        return _model;
    }
    void OnCreated() override;
    void Initialize(std::shared_ptr<FeedbackDialogModel> model) { _model = std::move(model); }
    void CheckSubmitButtonInteractability(const std::string& text);
    // Sends the rating without a comment and closes at once.
    void CloseAndSubmitRatingWithoutFeedback();

    static Platform::Scene::Template MakeTemplate();

private:
    std::shared_ptr<FeedbackDialogModel> _model;
    bool _submitIsAlreadyInteractable = false;
};

// The comment pages of the stores, by the build's platform.
struct StoreCommentPages {
    std::string bazaar = "https://cafebazaar.ir/app/com.zelk.game?l=comment";
    std::string myket = "https://myket.ir/app/com.zelk.game?comment=1";
    std::string apple = "https://apps.apple.com/app/id0000000000?action=write-review";
    // Empty for a platform without a store.
    std::string For(const std::string& platform) const;
};

class RateUsDialogPresenter final
    : public Scenes::MainMenu::ConditionalFeatures::MenuConditionalFeature,
      public std::enable_shared_from_this<RateUsDialogPresenter> {
public:
    using OpenUrl = std::function<void(const std::string&)>;
    RateUsDialogPresenter(Profile::ProfileServices services,
                          std::shared_ptr<Network::Socket::IServerServices> server,
                          std::shared_ptr<Network::NetworkConfig> network, OpenUrl openUrl,
                          StoreCommentPages pages = {});

    std::string Type() const override { return "RateUsDialog"; }
    bool IsAwaitable() const override { return true; }
    bool MeetsRequirements() override;
    void ShowConditionalFeature() override;

    Platform::Async::Task<void> RatingSubmitRequested(int32_t rating);
    Platform::Async::Task<void> LaterButtonClicked();
    Platform::Async::Task<void> SubmitRating(int32_t rating, std::string feedback,
                                             std::function<void()> onSuccess);
    void OpenStore();
    RateUsDialog* Dialog() const { return _rateUsDialog.Get(); }
    FeedbackDialog* Feedback() const { return _feedbackDialog.Get(); }

private:
    void ShowFeedbackSubmittedSuccessfullyToast();

    Profile::ProfileServices _s;
    std::shared_ptr<Network::Socket::IServerServices> _serverServices;
    std::shared_ptr<Network::NetworkConfig> _network;
    OpenUrl _openUrl;
    StoreCommentPages _pages;
    Platform::Scene::ComponentRef<RateUsDialog> _rateUsDialog;
    Platform::Scene::ComponentRef<FeedbackDialog> _feedbackDialog;
};

// Binds the presenter, also as the "RateUsDialog" prompt, and adds the two templates.
void InstallRateUsDialog(Platform::DI::Context& context);

} // namespace Dialogs::Concretes::RateUs
