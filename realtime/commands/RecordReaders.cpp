/*
 * Rebuilds the game's records from parsed JSON, mirroring the writers in RecordJson.cpp. A reader
 * opens an ObjectReader on the value, checks "$type", then takes members by name, handing nested
 * values to other readers along with a longer path. That path lets a CommandReadError tell where
 * in the text it happened, and the first failure ends the whole read, so no half-filled record is
 * returned. Readers taking a pointer accept null and give an empty result; those taking a
 * reference need an object. Actions and effects, whose class varies, are left to ReadKnown.
 */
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

// Every element of `array` by `read`; no array gives none.
template <typename Read> auto ReadEach(const Json* array, const std::string& path, Read read) {
    // The element type is whatever the given reader returns, so ReadCard yields a vector of Card
    // and ReadEffect a vector of pointers.
    std::vector<decltype(read(std::declval<const Json&>(), std::string()))> items;
    if (!array) return items;
    // The position is added to the path for each element, so an error in one of many cards names
    // the card and not just the list.
    for (size_t i = 0; i < array->size(); ++i)
        items.push_back(read((*array)[i], Indexed(path, i)));
    return items;
}

// Every element of an array member by `read`; absent or null gives none.
template <typename Read> auto ReadList(const ObjectReader& r, std::string_view name, Read read) {
    // Array with false returns a shared empty array for an absent or null member, so the loop
    // simply runs zero times. A member of another kind, such as a number, fails before any element
    // is read.
    return ReadEach(r.Array(name, false), r.PathOf(name), read);
}

// A member that holds an object or null, by a reader that takes either.
template <typename Read>
auto ReadNullable(const ObjectReader& r, std::string_view name, Read read) {
    // A member that is neither an object nor null fails here, so the given reader sees only those
    // two cases; absent reaches it as a null pointer.
    return read(r.NullableObject(name), r.PathOf(name));
}

// A record of `type`: its reader; none for no object or null.
std::optional<ObjectReader> OpenRecord(const Json* json, const std::string& path,
                                       std::string_view type) {
    // The returned reader keeps a reference to the JSON value and not a copy, so the parsed
    // document must outlive it.
    if (!json || json->is_null()) return std::nullopt;
    std::optional<ObjectReader> record(std::in_place, *json, path);
    // A missing "$type" passes, because RequireName treats the declared type as concrete; a
    // "$type" naming another type fails.
    RequireName(*record, type);
    return record;
}

// A member record of `type`: its reader; none when the member is absent (`nullable`: or null).
std::optional<ObjectReader> ReadRecordMember(const ObjectReader& r, std::string_view name,
                                             std::string_view type, bool nullable) {
    // The flag decides what an explicit null means. With true it counts as absent; with false
    // ValueObject refuses it with "expected an object", and only a missing member gives no reader.
    return OpenRecord(nullable ? r.NullableObject(name) : r.ValueObject(name), r.PathOf(name),
                      type);
}

// Takes a reference so that it fits ReadEach, and passes the address on because ReadKnown works
// with pointers.
ActionEffectPtr ReadEffect(const Json& json, const std::string& path) {
    return ReadKnown<const ActionEffect>(&json, path, "ActionEffect", true);
}

ChallengeResultPtr ReadChallengeResult(const Json* json, const std::string& path) {
    auto r = OpenRecord(json, path, "ChallengeResult");
    if (!r) return nullptr;
    // The arguments are matched by position and the first two are both integers, so swapping them
    // would compile and exchange the players unnoticed. C++ does not fix the order in which
    // arguments are evaluated, so with two bad members either may be the one reported.
    return std::make_shared<ChallengeResult>(r->Int("PlayerIndex"), r->Int("ChallengePlayerIndex"),
                                             r->Enum<CardType>("ChallengedCardType", -1, 4),
                                             r->Bool("Bluff"),
                                             ReadList(*r, "EffectActions", ReadEffect));
}

ChallengeStat ReadStat(const Json& json, const std::string& path) {
    ObjectReader r(json, path);
    RequireName(r, "ChallengeStat");
    // Three booleans in a row are told apart by position alone; keep them in the constructor's
    // order.
    return ChallengeStat(r.Int("PlayerIndex"), r.Bool("PlayerDecided"), r.Bool("Challenged"),
                         r.Bool("IsFirstChallenge"));
}

MainActionResultPtr ReadMainActionResult(const Json* json, const std::string& path) {
    auto r = OpenRecord(json, path, "MainActionResult");
    if (!r) return nullptr;
    // A null action is kept as an empty pointer, whereas a null or absent effects list becomes an
    // empty vector.
    return std::make_shared<MainActionResult>(ReadNullable(*r, "MainAction", ReadMainAction),
                                              ReadList(*r, "MainActionInitialEffects", ReadEffect));
}

TurnResultPtr ReadTurnResult(const Json* json, const std::string& path) {
    auto r = OpenRecord(json, path, "TurnResult");
    if (!r) return nullptr;
    // Several parameters here have the same type, so the order of the calls is what ties a name to
    // its field: the main action's challenge comes before the counteraction's.
    return std::make_shared<TurnResult>(
        ReadNullable(*r, "MainAction", ReadMainAction),
        ReadNullable(*r, "MainActionChallenge", ReadChallenge),
        ReadNullable(*r, "MainActionChallengeResult", ReadChallengeResult),
        ReadNullable(*r, "CounterAction", ReadCounterAction),
        ReadNullable(*r, "CounterActionChallenge", ReadChallenge),
        ReadNullable(*r, "CounterActionChallengeResult", ReadChallengeResult),
        ReadList(*r, "MainActionFinalEffects", ReadEffect));
}

CounterActionPhaseModelPtr ReadPhaseModel(const Json* json, const std::string& path) {
    auto r = OpenRecord(json, path, "CounterActionPhaseModel");
    if (!r) return nullptr;
    // Any of the pointers may end up empty, but the stats are always a list, in step with what the
    // writer produces.
    return std::make_shared<CounterActionPhaseModel>(
        ReadNullable(*r, "CounterAction", ReadCounterAction),
        ReadList(*r, "CounterActionChallengingStats", ReadStat),
        ReadNullable(*r, "CounterActionChallenge", ReadChallenge),
        ReadNullable(*r, "CounterActionChallengeResult", ReadChallengeResult));
}

DataModel::Participant ReadParticipant(const Json& json, const std::string& path) {
    ObjectReader r(json, path);
    RequireName(r, "Participant");
    DataModel::Participant p;
    p.Bot = r.Bool("Bot");
    p.UserId = r.String("UserId");
    // An overlong name is shortened and not treated as an error, so one participant's name cannot
    // fail the whole command. UserId is taken as it stands, and null or absent text becomes empty
    // for both.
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
    // An absent tier reads as 0, not as -1, because Enum returns 0 without checking the range when
    // the member is missing.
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
    // Only 0 and 1 are accepted, and a missing member reads as 0, the same as if that result had
    // been sent.
    user.MatchResult = u.Enum<MatchResult>("MatchResult", 0, 1);
    user.Name = u.OptionalString("Name");
    // Applies the limit used for participants' names. The field is optional here, so an absent
    // name is not the same as an empty one.
    Platform::Core::CutTextInPlace(user.Name, TextLimits::Name);
    user.AvatarId = u.Int("AvatarId");
    user.CoinsBefor = u.Int("CoinsBefor");
    user.CoinsAfter = u.Int("CoinsAfter");
    user.TrophyBefor = u.Int("TrophyBefor");
    user.TrophyAfter = u.Int("TrophyAfter");
    // Passes this reader and the member's name, not the value, because ReadTrophyData opens the
    // nested record and extends the path itself.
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
    // The range is checked before the cast: 4 passes, while 5 fails with "5 names no value" at
    // this member's path.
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

} // namespace

Card ReadCard(const Json& json, const std::string& path) {
    ObjectReader r(json, path);
    RequireName(r, "Card");
    // With {"Number": 7} alone, Type is absent and becomes 0; with "Type": 5 the read fails, since
    // 4 is the highest accepted. Number is limited only by the range of a 32-bit integer.
    return Card(r.Int("Number"), r.Enum<CardType>("Type", -1, 4));
}

std::vector<Card> ReadCards(const Json* array, const std::string& path) {
    // The caller must pass an array or a null pointer, as ObjectReader::Array returns, because
    // ReadEach does not check the kind again. Null gives an empty vector.
    return ReadEach(array, path, ReadCard);
}

Card ReadCardMember(const ObjectReader& r, std::string_view name) {
    const Json* value = r.ValueObject(name);
    // Only a missing member gives the default card. An explicit null has already failed in
    // ValueObject, since a card is a value and has no null state.
    return value ? ReadCard(*value, r.PathOf(name)) : Card();
}

PlayerData ReadPlayerData(const Json& json, const std::string& path) {
    ObjectReader r(json, path);
    RequireName(r, "PlayerData");
    PlayerData player;
    player.Index = r.Int("Index");
    player.Coins = r.Int("Coins");
    player.Cards = ReadList(r, "Cards", ReadCard);
    // A list like Cards above, so a single card object in its place fails with "expected an
    // array".
    player.BurnedCard = ReadList(r, "BurnedCard", ReadCard);
    player.Fired = r.Bool("Fired");
    return player;
}

GameData ReadGameData(const Json& json, const std::string& path) {
    ObjectReader r(json, path);
    RequireName(r, "GameData");
    GameData data;
    data.Players = ReadList(r, "Players", ReadPlayerData);
    data.DeckCards = ReadList(r, "DeckCards", ReadCard);
    return data;
}

// Takes a pointer so that it can be handed to ReadNullable, which passes null for an absent or
// null member.
MainActionPtr ReadMainAction(const Json* json, const std::string& path) {
    return ReadKnown<MainAction>(json, path, "MainAction", true);
}

CounterActionPtr ReadCounterAction(const Json* json, const std::string& path) {
    return ReadKnown<CounterAction>(json, path, "CounterAction", true);
}

ChallengePtr ReadChallenge(const Json* json, const std::string& path) {
    return ReadKnown<Challenge>(json, path, "Challenge", false);
}

// The counterpart of CounterActToJson: the result is held by the interface, for callers that
// accept whichever class implements it.
std::shared_ptr<ICounterAct> ReadCounterAct(const Json* json, const std::string& path) {
    return ReadKnown<ICounterAct>(json, path, "ICounterAct", true);
}

std::vector<ActionEffectPtr> ReadEffects(const Json* array, const std::string& path) {
    return ReadEach(array, path, ReadEffect);
}

GamePhasesData ReadGamePhasesData(const Json& json, const std::string& path) {
    ObjectReader r(json, path);
    RequireName(r, "GamePhasesData");
    GamePhasesData data;
    // The members are read one statement at a time, so when several are bad the first in this
    // order is the one reported.
    data.Phase = r.Enum<GamePhase>("Phase", 0, 9);
    // A missing member leaves the default GameData in place, while null is refused, because the
    // field is a value and not a pointer.
    if (const Json* start = r.ValueObject("StartingTurnGameData"))
        data.StartingTurnGameData = ReadGameData(*start, r.PathOf("StartingTurnGameData"));
    data.TurnHolderIndex = r.Int("TurnHolderIndex");
    data.MainActionResult = ReadNullable(r, "MainActionResult", ReadMainActionResult);
    data.MainActionChallengingStats = ReadList(r, "MainActionChallengingStats", ReadStat);
    data.MainActionChallenge = ReadNullable(r, "MainActionChallenge", ReadChallenge);
    data.MainActionChallengeResult =
        ReadNullable(r, "MainActionChallengeResult", ReadChallengeResult);
    data.CounterAction = ReadNullable(r, "CounterAction", ReadCounterAction);
    // Unlike the main action's, these stats may be null, and stay so.
    if (const Json* stats = r.Array("CounterActionChallengingStats", true))
        data.CounterActionChallengingStats =
            ReadEach(stats, r.PathOf("CounterActionChallengingStats"), ReadStat);
    data.CounterActionChallenge = ReadNullable(r, "CounterActionChallenge", ReadChallenge);
    data.CounterActionChallengeResult =
        ReadNullable(r, "CounterActionChallengeResult", ReadChallengeResult);
    data.CurrentCounterActionPhaseModel =
        ReadNullable(r, "CurrentCounterActionPhaseModel", ReadPhaseModel);
    data.TurnResult = ReadNullable(r, "TurnResult", ReadTurnResult);
    // The writer always sends this object, but its absence is tolerated and leaves the default
    // player.
    if (const Json* winner = r.ValueObject("WinnerPlayer"))
        data.WinnerPlayer = ReadPlayerData(*winner, r.PathOf("WinnerPlayer"));
    data.AnnouncementPhase = r.Bool("AnnouncementPhase");
    // Float takes whole numbers as well as fractions, and narrowing restores the value FloatJson
    // started from: 0.1 becomes 0.1f again.
    data.AnnouncementRemainingTime = r.Float("AnnouncementRemainingTime");
    data.DecisionRemainingTime = r.Float("DecisionRemainingTime");
    return data;
}

std::vector<DataModel::Participant> ReadParticipants(const ObjectReader& r, std::string_view name) {
    return ReadList(r, name, ReadParticipant);
}

DecisionTimesConfig ReadDecisionTimes(const ObjectReader& r, std::string_view name) {
    DecisionTimesConfig times;
    // A missing object and a missing time differ. Without the object the config's own defaults
    // stay; with it, each time is assigned, and one left out becomes 0, because Int returns 0 for
    // an absent member.
    if (auto d = ReadRecordMember(r, name, "DecisionTimesConfig", false)) {
        times.PickingMainActionTime = d->Int("PickingMainActionTime");
        times.PickingCounterActTime = d->Int("PickingCounterActTime");
        times.ResolveOtherRequirementsTime = d->Int("ResolveOtherRequirementsTime");
    }
    return times;
}

AnnouncementTimesConfig ReadAnnouncementTimes(const ObjectReader& r, std::string_view name) {
    AnnouncementTimesConfig times;
    // The same rule holds as for the decision times: an object with only "StartGame": 2.5 sets the
    // other six to 0 and does not keep their defaults.
    if (auto a = ReadRecordMember(r, name, "AnnouncementTimesConfig", false)) {
        times.StartGame = a->Float("StartGame");
        times.MainAction = a->Float("MainAction");
        times.CounterAction = a->Float("CounterAction");
        times.Challenged = a->Float("Challenged");
        times.Result = a->Float("Result");
        times.EndTurn = a->Float("EndTurn");
        times.EndGame = a->Float("EndGame");
    }
    return times;
}

DataModel::MatchConfig ReadMatchConfig(const ObjectReader& r, std::string_view name) {
    DataModel::MatchConfig match;
    // Without the object ActiveChat keeps its default, but an object that leaves the member out
    // sets it to false.
    if (auto m = ReadRecordMember(r, name, "MatchConfig", false))
        match.ActiveChat = m->Bool("ActiveChat");
    return match;
}

std::optional<EndMatchResult> ReadEndMatchResult(const ObjectReader& r, std::string_view name) {
    // Null and absent both mean no result here, unlike the configs above, where null is an error.
    // An object with no users still gives a result, with an empty list.
    auto e = ReadRecordMember(r, name, "EndMatchResult", true);
    if (!e) return std::nullopt;
    EndMatchResult result;
    result.EndUsersResult = ReadList(*e, "EndUsersResult", ReadUserResult);
    result.TotalPlayedMinuts = e->Int("TotalPlayedMinuts");
    return result;
}

std::optional<EndGameTrophyData> ReadTrophyData(const ObjectReader& r, std::string_view name) {
    // Keeps "no trophy data" apart from data whose numbers are all 0, matching the null the writer
    // sends for an empty optional.
    auto t = ReadRecordMember(r, name, "EndGameTrophyData", true);
    if (!t) return std::nullopt;
    EndGameTrophyData data;
    data.DefaultTrophy = t->Int("DefaultTrophy");
    data.TrophyActions = ReadList(*t, "TrophyActions", ReadTrophyAction);
    data.FinalTrophyToAdd = t->Int("FinalTrophyToAdd");
    return data;
}

std::vector<EndMatchUserFeedbackDTO::EndMatchTagActionDto> ReadTags(const ObjectReader& r,
                                                                    std::string_view name) {
    // Null, absent and empty all give an empty vector, so a caller cannot tell them apart.
    return ReadList(r, name, ReadTag);
}

} // namespace Network::Game::Room::Commands::Serializer
