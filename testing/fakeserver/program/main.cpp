// The loopback game server as a program, for local play and manual checks:
//   fakeserver [--port N] [--tls CA_OUT_FILE] [--match ID]... [--user TOKEN=USER_ID]...
//              [--seats N] [--people N] [--bots-after MS] [--speed X]
//              [--bot-names FILE] [--player-names FILE] [--init-data FILE]
// With --tls it serves HTTPS/WSS with a fresh test CA, written to CA_OUT_FILE for the client.
// --match and --user open room sockets for local play (pings every pingTimeout / 2).
// Matchmaking makes a match of --seats seats (4) once --people people (2) asked for one, or
// --bots-after milliseconds (5000) after the first, bots taking the empty seats; the server
// plays the bots, --speed times faster than the wall clock (1).
// --bot-names and --player-names name the bots and the three players to find (friends,
// leaderboard) from a file, one UTF-8 name a line; --init-data answers every user with that
// JSON's init data (its user's name, avatar and figures also seat them at the table).

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "testing/fakeserver/FakeServer.hpp"
#include "testing/fakeserver/TestCertificates.hpp"
#include "testing/fakeserver/chat/ChatRelay.hpp"
#include "testing/fakeserver/event/Install.hpp"
#include "testing/fakeserver/event/ShopAnswers.hpp"
#include "testing/fakeserver/friends/FriendsServer.hpp"
#include "testing/fakeserver/match/Matchmaker.hpp"
#include "testing/fakeserver/rest/Fixtures.hpp"
#include "testing/fakeserver/rest/Install.hpp"
#include "testing/fakeserver/room/RoomServer.hpp"

namespace {
volatile std::sig_atomic_t g_stop = 0;
void OnSignal(int) { g_stop = 1; }

// The non-empty lines of a file, without a trailing CR; none when it cannot be read.
std::optional<std::vector<std::string>> ReadLines(const std::string& path) {
    std::ifstream in(path);
    if (!in) return std::nullopt;
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) lines.push_back(line);
    }
    return lines;
}
} // namespace

int main(int argc, char** argv) {
    using namespace Testing::FakeServer;
    ServerOptions options;
    std::string caOut;
    std::vector<std::string> matches;
    std::vector<std::pair<std::string, std::string>> users;
    Match::MatchmakerOptions matchmaking;
    matchmaking.fillAfter = std::chrono::milliseconds(5000);
    Match::HostOptions hosting;
    std::vector<std::string> playerNames;
    std::string initData;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--port" && i + 1 < argc) {
            const int port = std::atoi(argv[++i]);
            if (port < 0 || port > 65535) {
                std::fprintf(stderr, "invalid port\n");
                return 2;
            }
            options.port = static_cast<uint16_t>(port);
        } else if (arg == "--tls" && i + 1 < argc) {
            caOut = argv[++i];
        } else if (arg == "--match" && i + 1 < argc) {
            matches.emplace_back(argv[++i]);
        } else if (arg == "--user" && i + 1 < argc) {
            const std::string pair = argv[++i];
            const auto equals = pair.find('=');
            if (equals == std::string::npos) {
                std::fprintf(stderr, "--user wants TOKEN=USER_ID\n");
                return 2;
            }
            users.emplace_back(pair.substr(0, equals), pair.substr(equals + 1));
        } else if (arg == "--seats" && i + 1 < argc) {
            matchmaking.seats = std::clamp(std::atoi(argv[++i]), 2, 6);
        } else if (arg == "--people" && i + 1 < argc) {
            matchmaking.people = std::clamp(std::atoi(argv[++i]), 1, 6);
        } else if (arg == "--bots-after" && i + 1 < argc) {
            matchmaking.fillAfter = std::chrono::milliseconds(std::max(0, std::atoi(argv[++i])));
        } else if (arg == "--speed" && i + 1 < argc) {
            hosting.speed = std::clamp(std::atof(argv[++i]), 0.1, 1000.0);
        } else if ((arg == "--bot-names" || arg == "--player-names") && i + 1 < argc) {
            auto names = ReadLines(argv[++i]);
            if (!names || names->empty()) {
                std::fprintf(stderr, "%s: no names in %s\n", arg.c_str(), argv[i]);
                return 2;
            }
            (arg == "--bot-names" ? matchmaking.botNames : playerNames) = std::move(*names);
        } else if (arg == "--init-data" && i + 1 < argc) {
            std::ifstream in(argv[++i]);
            std::stringstream text;
            text << in.rdbuf();
            const auto data = nlohmann::json::parse(text.str(), nullptr, false);
            if (!in || !data.is_object() || !data.contains("User") || !data["User"].is_object()) {
                std::fprintf(stderr, "--init-data: %s holds no init data with a User\n", argv[i]);
                return 2;
            }
            initData = text.str();
            const auto& user = data["User"];
            Match::SeatInfo seat;
            seat.name = user.value("name", std::string("Player"));
            seat.avatar = user.value("avatar_enum", 0);
            matchmaking.profile = seat;
        } else {
            std::fprintf(stderr, "usage: fakeserver [--port N] [--tls CA_OUT_FILE] [--match ID] "
                                 "[--user TOKEN=USER_ID] [--seats N] [--people N] "
                                 "[--bots-after MS] [--speed X] [--bot-names FILE] "
                                 "[--player-names FILE] [--init-data FILE]\n");
            return 2;
        }
    }
    if (!caOut.empty()) {
        const auto& certificates = TestCertificates::Get();
        options.tls = certificates.server;
        std::ofstream(caOut) << certificates.caPem;
    }
    FakeServer server(options);
    auto rooms = std::make_shared<Room::RoomServer>();
    rooms->SetPingInterval(std::chrono::milliseconds(5000));
    for (const auto& match : matches)
        rooms->AddMatch(match);
    for (const auto& [token, user] : users)
        rooms->AddUser(token, user);
    rooms->Install(server);
    // The installed REST routes and event socket live as long as the server.
    auto rest = Rest::Install(server);
    if (!initData.empty()) rest->SetInitData(initData);
    // The event socket (/core/ws/event): pushes, socket-API answers, purchase verification.
    auto events = Event::Install(server);
    // The room list the start-up asks for: the init data's rooms, so the menu offers them.
    events->SetReply(3, Event::ApiReply::Data(
                            nlohmann::json::parse(Rest::Fixtures::InitData).at("Rooms").dump()));
    // Matchmaking and the hosted matches: the server's own rules engine plays the bots.
    auto host = std::make_shared<Match::MatchHost>(rooms, hosting);
    // The matches' chat on the room sockets, and likes asked for over the event socket.
    auto chat = std::make_shared<Chat::ChatRelay>();
    chat->AttachLikes(*events);
    host->SetChat(chat);
    host->Start();
    auto matchmaker = std::make_shared<Match::Matchmaker>(host, matchmaking);
    matchmaker->Install(server, rest, events);
    for (int room : {1, 2}) {
        Match::MatchRules rules;
        rules.mode =
            room == 2 ? Scenes::GameRoom::RoomMode::Plus : Scenes::GameRoom::RoomMode::Classic;
        rules.entry = room == 2 ? 100 : 50;
        rules.prize = room == 2 ? 180 : 90;
        matchmaker->SetRoomRules(room, rules);
    }
    // The shop's packs (one on sale until a day from now) and the daily rewards' claims.
    {
        Event::InstallShopAnswers(
            *events, UtcText(std::chrono::system_clock::now() + std::chrono::hours(24)));
    }
    // Friends and friendly matches, hosted like the others; three players to find, two of them
    // everybody's first friends.
    auto friends = std::make_shared<Friends::FriendsServer>();
    const auto playerName = [&](size_t i, const char* fallback) {
        return i < playerNames.size() ? playerNames[i] : std::string(fallback);
    };
    friends->SetPlayer({"u-1", playerName(0, "Ava"), 2, 900, true});
    friends->SetPlayer({"u-2", playerName(1, "Bo"), 5, 850, false});
    friends->SetPlayer({"u-3", playerName(2, "Cyrus"), 1, 400, true});
    friends->SetStarterFriends({"u-1", "u-2"});
    friends->Install(server, rest, events, host);
    friends->AnswerLeaderboards();
    try {
        server.Start();
    } catch (const std::exception& e) {
        // A busy port is the usual cause: say so and leave, instead of aborting.
        std::fprintf(stderr, "fakeserver: cannot listen on 127.0.0.1:%u: %s\n",
                     static_cast<unsigned>(options.port), e.what());
        return 1;
    }
    std::printf("fakeserver listening on %s\n", server.BaseUrl().c_str());
    std::fflush(stdout);
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    while (!g_stop) {
        struct timespec pause {
            0, 100 * 1000 * 1000
        };
        nanosleep(&pause, nullptr);
    }
    host->Stop();
    server.Stop();
    return 0;
}
