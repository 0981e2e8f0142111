#include "realtime/commands/RecordReaders.hpp"

#include "wire/records/TextLimits.hpp"

namespace Network::Game::Room::Commands::Serializer {

using namespace GameLogic::DataModel;
using namespace GameLogic::GameActions;
using namespace GameLogic::GameActions::MainActions;
using namespace GameLogic::GameActions::CounterActions;
using namespace GameLogic::GameActions::ActionEffects;
using namespace NetworkAdapter::Entities;
using Network::Game::Room::Commands::DataModel::EndMatchUserFeedbackDTO;

namespace {

ActionEffectPtr ReadEffect(const Json& json, const std::string& path) {
    return ReadKnown<const ActionEffect>(&json, path, "ActionEffect", true);
}

ChallengeResultPtr ReadChallengeResult(const Json* json, const std::string& path) {
    if (!json || json->is_null()) return nullptr;
    ObjectReader r(*json, path);
    RequireName(r, "ChallengeResult");
    return std::make_shared<ChallengeResult>(
        r.Int("PlayerIndex"), r.Int("ChallengePlayerIndex"),
        r.Enum<CardType>("ChallengedCardType", -1, 4), r.Bool("Bluff"),
        ReadEffects(r.Array("EffectActions", false), r.PathOf("EffectActions")));
}

std::vector<ChallengeStat> ReadStats(const Json* array, const std::string& path) {
    std::vector<ChallengeStat> stats;
    if (!array) return stats;
    for (size_t i = 0; i < array->size(); ++i) {
        ObjectReader r((*array)[i], Indexed(path, i));
        RequireName(r, "ChallengeStat");
        stats.emplace_back(r.Int("PlayerIndex"), r.Bool("PlayerDecided"), r.Bool("Challenged"),
                           r.Bool("IsFirstChallenge"));
    }
    return stats;
}

MainActionResultPtr ReadMainActionResult(const Json* json, const std::string& path) {
    if (!json || json->is_null()) return nullptr;
    ObjectReader r(*json, path);
    RequireName(r, "MainActionResult");
    return std::make_shared<MainActionResult>(
        ReadMainAction(r.NullableObject("MainAction"), r.PathOf("MainAction")),
        ReadEffects(r.Array("MainActionInitialEffects", false),
                    r.PathOf("MainActionInitialEffects")));
}

TurnResultPtr ReadTurnResult(const Json* json, const std::string& path) {
    if (!json || json->is_null()) return nullptr;
    ObjectReader r(*json, path);
    RequireName(r, "TurnResult");
    return std::make_shared<TurnResult>(
        ReadMainAction(r.NullableObject("MainAction"), r.PathOf("MainAction")),
        ReadChallenge(r.NullableObject("MainActionChallenge"), r.PathOf("MainActionChallenge")),
        ReadChallengeResult(r.NullableObject("MainActionChallengeResult"),
                            r.PathOf("MainActionChallengeResult")),
        ReadCounterAction(r.NullableObject("CounterAction"), r.PathOf("CounterAction")),
        ReadChallenge(r.NullableObject("CounterActionChallenge"),
                      r.PathOf("CounterActionChallenge")),
        ReadChallengeResult(r.NullableObject("CounterActionChallengeResult"),
                            r.PathOf("CounterActionChallengeResult")),
        ReadEffects(r.Array("MainActionFinalEffects", false), r.PathOf("MainActionFinalEffects")));
}

CounterActionPhaseModelPtr ReadPhaseModel(const Json* json, const std::string& path) {
    if (!json || json->is_null()) return nullptr;
    ObjectReader r(*json, path);
    RequireName(r, "CounterActionPhaseModel");
    return std::make_shared<CounterActionPhaseModel>(
        ReadCounterAction(r.NullableObject("CounterAction"), r.PathOf("CounterAction")),
        ReadStats(r.Array("CounterActionChallengingStats", false),
                  r.PathOf("CounterActionChallengingStats")),
        ReadChallenge(r.NullableObject("CounterActionChallenge"),
                      r.PathOf("CounterActionChallenge")),
        ReadChallengeResult(r.NullableObject("CounterActionChallengeResult"),
                            r.PathOf("CounterActionChallengeResult")));
}

DataModel::Participant ReadParticipant(const Json& json, const std::string& path) {
    ObjectReader r(json, path);
    RequireName(r, "Participant");
    DataModel::Participant p;
    p.Bot = r.Bool("Bot");
    p.UserId = r.String("UserId");
    p.Username = Platform::Core::CutText(r.String("Username"), TextLimits::Name);
    p.AvatarId = r.Int("AvatarId");
    p.Index = r.Int("Index");
    p.Trophy = r.Int("Trophy");
    p.Wins = r.Int("Wins");
    p.Loses = r.Int("Loses");
    return p;
}

TrophyAction ReadTrophyAction(const Json& json, const std::string& path) {
    ObjectReader a(json, path);
    RequireName(a, "TrophyAction");
    TrophyAction action;
    action.ActionTier = a.Enum<TrophyActionTier>("ActionTier", -1, 2);
    action.TrophyValue = a.Int("TrophyValue");
    action.DescriptionKey = a.OptionalString("DescriptionKey");
    action.TitleKey = a.OptionalString("TitleKey");
    return action;
}

EndMatchUserResult ReadUserResult(const Json& json, const std::string& path) {
    ObjectReader u(json, path);
    RequireName(u, "EndMatchUserResult");
    EndMatchUserResult user;
    user.UserId = u.OptionalString("UserId");
    user.MatchResult = u.Enum<MatchResult>("MatchResult", 0, 1);
    user.Name = u.OptionalString("Name");
    Platform::Core::CutTextInPlace(user.Name, TextLimits::Name);
    user.AvatarId = u.Int("AvatarId");
    user.CoinsBefor = u.Int("CoinsBefor");
    user.CoinsAfter = u.Int("CoinsAfter");
    user.TrophyBefor = u.Int("TrophyBefor");
    user.TrophyAfter = u.Int("TrophyAfter");
    user.TrophyData = ReadTrophyData(u, "TrophyData");
    user.XpBefor = u.Int("XpBefor");
    user.XpAfter = u.Int("XpAfter");
    user.Wins = u.Int("Wins");
    user.Loses = u.Int("Loses");
    return user;
}

EndMatchUserFeedbackDTO::EndMatchTagActionDto ReadTag(const Json& json, const std::string& path) {
    ObjectReader t(json, path);
    RequireName(t, "EndMatchTagActionDto");
    EndMatchUserFeedbackDTO::EndMatchTagActionDto tag;
    tag.ActionType = t.Enum<DataModel::EndMatchTagActionType>("ActionType", 0, 4);
    tag.ActionCount = t.Int("ActionCount");
    tag.AvatarId = t.Int("AvatarId");
    tag.TitleKey = t.OptionalString("TitleKey");
    tag.DescriptionKey = t.OptionalString("DescriptionKey");
    tag.Username = t.OptionalString("Username");
    Platform::Core::CutTextInPlace(tag.Username, TextLimits::Name);
    tag.UserId = t.OptionalString("UserId");
    tag.Weight = t.Int("Weight");
    return tag;
}

// Every element of an array member by `read`; absent or null gives none.
template <typename Read> auto ReadList(const ObjectReader& r, std::string_view name, Read read) {
    std::vector<decltype(read(std::declval<const Json&>(), std::string()))> items;
    const Json* list = r.Array(name, false);
    for (size_t i = 0; i < list->size(); ++i)
        items.push_back(read((*list)[i], Indexed(r.PathOf(name), i)));
    return items;
}

} // namespace

Card ReadCard(const Json& json, const std::string& path) {
    ObjectReader r(json, path);
    RequireName(r, "Card");
    return Card(r.Int("Number"), r.Enum<CardType>("Type", -1, 4));
}

std::vector<Card> ReadCards(const Json* array, const std::string& path) {
    std::vector<Card> cards;
    if (!array) return cards;
    for (size_t i = 0; i < array->size(); ++i)
        cards.push_back(ReadCard((*array)[i], Indexed(path, i)));
    return cards;
}

Card ReadCardMember(const ObjectReader& r, std::string_view name) {
    const Json* value = r.ValueObject(name);
    return value ? ReadCard(*value, r.PathOf(name)) : Card();
}

PlayerData ReadPlayerData(const Json& json, const std::string& path) {
    ObjectReader r(json, path);
    RequireName(r, "PlayerData");
    PlayerData player;
    player.Index = r.Int("Index");
    player.Coins = r.Int("Coins");
    player.Cards = ReadCards(r.Array("Cards", false), r.PathOf("Cards"));
    player.BurnedCard = ReadCards(r.Array("BurnedCard", false), r.PathOf("BurnedCard"));
    player.Fired = r.Bool("Fired");
    return player;
}

GameData ReadGameData(const Json& json, const std::string& path) {
    ObjectReader r(json, path);
    RequireName(r, "GameData");
    GameData data;
    data.Players = ReadList(r, "Players", ReadPlayerData);
    data.DeckCards = ReadCards(r.Array("DeckCards", false), r.PathOf("DeckCards"));
    return data;
}

MainActionPtr ReadMainAction(const Json* json, const std::string& path) {
    return ReadKnown<MainAction>(json, path, "MainAction", true);
}

CounterActionPtr ReadCounterAction(const Json* json, const std::string& path) {
    return ReadKnown<CounterAction>(json, path, "CounterAction", true);
}

ChallengePtr ReadChallenge(const Json* json, const std::string& path) {
    return ReadKnown<Challenge>(json, path, "Challenge", false);
}

std::shared_ptr<ICounterAct> ReadCounterAct(const Json* json, const std::string& path) {
    return ReadKnown<ICounterAct>(json, path, "ICounterAct", true);
}

std::vector<ActionEffectPtr> ReadEffects(const Json* array, const std::string& path) {
    std::vector<ActionEffectPtr> effects;
    if (!array) return effects;
    for (size_t i = 0; i < array->size(); ++i)
        effects.push_back(ReadEffect((*array)[i], Indexed(path, i)));
    return effects;
}

GamePhasesData ReadGamePhasesData(const Json& json, const std::string& path) {
    ObjectReader r(json, path);
    RequireName(r, "GamePhasesData");
    GamePhasesData data;
    data.Phase = r.Enum<GamePhase>("Phase", 0, 9);
    if (const Json* start = r.ValueObject("StartingTurnGameData"))
        data.StartingTurnGameData = ReadGameData(*start, r.PathOf("StartingTurnGameData"));
    data.TurnHolderIndex = r.Int("TurnHolderIndex");
    data.MainActionResult =
        ReadMainActionResult(r.NullableObject("MainActionResult"), r.PathOf("MainActionResult"));
    data.MainActionChallengingStats = ReadStats(r.Array("MainActionChallengingStats", false),
                                                r.PathOf("MainActionChallengingStats"));
    data.MainActionChallenge =
        ReadChallenge(r.NullableObject("MainActionChallenge"), r.PathOf("MainActionChallenge"));
    data.MainActionChallengeResult = ReadChallengeResult(
        r.NullableObject("MainActionChallengeResult"), r.PathOf("MainActionChallengeResult"));
    data.CounterAction =
        ReadCounterAction(r.NullableObject("CounterAction"), r.PathOf("CounterAction"));
    if (const Json* stats = r.Array("CounterActionChallengingStats", true))
        data.CounterActionChallengingStats =
            ReadStats(stats, r.PathOf("CounterActionChallengingStats"));
    data.CounterActionChallenge = ReadChallenge(r.NullableObject("CounterActionChallenge"),
                                                r.PathOf("CounterActionChallenge"));
    data.CounterActionChallengeResult = ReadChallengeResult(
        r.NullableObject("CounterActionChallengeResult"), r.PathOf("CounterActionChallengeResult"));
    data.CurrentCounterActionPhaseModel =
        ReadPhaseModel(r.NullableObject("CurrentCounterActionPhaseModel"),
                       r.PathOf("CurrentCounterActionPhaseModel"));
    data.TurnResult = ReadTurnResult(r.NullableObject("TurnResult"), r.PathOf("TurnResult"));
    if (const Json* winner = r.ValueObject("WinnerPlayer"))
        data.WinnerPlayer = ReadPlayerData(*winner, r.PathOf("WinnerPlayer"));
    data.AnnouncementPhase = r.Bool("AnnouncementPhase");
    data.AnnouncementRemainingTime = r.Float("AnnouncementRemainingTime");
    data.DecisionRemainingTime = r.Float("DecisionRemainingTime");
    return data;
}

std::vector<DataModel::Participant> ReadParticipants(const ObjectReader& r, std::string_view name) {
    return ReadList(r, name, ReadParticipant);
}

DecisionTimesConfig ReadDecisionTimes(const ObjectReader& r, std::string_view name) {
    DecisionTimesConfig times;
    const Json* json = r.ValueObject(name);
    if (!json) return times;
    ObjectReader d(*json, r.PathOf(name));
    RequireName(d, "DecisionTimesConfig");
    times.PickingMainActionTime = d.Int("PickingMainActionTime");
    times.PickingCounterActTime = d.Int("PickingCounterActTime");
    times.ResolveOtherRequirementsTime = d.Int("ResolveOtherRequirementsTime");
    return times;
}

AnnouncementTimesConfig ReadAnnouncementTimes(const ObjectReader& r, std::string_view name) {
    AnnouncementTimesConfig times;
    const Json* json = r.ValueObject(name);
    if (!json) return times;
    ObjectReader a(*json, r.PathOf(name));
    RequireName(a, "AnnouncementTimesConfig");
    times.StartGame = a.Float("StartGame");
    times.MainAction = a.Float("MainAction");
    times.CounterAction = a.Float("CounterAction");
    times.Challenged = a.Float("Challenged");
    times.Result = a.Float("Result");
    times.EndTurn = a.Float("EndTurn");
    times.EndGame = a.Float("EndGame");
    return times;
}

DataModel::MatchConfig ReadMatchConfig(const ObjectReader& r, std::string_view name) {
    DataModel::MatchConfig match;
    const Json* json = r.ValueObject(name);
    if (!json) return match;
    ObjectReader m(*json, r.PathOf(name));
    RequireName(m, "MatchConfig");
    match.ActiveChat = m.Bool("ActiveChat");
    return match;
}

std::optional<EndMatchResult> ReadEndMatchResult(const ObjectReader& r, std::string_view name) {
    const Json* json = r.NullableObject(name);
    if (!json) return std::nullopt;
    ObjectReader e(*json, r.PathOf(name));
    RequireName(e, "EndMatchResult");
    EndMatchResult result;
    result.EndUsersResult = ReadList(e, "EndUsersResult", ReadUserResult);
    result.TotalPlayedMinuts = e.Int("TotalPlayedMinuts");
    return result;
}

std::optional<EndGameTrophyData> ReadTrophyData(const ObjectReader& r, std::string_view name) {
    const Json* json = r.NullableObject(name);
    if (!json) return std::nullopt;
    ObjectReader t(*json, r.PathOf(name));
    RequireName(t, "EndGameTrophyData");
    EndGameTrophyData data;
    data.DefaultTrophy = t.Int("DefaultTrophy");
    data.TrophyActions = ReadList(t, "TrophyActions", ReadTrophyAction);
    data.FinalTrophyToAdd = t.Int("FinalTrophyToAdd");
    return data;
}

std::vector<EndMatchUserFeedbackDTO::EndMatchTagActionDto> ReadTags(const ObjectReader& r,
                                                                    std::string_view name) {
    return ReadList(r, name, ReadTag);
}

} // namespace Network::Game::Room::Commands::Serializer
