/*
 * Turns the room's end command into what the player sees: a closed table, the offer to watch or
 * leave, or a panel with the match's gains and losses. EndGame stores the command first; the
 * panels, OnGameEnded and the leave button then read it, so its reason also decides what a later
 * click does. Leaving without a command raises the leave request, and with one closes the table
 * directly. Dialog and offer callbacks test an owner reference before they touch this object.
 */
#include "table/screen/MatchEnd.hpp"

#include <cmath>

#include "foundation/localization/LocalizeArg.hpp"
#include "foundation/localization/NumbersLocalizationUtils.hpp"
#include "platform/async/Log.hpp"
#include "platform/async/MainLoop.hpp"

namespace Scenes::Environment {

using Foundation::Audio::AudioLibrarySounds;
using Network::Game::Room::Commands::DataModel::EndGameReason;
using NetworkAdapter::Entities::MatchResult;
using OwnerRef = Platform::Scene::ComponentRef<Platform::Scene::Component>;

void MatchEnd::EndGame(EndGameCommandPtr endGameCommand) {
    // A null command clears the kept one, after which the leave button asks for confirmation and
    // sends a request again.
    _endGameCommand = std::move(endGameCommand);
    if (!_endGameCommand) return;
    switch (_endGameCommand->EndGameReason) {
    case EndGameReason::Leaving:
    // A match that never started has no result to show: the room has said why.
    case EndGameReason::StartingMatchError:
        _leftGame.Raise();
        return;
    case EndGameReason::Lose: {
        // With fewer than two players still in the game there is nothing left to watch, so no
        // offer is made. The loss stays kept for OnGameEnded, which adds the winner and shows the
        // panel.
        if (!_s.clientGameAgent || _s.clientGameAgent->GetInGamePlayersIndexes().size() < 2) return;
        OwnerRef owner(_owner);
        if (auto* controls = _seats.LocalControls())
            controls->DecideWatchOrLeaveGamePanel([] {},
                                                  [owner, this] {
                                                      if (owner.Get()) ShowLosePanelOnLeave();
                                                  });
        return;
    }
    case EndGameReason::GameFinished:
        ShowEndGamePanel();
        return;
    default:
        return; // the room handles a time-out
    }
}

// The returned pointer leads into the kept command, so it is valid until _endGameCommand is
// replaced. A miss has already raised the left-game event, so callers just return on null.
const NetworkAdapter::Entities::EndMatchUserResult* MatchEnd::LocalResult() {
    if (_endGameCommand && _endGameCommand->Data)
        for (const auto& result : _endGameCommand->Data->EndUsersResult)
            if (result.UserId && *result.UserId == _s.localParticipant.UserId) return &result;
    Platform::Log::Error("The end of the match has no result for the local player.");
    _leftGame.Raise();
    return nullptr;
}

void MatchEnd::ShowEndGamePanel() {
    const auto* result = LocalResult();
    if (!result) return;
    // Changes are after minus before: 500 coins before and 450 after give -50. A result other than
    // Winner goes on to the losing panel.
    const int32_t earnedCoins = result->CoinsAfter - result->CoinsBefor;
    const int32_t earnedXp = result->XpAfter - result->XpBefor;
    const int32_t earnedTrophy = result->TrophyAfter - result->TrophyBefor;
    if (result->MatchResult == MatchResult::Winner) {
        _audio.PlaySound(AudioLibrarySounds::WinGameSoundObject);
        if (auto* panel = _winningView.Get())
            panel->Show(earnedCoins, earnedXp, earnedTrophy, *result);
        return;
    }
    // An offline loser hears of the end twice (their own loss, then the game's): one panel.
    if (auto* losing = _losingView.Get(); losing && losing->GetNode().ActiveSelf()) return;
    _audio.PlaySound(AudioLibrarySounds::LoseGameSoundObject);
    ShowLosePanelOnLeave();
}

void MatchEnd::ShowLosePanelOnLeave() {
    const auto* result = LocalResult();
    if (!result) return;
    // The winner when the result names one; before the match has one, nobody (the player who
    // just lost is no winner).
    std::string name;
    int32_t avatar = 0;
    // LocalResult found an entry, so the command and its Data are known to exist here.
    for (const auto& entry : _endGameCommand->Data->EndUsersResult)
        if (entry.MatchResult == MatchResult::Winner) {
            name = entry.Name.value_or("");
            avatar = entry.AvatarId;
            break;
        }
    if (auto* panel = _losingView.Get())
        panel->Show(name, avatar, result->CoinsAfter - result->CoinsBefor,
                    result->XpAfter - result->XpBefor, result->TrophyAfter - result->TrophyBefor,
                    *result);
}

// Acts after a kept loss; with the reason GameFinished, EndGame has shown the panel itself.
void MatchEnd::OnGameEnded(const GameLogic::DataModel::PlayerData& winner) {
    if (!_endGameCommand || _endGameCommand->EndGameReason != EndGameReason::Lose) return;
    // A copy: the room may handle its own command again.
    auto command = std::make_shared<Network::Game::Room::Commands::ServerCommands::EndGameCommand>(
        *_endGameCommand);
    if (!command->Data) command->Data.emplace();
    // An unknown index adds no entry; unless the command already names a winner, the losing panel
    // then gets an empty name and avatar 0.
    if (const auto* participant = _s.ParticipantAt(winner.Index)) {
        NetworkAdapter::Entities::EndMatchUserResult entry;
        entry.UserId = participant->UserId;
        entry.Name = participant->Username;
        entry.AvatarId = participant->AvatarId;
        entry.MatchResult = MatchResult::Winner;
        command->Data->EndUsersResult.push_back(std::move(entry));
    }
    // Replaced before the panel is shown, since LocalResult and the search for the winner read the
    // kept command. The reason stays Lose, so a later leave click goes to the losing panel again.
    _endGameCommand = std::move(command);
    ShowEndGamePanel();
}

void MatchEnd::SetTimeScale(float scale) {
    Platform::Async::MainLoop::Current().Frames().SetTimeScale(scale);
}

void MatchEnd::LeaveButtonClicked() {
    using Scenes::GameRoom::RoomType;
    const bool tutorial = _s.roomType == RoomType::Tutorial;
    // The tutorial's time stands still while the question is open, so each way out below has to
    // set the scale back to 1.
    if (tutorial) SetTimeScale(0);
    if (auto* controls = _seats.LocalControls()) controls->CloseMenu();
    // After a loss the result is already known, so the click shows it without asking for
    // confirmation.
    if (_endGameCommand && _endGameCommand->EndGameReason == EndGameReason::Lose) {
        if (tutorial) SetTimeScale(1);
        ShowLosePanelOnLeave();
        return;
    }
    auto text = [this](const std::string& key, const std::string& fallback) {
        return _s.localizationContainer ? _s.localizationContainer->GetLocalizedText(key, fallback)
                                        : fallback;
    };
    const std::string title = text("Exit", "Exit");
    const int32_t lose =
        _s.leagueDataHandler ? _s.leagueDataHandler->GetLeagueLoseAmount(_s.roomMode) : 0;
    std::string description;
    // Online with a lose amount of -20 the sign is dropped and the fallback text reads "you lose
    // 20 trophies". With an amount of 0, or in another room type, the plain question is asked.
    if (_s.roomType == RoomType::Online && lose != 0) {
        const std::string fallback = "If you leave you lose {0} trophies. Are you sure?";
        const std::string format = _s.localizationContainer
                                       ? Foundation::Localization::GetCountedText(
                                             *_s.localizationContainer, "ExitFromGameWithPenalty",
                                             fallback, std::to_string(std::abs(lose)))
                                       : fallback;
        // If formatting throws, for example on a bad placeholder in a translation, the raw text is
        // shown and the player can still leave.
        try {
            description = Foundation::Localization::FormatComposite(
                format,
                {Foundation::Localization::NumbersLocalizationUtils::ModifyNumbersBasedOnLanguage(
                    std::to_string(std::abs(lose)))});
        } catch (const std::exception&) {
            description = format;
        }
    } else {
        description = text("ExitFromGame", "Are you sure for leaving?");
    }
    if (!_s.dialogsController) {
        Platform::Log::Error("The table has no dialogs: leaving without confirmation.");
        if (tutorial) SetTimeScale(1);
        LeaveGame();
        return;
    }
    OwnerRef owner(_owner);
    // Shared by both buttons and the close action. It sets a fixed value, so running it twice
    // changes nothing.
    auto resume = [owner, tutorial] {
        if (owner.Get() && tutorial) SetTimeScale(1);
    };
    std::vector<Foundation::Dialogs::ButtonSetPtr> buttons{
        std::make_shared<Foundation::Dialogs::NeutralButtonSet>(text("Yes", "Yes"), true, false,
                                                                false,
                                                                [owner, this, resume] {
                                                                    resume();
                                                                    if (owner.Get()) LeaveGame();
                                                                }),
        std::make_shared<Foundation::Dialogs::PositiveButtonSet>(text("No", "No"), true, false,
                                                                 false, resume)};
    auto setting = Foundation::Dialogs::DialogSetting::Identity();
    // Closing the dialog any other way resumes the tutorial too.
    setting.CloseAction = resume;
    _s.dialogsController->ShowDialog(std::make_shared<Foundation::Dialogs::MessageDialogModel>(
                                         title, description, std::move(buttons), setting),
                                     false);
}

// Without an end command the table stays open after the request, until an end command such as
// Leaving closes it through EndGame.
void MatchEnd::LeaveGame() {
    if (!_endGameCommand)
        SendLeaveRequest();
    else
        _leftGame.Raise();
}

void MatchEnd::SendLeaveRequest() {
    // A listener's exception is logged here, so it does not travel on into the dialog's button
    // handler that led to this call.
    try {
        _leaveRequested.Raise();
    } catch (...) {
        Platform::Log::Error("A leave request listener failed: {}",
                             Platform::Async::DescribeException(std::current_exception()));
    }
}

} // namespace Scenes::Environment
