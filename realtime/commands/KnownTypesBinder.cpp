#include "realtime/commands/KnownTypesBinder.hpp"

#include <algorithm>
#include <string>
#include <unordered_set>

#include "realtime/commands/GameSerializer.hpp"

namespace Network::Game::Room::Commands::Serializer {

namespace {

// The registry, by family: commands; game actions; effects; the extra records; the rules'
// data model; the server's records; the room protocol's payload records. Most of the server's
// records never travel in a room command, but their names resolve like every other entry.
constexpr std::string_view Names[] = {
    // commands
    "DefaultChatMessageServerCommand",
    "ClientLikeCommand",
    "LikeCommand",
    "ServerLikeCommand",
    "UserInteractionCommand",
    "UserTrophyCommand",
    "EndMatchTagCommand",
    "ClientEventCommand",
    "EndGameCommand",
    "ServerGameCommand",
    "StartGameCommand",
    "SyncCommand",
    "TimeoutWarningCommand",
    "ChallengeGameCommand",
    "ClientGameCommand",
    "ExchangeCardsGameCommand",
    "ExpireCardGameCommand",
    "PickCounterActGameCommand",
    "PickCounterActionGameCommand",
    "PickMainActionGameCommand",
    "SyncRequestCommand",
    "ChatCommand",
    "DeleteMessageServerCommand",
    "EditMessageServerCommand",
    "PushActionMessageServerCommand",
    "PushMessageServerCommand",
    "PushPlayerMessageServerCommand",
    "ServerChatCommand",
    "ClientChatCommand",
    "DefaultChatCommand",
    "DeleteMessageClientCommand",
    "EditMessageClientCommand",
    "PushMessageClientCommand",
    // game actions
    "Anarchize",
    "Assassinate",
    "CardMainAction",
    "Zelk",
    "Exchange",
    "ForeignAid",
    "Income",
    "MainAction",
    "Steal",
    "Tax",
    "BlockAnarchizing",
    "BlockAssassination",
    "BlockForeignAid",
    "BlockStealingAmbassador",
    "BlockStealingCaptain",
    "Challenge",
    "CounterAction",
    "NoneCounterAction",
    // effects
    "AddCoinEffect",
    "ChangeCardEffect",
    "ExchangeCardEffect",
    "ExpireCardEffect",
    "LoseCoinEffect",
    "StealCoinEffect",
    // extra records
    "ChallengeResult",
    "CounterActionPhaseModel",
    "EndMatchTagActionDto",
    // the rules' data model
    "CharacterType",
    "AnnouncementTimesConfig",
    "Card",
    "CardExtension",
    "CardType",
    "ChallengeStat",
    "DecisionTimesConfig",
    "GameData",
    "GamePhase",
    "GamePhasesData",
    "MainActionFailReason",
    "MainActionResult",
    "PlayerData",
    "TurnResult",
    // the server's records
    "ApiException",
    "ApiError",
    "SignUpResponse",
    "LoginTokenResponse",
    "RecoveryMethod",
    "RecoveryUser",
    "RecoveryOption",
    "RecoveryResponse",
    "V2GameLogic",
    "LinkEmailResponse",
    "UserDailyAd",
    "UserWOF",
    "WOFItem",
    "GameInitParams",
    "GameInitDataVM",
    "UserDeviceInfo",
    "AppConfigDto",
    "LevelMetaType",
    "PrizeMetaTypes",
    "PrizeMetaViewModel",
    "LvlMeta",
    "UserLevelViewModel",
    "LevelDTO",
    "FreeCoinType",
    "FreeCoinsDto",
    "UsersInboxDto",
    "RateUsResult",
    "UserRateUs",
    "UserDto",
    "CatalogPackageVM",
    "CatalogDto",
    "PackageDto",
    "NoticeDto",
    "NoticeButton",
    "AppConfigDtoData",
    "ButtonBehaviour",
    "RoomPrizeMeta",
    "RoomOtherSettings",
    "RoomsDTO",
    "BuyableTypes",
    "ConsumeBuyableResult",
    "EquiptedItems",
    "BuyableItemsDto",
    "AOrBData",
    "UserDailyReward",
    "DailyPrizeItem",
    "CardTypeReward",
    "DailyRewardResult",
    "DailyRewardSetting",
    "LeadboardUser",
    "Leaderboard",
    "AroundUserDto",
    "LeagueLeaderBoardDto",
    "UserVM",
    "MatchParticipant",
    "MatchMakingTracker",
    "PrivateMatchMakingTracker",
    "MatchMakingOptions",
    "PlannedBot",
    "MatchResult",
    "EndMatchUserResult",
    "EndGameTrophyData",
    "TrophyAction",
    "TrophyActionTier",
    "EndMatchResult",
    "WofConsumeResult",
    "FreeCoinConsumResult",
    "QuantityChangeResult",
    "NetworkConfig",
    "CodeConsumedResult",
    "PackageTypes",
    "IAPGatewayType",
    "PurchaseResult",
    "PurchaseReceipt",
    "IAPBuyRequest",
    "UserFriendsSearchVM",
    "UserFriendsListVM",
    "FriendlyMatchRequestConfig",
    "FrindlyMatchInfo",
    "FriendlyMatchInvitationVM",
    "TrackerData",
    "UserExtraInfo",
    "UserNameChangeResult",
    "UserInfo",
    // the room protocol's payload records
    "EndGameReason",
    "MatchConfig",
    "Participant",
};

struct Registry {
    std::vector<std::string_view> list{std::begin(Names), std::end(Names)};
    std::unordered_set<std::string_view> set{std::begin(Names), std::end(Names)};
};

const Registry& TheRegistry() {
    static const Registry registry;
    return registry;
}

} // namespace

const std::vector<std::string_view>& KnownTypesBinder::KnownTypes() { return TheRegistry().list; }

bool KnownTypesBinder::IsKnown(std::string_view typeName) {
    return TheRegistry().set.contains(typeName);
}

std::string_view KnownTypesBinder::BindToType(std::string_view typeName) {
    const auto& set = TheRegistry().set;
    auto it = set.find(typeName);
    if (it == set.end()) throw UnknownTypeError(std::string(typeName));
    return *it;
}

} // namespace Network::Game::Room::Commands::Serializer
