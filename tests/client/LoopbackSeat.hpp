#pragma once
// One client's part of a match over the loopback server's room socket, without screens: its
// rules engine, its buffer of the server's commands, its socket and the players of its seats.
// A test derives its own client from it and keeps there what it looks at.

#include <memory>
#include <string>
#include <vector>

#include "client/BotMatch.hpp"
#include "client/ClientGameAgent.hpp"
#include "client/HeadlessAnnouncementBus.hpp"
#include "client/OnlineCommandsHandler.hpp"
#include "client/OnlineGameRequirementSolver.hpp"
#include "realtime/commands/ServerCommands.hpp"
#include "realtime/session/RoomSocketServices.hpp"

namespace ClientTest {

struct LoopbackSeat {
    std::shared_ptr<ClientGame::ClientGameAgent> agent;
    std::shared_ptr<ClientGame::HeadlessAnnouncementBus> bus =
        std::make_shared<ClientGame::HeadlessAnnouncementBus>();
    std::shared_ptr<ClientGame::OnlineCommandsHandler> buffer =
        std::make_shared<ClientGame::OnlineCommandsHandler>();
    std::shared_ptr<NetworkAdapter::Services::RoomSocketServices> socket;
    std::vector<GameLogic::AI::IPlayerDecisionsHandlerPtr> handlers;
    GameLogic::CtsPtr operation = std::make_shared<GameLogic::CancellationTokenSource>();
    Platform::Async::Task<> started;

    // Whether the local seat's decisions go out also while the socket is down (the socket then
    // decides what becomes of them).
    enum class Sending { Always, WhileConnected };

    LoopbackSeat() = default;
    LoopbackSeat(const LoopbackSeat&) = delete;
    LoopbackSeat& operator=(const LoopbackSeat&) = delete;
    virtual ~LoopbackSeat() {
        operation->Cancel();
        if (socket) {
            socket->ForceClose();
            socket->Dispose();
        }
    }

    // A socket of its own to the room at `url`, signed in with `token`; Init() connects it.
    void Dial(const std::string& url, const std::string& token, const std::string& version) {
        socket = NetworkAdapter::Services::RoomSocketServices::Create(
            [token] { return token; }, url, version,
            NetworkAdapter::Services::RoomSocketOptions{{}, true});
        Listen();
    }
    // The server's messages reach OnMessage.
    void Listen() {
        socket->OnMessage = [this](const std::string& text, bool) { OnMessage(text); };
    }
    // The start of the match and the decisions the server relays are every client's; what
    // else the server says is the test's own.
    void OnMessage(const std::string& text) {
        namespace Server = Network::Game::Room::Commands::ServerCommands;
        auto command = buffer->ReadMessage(text);
        if (auto start = std::dynamic_pointer_cast<Server::StartGameCommand>(command))
            OnStart(*start);
        else if (auto relayed = std::dynamic_pointer_cast<Server::ClientEventCommand>(command))
            buffer->DoCommand(relayed->ClientGameCommand);
        else
            OnOther(command);
    }
    // The online solver of the `local` seat over this client's handlers, sending through the
    // socket.
    std::shared_ptr<ClientGame::OnlineGameRequirementSolver>
    Solver(const Network::Game::Room::Commands::DataModel::Participant& local, Sending sending) {
        return std::make_shared<ClientGame::OnlineGameRequirementSolver>(
            handlers, local,
            [this, sending](const std::string& text, bool reliable) {
                if (sending == Sending::Always || socket->IsConnected())
                    socket->Send(text, reliable);
            },
            nullptr, std::make_shared<ClientGame::SilentLogger>(), buffer);
    }

protected:
    virtual void OnStart(const Network::Game::Room::Commands::ServerCommands::StartGameCommand&) {}
    virtual void OnOther(const Network::Game::Room::Commands::CommandPtr&) {}
};

} // namespace ClientTest
