/*
 * Fixes the JSON form of the room commands and checks that reading is the reverse of writing.
 * RichSnapshot, SampleResult and OneOfEveryCommand build sample values, which are sent through
 * GameSerializer and compared with the expected texts in WireTexts, entry by entry. The remaining
 * tests cover what a reader must accept, such as members in another letter case, and what it must
 * refuse with an error: broken JSON, wrong types, values out of range and text that nests too
 * deep.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <set>

#include "realtime/commands/ChatCommands.hpp"
#include "realtime/commands/ClientCommands.hpp"
#include "realtime/commands/GameSerializer.hpp"
#include "realtime/commands/InteractionCommands.hpp"
#include "realtime/commands/RecordJson.hpp"
#include "realtime/commands/ServerCommands.hpp"

using namespace Network::Game::Room::Commands;
using namespace Network::Game::Room::Commands::Serializer;
using namespace Network::Game::Room::Commands::ClientCommands;
using namespace Network::Game::Room::Commands::ServerCommands;
using namespace Network::Game::Room::Commands::Chat::ServerCommands;
using namespace Network::Game::Room::Commands::Chat::ClientCommands;
using namespace GameLogic::DataModel;
using namespace GameLogic::GameActions;
using namespace GameLogic::GameActions::MainActions;
using namespace GameLogic::GameActions::CounterActions;
using namespace GameLogic::GameActions::ActionEffects;

namespace {

// Steal(2, 0, false) is player 2 stealing from player 0. The type name comes first at both levels,
// the action's own members stand before the PlayerIndex it shares with the other actions, and
// UserId closes the command. Member order is part of the format here, so a reordering in the
// writer fails this test.
TEST(GameSerializer, WritesTheWorkedExampleByteForByte) {
    PickMainActionGameCommand command("u", std::make_shared<Steal>(2, 0, false));
    EXPECT_EQ(GameSerializer::Serialize(command), R"({
  "$type": "PickMainActionGameCommand",
  "Data": {
    "$type": "Steal",
    "TargetPlayer": 0,
    "CardType": 3,
    "IsBluff": false,
    "MainActionType": 7,
    "PlayerIndex": 2
  },
  "UserId": "u"
})");
}

// A command without a payload leaves Data out altogether and does not write it as null.
TEST(GameSerializer, SyncRequestHasExactlyTypeAndUserId) {
    EXPECT_EQ(GameSerializer::Serialize(SyncRequestCommand("u")),
              "{\n  \"$type\": \"SyncRequestCommand\",\n  \"UserId\": \"u\"\n}");
}

TEST(GameSerializer, FloatsKeepADecimalPointAndTheirShortestForm) {
    // The whole number 3 has to be written as 3.0, so that it still reads as a float on the wire.
    TimeoutWarningCommand command(3.0f, 1);
    auto text = GameSerializer::Serialize(command);
    EXPECT_NE(text.find("\"MaxTimeoutCount\": 3.0"), std::string::npos) << text;
    // Widened to a double, 0.1f would print as 0.10000000149011612; the short form is the fewest
    // digits that give the same float back.
    EXPECT_EQ(FloatJson(0.1f).dump(), "0.1");
    EXPECT_EQ(FloatJson(2.5f).dump(), "2.5");
}

// A snapshot in the middle of a turn that holds one of every record kind.
GamePhasesData RichSnapshot() {
    GamePhasesData data;
    data.Phase = GamePhase::ChallengingCounterAction;
    // Player 0 holds two cards and player 1 has one in hand and one burned, so both card lists are
    // written with content as well as empty.
    data.StartingTurnGameData.Players = {
        PlayerData{0, 2, {Card(1, CardType::Duke), Card(7, CardType::Assassin)}, {}, false},
        PlayerData{1, 5, {Card(10, CardType::Captain)}, {Card(13, CardType::Contessa)}, false}};
    data.StartingTurnGameData.DeckCards = {Card(4, CardType::Ambassador), Card(2, CardType::Duke)};
    data.TurnHolderIndex = 1;
    // Player 1 acts against player 0. The three fields below hold what happened before this
    // action, and each has its own member on the wire, so they are given values that differ from
    // the current target.
    auto anarchize = std::make_shared<Anarchize>(1, 0);
    anarchize->SetPreviousTargetPlayer(2);
    anarchize->PreviousTargetPlayers = {2, 3};
    anarchize->PreviousTargetBluffed = true;
    // The result ties the action to the effects it has at once, here player 1 losing 5 coins.
    data.MainActionResult = std::make_shared<MainActionResult>(
        anarchize, std::vector<ActionEffectPtr>{std::make_shared<LoseCoinEffect>(1, 5)});
    data.MainActionChallengingStats = {ChallengeStat(0, true, false, false)};
    // Stands for a decision that nobody challenged. It is not null: it is written as a Challenge
    // with PlayerIndex -1 and Passed true.
    data.MainActionChallenge = Challenge::NoOne();
    // Player 0 is the one concerned and player 1 the other party to the challenge, over a Captain
    // that was no bluff. The two effects follow from that: player 0 loses the Duke, and player 1
    // swaps the shown Captain for an Ambassador.
    data.MainActionChallengeResult = std::make_shared<ChallengeResult>(
        0, 1, CardType::Captain, false,
        std::vector<ActionEffectPtr>{
            std::make_shared<ExpireCardEffect>(0, Card(1, CardType::Duke),
                                               ExpiringCardReasonType::Challenge),
            std::make_shared<ChangeCardEffect>(1, Card(10, CardType::Captain),
                                               Card(4, CardType::Ambassador))});
    data.CounterAction = std::make_shared<BlockAnarchizing>(0, 3, true);
    // This list is optional, unlike the one for the main action. Unset it is written as null and
    // not as an empty array, so the two states have to be kept apart.
    data.CounterActionChallengingStats =
        std::vector<ChallengeStat>{ChallengeStat(1, true, true, true)};
    data.CounterActionChallenge = std::make_shared<Challenge>(1, true);
    // Repeats the counteraction, its stats and its challenge from the fields above, so these must
    // be set first; the stats are dereferenced here. In the JSON each of them appears twice, in
    // full.
    data.CurrentCounterActionPhaseModel = std::make_shared<CounterActionPhaseModel>(
        data.CounterAction, *data.CounterActionChallengingStats, data.CounterActionChallenge,
        nullptr);
    // The null pointers are steps that this turn did not have. They are written as null members
    // and not left out, so the set of members stays the same from one turn result to the next.
    data.TurnResult = std::make_shared<TurnResult>(
        std::make_shared<Steal>(1, 0, true), std::make_shared<Challenge>(0, false), nullptr,
        std::make_shared<BlockStealingCaptain>(0, false), nullptr, nullptr,
        std::vector<ActionEffectPtr>{std::make_shared<StealCoinEffect>(1, 0, 2),
                                     std::make_shared<AddCoinEffect>(1, 1),
                                     std::make_shared<ExchangeCardEffect>(
                                         1, std::vector<Card>{Card(5, CardType::Ambassador)})});
    data.AnnouncementPhase = true;
    // Both times have an exact binary form, so they can be compared for equality after a round
    // trip.
    data.AnnouncementRemainingTime = 1.25f;
    data.DecisionRemainingTime = 7.0f;
    return data;
}

NetworkAdapter::Entities::EndMatchResult SampleResult() {
    using namespace NetworkAdapter::Entities;
    // The names CoinsBefor and TotalPlayedMinuts go onto the wire with this spelling, so
    // correcting them in the serializer would change the format.
    EndMatchResult result;
    EndMatchUserResult user;
    user.UserId = "u1";
    user.MatchResult = MatchResult::Winner;
    user.Name = "Darya";
    user.CoinsBefor = 100;
    user.CoinsAfter = 180;
    // The trophy action has a description key and no title key, which shows a set and an unset
    // optional text side by side.
    user.TrophyData =
        EndGameTrophyData{10, {TrophyAction{TrophyActionTier::Gold, 5, "d", std::nullopt}}, 15};
    // The second user is left at its defaults, so its id, name and trophy data are written as null
    // and its numbers as 0.
    result.EndUsersResult = {user, EndMatchUserResult{}};
    result.TotalPlayedMinuts = 7;
    return result;
}

std::vector<CommandPtr> OneOfEveryCommand() {
    using Network::Game::Room::Commands::DataModel::EndMatchUserFeedbackDTO;
    using Network::Game::Room::Commands::ServerCommands::EndMatchTagCommand;
    // 5:00:00.250 UTC on 4 March 2026. It is written as 05:00:00.25Z, which shows that trailing
    // zeros of the fraction are dropped.
    auto at = std::chrono::sys_days{std::chrono::year{2026} / 3 / 4} + std::chrono::hours{5} +
              std::chrono::milliseconds{250};
    // The date is counted in milliseconds and WireTime in a finer unit, so the time since the
    // epoch is converted before the wire time is built from it.
    Network::Game::Room::Commands::WireTime createdAt{
        std::chrono::duration_cast<Network::Game::Room::Commands::WireTime::duration>(
            at.time_since_epoch())};
    GameData deal;
    deal.Players = {PlayerData{0, 2, {Card(1, CardType::Duke)}, {}, false}};
    deal.DeckCards = {Card(15, CardType::Contessa)};
    EndMatchUserFeedbackDTO::EndMatchTagActionDto tag;
    // The tag sets four of its members. The others keep their defaults, so AvatarId is written as
    // 0 and the user id and both keys as null.
    tag.ActionType = Network::Game::Room::Commands::DataModel::EndMatchTagActionType::MostBluffs;
    tag.ActionCount = 3;
    tag.Username = "Kian";
    tag.Weight = 2;
    // The order matters: entry i is compared with entry i of WireTexts. A new command goes in at
    // the same place in both lists. Some types stand here more than once, with different payloads
    // or with an empty one, such as the default snapshot and the end of a game without a result.
    return {
        std::make_shared<PickMainActionGameCommand>("u", std::make_shared<Income>(0)),
        std::make_shared<PickMainActionGameCommand>("u", std::make_shared<Zelk>(1, 2)),
        std::make_shared<PickMainActionGameCommand>("u", std::make_shared<Exchange>(1, true)),
        std::make_shared<PickCounterActionGameCommand>(
            "u", std::make_shared<BlockStealingAmbassador>(2, false)),
        std::make_shared<PickCounterActionGameCommand>("u", std::make_shared<NoneCounterAction>(3)),
        std::make_shared<ChallengeGameCommand>("u", std::make_shared<Challenge>(1, true)),
        std::make_shared<PickCounterActGameCommand>("u", std::make_shared<Challenge>(1, false)),
        std::make_shared<PickCounterActGameCommand>("u",
                                                    std::make_shared<BlockAssassination>(1, true)),
        std::make_shared<ExchangeCardsGameCommand>(
            "u", std::vector<Card>{Card(4, CardType::Ambassador), Card(9, CardType::Assassin)}),
        std::make_shared<ExpireCardGameCommand>("u", Card(12, CardType::Captain)),
        std::make_shared<SyncRequestCommand>("u"),
        std::make_shared<StartGameCommand>(
            deal,
            std::vector<DataModel::Participant>{{false, "u", "Me", 3, 0, 120, 4, 5},
                                                {true, "b", "Bot", 1, 1, 0, 0, 0}},
            DecisionTimesConfig{15, 10, 8}, AnnouncementTimesConfig{2, 1.5f, 1, 2, 3, 0.5f, 4},
            3.5f, DataModel::MatchConfig{true}),
        std::make_shared<ClientEventCommand>(
            std::make_shared<PickMainActionGameCommand>("v", std::make_shared<Tax>(3, false))),
        std::make_shared<SyncCommand>(RichSnapshot()),
        std::make_shared<SyncCommand>(GamePhasesData{}),
        std::make_shared<TimeoutWarningCommand>(3.0f, 2),
        std::make_shared<EndGameCommand>(DataModel::EndGameReason::GameFinished, SampleResult()),
        std::make_shared<EndGameCommand>(DataModel::EndGameReason::Timeout, std::nullopt),
        std::make_shared<UserTrophyCommand>(SampleResult().EndUsersResult[0].TrophyData),
        std::make_shared<EndMatchTagCommand>(std::vector{tag}),
        std::make_shared<PushMessageServerCommand>("m1", "hello", createdAt),
        std::make_shared<PushPlayerMessageServerCommand>("m2", "u", "سلام", createdAt),
        std::make_shared<PushActionMessageServerCommand>("m3", 7, "turn", createdAt, "Darya",
                                                         std::nullopt),
        std::make_shared<EditMessageServerCommand>("m1", "edited"),
        std::make_shared<DeleteMessageServerCommand>("m1"),
        std::make_shared<DefaultChatMessageServerCommand>(12, "u"),
        std::make_shared<PushMessageClientCommand>("u", "hi"),
        std::make_shared<EditMessageClientCommand>("u", "m1", "hi!"),
        std::make_shared<DeleteMessageClientCommand>("u", "m1"),
        std::make_shared<DefaultChatCommand>("u", 4),
        std::make_shared<ClientLikeCommand>("u", "v"),
        std::make_shared<ServerLikeCommand>("v", "u"),
    };
}

TEST(GameSerializer, EveryCommandTypeSurvivesARoundTrip) {
    // Collects the distinct type names. The list has 32 commands, but six of them repeat a type,
    // which leaves 26. A new command type raises that number and needs a sample in the list.
    std::set<std::string> kinds;
    for (const auto& command : OneOfEveryCommand()) {
        auto text = GameSerializer::Serialize(*command);
        CommandPtr back;
        // An assertion and not an expectation, because the lines below dereference the command
        // that was read.
        ASSERT_NO_THROW(back = GameSerializer::Deserialize(text)) << text;
        EXPECT_EQ(back->TypeName(), command->TypeName());
        // Comparing the second text with the first needs no equality operator on the commands. A
        // member that is written but not read back shows up here as a difference. One that is not
        // written at all does not; the comparison with WireTexts finds that.
        EXPECT_EQ(GameSerializer::Serialize(*back), text);
        kinds.insert(std::string(command->TypeName()));
    }
    // Every concrete command of the registry is covered.
    EXPECT_EQ(kinds.size(), 26u);
}

// The actions of the kinds OneOfEveryCommand() leaves out.
std::vector<CommandPtr> TheOtherActionKinds() {
    // These belong to the last three entries of WireTexts, in the same order. Assassinate(0, 3,
    // false) is player 0 against player 3.
    return {
        std::make_shared<PickMainActionGameCommand>("u", std::make_shared<ForeignAid>(2)),
        std::make_shared<PickMainActionGameCommand>("u",
                                                    std::make_shared<Assassinate>(0, 3, false)),
        std::make_shared<PickCounterActionGameCommand>("u",
                                                       std::make_shared<BlockForeignAid>(1, true)),
    };
}

// The wire text of OneOfEveryCommand() and then TheOtherActionKinds(), compact: every command
// kind, and every action, counteraction and effect kind inside one.
const char* const WireTexts[] = {
    R"({"$type":"PickMainActionGameCommand","Data":{"$type":"Income","MainActionType":1,)"
    R"("PlayerIndex":0},"UserId":"u"})",
    R"({"$type":"PickMainActionGameCommand","Data":{"$type":"Zelk","TargetPlayer":2,)"
    R"("MainActionType":3,"PlayerIndex":1},"UserId":"u"})",
    R"({"$type":"PickMainActionGameCommand","Data":{"$type":"Exchange","CardType":2,)"
    R"("IsBluff":true,"MainActionType":6,"PlayerIndex":1},"UserId":"u"})",
    R"({"$type":"PickCounterActionGameCommand","Data":{"$type":"BlockStealingAmbassador",)"
    R"("CardType":2,"CounterActionType":2,"IsBluff":false,"Acted":true,"Passed":false,)"
    R"("PlayerIndex":2},"UserId":"u"})",
    R"({"$type":"PickCounterActionGameCommand","Data":{"$type":"NoneCounterAction",)"
    R"("CardType":-1,"CounterActionType":0,"IsBluff":false,"Acted":false,"Passed":true,)"
    R"("PlayerIndex":3},"UserId":"u"})",
    R"({"$type":"ChallengeGameCommand","Data":{"$type":"Challenge","Challenged":true,)"
    R"("Acted":true,"Passed":false,"PlayerIndex":1},"UserId":"u"})",
    R"({"$type":"PickCounterActGameCommand","Data":{"$type":"Challenge","Challenged":false,)"
    R"("Acted":false,"Passed":true,"PlayerIndex":1},"UserId":"u"})",
    R"({"$type":"PickCounterActGameCommand","Data":{"$type":"BlockAssassination","CardType":4,)"
    R"("CounterActionType":3,"IsBluff":true,"Acted":true,"Passed":false,"PlayerIndex":1},)"
    R"("UserId":"u"})",
    R"({"$type":"ExchangeCardsGameCommand","Data":[{"$type":"Card","Number":4,"Type":2},)"
    R"({"$type":"Card","Number":9,"Type":1}],"UserId":"u"})",
    R"({"$type":"ExpireCardGameCommand","Data":{"$type":"Card","Number":12,"Type":3},)"
    R"("UserId":"u"})",
    R"({"$type":"SyncRequestCommand","UserId":"u"})",
    R"({"$type":"StartGameCommand","Participants":[{"$type":"Participant","Bot":false,)"
    R"("UserId":"u","Username":"Me","AvatarId":3,"Index":0,"Trophy":120,"Wins":4,"Loses":5},)"
    R"({"$type":"Participant","Bot":true,"UserId":"b","Username":"Bot","AvatarId":1,"Index":1,)"
    R"("Trophy":0,"Wins":0,"Loses":0}],"DecisionTimesConfig":{"$type":"DecisionTimesConfig",)"
    R"("PickingMainActionTime":15,"PickingCounterActTime":10,"ResolveOtherRequirementsTime":8},)"
    R"("AnnouncementTimesConfig":{"$type":"AnnouncementTimesConfig","StartGame":2.0,)"
    R"("MainAction":1.5,"CounterAction":1.0,"Challenged":2.0,"Result":3.0,"EndTurn":0.5,)"
    R"("EndGame":4.0},"DelayTime":3.5,"MatchConfig":{"$type":"MatchConfig","ActiveChat":true},)"
    R"("Data":{"$type":"GameData","Players":[{"$type":"PlayerData","Index":0,"Coins":2,)"
    R"("Cards":[{"$type":"Card","Number":1,"Type":0}],"BurnedCard":[],"Fired":false}],)"
    R"("DeckCards":[{"$type":"Card","Number":15,"Type":4}]}})",
    R"({"$type":"ClientEventCommand","ClientGameCommand":{"$type":"PickMainActionGameCommand",)"
    R"("Data":{"$type":"Tax","CardType":0,"IsBluff":false,"MainActionType":4,"PlayerIndex":3},)"
    R"("UserId":"v"}})",
    R"({"$type":"SyncCommand","GamePhasesData":{"$type":"GamePhasesData","Phase":5,)"
    R"("StartingTurnGameData":{"$type":"GameData","Players":[{"$type":"PlayerData","Index":0,)"
    R"("Coins":2,"Cards":[{"$type":"Card","Number":1,"Type":0},{"$type":"Card","Number":7,)"
    R"("Type":1}],"BurnedCard":[],"Fired":false},{"$type":"PlayerData","Index":1,"Coins":5,)"
    R"("Cards":[{"$type":"Card","Number":10,"Type":3}],"BurnedCard":[{"$type":"Card",)"
    R"("Number":13,"Type":4}],"Fired":false}],"DeckCards":[{"$type":"Card","Number":4,)"
    R"("Type":2},{"$type":"Card","Number":2,"Type":0}]},"TurnHolderIndex":1,)"
    R"("MainActionResult":{"$type":"MainActionResult","MainAction":{"$type":"Anarchize",)"
    R"("TargetPlayer":0,"PreviousTargetPlayer":2,"PreviousTargetPlayers":[2,3],)"
    R"("PreviousTargetBluffed":true,"MainActionType":8,"PlayerIndex":1},)"
    R"("MainActionInitialEffects":[{"$type":"LoseCoinEffect","Amount":5,"PlayerIndex":1}]},)"
    R"("MainActionChallengingStats":[{"$type":"ChallengeStat","PlayerIndex":0,)"
    R"("PlayerDecided":true,"Challenged":false,"IsFirstChallenge":false}],)"
    R"("MainActionChallenge":{"$type":"Challenge","Challenged":false,"Acted":false,)"
    R"("Passed":true,"PlayerIndex":-1},"MainActionChallengeResult":{"$type":"ChallengeResult",)"
    R"("PlayerIndex":0,"ChallengePlayerIndex":1,"ChallengedCardType":3,"Bluff":false,)"
    R"("EffectActions":[{"$type":"ExpireCardEffect","ExpiredCard":{"$type":"Card","Number":1,)"
    R"("Type":0},"ExpiredCardReason":1,"PlayerIndex":0},{"$type":"ChangeCardEffect",)"
    R"("ChallengedCard":{"$type":"Card","Number":10,"Type":3},"ReplacedCard":{"$type":"Card",)"
    R"("Number":4,"Type":2},"PlayerIndex":1}]},"CounterAction":{"$type":"BlockAnarchizing",)"
    R"("TargetIndex":3,"CardType":4,"CounterActionType":4,"IsBluff":true,"Acted":true,)"
    R"("Passed":false,"PlayerIndex":0},)"
    R"("CounterActionChallengingStats":[{"$type":"ChallengeStat","PlayerIndex":1,)"
    R"("PlayerDecided":true,"Challenged":true,"IsFirstChallenge":true}],)"
    R"("CounterActionChallenge":{"$type":"Challenge","Challenged":true,"Acted":true,)"
    R"("Passed":false,"PlayerIndex":1},"CounterActionChallengeResult":null,)"
    R"("CurrentCounterActionPhaseModel":{"$type":"CounterActionPhaseModel",)"
    R"("CounterAction":{"$type":"BlockAnarchizing","TargetIndex":3,"CardType":4,)"
    R"("CounterActionType":4,"IsBluff":true,"Acted":true,"Passed":false,"PlayerIndex":0},)"
    R"("CounterActionChallengingStats":[{"$type":"ChallengeStat","PlayerIndex":1,)"
    R"("PlayerDecided":true,"Challenged":true,"IsFirstChallenge":true}],)"
    R"("CounterActionChallenge":{"$type":"Challenge","Challenged":true,"Acted":true,)"
    R"("Passed":false,"PlayerIndex":1},"CounterActionChallengeResult":null},)"
    R"("TurnResult":{"$type":"TurnResult","MainAction":{"$type":"Steal","TargetPlayer":0,)"
    R"("CardType":3,"IsBluff":true,"MainActionType":7,"PlayerIndex":1},)"
    R"("MainActionChallenge":{"$type":"Challenge","Challenged":false,"Acted":false,)"
    R"("Passed":true,"PlayerIndex":0},"MainActionChallengeResult":null,)"
    R"("CounterAction":{"$type":"BlockStealingCaptain","CardType":3,"CounterActionType":2,)"
    R"("IsBluff":false,"Acted":true,"Passed":false,"PlayerIndex":0},)"
    R"("CounterActionChallenge":null,"CounterActionChallengeResult":null,)"
    R"("MainActionFinalEffects":[{"$type":"StealCoinEffect","TargetPlayerIndex":0,)"
    R"("CoinToAddAmount":2,"PlayerIndex":1},{"$type":"AddCoinEffect","Amount":1,)"
    R"("PlayerIndex":1},{"$type":"ExchangeCardEffect","ChosenCards":[{"$type":"Card",)"
    R"("Number":5,"Type":2}],"PlayerIndex":1}]},"WinnerPlayer":{"$type":"PlayerData","Index":0,)"
    R"("Coins":0,"Cards":[],"BurnedCard":[],"Fired":false},"AnnouncementPhase":true,)"
    R"("AnnouncementRemainingTime":1.25,"DecisionRemainingTime":7.0}})",
    R"({"$type":"SyncCommand","GamePhasesData":{"$type":"GamePhasesData","Phase":0,)"
    R"("StartingTurnGameData":{"$type":"GameData","Players":[],"DeckCards":[]},)"
    R"("TurnHolderIndex":0,"MainActionResult":null,"MainActionChallengingStats":[],)"
    R"("MainActionChallenge":null,"MainActionChallengeResult":null,"CounterAction":null,)"
    R"("CounterActionChallengingStats":null,"CounterActionChallenge":null,)"
    R"("CounterActionChallengeResult":null,"CurrentCounterActionPhaseModel":null,)"
    R"("TurnResult":null,"WinnerPlayer":{"$type":"PlayerData","Index":0,"Coins":0,"Cards":[],)"
    R"("BurnedCard":[],"Fired":false},"AnnouncementPhase":false,)"
    R"("AnnouncementRemainingTime":0.0,"DecisionRemainingTime":0.0}})",
    R"({"$type":"TimeoutWarningCommand","MaxTimeoutCount":3.0,"TimedOutCount":2})",
    R"({"$type":"EndGameCommand","EndGameReason":2,"Data":{"$type":"EndMatchResult",)"
    R"("EndUsersResult":[{"$type":"EndMatchUserResult","UserId":"u1","MatchResult":1,)"
    R"("Name":"Darya","AvatarId":0,"CoinsBefor":100,"CoinsAfter":180,"TrophyBefor":0,)"
    R"("TrophyAfter":0,"TrophyData":{"$type":"EndGameTrophyData","DefaultTrophy":10,)"
    R"("TrophyActions":[{"$type":"TrophyAction","ActionTier":0,"TrophyValue":5,)"
    R"("DescriptionKey":"d","TitleKey":null}],"FinalTrophyToAdd":15},"XpBefor":0,"XpAfter":0,)"
    R"("Wins":0,"Loses":0},{"$type":"EndMatchUserResult","UserId":null,"MatchResult":0,)"
    R"("Name":null,"AvatarId":0,"CoinsBefor":0,"CoinsAfter":0,"TrophyBefor":0,"TrophyAfter":0,)"
    R"("TrophyData":null,"XpBefor":0,"XpAfter":0,"Wins":0,"Loses":0}],"TotalPlayedMinuts":7}})",
    R"({"$type":"EndGameCommand","EndGameReason":4,"Data":null})",
    R"({"$type":"UserTrophyCommand","Data":{"$type":"EndGameTrophyData","DefaultTrophy":10,)"
    R"("TrophyActions":[{"$type":"TrophyAction","ActionTier":0,"TrophyValue":5,)"
    R"("DescriptionKey":"d","TitleKey":null}],"FinalTrophyToAdd":15}})",
    R"({"$type":"EndMatchTagCommand","Data":[{"$type":"EndMatchTagActionDto","ActionType":4,)"
    R"("ActionCount":3,"AvatarId":0,"TitleKey":null,"DescriptionKey":null,"Username":"Kian",)"
    R"("UserId":null,"Weight":2}]})",
    R"({"$type":"PushMessageServerCommand","MessageId":"m1","Content":"hello",)"
    R"("CreatedAt":"2026-03-04T05:00:00.25Z"})",
    R"({"$type":"PushPlayerMessageServerCommand","SenderId":"u","MessageId":"m2",)"
    R"("Content":"سلام","CreatedAt":"2026-03-04T05:00:00.25Z"})",
    R"({"$type":"PushActionMessageServerCommand","ActionType":7,"ActionDoerName":"Darya",)"
    R"("ActionReceiverName":null,"MessageId":"m3","Content":"turn",)"
    R"("CreatedAt":"2026-03-04T05:00:00.25Z"})",
    R"({"$type":"EditMessageServerCommand","MessageId":"m1","Content":"edited"})",
    R"({"$type":"DeleteMessageServerCommand","MessageId":"m1"})",
    R"({"$type":"DefaultChatMessageServerCommand","Id":12,"UserId":"u"})",
    R"({"$type":"PushMessageClientCommand","Content":"hi","UserId":"u"})",
    R"({"$type":"EditMessageClientCommand","MessageId":"m1","Content":"hi!","UserId":"u"})",
    R"({"$type":"DeleteMessageClientCommand","MessageId":"m1","UserId":"u"})",
    R"({"$type":"DefaultChatCommand","ChatId":4,"UserId":"u"})",
    R"({"$type":"ClientLikeCommand","LikeeUserId":"v","UserId":"u"})",
    R"({"$type":"ServerLikeCommand","LikeeUserId":"u","UserId":"v"})",
    R"({"$type":"PickMainActionGameCommand","Data":{"$type":"ForeignAid","MainActionType":2,)"
    R"("PlayerIndex":2},"UserId":"u"})",
    R"({"$type":"PickMainActionGameCommand","Data":{"$type":"Assassinate","TargetPlayer":3,)"
    R"("CardType":1,"IsBluff":false,"MainActionType":5,"PlayerIndex":0},"UserId":"u"})",
    R"({"$type":"PickCounterActionGameCommand","Data":{"$type":"BlockForeignAid","CardType":0,)"
    R"("CounterActionType":1,"IsBluff":true,"Acted":true,"Passed":false,"PlayerIndex":1},)"
    R"("UserId":"u"})",
};

// Checks each sample in three ways: the compact text, the indented text that is sent, and the
// compact text again after reading. The expected text is written by hand in the table, so a
// mistake made alike by the writer and the reader is still found.
TEST(GameSerializer, WritesAndReadsEveryKindByteForByte) {
    auto commands = OneOfEveryCommand();
    for (auto& command : TheOtherActionKinds())
        commands.push_back(command);
    // Stops the test if the lists differ in length, since the loop below uses one index for both.
    ASSERT_EQ(commands.size(), std::size(WireTexts));
    for (size_t i = 0; i < commands.size(); ++i) {
        const std::string text = WireTexts[i];
        // The first 100 bytes are enough to name the command and mostly its payload in a failure
        // message.
        SCOPED_TRACE(text.substr(0, 100));
        // The order of the members counts in this comparison, because two dumps that hold the same
        // members in another order are different strings.
        EXPECT_EQ(GameSerializer::ToJson(*commands[i]).dump(), text);
        // The bytes sent: the same text, indented as the worked example shows.
        EXPECT_EQ(GameSerializer::Serialize(*commands[i]), Json::parse(text).dump(2));
        CommandPtr back;
        // Reads the compact text, while the round trip above reads the indented one, so white
        // space is shown to make no difference.
        ASSERT_NO_THROW(back = GameSerializer::Deserialize(text));
        EXPECT_EQ(GameSerializer::ToJson(*back).dump(), text);
    }
}

// Looks at the values in memory after reading, where the other tests compare texts. A snapshot is
// used because its records hold actions and effects through base pointers, and the reader has to
// choose the concrete class of each from its type name.
TEST(GameSerializer, ReadsEveryRecordOfASnapshotBack) {
    auto original = RichSnapshot();
    auto back =
        GameSerializer::Deserialize<SyncCommand>(GameSerializer::Serialize(SyncCommand(original)));
    const auto& data = back->GamePhasesData;
    EXPECT_EQ(data.StartingTurnGameData, original.StartingTurnGameData);
    // The field has the type of the base class, so the cast proves that an Anarchize was built and
    // not merely some main action.
    auto anarchize = std::dynamic_pointer_cast<Anarchize>(data.MainActionResult->MainAction);
    ASSERT_TRUE(anarchize);
    EXPECT_EQ(anarchize->PreviousTargetPlayer(), 2);
    EXPECT_EQ(anarchize->PreviousTargetPlayers, (std::vector<int32_t>{2, 3}));
    EXPECT_TRUE(anarchize->PreviousTargetBluffed);
    auto block = std::dynamic_pointer_cast<BlockAnarchizing>(data.CounterAction);
    ASSERT_TRUE(block);
    EXPECT_EQ(block->TargetIndex, 3);
    EXPECT_TRUE(block->IsBluff());
    // The second effect in the list, so this also shows that the order of the effects is kept.
    auto change = std::dynamic_pointer_cast<const ChangeCardEffect>(
        data.MainActionChallengeResult->EffectActions.at(1));
    ASSERT_TRUE(change);
    EXPECT_EQ(change->ReplacedCard, Card(4, CardType::Ambassador));
    // Goes through the optional list, which must be set here because the snapshot filled it.
    EXPECT_EQ(data.CounterActionChallengingStats->at(0).IsFirstChallenge, true);
    EXPECT_EQ(data.DecisionRemainingTime, 7.0f);
    // The other side of the optional list: a snapshot that wrote null gives back an unset list,
    // not an empty one.
    EXPECT_FALSE(GameSerializer::Deserialize<SyncCommand>(
                     GameSerializer::Serialize(SyncCommand(GamePhasesData{})))
                     ->GamePhasesData.CounterActionChallengingStats.has_value());
}

TEST(GameSerializer, ReadsWhatTheServerSends) {
    // The inner command has its UserId before its Data, the reverse of what the writer does. After
    // the leading type, members may come in any order.
    auto relayed = GameSerializer::Deserialize<ClientEventCommand>(R"({"$type":"ClientEventCommand",
        "ClientGameCommand":{"$type":"ExpireCardGameCommand","UserId":"v",
        "Data":{"$type":"Card","Number":3,"Type":0}}})");
    auto expire = std::dynamic_pointer_cast<ExpireCardGameCommand>(relayed->ClientGameCommand);
    ASSERT_TRUE(expire);
    EXPECT_EQ(expire->Data, Card(3, CardType::Duke));
    EXPECT_EQ(expire->UserId, "v");

    // This command takes either a challenge or a counteraction as its Data, and the nested type
    // name decides which. Acted and Passed are left out of the text, and it is still read.
    auto challenge = GameSerializer::Deserialize<PickCounterActGameCommand>(
        R"({"$type":"PickCounterActGameCommand","UserId":"u","Data":{"$type":"Challenge","PlayerIndex":1,"Challenged":true}})");
    EXPECT_TRUE(std::dynamic_pointer_cast<Challenge>(challenge->Data));
    // The same command with a counteraction inside. The text gives no IsBluff, so a missing member
    // is not an error.
    auto block = GameSerializer::Deserialize<PickCounterActGameCommand>(
        R"({"$type":"PickCounterActGameCommand","UserId":"u","Data":{"$type":"BlockForeignAid","PlayerIndex":1}})");
    EXPECT_TRUE(std::dynamic_pointer_cast<BlockForeignAid>(block->Data));

    // Here a null Data is valid and means a game that ended without a result. A challenge command
    // with a null Data is refused.
    auto end = GameSerializer::Deserialize<EndGameCommand>(
        R"({"$type":"EndGameCommand","EndGameReason":4,"Data":null})");
    EXPECT_EQ(end->EndGameReason, DataModel::EndGameReason::Timeout);

    auto preset = GameSerializer::Deserialize<DefaultChatMessageServerCommand>(
        R"({"$type":"DefaultChatMessageServerCommand","Id":12,"UserId":"u"})");
    EXPECT_EQ(preset->Id, 12);

    // Member names match without regard to letter case; the computed members are ignored.
    auto main = GameSerializer::Deserialize<PickMainActionGameCommand>(
        R"({"$type":"PickMainActionGameCommand","userid":"u","data":{"$type":"Assassinate",
        "playerIndex":1,"targetplayer":3,"isBluff":true,"MainActionType":1,"CardType":4}})");
    // The text claims MainActionType 1 and CardType 4, though an Assassinate writes 5 and 1. The
    // class follows from the type name alone, so the cast must still succeed.
    auto assassinate = std::dynamic_pointer_cast<Assassinate>(main->Data);
    ASSERT_TRUE(assassinate);
    EXPECT_EQ(main->UserId, "u");
    EXPECT_EQ(assassinate->TargetPlayer(), 3);
    EXPECT_TRUE(assassinate->IsBluff());

    // The time is given with an offset of three and a half hours, so 03:30:00.5 there is
    // 00:00:00.5 in UTC. The receiver's name is left out, which is accepted as well.
    auto push = GameSerializer::Deserialize<PushActionMessageServerCommand>(
        R"({"$type":"PushActionMessageServerCommand","MessageId":"m","ActionType":8,"Content":"c",
        "CreatedAt":"2026-01-01T03:30:00.5+03:30","ActionDoerName":null})");
    EXPECT_EQ(push->ActionType, 8);
    // An explicit null leaves the optional name unset; it does not become an empty string.
    EXPECT_FALSE(push->ActionDoerName.has_value());
    // Written again, the time is in UTC with a Z. The offset it came with is not kept.
    EXPECT_NE(GameSerializer::Serialize(*push).find("\"CreatedAt\": \"2026-01-01T00:00:00.5Z\""),
              std::string::npos);
}

TEST(GameSerializer, ReplacesInvalidUtf8InsteadOfFailing) {
    // The byte FF cannot occur in valid UTF-8. The literal is split after it because a hex escape
    // takes in all the hex digits that follow, and the letter b is one of them.
    auto push = GameSerializer::Deserialize<PushMessageClientCommand>(
        "{\"$type\":\"PushMessageClientCommand\",\"UserId\":\"u\",\"Content\":\"a\xFF"
        "b\"}");
    // The three bytes are U+FFFD, the replacement character. The letters on both sides of the bad
    // byte are kept.
    EXPECT_EQ(push->Content, "a\xEF\xBF\xBD"
                             "b");
}

// One input that must be refused, with a part of the error that tells why.
struct Malformed {
    // Becomes the last part of the test's name, so it has to be unique in the table and made of
    // letters, digits and underscores.
    const char* name;
    const char* text;
    // A part of the message is compared and not the whole, so the wording around it can change
    // without touching the table.
    const char* messagePart;
};

// Needs no state of its own; it gives the table of inputs a suite to run under.
class GameSerializerRefuses : public ::testing::TestWithParam<Malformed> {};

TEST_P(GameSerializerRefuses, WithAClearError) {
    const auto& c = GetParam();
    // Written out with try and catch, because the message is checked as well as the type of the
    // exception. An exception of another type is not caught here and fails the test.
    try {
        GameSerializer::Deserialize(c.text);
        // Reached when the text was read after all. It marks the test as failed and returns from
        // it.
        FAIL() << "read without an error";
    } catch (const CommandReadError& error) {
        EXPECT_NE(std::string(error.what()).find(c.messagePart), std::string::npos) << error.what();
    }
}

// The inputs go from broken syntax through missing, misplaced and unsuitable type names to values
// of the wrong kind or size. The limits are tried close by: 2147483648 is one more than a 32-bit
// integer holds, and 1e300 fits a double but not a float. An integer of twenty digits does not fit
// 64 bits either, and there the test asks just for the member's name in the message. The function
// at the end makes the test names from the table.
INSTANTIATE_TEST_SUITE_P(
    Inputs, GameSerializerRefuses,
    ::testing::Values(
        Malformed{"Truncated", R"({"$type":"SyncRequestCommand","UserId":"u")", "malformed JSON"},
        Malformed{"Empty", "", "malformed JSON"},
        Malformed{"NotAnObject", "[1,2]", "must be a JSON object"},
        Malformed{"UnknownType", R"({"$type":"DropTables","UserId":"u"})",
                  "There isn't type of DropTables in the KnownTypes list."},
        Malformed{"UnknownNestedType",
                  R"({"$type":"PickMainActionGameCommand","UserId":"u","Data":{"$type":"Fly"}})",
                  "There isn't type of Fly in the KnownTypes list."},
        Malformed{"TypeNotFirst", R"({"UserId":"u","$type":"SyncRequestCommand"})",
                  "must begin with \"$type\""},
        Malformed{
            "NestedTypeNotFirst",
            R"({"$type":"PickMainActionGameCommand","Data":{"PlayerIndex":1,"$type":"Income"}})",
            "must be the first member"},
        Malformed{"AbstractWithoutType",
                  R"({"$type":"PickMainActionGameCommand","Data":{"PlayerIndex":1}})",
                  "has no \"$type\""},
        Malformed{"KnownButNotACommand", R"({"$type":"GameData","Players":[]})",
                  "a GameData is not a Command"},
        Malformed{"AbstractCommand", R"({"$type":"ServerGameCommand"})",
                  "a ServerGameCommand is not a Command"},
        Malformed{"CardAsMainAction",
                  R"({"$type":"PickMainActionGameCommand","Data":{"$type":"Card","Number":1}})",
                  "a Card is not a MainAction"},
        Malformed{"ServerCommandRelayed",
                  R"({"$type":"ClientEventCommand","ClientGameCommand":{"$type":"SyncCommand"}})",
                  "a SyncCommand is not a ClientGameCommand"},
        Malformed{"NullDecision", R"({"$type":"ChallengeGameCommand","UserId":"u","Data":null})",
                  "must not be null"},
        Malformed{"StringForInteger",
                  R"({"$type":"ExpireCardGameCommand","Data":{"$type":"Card","Number":"1"}})",
                  "expected a 32-bit integer"},
        Malformed{"FloatForInteger", R"({"$type":"DefaultChatCommand","UserId":"u","ChatId":1.5})",
                  "expected a 32-bit integer"},
        Malformed{"HugeInteger",
                  R"({"$type":"DefaultChatCommand","UserId":"u","ChatId":99999999999999999999})",
                  "ChatId"},
        Malformed{"IntegerOverflow", R"({"$type":"DefaultChatCommand","ChatId":2147483648})",
                  "out of the range of a 32-bit integer"},
        Malformed{"HugeFloat", R"({"$type":"TimeoutWarningCommand","MaxTimeoutCount":1e300})",
                  "out of the range of a 32-bit float"},
        Malformed{
            "UnknownEnumValue",
            R"({"$type":"ExpireCardGameCommand","Data":{"$type":"Card","Number":1,"Type":9}})",
            "9 names no value"},
        Malformed{"NumberForBool",
                  R"({"$type":"ChallengeGameCommand","Data":{"$type":"Challenge","Challenged":1}})",
                  "expected true or false"},
        Malformed{"ObjectForArray",
                  R"({"$type":"ExchangeCardsGameCommand","UserId":"u","Data":{"$type":"Card"}})",
                  "expected an array of cards"},
        Malformed{"TypeNotAString", R"({"$type":5})", "\"$type\" must be a string"},
        Malformed{"BadDate",
                  R"({"$type":"PushMessageServerCommand","MessageId":"m","CreatedAt":"yesterday"})",
                  "not an ISO 8601 date-time"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GameSerializer, DatesKeepTheWholeRangeOfTheWireAndRefuseWhatLiesBeyond) {
    using Network::Game::Room::Commands::WireTime;
    // Puts a date into an otherwise valid command, so an error can come from the date alone.
    auto push = [](const std::string& createdAt) {
        return GameSerializer::Deserialize<PushMessageServerCommand>(
            R"({"$type":"PushMessageServerCommand","MessageId":"m","CreatedAt":")" + createdAt +
            R"("})");
    };
    // Returns the date as it is written again, taken from the JSON so that the rest of the command
    // plays no part.
    auto written = [](const PushMessageServerCommand& command) {
        const auto json = GameSerializer::ToJson(command);
        return json["CreatedAt"].get<std::string>();
    };
    // The first day of year 1, the lower end of the range. It is counted in days, which reach that
    // far back without trouble.
    const auto first = std::chrono::sys_days{std::chrono::year{1} / 1 / 1};
    struct Case {
        const char* text;
        const char* written;
        // The expected moment is worked out from calendar dates and not read from the text, so the
        // reader is not checked against itself.
        WireTime time;
    };
    // The last moment of the year 9999 is worked out as one tick before the year 10000. Its text
    // ends in seven nines, so a tick is 100 nanoseconds. A 64-bit count of nanoseconds reaches
    // about 292 years to either side of 1970, from 1677 to 2262, which is why dates near those two
    // years are tried too.
    const Case ends[] = {
        // A server's "no date": its own day, not one shifted by an overflow.
        {"0001-01-01T00:00:00Z", "0001-01-01T00:00:00Z",
         WireTime{std::chrono::duration_cast<WireTime::duration>(first.time_since_epoch())}},
        {"9999-12-31T23:59:59.9999999Z", "9999-12-31T23:59:59.9999999Z",
         WireTime{
             std::chrono::duration_cast<WireTime::duration>(
                 (std::chrono::sys_days{std::chrono::year{10000} / 1 / 1}).time_since_epoch()) -
             WireTime::duration{1}}},
        // Just outside what the clock's nanoseconds hold, and an offset that stays inside.
        {"1677-09-21T00:00:00Z", "1677-09-21T00:00:00Z",
         WireTime{std::chrono::duration_cast<WireTime::duration>(
             (std::chrono::sys_days{std::chrono::year{1677} / 9 / 21}).time_since_epoch())}},
        {"2262-04-12T00:00:00+01:00", "2262-04-11T23:00:00Z",
         WireTime{std::chrono::duration_cast<WireTime::duration>(
             (std::chrono::sys_days{std::chrono::year{2262} / 4 / 11} + std::chrono::hours{23})
                 .time_since_epoch())}},
    };
    for (const auto& c : ends) {
        SCOPED_TRACE(c.text);
        const auto command = push(c.text);
        // Compares the moment first and then the text, so a failure shows whether reading or
        // writing went wrong.
        EXPECT_EQ(command->CreatedAt, c.time);
        EXPECT_EQ(written(*command), c.written);
    }
    // An offset that carries a date out of the years 1 to 9999 is refused, as is year 0.
    for (const char* text :
         {"0001-01-01T00:00:00+00:01", "9999-12-31T23:59:59-00:01", "0000-06-01T00:00:00Z"}) {
        // The first text is one minute before year 1 in UTC, and the second is 59 seconds into the
        // year 10000. Both look valid until the offset is applied, so the range has to be checked
        // after that.
        SCOPED_TRACE(text);
        try {
            push(text);
            // Records the failure and goes on, so the other dates are still tried.
            ADD_FAILURE() << "read without an error";
        } catch (const CommandReadError& error) {
            EXPECT_NE(std::string(error.what()).find("outside the years 1 to 9999"),
                      std::string::npos)
                << error.what();
        }
    }
}

// Feeds in two texts that are well formed but nest far beyond the limit, one with arrays and one
// with objects. Both must end in an ordinary read error and not use up the stack.
TEST(GameSerializer, CommandsThatNestTooDeepAreRefusedWhileTheyAreRead) {
    // Far above the limit of 64, so a reader that built the whole value before checking its depth
    // would have to go through all of these levels.
    const size_t depth = 100'000;
    const std::string arrays = std::string(depth, '[') + std::string(depth, ']');
    std::string objects;
    // Each round opens one more object inside the last. The innermost value is 1, and as many
    // closing braces follow as were opened.
    for (size_t i = 0; i < depth; ++i)
        objects += R"({"Data":)";
    objects += "1" + std::string(depth, '}');
    // Deep members before others: the ordered object would copy them whole as it grows.
    for (const std::string& text :
         {R"({"$type":"SyncRequestCommand","UserId":)" + arrays + R"(,"A":1,"B":2})",
          R"({"$type":"PickMainActionGameCommand","UserId":"u","Data":)" + objects +
              R"(,"A":1,"B":2})"}) {
        try {
            // Refused for its depth even though an unknown member, or a value of the wrong kind,
            // would come up later in the same text.
            GameSerializer::DeserializeCommand(text);
            ADD_FAILURE() << "read without an error";
        } catch (const CommandReadError& error) {
            // Compares the whole message, so the limit of 64 is fixed here too. Raising it means
            // changing this text.
            EXPECT_STREQ(error.what(),
                         "Cannot read the room command: The text nests deeper than 64 levels.");
        }
    }
}

// Catches the special error for an unknown type, which gives the name as a value of its own, so a
// caller need not cut it out of the message. The table of malformed inputs catches the same error
// as a CommandReadError, so it must stay a kind of that.
TEST(GameSerializer, UnknownTypeNamesTheTypeAndTheParameter) {
    try {
        GameSerializer::Deserialize(R"({"$type":"Nope"})");
        FAIL();
    } catch (const UnknownTypeError& error) {
        // The name comes back just as it stood in the text.
        EXPECT_EQ(error.TypeName(), "Nope");
        EXPECT_EQ(UnknownTypeError::ParamName, "typeName");
    }
}

// The text is a valid command of another type. The typed read throws and does not return a null
// pointer, so a caller can use the result without a test for null.
TEST(GameSerializer, AskingForTheWrongCommandTypeFails) {
    EXPECT_THROW(GameSerializer::Deserialize<SyncCommand>(
                     GameSerializer::Serialize(SyncRequestCommand("u"))),
                 CommandReadError);
}

// A command of a kind the registry does not know, or one that claims the name of another kind.
class ForeignCommand final : public Command {
public:
    // Takes the type name from outside, which lets one class stand in for an unknown command and
    // for an impostor.
    explicit ForeignCommand(std::string_view name) : _name(name) {}
    std::string_view TypeName() const override { return _name; }

private:
    // A view and not a copy, so the text must outlive the command. The test passes string
    // literals, which do.
    std::string_view _name;
};

TEST(GameSerializer, RefusesToWriteACommandOfNoKnownKind) {
    // Three ways to be wrong: a name the registry does not have, the name of a real command that
    // this object is not, and the name of a known record that is no command.
    for (std::string_view name : {"FutureCommand", "SyncCommand", "Card"}) {
        SCOPED_TRACE(name);
        // The error differs from the one for reading, because here the caller passed a bad object
        // and no text was at fault.
        EXPECT_THROW(GameSerializer::Serialize(ForeignCommand(name)), std::invalid_argument);
    }
}

} // namespace
