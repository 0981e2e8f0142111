/*
 * Stands in for the phases with a fading narration line for the turn's holder and plain pauses for
 * the rest. It still stores the picked action and counteraction on the view, so Attach must come
 * first. The pauses are sums of the overlay version's fixed intervals, without its animations.
 */
#include "table/announcement/PhasePresentations.hpp"

#include "foundation/localization/RtlTmpLocalizer.hpp"
#include "platform/tween/Shortcuts.hpp"
#include "platform/ui/CanvasGroup.hpp"
#include "table/announcement/GameViewAnnouncement.hpp"

namespace Scenes::Environment {

using namespace GameLogic;
using Platform::Tween::Sequence;

namespace {

// A sequence holding nothing but time, so that a phase with no picture still takes its share of
// the announcement.
SequencePtr Pause(double seconds) {
    auto sequence = Sequence::Create();
    sequence->AppendInterval(seconds);
    return sequence;
}

} // namespace

void PlainPresentations::Attach(GameViewAnnouncement& view) { _view = &view; }

SequencePtr PlainPresentations::ShowPickingMainActionPhase(int32_t playerIndex) {
    const auto& holder = _view->ParticipantOf(playerIndex);
    const bool local = _view->LocalParticipant().Index == playerIndex;
    auto sequence = Sequence::Create();
    auto* narration = _view->_narration.Get();
    auto* group = narration ? narration->GetComponent<Platform::UI::CanvasGroup>() : nullptr;
    auto* text =
        narration
            ? narration->GetComponentInChildren<Foundation::Localization::RtlTmpLocalizer>(true)
            : nullptr;
    // Both the fade group on the narration node and a text below it are needed; if either is
    // missing, a 1 s pause replaces the line.
    if (group && text) {
        Platform::Scene::ComponentRef<Foundation::Localization::RtlTmpLocalizer> line(*text);
        const std::string key = local ? "NarratorYourTurn" : "NarratorTurnHolder";
        const std::string name = holder.Username;
        // The text is set when the sequence plays, after this function has returned. The key and
        // name are therefore captured as copies, and the reference is tested in case the line is
        // gone.
        sequence->AppendCallback([line, key, name] {
            if (auto* l = line.Get())
                l->SetDynamicText(key, std::vector<Foundation::Localization::LocalizeArg>{
                                           Foundation::Localization::LocalizeArg(name, false)});
        });
        sequence->Append(Platform::Tween::DOFade(*group, 1.0f, 0.3f));
        // With the fades the line takes 0.3 + 2.1 + 0.35 = 2.75 s.
        sequence->AppendInterval(2.1);
        sequence->Append(Platform::Tween::DOFade(*group, 0.0f, 0.35f));
    } else {
        sequence->AppendInterval(1);
    }
    return sequence;
}

SequencePtr PlainPresentations::ShowPickedMainActionPhase(
    const GameActions::MainActions::MainActionPtr& action) {
    _view->_mainAction = action;
    return Pause(1);
}

SequencePtr
PlainPresentations::ShowMainActionChallengedPhase(const GameActions::ChallengePtr& challenge) {
    if (!challenge || !challenge->Challenged()) return nullptr;
    // 5.5 s: the wait before the challenge appears and the time it is held.
    return Pause(2 + 3.5);
}

SequencePtr PlainPresentations::ShowMainActionChallengeResultPhase(
    const GameActions::ChallengeResultPtr& challenge) {
    if (!challenge || challenge->EffectActions.empty()) return nullptr;
    return Pause(1.5 + 0.5);
}

SequencePtr PlainPresentations::ShowPickedCounterActionPhase(
    const GameActions::CounterActions::CounterActionPtr& counterAction) {
    // Stored although nothing plays, so the view still has the turn's counteraction.
    _view->_counterAction = counterAction;
    return nullptr;
}

SequencePtr
PlainPresentations::ShowCounterActionChallengedPhase(const GameActions::ChallengePtr& challenge) {
    // Here an unchallenged bomb block gives null too, as there is no overlay to update.
    if (!challenge || !challenge->Challenged()) return nullptr;
    return Pause(2.5 + 3.5);
}

SequencePtr PlainPresentations::ShowCounterActionChallengeResultPhase(
    const GameActions::ChallengeResultPtr& challenge) {
    if (!challenge || challenge->EffectActions.empty()) return nullptr;
    // 5.5 s: the wait, the reveal's hold and the closing pause. The overlay's extra second for a
    // bomb is not counted.
    return Pause(2.5 + 1.5 + 1.5);
}

// Pauses even for a null result, where the overlay version returns null.
SequencePtr PlainPresentations::ShowOutcome(const DataModel::TurnResultPtr&) { return Pause(2); }

} // namespace Scenes::Environment
