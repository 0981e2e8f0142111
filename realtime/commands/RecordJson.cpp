/*
 * Turns the game's in-memory records into tagged JSON objects, the form the readers in
 * RecordReaders.cpp take back. A writer starts with Object, which sets "$type", then adds members
 * by name; nested records go through the ToJson overloads, and lists through ArrayJson. Actions
 * and effects arrive as base pointers, so their writers test the dynamic type to pick the members.
 * An empty pointer becomes JSON null, while an object of a kind the tests do not know throws
 * std::invalid_argument. No state is shared between calls: each writer builds a fresh value and
 * returns it.
 */
#include "realtime/commands/RecordJson.hpp"

#include <charconv>
#include <cstdlib>
#include <string>

#include "realtime/commands/EndMatchTag.hpp"
#include "rules/gameactions/ActionNames.hpp"

namespace Network::Game::Room::Commands::Serializer {

using namespace GameLogic::DataModel;
using namespace GameLogic::GameActions;
using namespace GameLogic::GameActions::MainActions;
using namespace GameLogic::GameActions::CounterActions;
using namespace GameLogic::GameActions::ActionEffects;

namespace {

// "$type" goes in before any other member because ObjectReader fails on an object that has it
// anywhere but first. Callers therefore add their members to the object returned here.
Json Object(std::string_view type) {
    Json json = Json::object();
    json["$type"] = type;
    return json;
}

// Enumerations are written as integers, since ObjectReader::Enum reads them through IntOf, which
// refuses a text name.
template <typename E> Json Number(E value) { return static_cast<int32_t>(value); }

// Every item by its writer, in order (a pointer by the writer of what it points to).
template <typename T> Json ArrayJson(const std::vector<T>& items) {
    // Starting from an array value makes an empty vector come out as [] and not as null.
    Json json = Json::array();
    for (const auto& item : items) {
        // An item with get() is a smart pointer; its raw pointer selects the pointer overload of
        // ToJson, so an empty one becomes a null element and keeps its place in the list.
        if constexpr (requires { item.get(); })
            json.push_back(ToJson(item.get()));
        else
            json.push_back(ToJson(item));
    }
    return json;
}

// Absent text becomes null and empty text stays "", a difference OptionalString preserves when
// reading.
Json Text(const std::optional<std::string>& text) {
    if (!text) return nullptr;
    return *text;
}

// The class names come from the rules' table of action names.
template <typename Action>
std::string_view ActionClassName(const Action& action, const char* noKnownKind) {
    // The null test must come before the return, because building a string_view from a null
    // pointer is undefined. The caller's message tells which family of actions was being written.
    const char* name = GameLogic::GameActions::ClassName(action);
    if (!name) throw std::invalid_argument(noKnownKind);
    return name;
}

// Writes the members of the special kinds first, then the ones shared by main actions. The casts
// are separate tests, not an else chain, so an action that is both targetable and a card action
// gets both groups of members.
Json MainActionJson(const MainAction& action) {
    Json json =
        Object(ActionClassName(action, "A main action of no known kind cannot be written."));
    // ITargetableAction is asked for by dynamic_cast on the object itself, so the test depends on
    // the action's real class and not on its "$type" text.
    if (auto* targetable = dynamic_cast<const ITargetableAction*>(&action))
        json["TargetPlayer"] = targetable->TargetPlayer();
    if (auto* anarchize = dynamic_cast<const Anarchize*>(&action)) {
        json["PreviousTargetPlayer"] = anarchize->PreviousTargetPlayer();
        json["PreviousTargetPlayers"] = anarchize->PreviousTargetPlayers;
        json["PreviousTargetBluffed"] = anarchize->PreviousTargetBluffed;
    }
    if (auto* card = dynamic_cast<const CardMainAction*>(&action)) {
        json["CardType"] = Number(card->CardType());
        json["IsBluff"] = card->IsBluff();
    }
    json["MainActionType"] = Number(action.MainActionType());
    json["PlayerIndex"] = action.PlayerIndex();
    return json;
}

// Works like MainActionJson, with one special kind: only BlockAnarchizing carries TargetIndex, and
// for other counteractions the member is left out rather than written as null.
Json CounterActionJson(const CounterAction& action) {
    Json json =
        Object(ActionClassName(action, "A counteraction of no known kind cannot be written."));
    if (auto* anarchy = dynamic_cast<const BlockAnarchizing*>(&action))
        json["TargetIndex"] = anarchy->TargetIndex;
    json["CardType"] = Number(action.CardType());
    json["CounterActionType"] = Number(action.CounterActionType());
    json["IsBluff"] = action.IsBluff();
    json["Acted"] = action.Acted();
    json["Passed"] = action.Passed();
    json["PlayerIndex"] = action.PlayerIndex();
    return json;
}

Json ChallengeJson(const Challenge& challenge) {
    Json json = Object(GameLogic::GameActions::ClassName(challenge));
    json["Challenged"] = challenge.Challenged();
    json["Acted"] = challenge.Acted();
    json["Passed"] = challenge.Passed();
    json["PlayerIndex"] = challenge.PlayerIndex();
    return json;
}

// The actions are built inline, each with its own "$type", because ReadTrophyAction checks that
// name for each element. An empty list still writes an array.
Json TrophyDataJson(const NetworkAdapter::Entities::EndGameTrophyData& data) {
    Json json = Object("EndGameTrophyData");
    json["DefaultTrophy"] = data.DefaultTrophy;
    Json actions = Json::array();
    for (const auto& action : data.TrophyActions) {
        Json a = Object("TrophyAction");
        a["ActionTier"] = Number(action.ActionTier);
        // Of the tier values, ReadTrophyAction accepts -1 to 2; a new tier needs that range
        // widened as well.
        a["TrophyValue"] = action.TrophyValue;
        a["DescriptionKey"] = Text(action.DescriptionKey);
        a["TitleKey"] = Text(action.TitleKey);
        actions.push_back(std::move(a));
    }
    json["TrophyActions"] = std::move(actions);
    json["FinalTrophyToAdd"] = data.FinalTrophyToAdd;
    return json;
}

} // namespace

Json FloatJson(float value) {
    // The shortest text that reads back as the same float, then that text as a double, so
    // that 0.1f is written 0.1 and not 0.10000000149011612.
    char buffer[64];
    // The shortest form of a float is far below 64 characters, so the result's error code is not
    // consulted. to_chars writes no terminating zero, which is why the text is copied by its end
    // pointer before strtod sees it.
    auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    // The result is a double even for whole values: 5.0f gives the text 5, strtod gives 5.0, and
    // the Json value is a floating-point number, not an integer.
    return std::strtod(std::string(buffer, end).c_str(), nullptr);
}

Json ToJson(const Card& card) {
    Json json = Object("Card");
    json["Number"] = card.Number;
    // ReadCard accepts -1 to 4 here, so a card type added to the rules must be allowed there too,
    // or the written card cannot be read back.
    json["Type"] = Number(card.Type);
    return json;
}

Json ToJson(const std::vector<Card>& cards) { return ArrayJson(cards); }

Json ToJson(const PlayerData& player) {
    Json json = Object("PlayerData");
    json["Index"] = player.Index;
    json["Coins"] = player.Coins;
    json["Cards"] = ToJson(player.Cards);
    // BurnedCard is a list in spite of its singular name, and is read back with ReadList just like
    // Cards.
    json["BurnedCard"] = ToJson(player.BurnedCard);
    json["Fired"] = player.Fired;
    return json;
}

Json ToJson(const GameData& gameData) {
    Json json = Object("GameData");
    json["Players"] = ArrayJson(gameData.Players);
    json["DeckCards"] = ToJson(gameData.DeckCards);
    return json;
}

Json ToJson(const ChallengeStat& stat) {
    Json json = Object("ChallengeStat");
    json["PlayerIndex"] = stat.PlayerIndex;
    json["PlayerDecided"] = stat.PlayerDecided;
    json["Challenged"] = stat.Challenged;
    json["IsFirstChallenge"] = stat.IsFirstChallenge;
    return json;
}

Json ToJson(const std::vector<ChallengeStat>& stats) { return ArrayJson(stats); }

// These times are floats and go through FloatJson so that they keep their short decimal form;
// assigning the float directly would widen it, and 0.7f would show as 0.699999988079071.
Json ToJson(const AnnouncementTimesConfig& times) {
    Json json = Object("AnnouncementTimesConfig");
    json["StartGame"] = FloatJson(times.StartGame);
    json["MainAction"] = FloatJson(times.MainAction);
    json["CounterAction"] = FloatJson(times.CounterAction);
    json["Challenged"] = FloatJson(times.Challenged);
    json["Result"] = FloatJson(times.Result);
    json["EndTurn"] = FloatJson(times.EndTurn);
    json["EndGame"] = FloatJson(times.EndGame);
    return json;
}

// These times are integers and must be written as such: the reader takes them with Int, which
// refuses a floating-point number even when it is whole, such as 20.0.
Json ToJson(const DecisionTimesConfig& times) {
    Json json = Object("DecisionTimesConfig");
    json["PickingMainActionTime"] = times.PickingMainActionTime;
    json["PickingCounterActTime"] = times.PickingCounterActTime;
    json["ResolveOtherRequirementsTime"] = times.ResolveOtherRequirementsTime;
    return json;
}

// Picks the writer from the object's real class, so the static type of the pointer does not
// matter; ActionToJson relies on this when it converts any action pointer to the base. A new
// direct family of GameAction needs a branch here, otherwise writing it throws.
Json ToJson(const GameAction* action) {
    if (!action) return nullptr;
    if (auto* main = dynamic_cast<const MainAction*>(action)) return MainActionJson(*main);
    if (auto* counter = dynamic_cast<const CounterAction*>(action))
        return CounterActionJson(*counter);
    if (auto* challenge = dynamic_cast<const Challenge*>(action)) return ChallengeJson(*challenge);
    throw std::invalid_argument("A game action of no known kind cannot be written.");
}

// The interface pointer is cast across to GameAction, because that is the type the general writer
// dispatches on. It has a name of its own instead of being one more ToJson overload.
Json CounterActToJson(const ICounterAct* counterAct) {
    if (!counterAct) return nullptr;
    if (auto* action = dynamic_cast<const GameAction*>(counterAct)) return ToJson(action);
    throw std::invalid_argument("A counter act of no known kind cannot be written.");
}

Json ToJson(const ActionEffect* effect) {
    if (!effect) return nullptr;
    // Stays null only until a branch matches: each one replaces it with a tagged object, and the
    // last throws, so the PlayerIndex below is always added to an object.
    Json json;
    if (auto* add = dynamic_cast<const AddCoinEffect*>(effect)) {
        json = Object("AddCoinEffect");
        json["Amount"] = add->Amount;
    } else if (auto* lose = dynamic_cast<const LoseCoinEffect*>(effect)) {
        json = Object("LoseCoinEffect");
        json["Amount"] = lose->Amount;
    } else if (auto* steal = dynamic_cast<const StealCoinEffect*>(effect)) {
        json = Object("StealCoinEffect");
        json["TargetPlayerIndex"] = steal->TargetPlayerIndex;
        json["CoinToAddAmount"] = steal->CoinToAddAmount;
    } else if (auto* change = dynamic_cast<const ChangeCardEffect*>(effect)) {
        json = Object("ChangeCardEffect");
        json["ChallengedCard"] = ToJson(change->ChallengedCard);
        json["ReplacedCard"] = ToJson(change->ReplacedCard);
    } else if (auto* exchange = dynamic_cast<const ExchangeCardEffect*>(effect)) {
        json = Object("ExchangeCardEffect");
        json["ChosenCards"] = ToJson(exchange->ChosenCards);
    } else if (auto* expire = dynamic_cast<const ExpireCardEffect*>(effect)) {
        json = Object("ExpireCardEffect");
        json["ExpiredCard"] = ToJson(expire->ExpiredCard);
        json["ExpiredCardReason"] = Number(expire->ExpiredCardReason);
    } else {
        // Effect names are literals in the branches above, not taken from the action table, so a
        // new effect needs a branch here as well as its class.
        throw std::invalid_argument("An effect of no known kind cannot be written.");
    }
    // Shared by the effects and therefore written once, after the members of the particular kind.
    json["PlayerIndex"] = effect->PlayerIndex;
    return json;
}

Json ToJson(const std::vector<ActionEffectPtr>& effects) { return ArrayJson(effects); }

Json ToJson(const ChallengeResult* result) {
    if (!result) return nullptr;
    Json json = Object("ChallengeResult");
    json["PlayerIndex"] = result->PlayerIndex;
    json["ChallengePlayerIndex"] = result->ChallengePlayerIndex;
    json["ChallengedCardType"] = Number(result->ChallengedCardType);
    json["Bluff"] = result->Bluff;
    json["EffectActions"] = ToJson(result->EffectActions);
    return json;
}

// The two actions and the result may be null, but the stats are always an array. ReadPhaseModel
// looks up the same four names.
Json ToJson(const CounterActionPhaseModel* model) {
    if (!model) return nullptr;
    Json json = Object("CounterActionPhaseModel");
    json["CounterAction"] = ActionToJson(model->CounterAction);
    json["CounterActionChallengingStats"] = ToJson(model->CounterActionChallengingStats);
    json["CounterActionChallenge"] = ActionToJson(model->CounterActionChallenge);
    json["CounterActionChallengeResult"] = ToJson(model->CounterActionChallengeResult.get());
    return json;
}

Json ToJson(const MainActionResult* result) {
    if (!result) return nullptr;
    Json json = Object("MainActionResult");
    json["MainAction"] = ActionToJson(result->MainAction);
    json["MainActionInitialEffects"] = ToJson(result->MainActionInitialEffects);
    return json;
}

// All members are written on each call, with null for an empty pointer, so a turn without a
// counteraction has "CounterAction": null and not a missing member.
Json ToJson(const TurnResult* result) {
    if (!result) return nullptr;
    Json json = Object("TurnResult");
    json["MainAction"] = ActionToJson(result->MainAction);
    json["MainActionChallenge"] = ActionToJson(result->MainActionChallenge);
    json["MainActionChallengeResult"] = ToJson(result->MainActionChallengeResult.get());
    json["CounterAction"] = ActionToJson(result->CounterAction);
    json["CounterActionChallenge"] = ActionToJson(result->CounterActionChallenge);
    json["CounterActionChallengeResult"] = ToJson(result->CounterActionChallengeResult.get());
    json["MainActionFinalEffects"] = ToJson(result->MainActionFinalEffects);
    return json;
}

Json ToJson(const GamePhasesData& data) {
    Json json = Object("GamePhasesData");
    json["Phase"] = Number(data.Phase);
    json["StartingTurnGameData"] = ToJson(data.StartingTurnGameData);
    json["TurnHolderIndex"] = data.TurnHolderIndex;
    json["MainActionResult"] = ToJson(data.MainActionResult.get());
    json["MainActionChallengingStats"] = ToJson(data.MainActionChallengingStats);
    json["MainActionChallenge"] = ActionToJson(data.MainActionChallenge);
    json["MainActionChallengeResult"] = ToJson(data.MainActionChallengeResult.get());
    json["CounterAction"] = ActionToJson(data.CounterAction);
    // No list is written as null and an empty list as [], and ReadGamePhasesData keeps the two
    // apart. The main action's stats above have no such state and are always an array.
    json["CounterActionChallengingStats"] =
        data.CounterActionChallengingStats ? ToJson(*data.CounterActionChallengingStats) : Json();
    json["CounterActionChallenge"] = ActionToJson(data.CounterActionChallenge);
    json["CounterActionChallengeResult"] = ToJson(data.CounterActionChallengeResult.get());
    json["CurrentCounterActionPhaseModel"] = ToJson(data.CurrentCounterActionPhaseModel.get());
    json["TurnResult"] = ToJson(data.TurnResult.get());
    // Held by value, so a full PlayerData object is written in any phase. The reader uses
    // ValueObject for it, which would refuse null.
    json["WinnerPlayer"] = ToJson(data.WinnerPlayer);
    json["AnnouncementPhase"] = data.AnnouncementPhase;
    json["AnnouncementRemainingTime"] = FloatJson(data.AnnouncementRemainingTime);
    json["DecisionRemainingTime"] = FloatJson(data.DecisionRemainingTime);
    return json;
}

Json ToJson(const DataModel::Participant& participant) {
    Json json = Object("Participant");
    json["Bot"] = participant.Bot;
    json["UserId"] = participant.UserId;
    // Set directly, without Text. On the way back ReadParticipant shortens this name to
    // TextLimits::Name, so a longer one does not survive a round trip whole.
    json["Username"] = participant.Username;
    json["AvatarId"] = participant.AvatarId;
    json["Index"] = participant.Index;
    json["Trophy"] = participant.Trophy;
    json["Wins"] = participant.Wins;
    json["Loses"] = participant.Loses;
    return json;
}

Json ToJson(const NetworkAdapter::Entities::EndMatchResult& result) {
    Json json = Object("EndMatchResult");
    Json users = Json::array();
    for (const auto& user : result.EndUsersResult) {
        Json u = Object("EndMatchUserResult");
        u["UserId"] = Text(user.UserId);
        u["MatchResult"] = Number(user.MatchResult);
        u["Name"] = Text(user.Name);
        u["AvatarId"] = user.AvatarId;
        // The spelling of CoinsBefor, TrophyBefor, XpBefor and TotalPlayedMinuts is part of the
        // format. Find forgives only letter case, so changing a name on one side would make the
        // member read as absent, that is as 0, with no error.
        u["CoinsBefor"] = user.CoinsBefor;
        u["CoinsAfter"] = user.CoinsAfter;
        u["TrophyBefor"] = user.TrophyBefor;
        u["TrophyAfter"] = user.TrophyAfter;
        // Users without trophy data get null, which ReadTrophyData turns back into an empty
        // optional.
        u["TrophyData"] = user.TrophyData ? TrophyDataJson(*user.TrophyData) : Json();
        u["XpBefor"] = user.XpBefor;
        u["XpAfter"] = user.XpAfter;
        u["Wins"] = user.Wins;
        u["Loses"] = user.Loses;
        users.push_back(std::move(u));
    }
    json["EndUsersResult"] = std::move(users);
    json["TotalPlayedMinuts"] = result.TotalPlayedMinuts;
    return json;
}

// Gives other files access to the writer above, which is local to this one, so both paths produce
// the same form.
Json TrophyDataToJson(const NetworkAdapter::Entities::EndGameTrophyData& data) {
    return TrophyDataJson(data);
}

Json TagToJson(const DataModel::EndMatchUserFeedbackDTO::EndMatchTagActionDto& tag) {
    Json json = Object("EndMatchTagActionDto");
    // ReadTag accepts 0 to 4 for this value; a further action type has to be allowed there before
    // it is sent.
    json["ActionType"] = Number(tag.ActionType);
    json["ActionCount"] = tag.ActionCount;
    json["AvatarId"] = tag.AvatarId;
    json["TitleKey"] = Text(tag.TitleKey);
    json["DescriptionKey"] = Text(tag.DescriptionKey);
    json["Username"] = Text(tag.Username);
    json["UserId"] = Text(tag.UserId);
    json["Weight"] = tag.Weight;
    return json;
}

} // namespace Network::Game::Room::Commands::Serializer
