/*
 * Turns the local player's clicks on the action bars into results that the game's agents can
 * await, and drives the header text, the slider timer and the coin count beside them. Each Resolve
 * method creates a pending answer, shows a bar with a click callback and awaits that answer. The
 * callback ends in Answer, which hides the bars and then sets the result. SetPlayer and Init must
 * have run before a main action is resolved, because targets and action records are built from
 * _player and _gameManagerMediator. The callbacks hold ComponentRefs instead of raw pointers, so a
 * click that arrives after the bar is gone does nothing.
 */
#include "controls/actionbars/ActionBar.hpp"

#include <algorithm>

#include "foundation/dialogs/DialogModels.hpp"
#include "platform/core/Errors.hpp"
#include "platform/core/TextCut.hpp"
#include "platform/tween/Shortcuts.hpp"
#include "rules/player/PlayerExtension.hpp"
#include "rules/predicates/LogicalExtension.hpp"

namespace Scenes::Environment::LocalPlayer {

using namespace Platform;
using GameLogic::Player::PlayerExtension;
using Platform::Render::Vector2;

// ActionBarText ---------------------------------------------------------------------------------

TweenPtr ActionBarText::FadeIn(float duration, std::function<void()> onComplete) {
    return FadeGroupTo(*this, 1, duration, std::move(onComplete), "the header text");
}

TweenPtr ActionBarText::FadeOut(float duration, std::function<void()> onComplete) {
    return FadeGroupTo(*this, 0, duration, std::move(onComplete), "the header text");
}

TweenPtr ActionBarText::MoveToLocalPosition(Vector2 position) {
    // The move takes 0.2 s while the header's fade takes 0.5 s, so the text reaches its place
    // before it is fully opaque.
    auto tween = Tween::DOLocalMove(GetNode(), position, 0.2f);
    tween->SetEase(Tween::Ease::OutQuad);
    return tween;
}

void ActionBarText::SetText(const std::string& textKey, const std::vector<LocalizeArg>& args) {
    if (auto* text = _text.Get()) text->SetDynamicText(textKey, args);
}

void ActionBarText::Clear() {
    if (auto* text = _text.Get()) text->ClearText();
}

std::string ActionBarText::Shown() const {
    auto* text = _text.Get();
    return text ? text->Widget().GetText() : std::string();
}

// ActionBarHeader -------------------------------------------------------------------------------

void ActionBarHeader::Awake() {
    // Starts transparent so that the first ShowText has something to fade in from.
    if (auto* text = _actionBarText.Get()) text->SetOpacity(0);
}

SequencePtr ActionBarHeader::ShowText(const std::string& textKey,
                                      const std::vector<LocalizeArg>& args) {
    auto sequence = Tween::Sequence::Create();
    auto* text = _actionBarText.Get();
    // Without a text the caller still gets a sequence, an empty one, and can chain on it without a
    // null check.
    if (!text) return sequence;
    // FadeOutActionBarText deactivates this node when it ends, so it has to be switched on again
    // before new text can be seen.
    text->GetNode().SetActive(true);
    text->SetText(textKey, args);
    sequence->Append(FadeInActionBarText());
    // Join starts the move together with the fade appended just before it; Append would make the
    // text wait out the fade and then move.
    sequence->Join(AnimateMovingUp());
    return sequence;
}

void ActionBarHeader::ClearActionBarText() {
    if (auto* text = _actionBarText.Get()) text->Clear();
}

TweenPtr ActionBarHeader::FadeInActionBarText() {
    // Both fades share _animation, so starting one stops the other. Otherwise two tweens would
    // pull the opacity in opposite directions, and an old fade-out could end by deactivating a
    // text that has just been shown again.
    if (_animation) _animation->Kill();
    _animation = _actionBarText->FadeIn(0.5f, {});
    return _animation;
}

TweenPtr ActionBarHeader::FadeOutActionBarText() {
    if (_animation) _animation->Kill();
    auto* text = _actionBarText.Get();
    // The completion runs half a second later, when the node may already be destroyed, so it goes
    // through a NodeRef and checks it.
    NodeRef node(text->GetNode());
    _animation = text->FadeOut(0.5f, [node] {
        if (auto* done = node.Get()) done->SetActive(false);
    });
    return _animation;
}

// Puts the text at the initial container's position and tweens it to the final one. Without an
// initial container it starts from where it is; without a final one the target is its own
// position, so it stays put. The positions are copied as local ones, so they match on screen only
// if the text and both containers share a parent space.
TweenPtr ActionBarHeader::AnimateMovingUp() {
    auto* text = _actionBarText.Get();
    auto* from = _actionMessageInitialContainer.Get();
    auto* to = _actionMessageFinalContainer.Get();
    if (from) text->GetNode().Transform().SetLocalPosition(from->Transform().LocalPosition());
    return text->MoveToLocalPosition(to ? to->Transform().LocalPosition()
                                        : text->GetNode().Transform().LocalPosition());
}

void ActionBarHeader::SetActiveSliderTimer(bool state) {
    if (auto* slider = _sliderTimer.Get()) slider->SetTimerSliderState(state);
}

void ActionBarHeader::StartSliderTimer(float amount) {
    if (auto* slider = _sliderTimer.Get()) slider->StartTimer(amount);
}

// LeaveGameBar ----------------------------------------------------------------------------------

void LeaveGameBar::Awake() {
    if (auto* button = _continueButton.Get())
        _continueListener = button->OnClick().Add([this] {
            // Calls a copy, because the callback may call Hide, which clears _continued. Clearing
            // the std::function while it runs would destroy the lambda and its captures in the
            // middle of the call. The leave button below does the same.
            if (auto continued = _continued) continued();
        });
    if (auto* button = _leaveButton.Get())
        _leaveListener = button->OnClick().Add([this] {
            if (auto leaved = _leaved) leaved();
        });
}

// The listeners capture this, so they must come off the buttons before the bar goes away.
void LeaveGameBar::OnDestroy() {
    if (auto* button = _continueButton.Get()) button->OnClick().Remove(_continueListener);
    if (auto* button = _leaveButton.Get()) button->OnClick().Remove(_leaveListener);
}

void LeaveGameBar::Show(std::function<void()> continued, std::function<void()> leaved) {
    GetNode().SetActive(true);
    _continued = std::move(continued);
    _leaved = std::move(leaved);
}

void LeaveGameBar::Hide() {
    // Dropping the callbacks makes a click that still arrives after hiding a no-op, and releases
    // whatever they captured.
    _continued = nullptr;
    _leaved = nullptr;
    GetNode().SetActive(false);
}

// ActionBar -------------------------------------------------------------------------------------

void ActionBar::Init(
    std::shared_ptr<const GameLogic::Agents::IGameManagerMediator> gameManagerMediator,
    std::shared_ptr<Foundation::Dialogs::IDialogsController> dialogsController,
    std::shared_ptr<Foundation::Audio::IGameAudioPlayer> audioPlayer) {
    _gameManagerMediator = std::move(gameManagerMediator);
    _dialogsController = std::move(dialogsController);
    _audioPlayer = std::move(audioPlayer);
    _hand.SetAudio(_audioPlayer);
}

void ActionBar::Inject(DI::Context& container) {
    // A service the context does not bind stays null here; without a dialogs controller, for
    // example, the help button does nothing.
    Init(container.TryResolve<GameLogic::Agents::IGameManagerMediator>(),
         container.TryResolve<Foundation::Dialogs::IDialogsController>(),
         container.TryResolve<Foundation::Audio::IGameAudioPlayer>());
    if (auto localization =
            container.TryResolve<Foundation::Localization::ILocalizationContainer>())
        if (auto* gems = _gemPresenter.Get()) gems->Init(*localization);
}

void ActionBar::Awake() {
    if (auto* help = _helpButton.Get())
        _helpListener = help->OnClick().Add([this] { OnHelpClicked(); });
}

// The bars stay hidden until a Resolve method or DecideToWatchGameOrLeave shows one.
void ActionBar::Start() { HideBars(); }

void ActionBar::OnDestroy() {
    if (auto* help = _helpButton.Get()) help->OnClick().Remove(_helpListener);
    _hand.KillAllSequence();
}

void ActionBar::OnHelpClicked() {
    if (_dialogsController)
        _dialogsController->ShowDialog(
            std::make_shared<Foundation::Dialogs::CheatSheetDialogModel>(), false);
}

// The counter bar keeps its own copy of the player, so a change of player has to go through here
// to reach both.
void ActionBar::SetPlayer(IZelkPlayerPtr zelkPlayer) {
    _player = std::move(zelkPlayer);
    if (auto* counter = _counterActionBar.Get()) counter->SetPlayer(_player);
}

void ActionBar::Setup(bool isAnarchistRoom) {
    if (auto* bar = _mainActionBar.Get()) bar->Setup(isAnarchistRoom);
}

// Keeps the order of the indexes, so the seats appear in the bar in the order the caller lists
// them. No indexes give an empty list.
std::vector<IZelkPlayerPtr> ActionBar::Players(const std::vector<int32_t>& indexes) const {
    std::vector<IZelkPlayerPtr> players;
    for (auto index : indexes)
        players.push_back(_gameManagerMediator->GetIZelkPlayer(index));
    return players;
}

template <typename T> void ActionBar::Answer(const PendingAnswer<T>& answer, T record) {
    // Hiding comes first: setting the result may resume the waiting code at once, and if that
    // shows the next bar, a later HideBars would close it again.
    HideBars();
    answer->TrySetResult(std::move(record));
}

// Picks in one or two steps. An action without a target answers at once with target -1; a
// targetable one changes the header text, opens the target bar and answers only when a player is
// chosen there.
GameLogic::Task<MainActionPtr>
ActionBar::ResolvePickingMainAction(std::vector<MainActionType> availableMainActions, CtsPtr ct) {
    auto answer = NewPendingAnswer<MainActionPtr>();
    ComponentRef<ActionBar> self(*this);
    _mainActionBar->Show(_player, availableMainActions, [self, answer, ct](MainActionType type) {
        auto* bar = self.Get();
        // Once the wait is cancelled, a click neither answers nor opens the target bar.
        if (!bar || (ct && ct->IsCancellationRequested())) return;
        if (!GameLogic::Utils::LogicalExtension::IsTargetable(type)) {
            bar->Answer(answer, bar->GetMainAction(type, -1));
            return;
        }
        // Everyone still in the game except the local player: with indexes 0, 1 and 3 in the game
        // and the local player at 1, the bar offers 0 and 3.
        std::vector<int32_t> targets;
        for (auto index : bar->_gameManagerMediator->GetInGamePlayersIndexes())
            if (index != bar->_player->GetIndex()) targets.push_back(index);
        bar->SetActionBarTextByActionType(type);
        // A target chosen here answers whatever `ct` says: an answer after the wait ended is
        // dropped by its source.
        bar->_selectingTargetsBar->Show(
            bar->Players(targets), [self, type, answer](const IZelkPlayerPtr& p) {
                if (auto* owner = self.Get())
                    owner->Answer(answer, owner->GetMainAction(type, p->GetIndex()));
            });
    });
    return AwaitAnswer(std::move(answer), std::move(ct));
}

GameLogic::Task<CounterActionPtr>
ActionBar::ResolvePickingCounterAction(CounterActionType availableCounterAction, CtsPtr ct) {
    auto answer = NewPendingAnswer<CounterActionPtr>();
    ComponentRef<ActionBar> self(*this);
    // This list is for the counter bar as it opens; the click handler below asks the mediator
    // again, since the eligible players may have changed while the bar was open.
    const auto eligible = Players(_gameManagerMediator->GetCounterActionEligibleTargetsIndexes());
    _counterActionBar->PickCounterAction(
        availableCounterAction, eligible,
        [self, availableCounterAction, answer, ct](CounterActionType type, bool hasTarget,
                                                   bool isCaptain) {
            auto* bar = self.Get();
            if (!bar || (ct && ct->IsCancellationRequested())) return;
            if (type == CounterActionType::BlockAnarchizing && hasTarget) {
                const auto eligibleIndexes =
                    bar->_gameManagerMediator->GetCounterActionEligibleTargetsIndexes();
                // Keeps the in-game players that are also eligible, in the in-game order. With 0,
                // 2 and 3 in the game and 3, 0 and 5 eligible, the targets are 0 and 3.
                std::vector<int32_t> targets;
                for (auto index : bar->_gameManagerMediator->GetInGamePlayersIndexes())
                    if (std::find(eligibleIndexes.begin(), eligibleIndexes.end(), index) !=
                        eligibleIndexes.end())
                        targets.push_back(index);
                bar->_selectingTargetsBar->Show(
                    bar->Players(targets),
                    [self, availableCounterAction, answer](const IZelkPlayerPtr& p) {
                        if (auto* owner = self.Get())
                            owner->Answer(answer, owner->GetCounterAction(availableCounterAction,
                                                                          false, p->GetIndex()));
                    });
                return;
            }
            // Every other choice is complete with the one click, and -1 stands for no target.
            bar->Answer(answer, bar->GetCounterAction(type, isCaptain, -1));
        });
    return AwaitAnswer(std::move(answer), std::move(ct));
}

GameLogic::Task<GameLogic::GameActions::ChallengePtr> ActionBar::ResolveChallenging(CtsPtr ct) {
    auto answer = NewPendingAnswer<GameLogic::GameActions::ChallengePtr>();
    ComponentRef<ActionBar> self(*this);
    // The counter bar hands over a finished challenge record, so this needs no second step and
    // nothing is built from _player here.
    _counterActionBar->PickChallenge(
        [self, answer, ct](GameLogic::GameActions::ChallengePtr challenge) {
            auto* bar = self.Get();
            if (!bar || (ct && ct->IsCancellationRequested())) return;
            bar->Answer(answer, std::move(challenge));
        });
    return AwaitAnswer(std::move(answer), std::move(ct));
}

GameLogic::Task<std::shared_ptr<GameLogic::GameActions::ICounterAct>>
ActionBar::ResolveChallengingOrPickingCounterAction(MainActionPtr,
                                                    CounterActionType availableCounterAction,
                                                    CtsPtr ct) {
    auto answer = NewPendingAnswer<std::shared_ptr<GameLogic::GameActions::ICounterAct>>();
    ComponentRef<ActionBar> self(*this);
    const auto eligible = Players(_gameManagerMediator->GetCounterActionEligibleTargetsIndexes());
    // The bar delivers the finished act in a single callback, so unlike
    // ResolvePickingCounterAction no target bar follows.
    _counterActionBar->PickCounterAct(
        eligible, availableCounterAction,
        [self, answer, ct](std::shared_ptr<GameLogic::GameActions::ICounterAct> act) {
            auto* bar = self.Get();
            if (!bar || (ct && ct->IsCancellationRequested())) return;
            bar->Answer(answer, std::move(act));
        });
    return AwaitAnswer(std::move(answer), std::move(ct));
}

// Also fades out the header, so each answer clears the prompt that belonged to it. Hiding the
// leave bar drops its callbacks too. The slider timer is left as it is.
void ActionBar::HideBars() {
    if (auto* bar = _mainActionBar.Get()) bar->Hide();
    if (auto* bar = _selectingTargetsBar.Get()) bar->Hide();
    if (auto* bar = _counterActionBar.Get()) bar->Hide();
    if (auto* bar = _leaveGameBar.Get()) bar->Hide();
    if (auto* header = _actionBarHeader.Get()) header->FadeOutActionBarText();
}

MainActionPtr ActionBar::GetMainAction(MainActionType actionType, int32_t targetPlayer) const {
    return PlayerExtension::MainActionOf(*_player, actionType, targetPlayer);
}

CounterActionPtr ActionBar::GetCounterAction(CounterActionType actionType, bool captain,
                                             int32_t targetPlayer) const {
    return PlayerExtension::CounterActionOf(*_player, actionType, captain, targetPlayer);
}

SequencePtr ActionBar::SetActionBarTextByActionType(MainActionType actionType) {
    // Indexed by the numeric value of MainActionType, so the order must follow the enum, and a new
    // action needs both a key here and a higher bound below. Value 3 picks ActionBarZelk; 9 throws
    // before the array is read.
    static const char* kKeys[] = {"",
                                  "ActionBarIncome",
                                  "ActionBarForeignAid",
                                  "ActionBarZelk",
                                  "ActionBarTax",
                                  "ActionBarAssassinate",
                                  "ActionBarExchange",
                                  "ActionBarSteal",
                                  "ActionBarAnarchize"};
    const auto value = static_cast<int32_t>(actionType);
    if (value < 0 || value > 8) throw Core::ArgumentOutOfRange("actionType");
    return ShowActionBarText(kKeys[value], {});
}

// Coins and the rest ----------------------------------------------------------------------------

void ActionBar::SetGems(int32_t gems) {
    if (auto* presenter = _gemPresenter.Get()) presenter->SetAmount(gems);
    // Kept even when there is no presenter, because SumGems adds to this count and not to the
    // displayed text.
    _viewCoinsCount = gems;
}

SequencePtr ActionBar::SumGems(int32_t amount, bool immediately) {
    // The sequence comes from _hand, whose sequences OnDestroy and Flush kill.
    auto sequence = _hand.GetNewSequence();
    // The count stops at zero: 1 coin plus an amount of -3 gives 0, not -2.
    _viewCoinsCount = std::max(0, _viewCoinsCount + amount);
    auto* presenter = _gemPresenter.Get();
    if (!immediately && presenter) {
        ComponentRef<Foundation::UiKit::GemPresenter> ref = _gemPresenter;
        // Captured by value, since _viewCoinsCount may have moved on by the time the callback
        // runs.
        const int32_t shown = _viewCoinsCount;
        // Resets the scale at time 0 so that a punch cut short earlier does not leave the text at
        // the wrong size.
        sequence->InsertCallback(0, [ref] {
            if (auto* p = ref.Get()) p->SetAmountTextScale(1);
        });
        sequence->Join(presenter->PunchScaleAmountText());
        sequence->AppendCallback([ref, shown] {
            if (auto* p = ref.Get()) p->SetAmount(shown);
        });
    }
    SetGems(_viewCoinsCount);
    return sequence;
}

Node& ActionBar::GetCoinContainerTransform() {
    // Falls back to the bar's own node, so callers that aim at this place always get a valid
    // reference. The bomb container below works the same way.
    auto* presenter = _gemPresenter.Get();
    return presenter ? presenter->GetNode() : GetNode();
}

Node& ActionBar::GetBombContainerTransform() {
    auto* bomb = _bombContainer.Get();
    return bomb ? *bomb : GetNode();
}

void ActionBar::SetInteractable(bool interactive) {
    if (auto* group = _canvasGroup.Get()) group->SetInteractable(interactive);
}

SequencePtr ActionBar::ShowActionBarText(const std::string& textKey,
                                         const std::vector<LocalizeArg>& args) {
    return _actionBarHeader->ShowText(textKey, args);
}

// Shows a text whose first argument is a player name, shortening the name until the text fits on
// one line. It tries each length on the real widget, measures the layout, and then passes the name
// that fitted to ShowActionBarText for the usual animation. Without a text widget the full name is
// used.
SequencePtr ActionBar::ShowActionBarTextNaming(const std::string& textKey, const std::string& name,
                                              const std::vector<LocalizeArg>& args) {
    auto naming = [&](const std::string& shown) {
        // Escaping makes markup characters in a name appear as plain text. It is applied after the
        // cut, because cutting an escaped string could split an escape.
        std::vector<LocalizeArg> all{LocalizeArg(UI::Text::EscapeMarkup(shown))};
        all.insert(all.end(), args.begin(), args.end());
        return all;
    };
    auto* header = _actionBarHeader.Get();
    auto* barText = header ? header->_actionBarText.Get() : nullptr;
    auto* text = barText ? barText->_text.Get() : nullptr;
    std::string shown = name;
    if (text) {
        const auto& widget = text->Widget();
        // Both tests are needed: text that does not wrap can be a single line and still be too
        // wide. Half a unit of slack absorbs rounding, so at a width of 200 a content width of
        // 200.4 fits and 200.6 does not.
        auto fits = [&] {
            const auto& layout = widget.Layout();
            return layout.lines.size() <= 1 &&
                   layout.contentWidth <= widget.GetNode().Transform().Size().x + 0.5f;
        };
        size_t characters = 0;
        // Counts UTF-8 characters, not bytes, by skipping continuation bytes, whose top two bits
        // are 10. An é is 0xC3 0xA9: the first byte counts and the second does not.
        for (unsigned char c : name)
            if ((c & 0xC0) != 0x80) ++characters;
        text->SetDynamicText(textKey, naming(shown));
        // Removes one character per round, cutting from the full name each time. A 12-character
        // name that fits at 9 is tried at 12, 11, 10 and 9. The loop stops at one character even
        // if that is still too wide, and an empty name skips it.
        while (characters > 1 && !fits()) {
            shown = Platform::Core::CutText(name, --characters);
            text->SetDynamicText(textKey, naming(shown));
        }
    }
    return ShowActionBarText(textKey, naming(shown));
}

void ActionBar::ShowWaitingForOthersText() { ShowActionBarText("WaitingForOthers", {}); }

void ActionBar::ClearActionBarText() { _actionBarHeader->ClearActionBarText(); }

void ActionBar::SetTimerSliderState(bool state) { _actionBarHeader->SetActiveSliderTimer(state); }

void ActionBar::StartSliderTimer(float duration) { _actionBarHeader->StartSliderTimer(duration); }

std::string ActionBar::HeaderText() const {
    auto* header = _actionBarHeader.Get();
    auto* text = header ? header->_actionBarText.Get() : nullptr;
    // An inactive header counts as showing nothing. During the half second of a fade-out the node
    // is still active, so the old text is still returned.
    if (!text || !text->GetNode().ActiveInHierarchy()) return {};
    return text->Shown();
}

void ActionBar::ResetSelectedButton() {
    if (auto* bar = _mainActionBar.Get()) bar->ResetSelectedButton();
}

void ActionBar::DecideToWatchGameOrLeave(std::function<void()> continued,
                                         std::function<void()> leaved) {
    ShowActionBarText("WatchOrLeave", {});
    ComponentRef<ActionBar> self(*this);
    // The two choices differ: continuing hides the bar and fades the header here, while leaving
    // goes straight to the caller's callback, and the bar stays up until HideLeaveGameBar or
    // HideBars is called.
    _leaveGameBar->Show(
        [self, continued] {
            auto* bar = self.Get();
            if (!bar) return;
            bar->_leaveGameBar->Hide();
            bar->_actionBarHeader->FadeOutActionBarText();
            // Runs last, so that anything the caller shows from it is not hidden by the lines
            // above.
            if (continued) continued();
        },
        std::move(leaved));
}

void ActionBar::HideLeaveGameBar() {
    if (auto* bar = _leaveGameBar.Get()) bar->Hide();
}

void ActionBar::Flush() {
    // Running sequences are stopped before the bars and the hand are reset, so their callbacks do
    // not act on the cleared state. No pending answer is set here; a decision still being awaited
    // depends on its cancellation token.
    _hand.KillAllSequence();
    HideBars();
    _hand.Clear();
}

} // namespace Scenes::Environment::LocalPlayer
