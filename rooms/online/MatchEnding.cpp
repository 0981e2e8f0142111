/*
 * Settles the end of an online match. Receive, Left and Fail each store an end command and pass it
 * to End, which switches on the reason to choose the dialogs, analytics, socket closing and record
 * updates. The stored command doubles as the "already ended" flag: once it is set, Left and Fail
 * do nothing, LostStep just closes the socket, and Leave replays the command instead of asking the
 * server. A later command from the server still replaces the stored one, for instance when a
 * player who lost stays to watch.
 */
#include "rooms/online/MatchEnding.hpp"

#include <algorithm>
#include <cmath>

#include "contracts/rooms/PwfRoomConfig.hpp"
#include "foundation/settings/ClientOfflineDataContainer.hpp"
#include "platform/async/Log.hpp"

namespace Scenes::GameRoom {

using namespace Foundation::Analytics;
using Foundation::Settings::ClientOfflineDataContainer;
using namespace NetworkAdapter::Entities;

void MatchEnding::Receive(std::shared_ptr<EndGameCommand> command) {
    if (!command) return;
    // Stored before End runs, so a Left or Fail that arrives while the ending is handled finds the
    // match already ended and returns.
    _command = std::move(command);
    End(*_command);
}

void MatchEnding::Left() {
    if (_command) return;
    _analytics.Fire(AnalyticsEventType::LeaveGame, true);
    _analytics.Fire(AnalyticsEventType::LeaveMatch, false);
    FireLoseEndGameData(EndGameReason::Leaving);
}

void MatchEnding::Leave() {
    if (_command) {
        // The local copy keeps the command alive through End, even if _command is replaced
        // meanwhile.
        auto command = _command;
        End(*command);
        return;
    }
    _network.LeaveRoom();
}

void MatchEnding::Fail(const std::string& why) {
    if (_command) return;
    Platform::Log::Error("The match fails: {}{}", why, why.ends_with('.') ? "" : ".");
    // Resynchronisation stops before the command is stored and the dialog shown, so no further
    // request goes out for a match that is being given up.
    if (_services.stopResync) _services.stopResync();
    _command = std::make_shared<EndGameCommand>(EndGameReason::StartingMatchError, std::nullopt);
    End(*_command);
}

void MatchEnding::LostStep(const std::string& why) {
    if (!_command) {
        // Clearing the entry first makes GiveEntryBack a no-op when Fail reaches End; otherwise
        // the coins would be given back here although the server settles them.
        _entryTaken = 0;
        Fail(why);
        return;
    }
    Platform::Log::Warning("The rest of the match cannot be shown: {}.", why);
    _network.Dispose();
}

void MatchEnding::End(const EndGameCommand& command) {
    switch (command.EndGameReason) {
    case EndGameReason::StartingMatchError:
        // This ending has no results, so it fires no end signal and leaves trophies, experience
        // and win counts alone; just the entry taken is returned.
        GiveEntryBack();
        _dialogs.ShowMatchFailed(std::nullopt);
        _network.Dispose();
        break;
    case EndGameReason::Leaving:
        _analytics.Fire(AnalyticsEventType::LeaveGame, true);
        _analytics.Fire(AnalyticsEventType::LeaveMatch, false);
        ClientOfflineDataContainer::DeleteLastMatchStartedData(false);
        _network.Dispose();
        FireEndGameData(command);
        break;
    case EndGameReason::GameFinished: {
        ClientOfflineDataContainer::DeleteLastMatchStartedData(false);
        const std::string self = _network.GetUserId();
        const EndMatchUserResult* mine = nullptr;
        // A result without a user id compares as an empty string. If no result matches, mine stays
        // null and the match is counted as lost.
        if (command.Data)
            for (const auto& r : command.Data->EndUsersResult)
                if (r.UserId.value_or("") == self) mine = &r;
        if (mine && mine->MatchResult == MatchResult::Winner) {
            _analytics.Fire(AnalyticsEventType::WinPrize, true,
                            std::make_shared<AnalyticsIntEventModel>(
                                AnalyticsEventType::WinPrize, "Prize",
                                mine->CoinsAfter - mine->CoinsBefor, false));
            _analytics.Fire(AnalyticsEventType::Winner, true);
        } else {
            _analytics.Fire(AnalyticsEventType::Loser, true);
        }
        _analytics.Fire(AnalyticsEventType::EndMatch, false);
        _network.Dispose();
        FireEndGameData(command);
        break;
    }
    case EndGameReason::Lose:
        // The socket stays open: the player may watch the rest.
        ClientOfflineDataContainer::DeleteLastMatchStartedData(false);
        FireEndGameData(command);
        break;
    case EndGameReason::Timeout:
        ClientOfflineDataContainer::DeleteLastMatchStartedData(false);
        _network.Dispose();
        // No end panel, but the server has settled the match: without this the menu would show
        // the trophies and coins from before it until the next start.
        UpdateUserData(command);
        _dialogs.ShowTimedOut();
        break;
    }
    // Reached for each reason above, Lose included, although that player may go on watching.
    if (_services.matchOver) _services.matchOver();
}

void MatchEnding::FireEndGameData(const EndGameCommand& command) {
    if (_services.signalBus) _services.signalBus->Fire(command);
    UpdateUserData(command);
}

void MatchEnding::UpdateUserData(const EndGameCommand& command) {
    auto& data = _services.data;
    if (!command.Data || !data || !data->User()) return;
    // Prefers the id in the user's record and falls back to the network's id when the record has
    // none.
    const auto self = data->User()->user_id.value_or(_network.GetUserId());
    for (const auto& r : command.Data->EndUsersResult) {
        if (r.UserId.value_or("") != self) continue;
        data->UpdateUserTrophies(r.TrophyBefor, r.TrophyAfter);
        data->UpdateUserCoins(r.CoinsBefor, r.CoinsAfter);
        data->UpdateUserXp(r.XpBefor, r.XpAfter);
        // Copied after the three updates above, so that writing the whole user back keeps the new
        // trophies, coins and experience. A copy taken earlier could restore the old ones.
        auto user = *data->User();
        user.wins = r.Wins;
        user.loses = r.Loses;
        data->SetUser(user);
        break;
    }
}

// Builds the leaver's result from the local user record, since no server result is at hand, then
// runs it through End like a received command. The extra loss is set in the result alone; the
// user's record gets it when UpdateUserData applies that result.
void MatchEnding::FireLoseEndGameData(EndGameReason reason) {
    auto& data = _services.data;
    const auto& config = _services.roomConfig;
    int32_t a = 0;
    // A PwfRoomConfig match costs no trophies, and without a config the Classic amount is used.
    // The absolute value lets the league amount be given with either sign.
    if (data && !std::dynamic_pointer_cast<PwfRoomConfig>(config))
        a = std::abs(data->GetLeagueLoseAmount(config ? config->RoomMode : RoomMode::Classic));
    EndMatchUserResult r;
    r.UserId = _network.GetUserId();
    r.Name = _network.GetUsername();
    r.AvatarId = _network.GetAvatarId();
    r.MatchResult = MatchResult::Looser;
    if (data && data->User()) {
        const auto& user = *data->User();
        r.CoinsAfter = user.coins;
        const int32_t trophy = user.trophy.value_or(0);
        // With a loss of 30, 100 trophies become 70 and 20 become 0.
        r.TrophyAfter = trophy > 0 ? std::max(0, trophy - a) : 0;
        r.XpAfter = user.exp.value_or(0);
        r.Wins = user.wins;
        r.Loses = user.loses + 1;
    }
    EndMatchResult result;
    result.EndUsersResult.push_back(std::move(r));
    _command = std::make_shared<EndGameCommand>(reason, std::move(result));
    End(*_command);
}

void MatchEnding::GiveEntryBack() {
    auto& data = _services.data;
    if (_entryTaken <= 0 || !data || !data->User()) return;
    const int32_t coins = data->User()->coins;
    data->UpdateUserCoins(coins, coins + _entryTaken);
    ClientOfflineDataContainer::TopBarCoins = coins + _entryTaken;
    // Zeroed so that replaying the failure through Leave cannot return the entry twice. For
    // example, 900 coins and an entry of 100 give 1000 once.
    _entryTaken = 0;
}

} // namespace Scenes::GameRoom
