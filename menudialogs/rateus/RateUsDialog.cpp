/*
 * Asks the player for one to five stars after the second or fourth win and passes the answer on.
 * The dialogs only collect input and call functions in their models; the presenter fills in those
 * functions and does the rest. Ratings of 4 and 5 are sent at once and lead to the store page,
 * while lower ones first open a feedback dialog whose text goes along with the rating. Each answer
 * the server accepts is written into the local user's rate_us record, which MeetsRequirements
 * reads to decide whether to ask again. The presenter's callbacks hold it weakly, so a dialog that
 * outlives it does nothing.
 */
#include "menudialogs/rateus/RateUsDialog.hpp"

#include "contracts/menu/MenuDialogTemplates.hpp"
#include "menudialogs/inbox/InboxDialog.hpp"
#include "menudialogs/profile/ProfileLook.hpp"
#include "platform/async/Forget.hpp"
#include "platform/async/Log.hpp"
#include "platform/device/DeviceInfo.hpp"
#include "platform/render/Art.hpp"
#include "platform/scene/SceneManager.hpp"
#include "platform/tween/Shortcuts.hpp"
#include "platform/ui/Layout.hpp"
#include "platform/ui/Text.hpp"
#include "wire/records/UserInfo.hpp"

namespace Dialogs::Concretes::RateUs {

namespace Look = Dialogs::Concretes::Profile::Look;
using namespace NetworkAdapter::Entities;
using Platform::Async::Task;
using Platform::Render::Color;
using Platform::Scene::Node;

// ---- stars ----

void RateStar::Awake() {
    SetFillerActive(false);
    if (auto* b = _button.Get()) b->OnClick().Add([this] { _onClicked.Raise(); });
}

// Sets the state without a fade. The alpha is changed along with the node's active flag, so that a
// later fade-in starts from 0 and not from full colour.
void RateStar::SetFillerActive(bool active) {
    _filled = active;
    auto* filler = _fillerImage.Get();
    if (!filler) return;
    auto color = filler->GetColor();
    color.a = active ? 1.0f : 0.0f;
    filler->SetColor(color);
    filler->GetNode().SetActive(active);
}

bool RateStar::IsFilled() const { return _filled; }

// Fades the filler to its new state. _filled changes at once, so IsFilled tells the state being
// faded to, not what is on screen halfway through.
void RateStar::AnimateFillerActive(bool active, float duration) {
    // A fade left from an earlier tap is stopped first; otherwise two fades would drive the same
    // alpha, and an old fade-out could hide a star that has just been filled.
    if (_fadeSequence) _fadeSequence->Kill();
    _fadeSequence = nullptr;
    _filled = active;
    auto* filler = _fillerImage.Get();
    if (!filler) return;
    // Switched on before the fade starts, since an inactive node would not show it. Switching off
    // has to wait until the fade-out is complete.
    if (active) filler->GetNode().SetActive(true);
    _fadeSequence = Platform::Tween::DOFade(*filler, active ? 1.0f : 0.0f, duration);
    _fadeSequence->SetEase(Platform::Tween::Ease::OutQuad);
    if (!active) {
        // The callback runs later, when the image may be gone, so it holds a reference it can test
        // and not the raw pointer.
        Platform::Scene::ComponentRef<Platform::UI::Image> ref(filler);
        _fadeSequence->OnComplete([ref] {
            if (auto* image = ref.Get()) {
                auto color = image->GetColor();
                color.a = 0;
                image->SetColor(color);
                image->GetNode().SetActive(false);
            }
        });
    }
}

void RateStar::SetNumberText(int32_t number) {
    if (auto* text = _numberText.Get()) text->SetNumberText(std::to_string(number));
}

void RateUsDialog::OnCreated() {
    for (size_t i = 0; i < _rateStars.size(); ++i)
        if (auto* star = _rateStars[i].Get()) {
            // Stars are stored from zero but numbered from one, so the star at index 0 shows 1.
            star->SetNumberText(static_cast<int32_t>(i + 1));
            star->OnClicked().Add([this, i] { RateStarOnClicked(static_cast<int32_t>(i)); });
        }
    if (auto* b = _submitButton.Get())
        b->OnClick().Add([this] {
            // A tap gives a rating of at least 1, so 0 stands for no choice and the button then
            // does nothing. The dialog does not close itself here; the presenter closes it once
            // the server has accepted the rating.
            if (_ratingToSubmit != 0 && _model && _model->RatingSubmitted)
                _model->RatingSubmitted(_ratingToSubmit);
        });
    if (auto* b = _laterButton.Get())
        b->OnClick().Add([this] {
            if (_model && _model->LaterClicked) _model->LaterClicked();
        });
    if (auto* b = _closeButton.Get()) b->OnClick().Add([this] { Close(); });
}

// Fills the tapped star and those before it and empties the rest. With index 2, stars 0 to 2 fade
// in, 3 and 4 fade out, and the rating becomes 3. A later tap on a lower star therefore reduces
// the rating.
void RateUsDialog::RateStarOnClicked(int32_t index) {
    for (size_t i = 0; i < _rateStars.size(); ++i)
        if (auto* star = _rateStars[i].Get())
            star->AnimateFillerActive(static_cast<int32_t>(i) <= index, 0.5f);
    _ratingToSubmit = index + 1;
}

Platform::Scene::Template RateUsDialog::MakeTemplate() {
    return [](Node& root) {
        auto [safeArea, dialog] = Look::OpenTitledCard<RateUsDialog>(
            root, {880, 900}, "RateUsTitle", "Do you enjoy the game?");
        Node& desc = Look::Note(safeArea, "Description", Look::Colors::Body, "RateUsDesc",
                                "Rate us from one to five stars")
                         .GetNode();
        Look::PlaceTop(desc, 170, {760, 100});
        Node& row = safeArea.CreateChild("Stars");
        Look::PlaceTop(row, 320, {800, 180});
        auto& layout = row.AddComponent<Platform::UI::HorizontalLayoutGroup>();
        layout.SetSpacing(14);
        // The stars keep their own size: five of 146 plus four gaps of 14 make 786, which fits the
        // row's 800.
        layout.SetChildControl(false, false);
        layout.SetChildForceExpand(false, false);
        layout.SetChildAlignment(Platform::UI::TextAnchor::MiddleCenter);
        for (int i = 0; i < 5; ++i) {
            Node& node = row.CreateChild("Star" + std::to_string(i + 1));
            node.Transform().SetSizeDelta({146, 170});
            auto& back = Look::Panel(node, Look::Colors::Field, 26);
            auto& star = node.AddComponent<RateStar>();
            auto& button = node.AddComponent<Platform::UI::Button>();
            // The back panel is the button's graphic. The star images laid over it ignore the
            // pointer, so they do not get in the way of a tap.
            button.SetTargetGraphic(&back);
            star._button = &button;
            Node& icon = node.CreateChild("Icon");
            icon.Transform().SetSizeDelta({96, 96});
            icon.Transform().SetAnchoredPosition({0, 18});
            auto& empty = icon.AddComponent<Platform::UI::Image>();
            empty.SetSprite(Platform::Render::Art::Icon("star"));
            empty.SetColor(Look::Colors::Slate);
            empty.SetRaycastTarget(false);
            // The filler is a child stretched over the slate star with the same sprite, so fading
            // it in recolours the star without changing its outline.
            Node& fill = icon.CreateChild("Filler");
            fill.Transform().Stretch();
            auto& filler = fill.AddComponent<Platform::UI::Image>();
            filler.SetSprite(Platform::Render::Art::Icon("star"));
            filler.SetColor(Look::Colors::Title);
            filler.SetRaycastTarget(false);
            star._fillerImage = &filler;
            Node& number = node.CreateChild("Number");
            Look::PlaceBottomWide(number, 6, 44, 0);
            star._numberText = &Look::Label(number, {.size = Look::Sizes::Smallest,
                                                     .color = Look::Colors::Body,
                                                     .bold = true,
                                                     .digits = true});
            // The order here matters, because a star's place in the list plus one is the rating it
            // gives.
            dialog._rateStars.emplace_back(&star);
        }
        dialog._submitButton = &Look::FootButton(safeArea, "Submit", {320, 130},
                                                 Look::Colors::Green, "RateUsSubmit", 80, 180);
        dialog._laterButton = &Look::FootButton(safeArea, "Later", {320, 130}, Look::Colors::Slate,
                                                "RateUsLater", 80, -180);
    };
}

// ---- feedback ----

void FeedbackDialog::OnCreated() {
    if (auto* group = _canvasGroup.Get()) {
        // Starts fully transparent and fades in, so the alpha must be 0 before the tween is
        // created.
        group->SetAlpha(0);
        Platform::Tween::DOFade(*group, 1, FadeInSeconds);
    }
    if (auto* b = _submitButton.Get()) {
        // The field starts without a comment, so submitting stays off until
        // CheckSubmitButtonInteractability sees text that is not blank.
        b->SetInteractable(false);
        b->OnClick().Add([this] {
            if (_model && _model->SubmitAction && _inputField.Get())
                _model->SubmitAction(_inputField->GetText());
        });
    }
    if (auto* field = _inputField.Get())
        field->OnValueChanged().Add(
            [this](const std::string& text) { CheckSubmitButtonInteractability(text); });
    if (auto* b = _closeButton.Get())
        b->OnClick().Add([this] { CloseAndSubmitRatingWithoutFeedback(); });
}

void FeedbackDialog::CheckSubmitButtonInteractability(const std::string& text) {
    const bool interactable = !NetworkAdapter::Entities::IsBlank(text);
    // Runs on every change of the text but touches the button only when the answer flips: going
    // from "a" to "ab" changes nothing, while clearing the field disables it. The flag must
    // therefore match the button's real state.
    if (interactable == _submitIsAlreadyInteractable) return;
    _submitIsAlreadyInteractable = interactable;
    if (auto* b = _submitButton.Get()) b->SetInteractable(interactable);
}

// Closing without a comment still counts as a rating. The stars were chosen in the dialog before,
// so an empty text is submitted to send them on their own.
void FeedbackDialog::CloseAndSubmitRatingWithoutFeedback() {
    if (_model && _model->SubmitAction) _model->SubmitAction("");
    Close();
}

Platform::Scene::Template FeedbackDialog::MakeTemplate() {
    return [](Node& root) {
        auto [safeArea, dialog] = Look::OpenTitledCard<FeedbackDialog>(
            root, {860, 820}, "FeedbackTitle", "Tell us what to do better");
        // One group on the safe area lets OnCreated fade everything inside it together.
        dialog._canvasGroup = &safeArea.AddComponent<Platform::UI::CanvasGroup>();
        auto& field = Look::Field(safeArea, "FeedbackField", 38, "FeedbackHint", "Your comment");
        Look::Inset(field.GetNode(), {0, 0}, {1, 1}, {50, 260}, {-50, -200});
        dialog._inputField = &field;
        dialog._submitButton = &Look::FootButton(safeArea, "Submit", {360, 130},
                                                 Look::Colors::Green, "RateUsSubmit", 80);
    };
}

// ---- presenter ----

std::string StoreCommentPages::For(const std::string& platform) const {
    if (platform == "android-Bazaar") return bazaar;
    if (platform == "android-Myket") return myket;
    if (platform == "ios-AppleStore") return apple;
    return {};
}

RateUsDialogPresenter::RateUsDialogPresenter(
    Profile::ProfileServices services, std::shared_ptr<Network::Socket::IServerServices> server,
    std::shared_ptr<Network::NetworkConfig> network, OpenUrl openUrl, StoreCommentPages pages)
    : _s(std::move(services)), _serverServices(std::move(server)), _network(std::move(network)),
      _openUrl(std::move(openUrl)), _pages(std::move(pages)) {}

// Only totals of exactly 2 and 4 wins qualify. At 2 the player is asked if there is no record yet;
// at 4 also if the record is Cancel, the answer LaterButtonClicked stores at 2 wins. A record of
// Ok or Never stops the prompt at both.
bool RateUsDialogPresenter::MeetsRequirements() {
    const auto& user = _s.data->User();
    if (!user) return false;
    const auto& record = user->rate_us;
    if (user->wins == 2) return !record;
    if (user->wins == 4) return !record || record->RateUsResult == RateUsResult::Cancel;
    return false;
}

void RateUsDialogPresenter::ShowConditionalFeature() {
    auto model = std::make_shared<RateUsDialogModel>();
    std::weak_ptr<RateUsDialogPresenter> weak = weak_from_this();
    model->RatingSubmitted = [weak](int32_t rating) {
        if (auto p = weak.lock()) Platform::Async::Forget(p->RatingSubmitRequested(rating));
    };
    model->LaterClicked = [weak] {
        if (auto p = weak.lock()) Platform::Async::Forget(p->LaterButtonClicked());
    };
    auto* dialog = dynamic_cast<RateUsDialog*>(_s.dialogs->ShowDialog(model, false));
    _rateUsDialog = dialog;
    // With no dialog there is no Closed event to finish the feature, so it is completed here.
    if (!dialog) {
        Complete();
        return;
    }
    // Completion hangs on the dialog closing and not on a particular button, so submitting,
    // postponing and the close button all end the feature the same way.
    dialog->Closed().Add([weak] {
        if (auto p = weak.lock()) p->Complete();
    });
}

Task<void> RateUsDialogPresenter::RatingSubmitRequested(int32_t rating) {
    std::weak_ptr<RateUsDialogPresenter> weak = weak_from_this();
    // 4 and 5 are sent straight away with empty feedback, and the store opens only after the
    // server has accepted them. 1 to 3 go on to the feedback dialog.
    if (rating > 3) {
        auto submit = SubmitRating(rating, "", [weak] {
            if (auto p = weak.lock()) p->OpenStore();
        });
        co_await submit;
        co_return;
    }
    auto model = std::make_shared<FeedbackDialogModel>();
    // The rating is captured by value because this coroutine has finished by the time the player
    // submits the comment.
    model->SubmitAction = [weak, rating](const std::string& text) {
        if (auto p = weak.lock())
            Platform::Async::Forget(p->SubmitRating(rating, text, [weak] {
                if (auto q = weak.lock()) q->ShowFeedbackSubmittedSuccessfullyToast();
            }));
    };
    // The rating dialog stays open underneath. The reference is kept so that SubmitRating can
    // close both dialogs when the rating has been accepted.
    _feedbackDialog = dynamic_cast<FeedbackDialog*>(_s.dialogs->ShowDialog(model, false));
}

// Sends the rating and the comment, then runs onSuccess, closes the dialogs and updates the local
// user, in that order. The strings and the callback are taken by value, since they are needed
// across the wait for the server.
Task<void> RateUsDialogPresenter::SubmitRating(int32_t rating, std::string feedback,
                                               std::function<void()> onSuccess) {
    const UserRateUs record{RateUsResult::Ok, rating};
    Network::Socket::FeedbackDto dto;
    const auto& user = _s.data->User();
    dto.UserId = user ? user->user_id : std::nullopt;
    dto.Device = "Device model: " + Platform::Device::DeviceInfo::DeviceModel() +
                 " - OS: " + Platform::Device::DeviceInfo::OperatingSystem();
    dto.Feedback = feedback;
    dto.Rate = rating;
    std::string error;
    _s.ShowLoading();
    if (!_serverServices) {
        error = _s.Text("SomethingWentWrong", "Something went wrong");
    } else {
        // An exception and an error in the result both end up in the same text, so one branch
        // below handles either.
        try {
            auto call = _serverServices->SubmitFeedbackRate(dto, 10000);
            auto result = co_await call;
            if (result.HasError()) error = *result.Error;
        } catch (const std::exception& e) {
            error = e.what();
        }
    }
    // Leaves before onSuccess, the closing and the record, so the rating dialog stays open for
    // another try and the local user does not count as having rated.
    if (!error.empty()) {
        _s.ShowErrorDialog(error);
        _s.HideLoading();
        co_return;
    }
    if (onSuccess) onSuccess();
    // The feedback dialog may already be closed, as its close button submits and closes in one go,
    // and for ratings above 3 this round opened none.
    if (auto* feedback = _feedbackDialog.Get(); feedback && !feedback->IsClosed())
        _s.dialogs->CloseDialog(feedback);
    _s.HideLoading();
    if (auto* dialog = _rateUsDialog.Get(); dialog && !dialog->IsClosed())
        _s.dialogs->CloseDialog(dialog);
    // The user is read again after the wait, because the data may have changed meanwhile. A
    // changed copy goes back through SetUser, and without a user there is nothing to record.
    if (_s.data->User()) {
        auto updated = *_s.data->User();
        updated.rate_us = record;
        _s.data->SetUser(updated);
    }
}

// Postponing at 2 wins is stored as Cancel, which lets MeetsRequirements ask once more at 4 wins.
// Otherwise, as at 4 wins, it is stored as Never and the prompt does not return.
Task<void> RateUsDialogPresenter::LaterButtonClicked() {
    const auto& user = _s.data->User();
    const UserRateUs record{user && user->wins == 2 ? RateUsResult::Cancel : RateUsResult::Never,
                            0};
    // Stays false when there is no game API, so that case takes the same path as a refused
    // request: a message, no record and the dialog still open.
    bool accepted = false;
    if (_s.gameApi) {
        auto call = _s.Guarded<bool>("rate us later", [this, record] {
            return _s.gameApi->SetRateUsAsync(record, _s.Started(), _s.Ended());
        });
        accepted = co_await call;
    }
    if (!accepted) {
        _s.ShowSomethingWentWrong();
        co_return;
    }
    if (_s.data->User()) {
        auto updated = *_s.data->User();
        updated.rate_us = record;
        _s.data->SetUser(updated);
    }
    if (auto* dialog = _rateUsDialog.Get(); dialog && !dialog->IsClosed())
        _s.dialogs->CloseDialog(dialog);
}

void RateUsDialogPresenter::OpenStore() {
    Platform::Log::Info("Supposed to open store");
    // Without a network configuration the platform is an empty string, which matches no store, so
    // the method ends at the next check.
    const auto page = _pages.For(_network ? _network->Platform() : std::string());
    if (page.empty()) return;
    if (_openUrl) _openUrl(page);
}

void RateUsDialogPresenter::ShowFeedbackSubmittedSuccessfullyToast() {
    if (!_s.toast) return;
    const auto text = _s.Text("FeedbackSubmitted", "Feedback submitted");
    // Half way across, 15% up the screen: the screen as it is now, which is more than the
    // design's 1920 units high in a taller window.
    const auto size = Platform::Scene::CanvasSizeOf(_s.toast->GetNode());
    // On a canvas of 1080 by 1920 the toast appears at 540, 288.
    _s.toast->Show(
        Foundation::UiKit::TextToastModel({size.x * 0.5f, size.y * 0.15f, 0}, text, 1));
}

// Binds the presenter, offers it as a menu feature and registers both dialogs. The server services
// and the network configuration are resolved as optional, which is why the presenter tests both
// for null before using them.
void InstallRateUsDialog(Platform::DI::Context& context) {
    context.BindSingle<RateUsDialogPresenter>([](Platform::DI::Context& c) {
        return std::make_shared<RateUsDialogPresenter>(
            Profile::ProfileServices::Resolve(c), c.TryResolve<Network::Socket::IServerServices>(),
            c.TryResolve<Network::NetworkConfig>(), Inbox::MakeLinkOpener(c));
    });
    // A caller's own rate-us prompt (bound with the screen's extra bindings) stays in place.
    using Scenes::MainMenu::ConditionalFeatures::MenuConditionalFeature;
    if (!context.HasBinding<MenuConditionalFeature>("RateUsDialog"))
        context.BindSingle<MenuConditionalFeature>(
            [](Platform::DI::Context& c) { return c.Resolve<RateUsDialogPresenter>(); },
            "RateUsDialog");
    Scenes::MainMenu::MenuDialogTemplates::Of(context).Add(
        [](Foundation::Dialogs::DialogFactory& factory) {
            // Ties each model type to its dialog type, since the presenter passes ShowDialog only
            // a model and expects the matching dialog back.
            factory.RegisterInitialized<RateUsDialogModel, RateUsDialog>(
                RateUsDialog::MakeTemplate());
            factory.RegisterInitialized<FeedbackDialogModel, FeedbackDialog>(
                FeedbackDialog::MakeTemplate());
        });
}

} // namespace Dialogs::Concretes::RateUs
