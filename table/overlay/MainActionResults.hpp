#pragma once
// The results of a main action under the tokens: coins, drawn and burned cards, the bomb,
// "Pass" and "Defuse", each in a row of its own under its token.

#include "rules/gameactions/ActionEffects.hpp"
#include "table/overlay/MainActionStateParts.hpp"

namespace Scenes::Environment {

class MainActionResults : public virtual MainActionStateParts {
public:
    using Effects = std::vector<GameLogic::GameActions::ActionEffects::ActionEffectPtr>;

    // 0.5 s: the results of a main action that went through, and the claim's tick. An effect
    // of another kind fails at once.
    SequencePtr ShowMainActionEffects(int32_t mainActionDoerIndex, const Effects& mainActionEffects,
                                      bool forFirstTarget);
    void ShowCoinForPlayer(int32_t amount, bool isTarget);
    void ShowCardsForExchange(int32_t cardCount);
    void BurnedCardForTargetPlayerView(const GameLogic::DataModel::Card& card, bool forFirstTarget);
    // 0.25 s: the bomb icon moves to a chain link and fades in.
    TweenPtr ShowBombIconForPlayer(bool forPreviousTarget);
    void ShowPassText();
    void ShowDefuseText(bool firstTarget);
    WtfBombIcon* BombIcon() const { return _instantiatedBombIcon.Get(); }

private:
    Node& MakeResultContainer(Node& parent);
    // The current target's token, where its result containers hang.
    Node& TargetTokenNode();
    // The row that holds the bomb under `token`, or none.
    Node* BombRowUnder(const Node& token) const;
    Node& GetPlayerResultContainer();
    Node& GetTargetResultContainer();
    Node& GetArrowPackResultContainer(bool previousPack);
    void ResultText(Node& container, const std::string& text, const Color* color);

    ComponentRef<WtfBombIcon> _instantiatedBombIcon;
};

// A result container: a row of cells under a token (coin texts, cards, the bomb).
Platform::Scene::Template MakeResultContainerTemplate();
// The result text ("+2", "Pass", "Defuse").
Platform::Scene::Template MakeResultTextTemplate();

} // namespace Scenes::Environment
