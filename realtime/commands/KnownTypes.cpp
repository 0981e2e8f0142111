/*
 * Converts room commands to JSON objects and back through one constant table that maps "$type"
 * names to typed function pointers. A command's row holds a reader, which builds the object from
 * the named members of an ObjectReader, and an instance of Write, which checks the object's class
 * and hands it to the member function of that kind. Actions, counteractions and effects have a
 * reader only, and the remaining rows are bare names. A reader and its writer are tied together by
 * nothing but the member names, so a renamed member has to change in both. The functions share no
 * changing state.
 */
#include "realtime/commands/KnownTypes.hpp"

#include <stdexcept>
#include <string>

#include "realtime/commands/ChatCommands.hpp"
#include "realtime/commands/InteractionCommands.hpp"
#include "realtime/commands/RecordJson.hpp"
#include "realtime/commands/RecordReaders.hpp"
#include "realtime/commands/ServerCommands.hpp"
#include "wire/records/TextLimits.hpp"

namespace Network::Game::Room::Commands::Serializer {

using namespace GameLogic::DataModel;
using namespace GameLogic::GameActions;
using namespace GameLogic::GameActions::MainActions;
using namespace GameLogic::GameActions::CounterActions;
using namespace GameLogic::GameActions::ActionEffects;
using namespace Network::Game::Room::Commands::ClientCommands;
using namespace Network::Game::Room::Commands::ServerCommands;
using namespace Network::Game::Room::Commands::Chat::ServerCommands;
using namespace Network::Game::Room::Commands::Chat::ClientCommands;

namespace {

// ---- writing a command: "$type", then the members of its kind ----

template <typename T, auto Members> Json Write(const Command& command) {
    // The cast also succeeds for classes derived from T. A pushed player message handed to the
    // PushMessageServerCommand row would be written without its SenderId, so the row has to be
    // picked by the object's own kind.
    auto* typed = dynamic_cast<const T*>(&command);
    if (!typed) throw std::invalid_argument("A room command of no known kind cannot be written.");
    Json json = Json::object();
    // Set before the member function runs, so that the name leads the object.
    json["$type"] = T::Name;
    Members(json, *typed);
    return json;
}

// These three wrappers have the exact signature that DecisionMembers demands of its DataJson
// argument. A function pointer does not convert to one with a different parameter type, so a
// writer taking a raw pointer cannot be named there directly.
Json CounterActJson(const std::shared_ptr<ICounterAct>& act) { return CounterActToJson(act.get()); }
Json CardsJson(const std::vector<Card>& cards) { return ToJson(cards); }
Json CardJson(const Card& card) { return ToJson(card); }

// A client game command: the decision, then the deciding user.
template <typename T, Json (*DataJson)(const typename T::DataType&)>
void DecisionMembers(Json& json, const T& command) {
    // DataJson is fixed at compile time by the row. It has to produce the shape that the ReadData
    // of the same row parses, such as an array for a list of cards and an object for a single
    // card.
    json["Data"] = DataJson(command.Data);
    json["UserId"] = command.UserId;
}

// This command has no Data member, which is why its row is made with ClientGameRow and not with
// DecisionRow.
void SyncRequestMembers(Json& json, const SyncRequestCommand& command) {
    json["UserId"] = command.UserId;
}

void StartGameMembers(Json& json, const StartGameCommand& command) {
    // Starting from an array makes an empty participant list come out as [] and not as null.
    Json participants = Json::array();
    for (const auto& p : command.Participants)
        participants.push_back(ToJson(p));
    json["Participants"] = std::move(participants);
    json["DecisionTimesConfig"] = ToJson(command.DecisionTimesConfig);
    json["AnnouncementTimesConfig"] = ToJson(command.AnnouncementTimesConfig);
    json["DelayTime"] = FloatJson(command.DelayTime);
    // The nested object is built by hand and carries ActiveChat alone. A further setting has to be
    // added here and in ReadMatchConfig, or it is lost on the way.
    Json match = Json::object();
    match["$type"] = "MatchConfig";
    match["ActiveChat"] = command.MatchConfig.ActiveChat;
    json["MatchConfig"] = std::move(match);
    json["Data"] = ToJson(command.Data);
}

// The member is present even when there is no inner command, then as null. ReadClientEvent accepts
// only a real inner command.
void ClientEventMembers(Json& json, const ClientEventCommand& command) {
    json["ClientGameCommand"] =
        command.ClientGameCommand ? GameSerializer::ToJson(*command.ClientGameCommand) : Json();
}

void SyncMembers(Json& json, const SyncCommand& command) {
    json["GamePhasesData"] = ToJson(command.GamePhasesData);
}

// The limit is written as a float and the count as an integer, matching the Float and Int calls in
// ReadTimeoutWarning.
void TimeoutWarningMembers(Json& json, const TimeoutWarningCommand& command) {
    json["MaxTimeoutCount"] = FloatJson(command.MaxTimeoutCount);
    json["TimedOutCount"] = command.TimedOutCount;
}

void EndGameMembers(Json& json, const EndGameCommand& command) {
    // The enum travels as its number, so its numeric values are part of the protocol. Inserting a
    // value in the middle would change the meaning of those after it, and an added one has to fit
    // the bounds 0 and 4 in ReadEndGame.
    json["EndGameReason"] = static_cast<int32_t>(command.EndGameReason);
    // An absent result becomes an explicit null, so the member is there in both cases.
    json["Data"] = command.Data ? ToJson(*command.Data) : Json();
}

void UserTrophyMembers(Json& json, const UserTrophyCommand& command) {
    json["Data"] = command.Data ? TrophyDataToJson(*command.Data) : Json();
}

void EndMatchTagMembers(Json& json, const EndMatchTagCommand& command) {
    Json tags = Json::array();
    for (const auto& tag : command.Data)
        tags.push_back(TagToJson(tag));
    json["Data"] = std::move(tags);
}

// Keeps an absent name distinct from a present one: no value gives null, and a value gives a JSON
// string whatever its length.
Json Name(const std::optional<std::string>& name) { return name ? Json(*name) : Json(); }

// What every pushed message ends with.
void MessageMembers(Json& json, const PushMessageServerCommand& command) {
    json["MessageId"] = command.MessageId;
    json["Content"] = command.Content;
    // The text has no fixed length, because FormatUtc drops trailing zeros of the fraction: half
    // past a second ends in .5Z, a whole second in Z alone.
    json["CreatedAt"] = FormatUtc(command.CreatedAt);
}

// The command converts to its base class for the shared members. MessageMembers thus serves this
// kind, the action message and, named directly in the table, the plain message.
void PushPlayerMessageMembers(Json& json, const PushPlayerMessageServerCommand& command) {
    json["SenderId"] = command.SenderId;
    MessageMembers(json, command);
}

void PushActionMessageMembers(Json& json, const PushActionMessageServerCommand& command) {
    json["ActionType"] = command.ActionType;
    json["ActionDoerName"] = Name(command.ActionDoerName);
    json["ActionReceiverName"] = Name(command.ActionReceiverName);
    MessageMembers(json, command);
}

void EditMessageServerMembers(Json& json, const EditMessageServerCommand& command) {
    json["MessageId"] = command.MessageId;
    json["Content"] = command.Content;
}

void DeleteMessageServerMembers(Json& json, const DeleteMessageServerCommand& command) {
    json["MessageId"] = command.MessageId;
}

void DefaultChatMessageMembers(Json& json, const DefaultChatMessageServerCommand& command) {
    json["Id"] = command.Id;
    json["UserId"] = command.UserId;
}

void PushMessageClientMembers(Json& json, const PushMessageClientCommand& command) {
    json["Content"] = command.Content;
    json["UserId"] = command.UserId;
}

void EditMessageClientMembers(Json& json, const EditMessageClientCommand& command) {
    json["MessageId"] = command.MessageId;
    json["Content"] = command.Content;
    json["UserId"] = command.UserId;
}

void DeleteMessageClientMembers(Json& json, const DeleteMessageClientCommand& command) {
    json["MessageId"] = command.MessageId;
    json["UserId"] = command.UserId;
}

void DefaultChatMembers(Json& json, const DefaultChatCommand& command) {
    json["ChatId"] = command.ChatId;
    json["UserId"] = command.UserId;
}

// Takes the base class LikeCommand, so the client row and the server row share it and differ only
// in the "$type" that Write puts in front.
void LikeMembers(Json& json, const LikeCommand& command) {
    json["LikeeUserId"] = command.LikeeUserId;
    json["UserId"] = command.UserId;
}

// ---- reading a command from the members of its object ----

// A decision member, which must be there.
template <auto Read> auto Decision(const Json* data, const std::string& path) {
    // Read gets the pointer untested, so it has to cope with a null one when the member is absent.
    // The empty result it gives is what the next line turns into a failure.
    auto decision = Read(data, path);
    if (!decision) Fail(path, "a decision must not be null");
    return decision;
}
// A vector has no null state to test afterwards, so the check falls on the JSON before it is
// parsed. A missing member, null or a single object fails with the member's path, while an empty
// array passes this test and goes on to ReadCards.
std::vector<Card> CardsDecision(const Json* data, const std::string& path) {
    if (!data || !data->is_array()) Fail(path, "expected an array of cards");
    return ReadCards(data, path);
}
// The null test has to come first because data is dereferenced below. Fail does not return, which
// is what makes that dereference valid.
Card CardDecision(const Json* data, const std::string& path) {
    if (!data || !data->is_object()) Fail(path, "expected a card");
    return ReadCard(*data, path);
}

// Reads any client game command that is built from a user and one decision. ReadData receives the
// raw value and its path, so each row brings its own rule for what counts as a decision.
template <typename T, auto ReadData> ClientGameCommandPtr ReadDecision(const ObjectReader& r) {
    // Read in its own statement because C++ leaves the evaluation order of function arguments
    // open. With both members bad, the failure is thus consistently the one for UserId.
    std::string user = r.String("UserId");
    return std::make_shared<T>(std::move(user), ReadData(r.Find("Data"), r.PathOf("Data")));
}

ClientGameCommandPtr ReadSyncRequest(const ObjectReader& r) {
    return std::make_shared<SyncRequestCommand>(r.String("UserId"));
}

CommandPtr ReadStartGame(const ObjectReader& r) {
    // Separate statements fix the order of the reads, so the first bad member in this order is the
    // one reported. DelayTime is read last, inside the constructor call.
    auto participants = ReadParticipants(r, "Participants");
    auto decision = ReadDecisionTimes(r, "DecisionTimesConfig");
    auto announcement = ReadAnnouncementTimes(r, "AnnouncementTimesConfig");
    auto match = ReadMatchConfig(r, "MatchConfig");
    // When there is no Data object, the command carries a default GameData. ReadSync is stricter
    // and fails without its snapshot.
    GameData data;
    if (const Json* d = r.ValueObject("Data")) data = ReadGameData(*d, r.PathOf("Data"));
    return std::make_shared<StartGameCommand>(std::move(data), std::move(participants), decision,
                                              announcement, r.Float("DelayTime"), match);
}

CommandPtr ReadClientEvent(const ObjectReader& r) {
    const Json* inner = r.NullableObject("ClientGameCommand");
    if (!inner) Fail(r.PathOf("ClientGameCommand"), "a relayed command must not be null");
    // The inner object is resolved by its own name, with ClientGameCommand as the kind asked for.
    // A chat command or a server command is therefore not accepted inside a client event.
    return std::make_shared<ClientEventCommand>(ReadKnown<ClientGameCommand>(
        inner, r.PathOf("ClientGameCommand"), "ClientGameCommand", true));
}

CommandPtr ReadSync(const ObjectReader& r) {
    const Json* data = r.ValueObject("GamePhasesData");
    // The snapshot is all that a sync carries, so there is nothing to fall back on when it is
    // absent.
    if (!data) Fail(r.PathOf("GamePhasesData"), "the snapshot is missing");
    return std::make_shared<SyncCommand>(ReadGamePhasesData(*data, r.PathOf("GamePhasesData")));
}

CommandPtr ReadTimeoutWarning(const ObjectReader& r) {
    return std::make_shared<TimeoutWarningCommand>(r.Float("MaxTimeoutCount"),
                                                   r.Int("TimedOutCount"));
}

CommandPtr ReadEndGame(const ObjectReader& r) {
    // Read ahead of the constructor call, so a fault in the result is reported before one in
    // EndGameReason.
    auto data = ReadEndMatchResult(r, "Data");
    return std::make_shared<EndGameCommand>(r.Enum<DataModel::EndGameReason>("EndGameReason", 0, 4),
                                            std::move(data));
}

CommandPtr ReadUserTrophy(const ObjectReader& r) {
    return std::make_shared<UserTrophyCommand>(ReadTrophyData(r, "Data"));
}

CommandPtr ReadEndMatchTag(const ObjectReader& r) {
    return std::make_shared<EndMatchTagCommand>(ReadTags(r, "Data"));
}

namespace TextLimits = NetworkAdapter::Entities::TextLimits;
using namespace Platform::Core;

// The texts of the server's chat commands, cut to what the chat shows.
std::string ChatText(const ObjectReader& r) {
    // An overlong text is shortened and does not fail the command. The cut is made on reading;
    // MessageMembers writes Content as it stands.
    return CutText(r.String("Content"), TextLimits::ChatMessage);
}
// The cut is applied to the optional itself, so an absent name needs no branch here and is
// returned without a value. Name later writes such a value as null.
std::optional<std::string> ChatName(const ObjectReader& r, std::string_view member) {
    auto name = r.OptionalString(member);
    CutTextInPlace(name, TextLimits::Name);
    return name;
}

CommandPtr ReadPushMessage(const ObjectReader& r) {
    return std::make_shared<PushMessageServerCommand>(r.String("MessageId"), ChatText(r),
                                                      r.Time("CreatedAt"));
}

CommandPtr ReadPushPlayerMessage(const ObjectReader& r) {
    return std::make_shared<PushPlayerMessageServerCommand>(
        r.String("MessageId"), r.String("SenderId"), ChatText(r), r.Time("CreatedAt"));
}

CommandPtr ReadPushActionMessage(const ObjectReader& r) {
    // ActionType stays a plain int32_t, with 0 and 8 as the bounds handed to Enum. A new action
    // type outside them needs a wider range here.
    return std::make_shared<PushActionMessageServerCommand>(
        r.String("MessageId"), r.Enum<int32_t>("ActionType", 0, 8), ChatText(r),
        r.Time("CreatedAt"), ChatName(r, "ActionDoerName"), ChatName(r, "ActionReceiverName"));
}

CommandPtr ReadEditMessageServer(const ObjectReader& r) {
    return std::make_shared<EditMessageServerCommand>(r.String("MessageId"), ChatText(r));
}

CommandPtr ReadDeleteMessageServer(const ObjectReader& r) {
    return std::make_shared<DeleteMessageServerCommand>(r.String("MessageId"));
}

CommandPtr ReadDefaultChatMessage(const ObjectReader& r) {
    return std::make_shared<DefaultChatMessageServerCommand>(r.Int("Id"), r.String("UserId"));
}

// Content is passed on at the length it was read; the cut in ChatText is applied to the server's
// chat commands only.
CommandPtr ReadPushMessageClient(const ObjectReader& r) {
    return std::make_shared<PushMessageClientCommand>(r.String("UserId"), r.String("Content"));
}

// The constructor takes the user, the message id and the text in that order, unlike
// EditMessageClientMembers, which writes the user last. All three are strings, so the compiler
// would not notice a swap.
CommandPtr ReadEditMessageClient(const ObjectReader& r) {
    return std::make_shared<EditMessageClientCommand>(r.String("UserId"), r.String("MessageId"),
                                                      r.String("Content"));
}

CommandPtr ReadDeleteMessageClient(const ObjectReader& r) {
    return std::make_shared<DeleteMessageClientCommand>(r.String("UserId"), r.String("MessageId"));
}

CommandPtr ReadDefaultChat(const ObjectReader& r) {
    return std::make_shared<DefaultChatCommand>(r.String("UserId"), r.Int("ChatId"));
}

// One template serves both like commands, since they take the same two arguments. Both are
// strings, so the order matters: UserId first, LikeeUserId second.
template <typename T> CommandPtr ReadLike(const ObjectReader& r) {
    return std::make_shared<T>(r.String("UserId"), r.String("LikeeUserId"));
}

// ---- reading the actions, counteractions and effects ----

MainActionPtr ReadIncome(const ObjectReader& r) {
    // The index is passed on as read. These readers know nothing of the match, so they do not
    // compare it with the number of players.
    return std::make_shared<Income>(r.Int("PlayerIndex"));
}

MainActionPtr ReadForeignAid(const ObjectReader& r) {
    return std::make_shared<ForeignAid>(r.Int("PlayerIndex"));
}

MainActionPtr ReadZelk(const ObjectReader& r) {
    // A statement of its own makes PlayerIndex the first member read, so its fault is reported
    // first when several members are bad. The readers below follow the same pattern.
    int32_t player = r.Int("PlayerIndex");
    return std::make_shared<Zelk>(player, r.Int("TargetPlayer"));
}

// Serves Exchange and Tax, which have a bluff flag but no target. T needs a constructor taking the
// player and then the flag.
template <typename T> MainActionPtr ReadCardAction(const ObjectReader& r) {
    int32_t player = r.Int("PlayerIndex");
    return std::make_shared<T>(player, r.Bool("IsBluff"));
}

// Serves Assassinate and Steal. The target stands between the player and the flag in the
// constructor; since int and bool convert to each other, a wrong order would still compile.
template <typename T> MainActionPtr ReadTargetedCardAction(const ObjectReader& r) {
    int32_t player = r.Int("PlayerIndex");
    return std::make_shared<T>(player, r.Int("TargetPlayer"), r.Bool("IsBluff"));
}

MainActionPtr ReadAnarchize(const ObjectReader& r) {
    int32_t player = r.Int("PlayerIndex");
    auto action = std::make_shared<Anarchize>(player, r.Int("TargetPlayer"));
    // An absent member leaves the state that the constructor set. Calling the setter with a
    // default number instead would record a player as the previous target.
    if (r.Find("PreviousTargetPlayer"))
        action->SetPreviousTargetPlayer(r.Int("PreviousTargetPlayer"));
    // A null result skips the list. Entries are appended in their JSON order, and each is read
    // under its own path, so a bad third entry is reported at PreviousTargetPlayers[2].
    if (const Json* previous = r.Array("PreviousTargetPlayers", true))
        for (size_t i = 0; i < previous->size(); ++i)
            action->PreviousTargetPlayers.push_back(
                ObjectReader::IntOf((*previous)[i], Indexed(r.PathOf("PreviousTargetPlayers"), i)));
    // Read whether or not a previous target was given.
    action->PreviousTargetBluffed = r.Bool("PreviousTargetBluffed");
    return action;
}

// Every counteraction is read with its seat and its bluff first.
struct CounterActionBasics {
    int32_t player;
    bool bluff;
};
CounterActionBasics ReadBasics(const ObjectReader& r) {
    int32_t player = r.Int("PlayerIndex");
    return {player, r.Bool("IsBluff")};
}

template <typename T> CounterActionPtr ReadBlock(const ObjectReader& r) {
    // The binding unpacks by position, so CounterActionBasics has to keep its field order of
    // player, then bluff. Swapped fields would compile and exchange the two values.
    auto [player, bluff] = ReadBasics(r);
    return std::make_shared<T>(player, bluff);
}

CounterActionPtr ReadBlockAnarchizing(const ObjectReader& r) {
    auto [player, bluff] = ReadBasics(r);
    // The member is called TargetIndex here, not TargetPlayer as in the main actions. The spelling
    // is part of the wire format.
    return std::make_shared<BlockAnarchizing>(player, r.Int("TargetIndex"), bluff);
}

CounterActionPtr ReadNoneCounterAction(const ObjectReader& r) {
    // The constructor takes no bluff flag, so that value is dropped. IsBluff is still read by
    // ReadBasics, so a value that Bool refuses fails this kind too.
    return std::make_shared<NoneCounterAction>(ReadBasics(r).player);
}

// Builds the challenge once its name is resolved. ReadChallenge is a different function: it takes
// a JSON value with a path and serves as the decision reader of ChallengeGameCommand.
ChallengePtr ReadChallengeMembers(const ObjectReader& r) {
    return std::make_shared<Challenge>(r.Int("PlayerIndex"), r.Bool("Challenged"));
}

// Serves AddCoinEffect and LoseCoinEffect, which are told apart by their class. Amount is passed
// on with whatever sign it has.
template <typename T> ActionEffectPtr ReadCoinEffect(const ObjectReader& r) {
    int32_t player = r.Int("PlayerIndex");
    return std::make_shared<T>(player, r.Int("Amount"));
}

ActionEffectPtr ReadStealCoin(const ObjectReader& r) {
    int32_t player = r.Int("PlayerIndex");
    // These names differ from those of the neighbouring records, which say TargetPlayer and
    // Amount, so code for one cannot simply be copied to the other.
    return std::make_shared<StealCoinEffect>(player, r.Int("TargetPlayerIndex"),
                                             r.Int("CoinToAddAmount"));
}

ActionEffectPtr ReadChangeCard(const ObjectReader& r) {
    int32_t player = r.Int("PlayerIndex");
    // Both cards have the same type, so exchanging the two reads would compile and turn the
    // challenged card into its replacement.
    return std::make_shared<ChangeCardEffect>(player, ReadCardMember(r, "ChallengedCard"),
                                              ReadCardMember(r, "ReplacedCard"));
}

ActionEffectPtr ReadExchangeCard(const ObjectReader& r) {
    int32_t player = r.Int("PlayerIndex");
    return std::make_shared<ExchangeCardEffect>(
        player, ReadCards(r.Array("ChosenCards", false), r.PathOf("ChosenCards")));
}

ActionEffectPtr ReadExpireCard(const ObjectReader& r) {
    int32_t player = r.Int("PlayerIndex");
    // The reason travels as a number, and its bounds 0 and 3 have to follow ExpiringCardReasonType
    // when that enum grows.
    return std::make_shared<ExpireCardEffect>(
        player, ReadCardMember(r, "ExpiredCard"),
        r.Enum<ExpiringCardReasonType>("ExpiredCardReason", 0, 3));
}

// ---- the rows ----

template <typename T, auto Members> constexpr KnownType CommandRow(Reader<Command> read) {
    // The class gives the row its name and, together with Members, its writer, so these cannot
    // drift apart. The reader is passed separately and has to build the same T, which the compiler
    // does not check.
    return {T::Name, CommandKind<Command>{read, Write<T, Members>}};
}

// A helper of its own is needed because a function returning a ClientGameCommand pointer does not
// convert to Reader<Command>. The base named here also selects the TypeCodec alternative, which
// marks the row as a client game command.
template <typename T, auto Members>
constexpr KnownType ClientGameRow(Reader<ClientGameCommand> read) {
    return {T::Name, CommandKind<ClientGameCommand>{read, Write<T, Members>}};
}

// A client game command that carries one decision.
template <typename T, auto ReadData, auto DataJson> constexpr KnownType DecisionRow() {
    // For PickMainActionGameCommand the reader takes UserId and then Data through
    // Decision<ReadMainAction>. The writer emits "$type", then Data through
    // ActionToJson<MainAction>, then UserId. ReadData and DataJson have to undo each other.
    return ClientGameRow<T, DecisionMembers<T, DataJson>>(ReadDecision<T, ReadData>);
}

constexpr KnownType MainActionRow(std::string_view name, Reader<MainAction> read) {
    // The name is a literal and not T::Name, so it has to be kept equal to the "$type" the action
    // is written with. The parameter type admits main action readers only; an effect reader would
    // not compile here.
    return {name, RecordKind<MainAction>{read}};
}
constexpr KnownType CounterActionRow(std::string_view name, Reader<CounterAction> read) {
    return {name, RecordKind<CounterAction>{read}};
}
constexpr KnownType EffectRow(std::string_view name, Reader<const ActionEffect> read) {
    // The base is const, so effects are handed out as read-only objects although the readers
    // create them as mutable ones.
    return {name, RecordKind<const ActionEffect>{read}};
}

// The registry, by family: commands; game actions; effects; the extra records; the rules'
// data model; the server's records; the room protocol's payload records. Most of the server's
// records never travel in a room command, but their names resolve like every other entry.
constexpr KnownType Table[] = {
    // commands
    CommandRow<DefaultChatMessageServerCommand, DefaultChatMessageMembers>(ReadDefaultChatMessage),
    CommandRow<ClientLikeCommand, LikeMembers>(ReadLike<ClientLikeCommand>),
    {"LikeCommand"},
    CommandRow<ServerLikeCommand, LikeMembers>(ReadLike<ServerLikeCommand>),
    {"UserInteractionCommand"},
    CommandRow<UserTrophyCommand, UserTrophyMembers>(ReadUserTrophy),
    CommandRow<EndMatchTagCommand, EndMatchTagMembers>(ReadEndMatchTag),
    CommandRow<ClientEventCommand, ClientEventMembers>(ReadClientEvent),
    CommandRow<EndGameCommand, EndGameMembers>(ReadEndGame),
    {"ServerGameCommand"},
    CommandRow<StartGameCommand, StartGameMembers>(ReadStartGame),
    CommandRow<SyncCommand, SyncMembers>(ReadSync),
    CommandRow<TimeoutWarningCommand, TimeoutWarningMembers>(ReadTimeoutWarning),
    DecisionRow<ChallengeGameCommand, Decision<ReadChallenge>, ActionToJson<Challenge>>(),
    {"ClientGameCommand"},
    DecisionRow<ExchangeCardsGameCommand, CardsDecision, CardsJson>(),
    DecisionRow<ExpireCardGameCommand, CardDecision, CardJson>(),
    DecisionRow<PickCounterActGameCommand, Decision<ReadCounterAct>, CounterActJson>(),
    DecisionRow<PickCounterActionGameCommand, Decision<ReadCounterAction>,
                ActionToJson<CounterAction>>(),
    DecisionRow<PickMainActionGameCommand, Decision<ReadMainAction>, ActionToJson<MainAction>>(),
    ClientGameRow<SyncRequestCommand, SyncRequestMembers>(ReadSyncRequest),
    {"ChatCommand"},
    CommandRow<DeleteMessageServerCommand, DeleteMessageServerMembers>(ReadDeleteMessageServer),
    CommandRow<EditMessageServerCommand, EditMessageServerMembers>(ReadEditMessageServer),
    CommandRow<PushActionMessageServerCommand, PushActionMessageMembers>(ReadPushActionMessage),
    CommandRow<PushMessageServerCommand, MessageMembers>(ReadPushMessage),
    CommandRow<PushPlayerMessageServerCommand, PushPlayerMessageMembers>(ReadPushPlayerMessage),
    {"ServerChatCommand"},
    {"ClientChatCommand"},
    CommandRow<DefaultChatCommand, DefaultChatMembers>(ReadDefaultChat),
    CommandRow<DeleteMessageClientCommand, DeleteMessageClientMembers>(ReadDeleteMessageClient),
    CommandRow<EditMessageClientCommand, EditMessageClientMembers>(ReadEditMessageClient),
    CommandRow<PushMessageClientCommand, PushMessageClientMembers>(ReadPushMessageClient),
    // game actions
    MainActionRow("Anarchize", ReadAnarchize),
    MainActionRow("Assassinate", ReadTargetedCardAction<Assassinate>),
    {"CardMainAction"},
    MainActionRow("Zelk", ReadZelk),
    MainActionRow("Exchange", ReadCardAction<Exchange>),
    MainActionRow("ForeignAid", ReadForeignAid),
    MainActionRow("Income", ReadIncome),
    {"MainAction"},
    MainActionRow("Steal", ReadTargetedCardAction<Steal>),
    MainActionRow("Tax", ReadCardAction<Tax>),
    CounterActionRow("BlockAnarchizing", ReadBlockAnarchizing),
    CounterActionRow("BlockAssassination", ReadBlock<BlockAssassination>),
    CounterActionRow("BlockForeignAid", ReadBlock<BlockForeignAid>),
    CounterActionRow("BlockStealingAmbassador", ReadBlock<BlockStealingAmbassador>),
    CounterActionRow("BlockStealingCaptain", ReadBlock<BlockStealingCaptain>),
    {"Challenge", RecordKind<Challenge>{ReadChallengeMembers}},
    {"CounterAction"},
    CounterActionRow("NoneCounterAction", ReadNoneCounterAction),
    // effects
    EffectRow("AddCoinEffect", ReadCoinEffect<AddCoinEffect>),
    EffectRow("ChangeCardEffect", ReadChangeCard),
    EffectRow("ExchangeCardEffect", ReadExchangeCard),
    EffectRow("ExpireCardEffect", ReadExpireCard),
    EffectRow("LoseCoinEffect", ReadCoinEffect<LoseCoinEffect>),
    EffectRow("StealCoinEffect", ReadStealCoin),
    // extra records
    {"ChallengeResult"},
    {"CounterActionPhaseModel"},
    {"EndMatchTagActionDto"},
    // the rules' data model
    {"CharacterType"},
    {"AnnouncementTimesConfig"},
    {"Card"},
    {"CardExtension"},
    {"CardType"},
    {"ChallengeStat"},
    {"DecisionTimesConfig"},
    {"GameData"},
    {"GamePhase"},
    {"GamePhasesData"},
    {"MainActionFailReason"},
    {"MainActionResult"},
    {"PlayerData"},
    {"TurnResult"},
    // the server's records
    {"ApiException"},
    {"ApiError"},
    {"SignUpResponse"},
    {"LoginTokenResponse"},
    {"RecoveryMethod"},
    {"RecoveryUser"},
    {"RecoveryOption"},
    {"RecoveryResponse"},
    {"V2GameLogic"},
    {"LinkEmailResponse"},
    {"UserDailyAd"},
    {"UserWOF"},
    {"WOFItem"},
    {"GameInitParams"},
    {"GameInitDataVM"},
    {"UserDeviceInfo"},
    {"AppConfigDto"},
    {"LevelMetaType"},
    {"PrizeMetaTypes"},
    {"PrizeMetaViewModel"},
    {"LvlMeta"},
    {"UserLevelViewModel"},
    {"LevelDTO"},
    {"FreeCoinType"},
    {"FreeCoinsDto"},
    {"UsersInboxDto"},
    {"RateUsResult"},
    {"UserRateUs"},
    {"UserDto"},
    {"CatalogPackageVM"},
    {"CatalogDto"},
    {"PackageDto"},
    {"NoticeDto"},
    {"NoticeButton"},
    {"AppConfigDtoData"},
    {"ButtonBehaviour"},
    {"RoomPrizeMeta"},
    {"RoomOtherSettings"},
    {"RoomsDTO"},
    {"BuyableTypes"},
    {"ConsumeBuyableResult"},
    {"EquiptedItems"},
    {"BuyableItemsDto"},
    {"AOrBData"},
    {"UserDailyReward"},
    {"DailyPrizeItem"},
    {"CardTypeReward"},
    {"DailyRewardResult"},
    {"DailyRewardSetting"},
    {"LeadboardUser"},
    {"Leaderboard"},
    {"AroundUserDto"},
    {"LeagueLeaderBoardDto"},
    {"UserVM"},
    {"MatchParticipant"},
    {"MatchMakingTracker"},
    {"PrivateMatchMakingTracker"},
    {"MatchMakingOptions"},
    {"PlannedBot"},
    {"MatchResult"},
    {"EndMatchUserResult"},
    {"EndGameTrophyData"},
    {"TrophyAction"},
    {"TrophyActionTier"},
    {"EndMatchResult"},
    {"WofConsumeResult"},
    {"FreeCoinConsumResult"},
    {"QuantityChangeResult"},
    {"NetworkConfig"},
    {"CodeConsumedResult"},
    {"PackageTypes"},
    {"IAPGatewayType"},
    {"PurchaseResult"},
    {"PurchaseReceipt"},
    {"IAPBuyRequest"},
    {"UserFriendsSearchVM"},
    {"UserFriendsListVM"},
    {"FriendlyMatchRequestConfig"},
    {"FrindlyMatchInfo"},
    {"FriendlyMatchInvitationVM"},
    {"TrackerData"},
    {"UserExtraInfo"},
    {"UserNameChangeResult"},
    {"UserInfo"},
    // the room protocol's payload records
    {"EndGameReason"},
    {"MatchConfig"},
    {"Participant"},
};

} // namespace

// The array is constant and has static storage, so the rows and their addresses stay valid for the
// whole run. The binder's map keeps such addresses.
std::span<const KnownType> KnownTypeTable() { return Table; }

} // namespace Network::Game::Room::Commands::Serializer
