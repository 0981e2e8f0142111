/*
 * Turns the questions put to one seat into buttons, and the clicks back into results. A question
 * method drops any earlier question, stores what its controls need and opens a completion source
 * through Await, whose task the caller waits on. The following GUI passes see which source is set
 * and draw its controls, and a click stores a closure in `_answer`. OnGui runs that closure once
 * drawing is finished, which completes the source and lets the game go on. Because each question
 * starts with CancelOperations, at most one source is open at a time.
 */
#include "table/devtable/GuiPlayerDecisionHandler.hpp"

#include <fmt/core.h>

#include "client/ai/BotSupport.hpp"
#include "platform/core/Errors.hpp"
#include "rules/player/PlayerExtension.hpp"
#include "rules/predicates/LogicalExtension.hpp"

namespace Scenes::GuiEnvironment {

using namespace GameLogic;
using namespace GameLogic::DataModel;
using namespace GameLogic::GameActions;
using GameLogic::Player::PlayerExtension;
using GameLogic::Utils::LogicalExtension;
using Platform::DebugGui::DebugGui;

// The mediator is kept by address, so it has to outlive this handler's questions. Until a player
// is set, OnGui draws nothing.
void GuiPlayerDecisionHandler::Init(Player::IZelkPlayerPtr player,
                                    const Agents::IGameManagerMediator& gameManagerMediator) {
    _player = std::move(player);
    _gameManagerMediator = &gameManagerMediator;
}

// The position keeps labels distinct when a hand holds two cards of one type: at positions 0 and 1
// they end in `##0` and `##1`.
std::string GuiPlayerDecisionHandler::CardLabel(CardType type, size_t position) {
    return fmt::format("{}##{}", DataModel::ToString(type), position);
}

void GuiPlayerDecisionHandler::CancelOperations() {
    // Dropping a source ends its wait as cancelled: the question is gone, nobody can answer it.
    _pickingExpiringCardCompletionSource = nullptr;
    _pickingActionCompletionSource = nullptr;
    _pickingCounterActionCompletionSource = nullptr;
    _challengingCompletionSource = nullptr;
    _counterActingCompletionSource = nullptr;
    _exchangingCompletionSource = nullptr;
}

// A set field counts as pending, so a finished source must be cleared from its field, which Await
// does. A new kind of question has to be added here, in CancelOperations and in OnGui.
bool GuiPlayerDecisionHandler::HasPendingRequest() const {
    return _pickingExpiringCardCompletionSource || _pickingActionCompletionSource ||
           _pickingCounterActionCompletionSource || _challengingCompletionSource ||
           _counterActingCompletionSource || _exchangingCompletionSource;
}

// Opens a question in `field` and waits for its result. The field is a member taken by reference,
// which stays valid across the wait because `self` holds the handler.
template <typename T> Task<T> GuiPlayerDecisionHandler::Await(SourcePtr<T>& field, CtsPtr ct) {
    // The open question keeps its seat alive until it is answered or dropped.
    auto self = shared_from_this();
    auto source = std::make_shared<Source<T>>();
    field = source;
    // Taken before the local owner is released, since afterwards the source can only be reached
    // through the field.
    auto task = source->GetTask();
    std::weak_ptr<Source<T>> weak = source;
    source.reset(); // the field is the one owner: dropping it ends the wait
    // Only this question's own cancellation takes the controls away, not an older one's.
    auto registration = TokenOf(ct).Register([this, weak, &field] {
        auto pending = weak.lock();
        if (!pending || field != pending) return;
        CancelOperations();
        pending->TrySetCanceled(); // resumes the wait: nothing here runs after it
    });
    // Throws when the question is cancelled or dropped, and the lines below are then skipped.
    T result = co_await task;
    // A newer question may have taken the field by now. Its source is not completed, so it is left
    // alone.
    if (field && field->IsCompleted()) field = nullptr;
    co_return result;
}

// The local copy keeps the source alive while its result is set, because the resumed code may
// clear or replace the field. If the question is already gone, the answer is dropped.
template <typename T> void GuiPlayerDecisionHandler::Answer(const SourcePtr<T>& field, T value) {
    if (auto pending = field) pending->TrySetResult(std::move(value));
}

MainActions::MainActionPtr GuiPlayerDecisionHandler::GetAction(const Player::IZelkPlayer& player,
                                                               MainActionType actionType,
                                                               int32_t playerIndex) {
    // The bots' builder reads None as Income; a seat that asks for no action asks for nothing.
    if (actionType == MainActionType::None)
        throw Platform::Core::ArgumentOutOfRange("actionType",
                                                 std::to_string(static_cast<int32_t>(actionType)));
    // The bots' builder asks a callback for the target; here it hands back the seat already
    // clicked, or the -1 that DrawMainAction passes for an action without one.
    return AI::BuildMainAction(player, actionType,
                               [playerIndex](MainActionType) { return playerIndex; });
}

Task<MainActions::MainActionPtr>
GuiPlayerDecisionHandler::PickAnAction(std::vector<MainActionType> availableMainActions,
                                       CtsPtr ct) {
    CancelOperations();
    _actionTypes = std::move(availableMainActions);
    // A type left over from the previous turn would make DrawMainAction skip the list and go
    // straight to that action.
    _selectedAction.reset();
    return Await(_pickingActionCompletionSource, std::move(ct));
}

Task<CounterActions::CounterActionPtr>
GuiPlayerDecisionHandler::PickACounterAction(MainActions::MainActionPtr,
                                             CounterActionType availableCounterAction, CtsPtr ct) {
    CancelOperations();
    _counterActionType = availableCounterAction;
    return Await(_pickingCounterActionCompletionSource, std::move(ct));
}

// The controls yield only a yes or no, so this waits for it and wraps it with the seat's index. A
// refusal is also returned as a Challenge, holding false, not as null.
Task<ChallengePtr> GuiPlayerDecisionHandler::DecideToChallenge(std::shared_ptr<ICardAction>,
                                                               CtsPtr ct) {
    CancelOperations();
    auto answer = Await(_challengingCompletionSource, std::move(ct));
    const bool challenged = co_await answer;
    co_return std::make_shared<Challenge>(_player->GetIndex(), challenged);
}

Task<std::shared_ptr<ICounterAct>>
GuiPlayerDecisionHandler::PickACounterAct(MainActions::MainActionPtr mainAction,
                                          CounterActionType availableCounterAction, CtsPtr ct) {
    CancelOperations();
    _counterActType = availableCounterAction;
    // Worked out now because the action itself is not kept; DrawCounterAct needs only this flag to
    // decide on the challenge button.
    _counterActCanChallenge = LogicalExtension::CanMainActionChallenged(mainAction.get());
    return Await(_counterActingCompletionSource, std::move(ct));
}

Task<std::vector<Card>>
GuiPlayerDecisionHandler::ExchangeCardsWithAdditionalCards(std::vector<Card> additionalCards,
                                                           CtsPtr ct) {
    CancelOperations();
    _additionalCards = std::move(additionalCards);
    // One unticked entry per card on offer, the hand first and the additional cards after it, in
    // the order DrawExchange lists them.
    _cardSelection.assign(_player->Cards().size() + _additionalCards.size(), false);
    return Await(_exchangingCompletionSource, std::move(ct));
}

Task<Card>
GuiPlayerDecisionHandler::PickOneCardForExpiring(ExpiringCardReason::ExpiringCardReasonPtr,
                                                 CtsPtr ct) {
    CancelOperations();
    return Await(_pickingExpiringCardCompletionSource, std::move(ct));
}

// ---- drawing ----

void GuiPlayerDecisionHandler::OnGui(DebugGui& gui) {
    if (!_player) return;
    const float width = static_cast<float>(gui.ScreenWidth());
    const float height = static_cast<float>(gui.ScreenHeight());
    const float row = height / 25;
    // Starts where the manager's areas for the other players end: they begin at 0.2 of the height
    // and are a sixth of it tall. On a screen 1080 high that is 216 + 180 = 396.
    gui.BeginArea({0, 0.2f * height + height / 6, width, 7 * height / 5});
    gui.BeginVertical();
    if (HasPendingRequest())
        gui.TextArea(fmt::format("Player {}.", _player->GetIndex() + 1), _defaultSkin.textArea);
    if (_pickingExpiringCardCompletionSource)
        DrawCardToLose(gui, row);
    else if (_pickingActionCompletionSource)
        DrawMainAction(gui, row);
    else if (_pickingCounterActionCompletionSource)
        DrawCounterAction(gui, row);
    else if (_counterActingCompletionSource)
        DrawCounterAct(gui, row);
    else if (_challengingCompletionSource)
        DrawChallenge(gui, row);
    else if (_exchangingCompletionSource)
        DrawExchange(gui);
    gui.EndVertical();
    gui.EndArea();
    // The answer goes out after the pass: the rules engine goes on inside it and may ask again.
    if (auto answer = std::move(_answer)) {
        // A moved-from function has an unspecified state, so it is emptied here; otherwise the
        // same click might be sent again in the next pass.
        _answer = nullptr;
        answer();
    }
}

void GuiPlayerDecisionHandler::DrawCardToLose(DebugGui& gui, float row) {
    const auto& cards = _player->Cards();
    for (size_t i = 0; i < cards.size(); ++i)
        if (gui.Button(CardLabel(cards[i].Type, i), row)) {
            // Copied, because the closure runs after the pass and should not depend on the hand
            // still being the same.
            Card card = cards[i];
            _answer = [this, card] { Answer(_pickingExpiringCardCompletionSource, card); };
        }
}

// Asks in two steps, first the type and then, if it needs one, the target. `_selectedAction`
// carries the type from pass to pass, so once it is set the type buttons are no longer drawn.
void GuiPlayerDecisionHandler::DrawMainAction(DebugGui& gui, float row) {
    if (!_selectedAction) {
        for (auto type : _actionTypes)
            if (gui.Button(GameActions::ToString(type), row)) _selectedAction = type;
    }
    if (!_selectedAction) return;
    const auto type = *_selectedAction;
    if (!LogicalExtension::IsTargetable(type)) {
        // No target to ask for: the click answers in the pass it happened.
        auto action = GetAction(*_player, type, -1);
        _answer = [this, action] { Answer(_pickingActionCompletionSource, action); };
        return;
    }
    for (int32_t index : _gameManagerMediator->GetInGamePlayersIndexes()) {
        if (index == _player->GetIndex()) continue;
        // Seats are shown counting from 1 but passed on from 0: the button "3" targets index 2.
        if (gui.Button(std::to_string(index + 1), row)) {
            auto action = GetAction(*_player, type, index);
            _answer = [this, action] { Answer(_pickingActionCompletionSource, action); };
        }
    }
}

// Draws the blocks that fit `type` and hands the chosen one to `choose` during the call. The
// caller decides which source it answers, so both counter questions can share the buttons.
void GuiPlayerDecisionHandler::DrawBlocks(
    DebugGui& gui, float row, CounterActionType type,
    const std::function<void(CounterActions::CounterActionPtr)>& choose) {
    const auto& self = *_player;
    switch (type) {
    case CounterActionType::BlockAssassination:
        if (gui.Button("BlockAssassination", row)) choose(PlayerExtension::BlockAssassinate(self));
        break;
    case CounterActionType::BlockStealing:
        if (gui.Button("BlockStealing (Captain)", row))
            choose(PlayerExtension::BlockStealingByCaptain(self));
        if (gui.Button("BlockStealing (Ambassador)", row))
            choose(PlayerExtension::BlockStealingByAmbassador(self));
        break;
    case CounterActionType::BlockForeignAid:
        if (gui.Button("BlockForeignAid", row)) choose(PlayerExtension::BlockForeignAid(self));
        break;
    default:
        break; // nothing to block with: only the pass
    }
}

void GuiPlayerDecisionHandler::DrawCounterAction(DebugGui& gui, float row) {
    auto choose = [this](CounterActions::CounterActionPtr counter) {
        _answer = [this, counter] { Answer(_pickingCounterActionCompletionSource, counter); };
    };
    DrawBlocks(gui, row, _counterActionType, choose);
    // Passing is an answer too: it sends a None counter action, so the waiting side gets an object
    // and not null.
    if (gui.Button("None", row)) choose(PlayerExtension::None(*_player));
}

void GuiPlayerDecisionHandler::DrawCounterAct(DebugGui& gui, float row) {
    auto choose = [this](std::shared_ptr<ICounterAct> act) {
        _answer = [this, act] { Answer(_counterActingCompletionSource, act); };
    };
    // The adapter turns the counter action into the wider ICounterAct. Capturing by reference is
    // enough because DrawBlocks calls it before returning.
    DrawBlocks(gui, row, _counterActType,
               [&](CounterActions::CounterActionPtr counter) { choose(std::move(counter)); });
    if (_counterActCanChallenge && gui.Button("ChallengeResult", row))
        choose(std::make_shared<Challenge>(_player->GetIndex(), true));
    if (gui.Button("None", row)) choose(PlayerExtension::None(*_player));
}

// Answers with a plain bool, which DecideToChallenge turns into the Challenge.
void GuiPlayerDecisionHandler::DrawChallenge(DebugGui& gui, float row) {
    if (gui.Button("ChallengeResult", row))
        _answer = [this] { Answer(_challengingCompletionSource, true); };
    if (gui.Button("No", row)) _answer = [this] { Answer(_challengingCompletionSource, false); };
}

void GuiPlayerDecisionHandler::DrawExchange(DebugGui& gui) {
    std::vector<Card> offered = _player->Cards();
    offered.insert(offered.end(), _additionalCards.begin(), _additionalCards.end());
    // Keeps the flags as long as the offer if the hand has changed size since the question was
    // opened; entries added here start unticked.
    _cardSelection.resize(offered.size(), false);
    std::vector<Card> selection;
    for (size_t i = 0; i < offered.size(); ++i) {
        _cardSelection[i] = gui.Toggle(_cardSelection[i], CardLabel(offered[i].Type, i));
        if (_cardSelection[i]) selection.push_back(offered[i]);
    }
    // The answer goes out as soon as the ticks equal the hand size, with no confirming click. With
    // two cards held and two added, the first tick sends nothing and the second sends both chosen
    // cards.
    if (selection.size() == _player->Cards().size())
        _answer = [this, selection] { Answer(_exchangingCompletionSource, selection); };
}

} // namespace Scenes::GuiEnvironment
