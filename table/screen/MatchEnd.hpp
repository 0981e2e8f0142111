#pragma once
// The end of the match and leaving the table. The room's end command decides by its reason:
// a leave or a failed start closes the table, a loss offers the eliminated player to watch
// or leave, a finished match shows the winning or losing panel. The local seat's leave button
// asks for confirmation (with the trophy penalty online); a tutorial is held meanwhile.

#include "realtime/commands/ServerCommands.hpp"
#include "table/endmatch/EndPanels.hpp"
#include "table/screen/TableAudio.hpp"
#include "table/screen/TableSeats.hpp"

namespace Scenes::Environment {

class MatchEnd {
public:
    using EndGameCommandPtr =
        std::shared_ptr<const Network::Game::Room::Commands::ServerCommands::EndGameCommand>;

    // `leftGame` and `leaveRequested` are the presenter's events.
    MatchEnd(Platform::Scene::Component& owner, const TableServices& services,
             const TableSeats& seats, TableAudio& audio, const ComponentRef<WinningView>& winning,
             const ComponentRef<LosingView>& losing, Platform::Core::Event<>& leftGame,
             Platform::Core::Event<>& leaveRequested)
        : _owner(owner), _s(services), _seats(seats), _audio(audio), _winningView(winning),
          _losingView(losing), _leftGame(leftGame), _leaveRequested(leaveRequested) {}

    void EndGame(EndGameCommandPtr endGameCommand);
    // The rules engine's end: after the room's loss the winner joins the kept command.
    void OnGameEnded(const GameLogic::DataModel::PlayerData& winner);
    void LeaveButtonClicked();
    const EndGameCommandPtr& LastEndGameCommand() const { return _endGameCommand; }

private:
    void ShowEndGamePanel();
    void ShowLosePanelOnLeave();
    // The local user's result of the kept command; without one the table closes (logged).
    const NetworkAdapter::Entities::EndMatchUserResult* LocalResult();
    void LeaveGame();
    void SendLeaveRequest();
    static void SetTimeScale(float scale);

    Platform::Scene::Component& _owner;
    const TableServices& _s;
    const TableSeats& _seats;
    TableAudio& _audio;
    const ComponentRef<WinningView>& _winningView;
    const ComponentRef<LosingView>& _losingView;
    Platform::Core::Event<>& _leftGame;
    Platform::Core::Event<>& _leaveRequested;
    EndGameCommandPtr _endGameCommand;
};

} // namespace Scenes::Environment
