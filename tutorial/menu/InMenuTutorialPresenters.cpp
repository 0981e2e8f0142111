/*
 * Runs the main menu's tutorial pages: a progress handler stores the step reached, a page node
 * holds the messages, and button callbacks move between them. Initialize has to come first,
 * because it creates the page that CreateMessage puts its messages under. Showing the tutorial
 * clears the old messages and rebuilds them from page 0 up to the stored step, so a message's
 * index in _views equals its step. Moving forward raises the stored step only from the furthest
 * page, and moving back leaves it alone. Once the step reaches the page count, the page is hidden
 * and the replay handler takes over.
 */
#include "tutorial/menu/InMenuTutorialPresenters.hpp"

#include "foundation/analytics/Analytics.hpp"
#include "foundation/settings/ClientOfflineDataContainer.hpp"
#include "platform/async/Log.hpp"
#include "platform/core/Errors.hpp"
#include "platform/tween/Shortcuts.hpp"
#include "tutorial/game/InGameTutorialController.hpp"

namespace Tutorial {

using Foundation::Analytics::AnalyticsEventType;
using namespace Foundation::Dialogs;
using Foundation::Settings::ClientOfflineDataContainer;
using Platform::Async::Task;

namespace {

// The page covers the whole menu: it goes to the screen's root, just below the dialog layer.
Platform::Scene::Node& PlacePage(Platform::Scene::Node& parent,
                                 const Platform::Scene::Template& tmpl) {
    Platform::Scene::Node* root = &parent;
    while (root->Parent())
        root = root->Parent();
    auto& node = Platform::Scene::Instantiate(tmpl, *root, "InMenuTutorial");
    // The page takes over the index that Dialogs holds, which pushes the dialog layer one place
    // later. With children A, B, Dialogs the page gets index 2 and Dialogs moves to 3. If no child
    // has that name, the page stays where Instantiate put it.
    for (size_t i = 0; i < root->ChildCount(); ++i)
        if (root->Child(i).Name() == "Dialogs") {
            node.SetSiblingIndex(static_cast<int>(i));
            break;
        }
    return node;
}

} // namespace

BaseInMenuTutorialPresenter::BaseInMenuTutorialPresenter(Services services)
    : _s(std::move(services)) {
    // Without a data container or a user the server step counts as 0. With 5 pages, server step 4
    // still picks the online handler and step 5 picks the replay handler. The online handler is
    // dereferenced here, so it must not be null.
    const int32_t serverStep =
        _s.dataContainer && _s.dataContainer->User() ? _s.dataContainer->User()->tutorial_step : 0;
    const int32_t pages = _s.onlineTutorialHandler->InMenuContainer().GetScenariosCount();
    // _current is a plain pointer to a handler that _s owns, so those shared pointers must stay in
    // place for the presenter's whole life.
    _current = serverStep < pages ? static_cast<ITutorialHandler*>(_s.onlineTutorialHandler.get())
                                  : _s.settingsTutorialHandler.get();
}

BaseInMenuTutorialPresenter::~BaseInMenuTutorialPresenter() = default;

bool BaseInMenuTutorialPresenter::IsActive() const { return _current->InMenuContainer().Active(); }

int32_t BaseInMenuTutorialPresenter::GetInGameScenariosCount() const {
    return _s.tutorialScenarioContainer ? _s.tutorialScenarioContainer->GetTutorialsCount() : 0;
}

int32_t BaseInMenuTutorialPresenter::GetInMenuScenariosCount() const {
    return _current->InMenuContainer().GetScenariosCount();
}

// Pages count from 0, so with 5 pages the last one is step 4 and only a stored step of 5 or more
// means finished. The answer comes from the handler in use, so it can change when
// OnTutorialFinished switches handlers.
bool BaseInMenuTutorialPresenter::TutorialIsFinished() const {
    return LastSeenStep() > GetInMenuScenariosCount() - 1;
}

bool BaseInMenuTutorialPresenter::IsPlayedFromSettings() const {
    return _current == _s.settingsTutorialHandler.get();
}

// The controller is kept after the first successful lookup, while a null result is looked up again
// on the next call. Callers have to handle null.
Foundation::Dialogs::IDialogsController* BaseInMenuTutorialPresenter::Dialogs() {
    if (!_dialogs && _s.dialogs) _dialogs = _s.dialogs();
    return _dialogs.get();
}

std::string BaseInMenuTutorialPresenter::Text(const std::string& key,
                                              const std::string& fallback) const {
    return _s.localizationContainer ? _s.localizationContainer->GetLocalizedText(key, fallback)
                                    : fallback;
}

// A standard exception raised while building or sending the event is logged and dropped, so failed
// analytics cannot stop a button's action halfway.
void BaseInMenuTutorialPresenter::Fire(AnalyticsEventType type) {
    try {
        if (_s.signalBus)
            Foundation::Analytics::FireEvent(
                *_s.signalBus,
                std::make_shared<Foundation::Analytics::AnalyticsBaseEventModel>(type));
    } catch (const std::exception& e) {
        Platform::Log::Warning("cannot throw tutorial analytics event: {}", e.what());
    }
}

// ShowInMenuTutorial is virtual, so this runs the variant's own way of showing. The result tells
// the caller whether the tutorial took the screen.
bool BaseInMenuTutorialPresenter::TryShowInMenuTutorialImmediately() {
    const bool show = _current->ShouldShowOnAwake();
    if (show) ShowInMenuTutorial();
    return show;
}

// Destroys the message nodes before dropping the references to them. The current, next and
// previous references are emptied too, which the rebuild relies on: it fills _previousView only
// while that is empty.
void BaseInMenuTutorialPresenter::ClearMessages() {
    for (auto& view : _views)
        if (auto* v = view.Get()) v->GetNode().Destroy();
    _views.clear();
    _currentView = _nextView = _previousView = {};
}

// Common start for both variants: the overrides call this first and then create messages, since
// anything created earlier would be destroyed here.
void BaseInMenuTutorialPresenter::ShowInMenuTutorial() {
    if (auto* page = _page.Get()) page->SetActive(true);
    ClearMessages();
}

void BaseInMenuTutorialPresenter::HideTutorialPage() {
    if (auto* page = _page.Get()) page->SetActive(false);
}

// Finds a message by step, which works only because messages are appended in step order from 0. An
// index outside the list gives null, so callers can ask for a neighbour without checking the range
// first.
BaseTutorialMessageView* BaseInMenuTutorialPresenter::ViewAt(int32_t index) const {
    if (index < 0 || index >= static_cast<int32_t>(_views.size())) return nullptr;
    return _views[static_cast<size_t>(index)].Get();
}

// Must be called with steps in rising order and once per step, to keep index and step equal in
// _views. CreateMessage builds the variant's view, and this method then records it and adds the
// page's cards, if it has a set and the view has a container for them.
BaseTutorialMessageView&
BaseInMenuTutorialPresenter::CreateInMenuTutorialScenario(int32_t step, bool showAnimation,
                                                          float duration) {
    const auto& page = _current->InMenuContainer().GetScenario(step);
    auto& view = CreateMessage(step, page.MessageKey, showAnimation, duration);
    _views.emplace_back(view);
    if (page.CardsSet)
        if (auto* container = view._cardSetContainer.Get()) {
            // The card callbacks hold a component reference rather than the presenter and check it
            // on each use, so a card held or released after the page is gone does nothing.
            ComponentRef<InMenuTutorialPage> pageView = _page;
            for (auto* card : AddCardSet(*container, *page.CardsSet)) {
                card->held = [pageView](CardType type) {
                    if (auto* p = pageView.Get()) p->ShowCardInfo(type);
                };
                card->released = [pageView] {
                    if (auto* p = pageView.Get()) p->HideCardInfo();
                };
            }
        }
    return view;
}

// The stored step grows only when the message on screen is the furthest one reached. With step 3
// stored, pressing next on page 1 keeps 3, so looking back through old pages loses no progress.
void BaseInMenuTutorialPresenter::ShowNextInMenuTutorial() {
    auto* current = _currentView.Get();
    if (current && LastSeenStep() == current->Step) SetInMenuActiveScenarioStep(LastSeenStep() + 1);
}

// Moves the three references back before the variant redraws. From page 2 with page 1 before it,
// next becomes 2, current 1 and previous 0; one more call leaves previous empty, and a further
// call returns at once.
void BaseInMenuTutorialPresenter::ShowPreviousInMenuTutorial() {
    auto* previous = _previousView.Get();
    if (!previous || !_currentView) return;
    _nextView = _currentView;
    _currentView = _previousView;
    auto* before = previous->Step > 0 ? ViewAt(previous->Step - 1) : nullptr;
    _previousView = before ? ComponentRef<BaseTutorialMessageView>(*before)
                           : ComponentRef<BaseTutorialMessageView>();
    ShowPreviousMessage();
}

// Storing the page count as the step is what marks every page as passed. It has to happen before
// OnTutorialFinished, which switches handlers, or the wrong handler would receive the step.
void BaseInMenuTutorialPresenter::SkipInMenuTutorial() {
    SetInMenuActiveScenarioStep(GetInMenuScenariosCount());
    OnTutorialFinished();
}

void BaseInMenuTutorialPresenter::OnTutorialFinished() {
    HideTutorialPage();
    _current = _s.settingsTutorialHandler.get();
}

// Clearing the seen flags makes buttons that start a game offer that game again instead of acting
// as a plain next button. The step is stored before showing, because ShowInMenuTutorial reads it
// to decide how many messages to build.
void BaseInMenuTutorialPresenter::ResetInMenuTutorialToStepAndShow(int32_t step) {
    for (int32_t i = 0; i < GetInGameScenariosCount(); ++i)
        ClientOfflineDataContainer::ClearSeenTutorialStep(i);
    SetInMenuActiveScenarioStep(step);
    ShowInMenuTutorial();
}

// The active scenario is chosen before the scene load is requested and its bindings are built.
// Without a scenario container or a scenes controller the call does nothing.
void BaseInMenuTutorialPresenter::LoadTutorialScene(int32_t index) {
    if (!_s.tutorialScenarioContainer || !_s.scenesController) return;
    _s.tutorialScenarioContainer->SetActiveScenario(index);
    _s.scenesController->LoadScene(Foundation::SceneControl::SceneType::GameRoom,
                                   TutorialRoomBindings(_s.tutorialScenarioContainer));
}

// With `advance`, a game started from the furthest page also counts that page as passed. On page 4
// of 5 pages the step becomes 5, which finishes the menu tutorial before the game loads; from an
// earlier page the step stays as it is.
void BaseInMenuTutorialPresenter::StartScenario(int32_t tutorialStep, bool advance) {
    Fire(AnalyticsEventType::StartTutorial);
    auto* current = _currentView.Get();
    if (advance && current && current->Step == LastSeenStep()) {
        SetInMenuActiveScenarioStep(LastSeenStep() + 1);
        if (TutorialIsFinished()) OnTutorialFinished();
    }
    // The game is marked as seen when it is started, not when it is completed. The old variant's
    // lower button relies on this to become a next button afterwards.
    ClientOfflineDataContainer::SetTutorialStepAsSeen(tutorialStep);
    LoadTutorialScene(tutorialStep);
}

// New ------------------------------------------------------------------------------------------

Task<void> NewInMenuGameTutorialPresenter::Initialize(Platform::Scene::Node& parent) {
    auto& node = PlacePage(parent, NewInMenuTutorialPageTemplate());
    _page = ComponentRef<InMenuTutorialPage>(*node.GetComponent<NewInMenuTutorialPage>());
    _page->HideCardInfo();
    HideTutorialPage();
    // The offer to continue a game is made only when the tutorial itself was not shown, a game was
    // left unfinished and the player has not declined before.
    if (!TryShowInMenuTutorialImmediately() &&
        ClientOfflineDataContainer::IsInGameTutorialLeftUnfinished() &&
        !ClientOfflineDataContainer::UnfinishedInGameTutorialSkipped()) {
        if (auto* dialogs = Dialogs()) {
            auto* self = this;
            std::vector<ButtonSetPtr> buttons{
                // The lesson the game was left in (any of them can be, from the tutorial list).
                std::make_shared<PositiveButtonSet>(
                    Text("Yes", "Yes"), true, false, false,
                    [self] {
                        // Falls back to lesson 0 when no saved scenario is found.
                        self->LoadTutorialScene(
                            InGameTutorialController::SavedScenario().value_or(0));
                    }),
                std::make_shared<NeutralButtonSet>(Text("No", "No"), true, false, false, [] {
                    // Declining is remembered, so the question is not asked again for this game,
                    // and the saved game data is dropped with it.
                    ClientOfflineDataContainer::SetUnfinishedInGameTutorialSkipped(true);
                    ClientOfflineDataContainer::RemoveTutorialGameData();
                })};
            dialogs->ShowDialog(
                std::make_shared<MessageDialogModel>(
                    Text("InGameTutorialContinueTitle", "Tutorial"),
                    Text("InGameTutorialContinueDesc", "Do you want to continue Tutorial ?"),
                    buttons, DialogSetting{}),
                false);
        }
    }
    co_return;
}

// Builds a message with its own buttons. The animation arguments are unused because this variant
// just switches messages on and off. Each button entry of the page turns on the matching button of
// the view, and an action of another kind is passed over.
BaseTutorialMessageView&
NewInMenuGameTutorialPresenter::CreateMessage(int32_t step, const std::string& key, bool, float) {
    auto& node = Platform::Scene::Instantiate(
        NewTutorialMessageTemplate(), *_page->MessageContainer(), "Message" + std::to_string(step));
    auto& view = *node.GetComponent<NewTutorialMessageView>();
    view.Step = step;
    view.SetActive(true);
    view.SetMessage(key);
    auto* self = this;
    for (const auto& button : _current->InMenuContainer().GetScenario(step).Buttons) {
        std::visit(
            [&](const auto& action) {
                using A = std::decay_t<decltype(action)>;
                if constexpr (std::is_same_v<A, NextStep>) {
                    view.SetNextButtonActive(true);
                    view.SetNextButtonAction([self] { self->ShowNextInMenuTutorial(); });
                } else if constexpr (std::is_same_v<A, PreviousStep>) {
                    view.SetPreviousButtonActive(true);
                    // Calls ShowPreviousMessage directly, because this variant's override moves
                    // the references itself. Going through ShowPreviousInMenuTutorial would move
                    // them twice and skip a page.
                    view.SetPreviousButtonAction([self] { self->ShowPreviousMessage(); });
                } else if constexpr (std::is_same_v<A, StartTutorialStep>) {
                    view.SetGoToGameButtonActive(true);
                    const int32_t game = action.TutorialStep;
                    view.SetGoToGameButtonAction([self, game] { self->GoToGame(game); });
                } else if constexpr (std::is_same_v<A, KnowGame>) {
                    view.SetSkipButtonActive(true);
                    view.SetSkipButtonAction([self] { self->Skip(); });
                }
            },
            button.lowerButtonAction);
    }
    return view;
}

// At step 0 only the first message is made. At a later step the earlier messages are built as
// well, so that the player can go back to them.
void NewInMenuGameTutorialPresenter::ShowInMenuTutorial() {
    BaseInMenuTutorialPresenter::ShowInMenuTutorial();
    if (LastSeenStep() != 0)
        SkipToInMenuActiveScenario();
    else
        _currentView =
            ComponentRef<BaseTutorialMessageView>(CreateInMenuTutorialScenario(0, true, 1));
}

// The step is capped at the last page, so a finished step of 5 with 5 pages opens page 4. With
// step 3, messages 0, 1 and 2 are created and switched off, 2 becomes the previous one and 3 is
// shown.
void NewInMenuGameTutorialPresenter::SkipToInMenuActiveScenario() {
    const int32_t last = std::min(LastSeenStep(), GetInMenuScenariosCount() - 1);
    for (int32_t s = 0; s < last; ++s) {
        auto& view = CreateInMenuTutorialScenario(s);
        static_cast<NewTutorialMessageView&>(view).DeactivateAtOnce();
        if (s + 1 == last && !_previousView)
            _previousView = ComponentRef<BaseTutorialMessageView>(view);
    }
    auto& current = CreateInMenuTutorialScenario(last);
    static_cast<NewTutorialMessageView&>(current).SetActive(true);
    _currentView = ComponentRef<BaseTutorialMessageView>(current);
}

// Raises the step first and then tests for the end, so pressing next on the last page closes the
// tutorial instead of asking for a page past the end.
void NewInMenuGameTutorialPresenter::ShowNextInMenuTutorial() {
    BaseInMenuTutorialPresenter::ShowNextInMenuTutorial();
    if (TutorialIsFinished()) {
        OnTutorialFinished();
        return;
    }
    auto* current = _currentView.Get();
    if (!current) return;
    _previousView = _currentView;
    // A next message exists only after the player went back. Going from page 3 back to 2 leaves 3
    // here to be reused; after it no page 4 has been made, so _nextView empties and the following
    // press creates that page.
    if (auto* next = _nextView.Get()) {
        _currentView = _nextView;
        static_cast<NewTutorialMessageView*>(next)->SetActive(true);
        auto* after = ViewAt(next->Step + 1);
        _nextView = after ? ComponentRef<BaseTutorialMessageView>(*after)
                          : ComponentRef<BaseTutorialMessageView>();
    } else {
        _currentView =
            ComponentRef<BaseTutorialMessageView>(CreateInMenuTutorialScenario(current->Step + 1));
    }
    static_cast<NewTutorialMessageView*>(current)->SetActive(false);
}

// Moves the references one page back and swaps which message is active. The message left behind
// stays in _nextView, ready for ShowNextInMenuTutorial to show again.
void NewInMenuGameTutorialPresenter::ShowPreviousMessage() {
    auto* previous = _previousView.Get();
    auto* current = _currentView.Get();
    if (!previous || !current) return;
    _nextView = _currentView;
    _currentView = _previousView;
    if (previous->Step > 0)
        if (auto* before = ViewAt(previous->Step - 1))
            _previousView = ComponentRef<BaseTutorialMessageView>(*before);
    static_cast<NewTutorialMessageView*>(current)->SetActive(false);
    static_cast<NewTutorialMessageView*>(previous)->SetActive(true);
}

void NewInMenuGameTutorialPresenter::GoToGame(int32_t tutorialStep) {
    StartScenario(tutorialStep, true);
}

// The handler is compared before SkipInMenuTutorial, which replaces _current with the replay
// handler and would make the test fail. The action therefore runs only for a skip of the online
// tutorial, not of a replay.
void NewInMenuGameTutorialPresenter::Skip() {
    if (_current == _s.onlineTutorialHandler.get() && _firstTimeTutorialFinishedAction)
        _firstTimeTutorialFinishedAction(true);
    SkipInMenuTutorial();
    // Clearing the flag keeps TryDoStuffIfFirstTimeTutorialFinished from congratulating a player
    // who skipped.
    ClientOfflineDataContainer::SetFirstTimeEnteredMenuAfterTutorialFinished(false);
}

bool NewInMenuGameTutorialPresenter::TryDoStuffIfFirstTimeTutorialFinished(
    std::function<void(bool)> action) {
    // Stored before the early returns, because Skip may need the action even when there is nothing
    // to congratulate now. Skip passes true to it, the dialog's confirm button false.
    _firstTimeTutorialFinishedAction = action;
    if (!ClientOfflineDataContainer::FirstTimeEnteredMenuAfterTutorialFinished() ||
        ClientOfflineDataContainer::IsInGameTutorialLeftUnfinished())
        return false;
    // Cleared before the dialog opens, so the event and the congratulation are not repeated on a
    // later visit to the menu.
    ClientOfflineDataContainer::SetFirstTimeEnteredMenuAfterTutorialFinished(false);
    Fire(AnalyticsEventType::FinishTutorial);
    auto* dialogs = Dialogs();
    if (!dialogs) return false;
    std::vector<ButtonSetPtr> buttons{std::make_shared<PositiveButtonSet>(
        Text("Confirm", "Confirm"), true, false, false, [action] {
            if (action) action(false);
        })};
    dialogs->ShowDialog(
        std::make_shared<MessageDialogModel>(
            Text("TutorialCongratulateDialogTitle", "Congratulations"),
            Text("TutorialCongratulateDialogDesc", "Here's your reward for completing tutorial"),
            buttons, DialogSetting{}),
        false);
    return true;
}

// Old ------------------------------------------------------------------------------------------

OldInMenuTutorialPage* OldInMenuGameTutorialPresenter::OldPage() const {
    // Gives null when the page is gone or of another type, so callers check the result before
    // touching the buttons.
    return dynamic_cast<OldInMenuTutorialPage*>(_page.Get());
}

Task<void> OldInMenuGameTutorialPresenter::Initialize(Platform::Scene::Node& parent) {
    auto& node = PlacePage(parent, OldInMenuTutorialPageTemplate());
    auto* page = node.GetComponent<OldInMenuTutorialPage>();
    _page = ComponentRef<InMenuTutorialPage>(*page);
    auto* self = this;
    page->SetKnowPreviousButtonAction([self] { self->ShowPreviousInMenuTutorial(); });
    page->SetKnowRulesButtonAction([self] { self->SkipInMenuTutorial(); });
    page->HideCardInfo();
    HideTutorialPage();
    // When the question was asked, its buttons have already been given the choice to show or skip
    // the tutorial, so the direct show is only for the case where it was not.
    auto asked = TryShowTutorialAnnounceDialog();
    const bool shown = co_await asked;
    if (!shown) TryShowInMenuTutorialImmediately();
}

// Asks only while the announcement has not been closed and the handler wants the tutorial shown.
// Either answer stores the closed flag, so later visits skip the question.
Task<bool> OldInMenuGameTutorialPresenter::TryShowTutorialAnnounceDialog() {
    if (ClientOfflineDataContainer::ClosedTutorialAnnounce() || !_current->ShouldShowOnAwake())
        co_return false;
    auto* dialogs = Dialogs();
    if (!dialogs) co_return false;
    auto* self = this;
    std::vector<ButtonSetPtr> buttons{
        std::make_shared<NeutralButtonSet>(
            Text("TutorialIKnow", "I know"), true, false, false,
            [self] {
                ClientOfflineDataContainer::SetClosedTutorialAnnounce(true);
                self->SkipInMenuTutorial();
            }),
        std::make_shared<PositiveButtonSet>(
            Text("Tutorial", "Tutorial"), true, false, false, [self] {
                ClientOfflineDataContainer::SetClosedTutorialAnnounce(true);
                self->ShowInMenuTutorial();
            })};
    DialogSetting setting;
    setting.horizontalDialogSize = Foundation::Dialogs::DialogSize::Large;
    auto* content = dialogs->ShowDialog(std::make_shared<MessageDialogModel>(
                                            Text("ZelkGame", "Zelk"),
                                            Text("TutorialAnnounceDesc", "Do you know Zelk rules?"),
                                            buttons, setting),
                                        false);
    if (!content) co_return false;
    // Turns the dialog's close event into a task that this coroutine can wait for.
    auto closed = std::make_shared<Platform::Async::TaskCompletionSource<void>>();
    auto task = closed->GetTask();
    content->Closed().Add([closed] { closed->TrySetResult(); });
    // A local variable lives in the suspended coroutine for the whole wait. Dropping it leaves the
    // Closed handler's copy as the only reference made here, so the wait does not keep its own
    // source alive.
    closed.reset();
    co_await task;
    co_return true;
}

BaseTutorialMessageView& OldInMenuGameTutorialPresenter::CreateMessage(int32_t step,
                                                                       const std::string& key,
                                                                       bool showAnimation,
                                                                       float duration) {
    auto& node = Platform::Scene::Instantiate(
        OldTutorialMessageTemplate(), *_page->MessageContainer(), "Message" + std::to_string(step));
    auto& view = *node.GetComponent<OldTutorialMessageView>();
    view.Step = step;
    view.SetMessage(key);
    // A new message grows in where the upcoming one waits, below the current one.
    if (auto* current = dynamic_cast<OldTutorialMessageView*>(_currentView.Get()))
        node.Transform().SetAnchoredPosition(
            {0, current->GetNode().Transform().AnchoredPosition().y -
                    (current->GetHeight() / 2 + view.GetHeight() * MessageViewScaleDownFactor / 2 +
                     MessageGap)});
    view.ScaleUp(MessageViewScaleDownFactor, showAnimation ? duration : 0);
    return view;
}

void OldInMenuGameTutorialPresenter::WhenDone(const Platform::Tween::TweenPtr& animation,
                                              std::function<void()> then) {
    // The weak pointer lets the callback notice that the presenter is gone; the callbacks passed
    // in use `this`, which would dangle by then.
    std::weak_ptr<int> alive = _lifetime;
    animation->OnKill([alive, then = std::move(then)] {
        if (!alive.expired()) then();
    });
}

// The previous button needs more than permission: it stays off on page 0 or without a current
// message, even when `interactable` is true.
void OldInMenuGameTutorialPresenter::SetButtonsInteractable(bool interactable) {
    auto* page = OldPage();
    if (!page) return;
    auto* current = _currentView.Get();
    page->SetLowerButtonInteractable(interactable);
    page->SetPreviousButtonInteractable(interactable && current && current->Step > 0);
}

void OldInMenuGameTutorialPresenter::ShowInMenuTutorial() {
    BaseInMenuTutorialPresenter::ShowInMenuTutorial();
    auto* page = OldPage();
    if (LastSeenStep() != 0) {
        if (page) page->DeactivateLogoAndTitle(true);
        // SkipToInMenuActiveScenario looks messages up instead of creating the first one, so
        // message 0 has to exist before it runs.
        _currentView =
            ComponentRef<BaseTutorialMessageView>(CreateInMenuTutorialScenario(0, false, 1));
        SkipToInMenuActiveScenario();
        return;
    }
    if (!page) return;
    page->SetPreviousButtonInteractable(false);
    // A replay after the last page left the lower button off: it must work again.
    page->SetLowerButtonInteractable(true);
    auto* self = this;
    auto startUp = page->ShowStartUpScenario([self] {
        self->_currentView =
            ComponentRef<BaseTutorialMessageView>(self->CreateInMenuTutorialScenario(0, true, 1));
        self->ShowInMenuTutorialScenarioAndCreateNextStep(0, 1);
    });
    // Links the start-up animation to the presenter's lifetime, since its callback uses the plain
    // `self` pointer.
    startUp->SetLink(std::weak_ptr<const void>(_lifetime));
}

void OldInMenuGameTutorialPresenter::SkipToInMenuActiveScenario() {
    // Each pass creates the message after its own, so ViewAt always finds the next one. With step
    // 3 of 5 pages, the passes for 0, 1 and 2 create 1, 2 and 3, and the final call creates 4 as
    // the upcoming message.
    const int32_t last = std::min(LastSeenStep(), GetInMenuScenariosCount() - 1);
    // The pages already seen are stacked at once; only the move to the furthest one is shown.
    for (int32_t s = 0; s < last; ++s) {
        _currentView = ComponentRef<BaseTutorialMessageView>(*ViewAt(s));
        ShowInMenuTutorialScenarioAndCreateNextStep(s, 0);
        if (s + 1 == last && !_previousView)
            _previousView = ComponentRef<BaseTutorialMessageView>(*ViewAt(s));
    }
    _currentView = ComponentRef<BaseTutorialMessageView>(*ViewAt(last));
    // Both buttons stay off until the move has ended, so a press cannot change the current message
    // in the middle of it.
    SetButtonsInteractable(false);
    WhenDone(ShowInMenuTutorialScenarioAndCreateNextStep(last, 1),
             [this] { SetButtonsInteractable(true); });
}

Platform::Tween::TweenPtr
OldInMenuGameTutorialPresenter::ShowInMenuTutorialScenarioAndCreateNextStep(int32_t step,
                                                                            float duration) {
    if (step < GetInMenuScenariosCount() - 1) {
        const int32_t upcoming = step + 1;
        BaseTutorialMessageView* next = nullptr;
        // A message made earlier is reused, because after going back the upcoming one already
        // exists and a second copy would break the match between index and step.
        for (auto& view : _views)
            if (view && view->Step == upcoming) next = view.Get();
        if (!next) next = &CreateInMenuTutorialScenario(upcoming, duration > 0, duration);
        _nextView = ComponentRef<BaseTutorialMessageView>(*next);
    } else {
        _nextView = {};
    }
    SetupInMenuLowerButton(_current->InMenuContainer().GetScenario(step));
    auto* current = _currentView.Get();
    // The stack is arranged last, so that a message created above is placed along with the others.
    return ArrangeMessages(current ? current->Step : step, duration);
}

Platform::Tween::TweenPtr OldInMenuGameTutorialPresenter::ArrangeMessages(int32_t at,
                                                                          float duration) {
    auto sequence = Platform::Tween::Sequence::Create();
    auto* current = dynamic_cast<OldTutorialMessageView*>(ViewAt(at));
    if (!current) return sequence;
    struct Place {
        OldTutorialMessageView* view;
        float y, scale, alpha;
        bool shown;
    };
    std::vector<Place> places;
    places.push_back({current, 0, 1, 1, true});
    // `edge` is the top of the stack so far, measured from the centre. With a current height of
    // 200 it starts at 100; an earlier message of height 100 shrinks to 80 and sits at 100 + 20 +
    // 40 = 160, the edge becomes 200, and the next such message sits at 260.
    float edge = current->GetHeight() / 2;
    for (int32_t i = at - 1; i >= 0; --i)
        if (auto* view = dynamic_cast<OldTutorialMessageView*>(ViewAt(i))) {
            const float height = view->GetHeight() * MessageViewScaleDownFactor;
            places.push_back({view, edge + MessageGap + height / 2, MessageViewScaleDownFactor,
                              FadedAlpha, true});
            edge += MessageGap + height;
        }
    for (int32_t i = at + 1; i < static_cast<int32_t>(_views.size()); ++i)
        if (auto* view = dynamic_cast<OldTutorialMessageView*>(ViewAt(i)))
            places.push_back({view,
                              -(current->GetHeight() / 2 +
                                view->GetHeight() * MessageViewScaleDownFactor / 2 + MessageGap),
                              MessageViewScaleDownFactor, FadedAlpha, i == at + 1});
    bool first = true;
    // The first tween is appended and the rest are joined to it, so all messages move, scale and
    // fade at the same time rather than one after another.
    auto add = [&](const Platform::Tween::TweenPtr& tween) {
        if (first)
            sequence->Append(tween);
        else
            sequence->Join(tween);
        first = false;
    };
    for (const auto& place : places) {
        auto& node = place.view->GetNode();
        auto* group = place.view->_canvasGroup.Get();
        if (!place.shown) {
            // Stops running tweens before hiding the node, as the instant placement below also
            // does, so that an older animation cannot overwrite the new state.
            Platform::Tween::KillTweens(node);
            node.SetActive(false);
            continue;
        }
        node.SetActive(true);
        if (duration <= 0) {
            Platform::Tween::KillTweens(node);
            node.Transform().SetAnchoredPosition({0, place.y});
            node.Transform().SetLocalScale(place.scale);
            if (group) group->SetAlpha(place.alpha);
            continue;
        }
        add(Platform::Tween::DOAnchorPos(node, {0, place.y}, duration));
        add(Platform::Tween::DOScale(node, place.scale, duration));
        if (group) add(Platform::Tween::DOFade(*group, place.alpha, duration));
    }
    return sequence;
}

void OldInMenuGameTutorialPresenter::ShowNextInMenuTutorial() {
    // Tested before the base call raises the step, since afterwards the first page could no longer
    // be recognised by step 0.
    if (LastSeenStep() == 0)
        if (auto* page = OldPage()) page->DeactivateLogoAndTitle(false);
    SetButtonsInteractable(false);
    BaseInMenuTutorialPresenter::ShowNextInMenuTutorial();
    if (TutorialIsFinished()) {
        OnTutorialFinished();
        return;
    }
    // With no upcoming message there is no animation to turn the buttons back on, so it is done
    // here.
    if (!_nextView) {
        SetButtonsInteractable(true);
        return;
    }
    _previousView = _currentView;
    _currentView = _nextView;
    WhenDone(ShowInMenuTutorialScenarioAndCreateNextStep(_currentView->Step, 1),
             [this] { SetButtonsInteractable(true); });
}

void OldInMenuGameTutorialPresenter::ShowPreviousMessage() {
    auto* current = _currentView.Get();
    if (!current) return;
    SetButtonsInteractable(false);
    // The references were already moved by ShowPreviousInMenuTutorial, so current is the page to
    // return to. The lower button gets its new action only after the move, taken from whichever
    // message is current by then.
    WhenDone(ArrangeMessages(current->Step, 1), [this] {
        SetButtonsInteractable(true);
        if (auto* view = _currentView.Get())
            SetupInMenuLowerButton(_current->InMenuContainer().GetScenario(view->Step));
    });
}

void OldInMenuGameTutorialPresenter::SetupInMenuLowerButton(
    const InMenuGameTutorialScenario& page) {
    auto* view = OldPage();
    if (!view) return;
    // The first button entry alone decides what the lower button does. A page with no buttons, or
    // one whose first action is neither a next step nor a game start, throws.
    if (page.Buttons.empty()) throw Platform::Core::ArgumentOutOfRange("inMenuScenario");
    const auto& first = page.Buttons.front();
    auto* self = this;
    if (std::holds_alternative<NextStep>(first.lowerButtonAction)) {
        view->SetLowerButtonTextKey(first.LowerButtonTextKey);
        view->SetLowerButtonAction([self] { self->ShowNextInMenuTutorial(); });
        return;
    }
    if (const auto* start = std::get_if<StartTutorialStep>(&first.lowerButtonAction)) {
        const int32_t game = start->TutorialStep;
        const bool seen = ClientOfflineDataContainer::HasSeenTutorialStep(game);
        view->SetLowerButtonTextKey(seen ? NextStepButtonKey : first.LowerButtonTextKey);
        view->SetLowerButtonAction([self, game] {
            // The flag is read again at the press, because starting the game sets it after this
            // action was installed. The first press starts the game; a later press on the same
            // button moves on to the next page.
            if (ClientOfflineDataContainer::HasSeenTutorialStep(game)) {
                self->ShowNextInMenuTutorial();
                return;
            }
            self->StartScenario(game, true);
        });
        return;
    }
    throw Platform::Core::ArgumentOutOfRange("inMenuScenario");
}

} // namespace Tutorial
