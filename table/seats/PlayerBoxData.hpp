/*
 * Carries what a speech bubble shows to the box that draws it. The base holds the line of text,
 * and the derived kinds add the action, the card or the player name that goes with it. Show takes
 * them through the base reference. The constructors only store what they are given, so the text
 * has to be complete when the object is made.
 */
#pragma once
// What one speech bubble shows, and the speech box a seat owns.

#include <string>

#include "rules/datamodel/Enums.hpp"
#include "rules/gameactions/types/ActionTypes.hpp"

namespace Scenes::Environment {

// A simple bubble: a line of text.
class PlayerBoxData {
public:
    explicit PlayerBoxData(std::string text = {}) : Text(std::move(text)) {}
    // Makes the family polymorphic, so a box that receives the base can tell the kinds apart with
    // dynamic_cast.
    virtual ~PlayerBoxData() = default;
    std::string Text;
};

class ActionPlayerBoxData final : public PlayerBoxData {
public:
    ActionPlayerBoxData(GameLogic::GameActions::MainActionType mainActionType,
                        std::string targetName, std::string text)
        : PlayerBoxData(std::move(text)), MainActionType(mainActionType),
          TargetName(std::move(targetName)) {}
    // For an action without a target: TargetName stays empty.
    ActionPlayerBoxData(GameLogic::GameActions::MainActionType mainActionType, std::string text)
        : ActionPlayerBoxData(mainActionType, {}, std::move(text)) {}
    GameLogic::GameActions::MainActionType MainActionType;
    std::string TargetName;
};

class CounteractionPlayerBoxData final : public PlayerBoxData {
public:
    CounteractionPlayerBoxData(GameLogic::DataModel::CardType cardType, std::string targetName,
                               bool showTargetName, std::string text)
        : PlayerBoxData(std::move(text)), TargetName(std::move(targetName)), CardType(cardType),
          ShowTargetName(showTargetName) {}
    std::string TargetName;
    GameLogic::DataModel::CardType CardType;
    bool ShowTargetName;
};

class ChallengePlayerBoxData final : public PlayerBoxData {
public:
    ChallengePlayerBoxData(std::string username, std::string text)
        : PlayerBoxData(std::move(text)), Username(std::move(username)) {}
    // The player whose claim is challenged.
    std::string Username;
};

// A seat's speech box.
class IPlayerBox {
public:
    virtual ~IPlayerBox() = default;
    // The data may be a temporary, so a box that needs it after the call keeps a copy.
    virtual void Show(const PlayerBoxData& playerBoxData, float duration) = 0;
    virtual void Hide(float duration) = 0;
};

} // namespace Scenes::Environment
