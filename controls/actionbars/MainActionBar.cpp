/*
 * Lets the local player choose a move and reports it once the chosen button has been shown and the
 * row has slid away. Show stores the callback, prepares the buttons from the list of allowed moves
 * and starts the showing sequence; a click starts the hiding sequence, whose completion passes the
 * move to the callback. InitActionButtons fills _actionButtons, which both sequences loop over, so
 * it has to run before them. Hide belongs between showings, because the hiding sequence leaves the
 * row's node inactive and Hide activates it again.
 */
#include "controls/actionbars/MainActionBar.hpp"

#include <algorithm>

#include "platform/async/Log.hpp"
#include "platform/core/Errors.hpp"
#include "platform/tween/Shortcuts.hpp"
#include "realtime/commands/RoomDataModel.hpp"
#include "rules/datamodel/Card.hpp"

namespace Scenes::Environment::LocalPlayer {

using namespace Platform;
using GameLogic::DataModel::CardExtension;

void MainActionBar::Inject(DI::Context& container) {
    Services s;
    s.highlighter = container.TryResolve<Foundation::UiKit::UiHighlighter>();
    if (auto local = container.TryResolve<Network::Game::Room::Commands::DataModel::Participant>())
        s.localParticipantIndex = local->Index;
    s.gameManagerMediator = container.TryResolve<GameLogic::Agents::IGameManagerMediator>();
    s.handManager = container.TryResolve<Tutorial::ITutorialHandManager>();
    s.gameAudioPlayer = container.TryResolve<Foundation::Audio::IGameAudioPlayer>();
    Init(std::move(s));
}

void MainActionBar::Awake() { SaveInitialPosition(); }

// Runs from Awake and again from AnimateShowingMainActionButtons, because a showing may come
// first. The flag keeps the first position; a later one could be the hidden place or a point on
// the way there.
void MainActionBar::SaveInitialPosition() {
    // Once, before the first showing moves the row away.
    if (_initialSaved) return;
    if (auto* row = _mainActionButtonsParent.Get()) {
        _mainActionButtonsParentInitialPos = row->Transform().LocalPosition();
        _initialSaved = true;
    }
}

// The hiding sequence's completion ends in NotifyMainAction on this bar, so the sequence must not
// outlive it.
void MainActionBar::OnDestroy() {
    if (_showMainActionsSequence) _showMainActionsSequence->Kill();
    if (_hideMainActionsSequence) _hideMainActionsSequence->Kill();
}

void MainActionBar::Setup(bool isAnarchistRoom) {
    if (auto* anarchist = _anarchistButton.Get()) anarchist->GetNode().SetActive(isAnarchistRoom);
    // The anarchist button makes the row longer, so the side padding drops from 100 to 45 to give
    // it room. Top and bottom padding keep their values.
    const float padding = isAnarchistRoom ? 45 : 100;
    for (auto& ref : _rowLayouts)
        if (auto* layout = ref.Get()) {
            auto p = layout->GetPadding();
            p.left = p.right = padding;
            layout->SetPadding(p);
        }
}

// The player is stored first, as the card buttons are set up from the cards held. The row is moved
// to its hidden place before the bar's node goes active, so it does not flash at its final
// position.
void MainActionBar::Show(IZelkPlayerPtr zelkPlayer,
                         const std::vector<MainActionType>& availableActionTypes,
                         std::function<void(MainActionType)> mainActionPicked) {
    _zelkPlayer = std::move(zelkPlayer);
    _mainActionPicked = std::move(mainActionPicked);
    InitActionButtons(availableActionTypes);
    AnimateShowingMainActionButtons();
    GetNode().SetActive(true);
}

void MainActionBar::SetToastKey(ActionButton& button) {
    int32_t coins = 0;
    if (_s.gameManagerMediator)
        coins = _s.gameManagerMediator->GetIZelkPlayer(_s.localParticipantIndex)->Coins();
    else if (_zelkPlayer)
        coins = _zelkPlayer->Coins();
    // Ten coins give "MustZelk", nine give "NotEnoughGems". The mediator's count is preferred to
    // that of the player given to Show; with neither, coins stay at 0 and the key is
    // "NotEnoughGems".
    button.SetToastButtonTextKey(coins > 9 ? "MustZelk" : "NotEnoughGems");
}

// Moves not in the list keep their button, set up as not interactable. The check for missing
// buttons comes before the first Init, so an incomplete template throws before any button is
// changed.
void MainActionBar::InitActionButtons(const std::vector<MainActionType>& available) {
    auto offered = [&](MainActionType type) {
        return std::find(available.begin(), available.end(), type) != available.end();
    };
    _actionButtons.clear();
    auto* income = _incomeButton.Get();
    auto* foreignAid = _foreignAidButton.Get();
    auto* zelk = _zelkButton.Get();
    auto* anarchist = _anarchistButton.Get();
    if (!income || !foreignAid || !zelk || !anarchist)
        throw std::logic_error("the main action bar misses a button");
    income->Init([this] { IncomeClicked(); }, offered(MainActionType::Income));
    _actionButtons.push_back(income);
    foreignAid->Init([this] { ForeignAidClicked(); }, offered(MainActionType::ForeignAid));
    _actionButtons.push_back(foreignAid);
    zelk->Init([this] { ZelkClicked(); }, offered(MainActionType::Zelk));
    _actionButtons.push_back(zelk);
    anarchist->Init([this] { AnarchistClicked(); }, offered(MainActionType::Anarchize));
    if (!offered(MainActionType::Anarchize)) SetToastKey(*anarchist);
    _actionButtons.push_back(anarchist);
    for (auto type : {MainActionType::Tax, MainActionType::Assassinate, MainActionType::Exchange,
                      MainActionType::Steal})
        _actionButtons.push_back(&InitAndGetCardActionButton(type, offered(type)));
}

CardActionButton& MainActionBar::InitAndGetCardActionButton(MainActionType mainActionType,
                                                            bool interactable) {
    const auto cardType = CardExtension::GetCardType(mainActionType);
    auto* button = CardButton(cardType);
    if (!button) throw std::logic_error("the main action bar has no button for a character");
    // Whether the button can be clicked comes from the caller; holding the character affects the
    // sign alone. Without a player, owner stays false.
    bool owner = false;
    if (_zelkPlayer)
        for (const auto& card : _zelkPlayer->Cards())
            owner = owner || card.Type == cardType;
    button->Init([this, button, mainActionType] { MainActionButtonClicked(*button, mainActionType); },
                 interactable);
    if (!interactable) SetToastKey(*button);
    button->SetNotSafeSign(owner);
    return *button;
}

CardActionButton* MainActionBar::CardButton(CardType type) const {
    for (const auto& ref : _cardActionButtons)
        if (auto* button = ref.Get(); button && button->GetCardType() == type) return button;
    return nullptr;
}

ActionButton* MainActionBar::ButtonOf(MainActionType type) const {
    switch (type) {
    case MainActionType::Income:
        return _incomeButton.Get();
    case MainActionType::ForeignAid:
        return _foreignAidButton.Get();
    case MainActionType::Zelk:
        return _zelkButton.Get();
    case MainActionType::Anarchize:
        return _anarchistButton.Get();
    default:
        return CardButton(CardExtension::GetCardType(type));
    }
}

// InitActionButtons sets these handlers after checking that the four buttons exist, so Get() is
// used without a test.
void MainActionBar::IncomeClicked() {
    MainActionButtonClicked(*_incomeButton.Get(), MainActionType::Income);
}
void MainActionBar::ForeignAidClicked() {
    MainActionButtonClicked(*_foreignAidButton.Get(), MainActionType::ForeignAid);
}
void MainActionBar::ZelkClicked() {
    MainActionButtonClicked(*_zelkButton.Get(), MainActionType::Zelk);
}
void MainActionBar::AnarchistClicked() {
    MainActionButtonClicked(*_anarchistButton.Get(), MainActionType::Anarchize);
}
void MainActionBar::MainActionButtonClicked(ActionButton& button, MainActionType mainActionType) {
    AnimateHidingMainActionButtons(button, [this, mainActionType] { NotifyMainAction(mainActionType); });
}

void MainActionBar::NotifyMainAction(MainActionType mainActionType) {
    // A showing reports at most once.
    auto picked = std::move(_mainActionPicked);
    // A moved-from std::function has unspecified content, so it is emptied by hand. This comes
    // before the call, so that a Show made from inside the callback can store a new one without
    // losing it.
    _mainActionPicked = nullptr;
    if (picked) picked(mainActionType);
}

void MainActionBar::SetRowLayoutsEnabled(bool enabled) {
    for (auto& ref : _rowLayouts)
        if (auto* layout = ref.Get()) layout->SetEnabled(enabled);
}

// Fades and slide overlap: the button fades run from 0 to 0.5 s, while the slide is inserted at
// 0.3 s and lasts 0.7 s, so it ends at 1.0 s. OutBack carries the row a little past its place
// before it settles.
void MainActionBar::AnimateShowingMainActionButtons() {
    SaveInitialPosition();
    for (auto* button : _actionButtons)
        button->SetInteractableToOrigin();
    auto* row = _mainActionButtonsParent.Get();
    auto* hidden = downHiddenContainer.Get();
    if (row && hidden) row->Transform().SetLocalPosition(hidden->Transform().LocalPosition());
    // Both older sequences move the same row, so they are stopped before the new one is built.
    if (_hideMainActionsSequence) _hideMainActionsSequence->Kill();
    if (_showMainActionsSequence) _showMainActionsSequence->Kill();
    auto sequence = Tween::Sequence::Create();
    _showMainActionsSequence = sequence;
    auto* zelk = _zelkButton.Get();
    zelk->SetOpacity(0);
    sequence->Append(zelk->FadeIn(0.5f, {}));
    for (auto* button : {_incomeButton.Get(), _foreignAidButton.Get()}) {
        button->SetOpacity(0);
        sequence->Join(button->FadeIn(0.5f, {}));
    }
    for (auto& ref : _cardActionButtons)
        if (auto* button = ref.Get()) sequence->Join(button->FadeIn(0.5f, {}));
    if (row) {
        auto move = Tween::DOLocalMove(*row, _mainActionButtonsParentInitialPos, 0.7f);
        move->SetEase(Tween::Ease::OutBack);
        sequence->Insert(0.3, move);
    }
    sequence->SetTarget(this);
}

// The selected button plays from 0, the others fade from 0.5 to 1.0 s, and the slide is appended
// after that. If ShowSelected takes no more than 1 s, the slide ends at 1.7 s; choosing Zelk adds
// a 0.5 s fade and ends at 2.2 s.
SequencePtr MainActionBar::AnimateHidingMainActionButtons(ActionButton& selectedButton,
                                                          Callback onComplete) {
    _selectedButton = &selectedButton;
    // Done before the animation begins, so a second click can't choose another move;
    // SetInteractableToOrigin is called on the same buttons at the next showing.
    for (auto* button : _actionButtons)
        button->SetUnInteractable();
    if (_s.gameAudioPlayer)
        _s.gameAudioPlayer->PlaySound(Foundation::Audio::AudioLibrarySounds::InGameActionSelectSoundObject);
    // Ends a tutorial highlight; the next line restores the layouts that Highlight switched off.
    if (_s.highlighter) _s.highlighter->Release(this);
    SetRowLayoutsEnabled(true);
    if (_showMainActionsSequence) _showMainActionsSequence->Kill();
    if (_hideMainActionsSequence) _hideMainActionsSequence->Kill(true);
    auto sequence = Tween::Sequence::Create();
    _hideMainActionsSequence = sequence;
    sequence->Insert(0, selectedButton.ShowSelected());
    for (auto* button : _actionButtons)
        if (button != &selectedButton) sequence->Insert(0.5, button->FadeOut(0.5f, {}));
    auto* row = _mainActionButtonsParent.Get();
    auto* hidden = downHiddenContainer.Get();
    if (row && hidden) {
        auto move = Tween::DOLocalMove(*row, hidden->Transform().LocalPosition(), 0.7f);
        move->SetEase(Tween::Ease::OutBack);
        sequence->Append(move);
    }
    if (&selectedButton == _zelkButton.Get()) sequence->Append(selectedButton.FadeOut(0.5f, {}));
    NodeRef rowRef = _mainActionButtonsParent;
    sequence->OnComplete([rowRef, onComplete] {
        if (auto* node = rowRef.Get()) node->SetActive(false);
        if (onComplete) onComplete();
    });
    sequence->SetTarget(this);
    return sequence;
}

void MainActionBar::Hide() {
    if (auto* row = _mainActionButtonsParent.Get()) row->SetActive(true);
    GetNode().SetActive(false);
}

// Before the first selection there is nothing to reset, so an empty sequence stands in and the
// caller can treat both cases alike.
SequencePtr MainActionBar::ResetSelectedButton() {
    return _selectedButton ? _selectedButton->ResetAfterSelection() : Tween::Sequence::Create();
}

// The pointing may run after this call returns, so the arguments are captured by value and the bar
// through a ref. A move without a button ends it early, and highlighted is not called.
void MainActionBar::Highlight(MainActionType mainActionType, Callback highlighted,
                              Callback released) {
    ComponentRef<MainActionBar> self(*this);
    auto point = [self, mainActionType, highlighted, released] {
        auto* bar = self.Get();
        if (!bar) return;
        bar->SetRowLayoutsEnabled(false);
        ActionButton* target = bar->ButtonOf(mainActionType);
        if (!target) return;
        const Platform::Render::Vector2 offset =
            mainActionType == MainActionType::Zelk ? Platform::Render::Vector2{0, -60}
                                                   : Platform::Render::Vector2{0, 0};
        auto hand = bar->_s.handManager;
        if (hand) hand->ShowHand(NodeRef(target->GetNode()), offset, 4000);
        if (bar->_s.highlighter)
            bar->_s.highlighter->Highlight(
                {&target->GetNode()},
                [released, hand] {
                    if (released) released();
                    if (hand) hand->HideHand();
                },
                bar, false);
        if (highlighted) highlighted();
        Log::Info("{} should get selected.", GameLogic::GameActions::ToString(mainActionType));
    };
    // A show that has already ended points at once, so that the scripted step never waits for
    // a completion that came before it.
    if (!_showMainActionsSequence || _showMainActionsSequence->IsComplete() ||
        !_showMainActionsSequence->IsActive())
        point();
    else
        _showMainActionsSequence->OnComplete(point);
}

} // namespace Scenes::Environment::LocalPlayer
