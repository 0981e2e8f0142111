#pragma once
// Adds the event socket (/core/ws/event) to the fake server program.

#include <memory>
#include <string>

#include "testing/fakeserver/event/EventServer.hpp"

namespace Testing::FakeServer::Event {

// Canned answers of the league leaderboard (method 9), the players around the user (10) and
// another player's profile (11, with the asked id), for local play.
inline void InstallLeaderboardAnswers(EventServer& events) {
    auto user = [](int rank) {
        return R"({"Name":"Player )" + std::to_string(rank) + R"(","UserId":"u-)" +
               std::to_string(rank) + R"(","Avatar":)" + std::to_string(rank % 24) + R"(,"Wins":)" +
               std::to_string(100 - rank) + R"(,"Trophy":)" + std::to_string(400 - 3 * rank) +
               R"(,"Rank":)" + std::to_string(rank) + "}";
    };
    auto list = [&](int from, int to) {
        std::string out = "[";
        for (int rank = from; rank <= to; ++rank)
            out += (rank > from ? "," : "") + user(rank);
        return out + "]";
    };
    events.SetReply(9,
                    ApiReply::Data(R"({"TopUsers":)" + list(1, 30) + R"(,"CurrentUserRank":40})"));
    events.SetReply(10, ApiReply::Data(R"({"TopUsers":)" + list(37, 39) + R"(,"DownUsers":)" +
                                       list(41, 43) + "}"));
    events.SetHandler(11, [](const ApiRequest& request) {
        // The asked id as it came (a JSON string), so nothing of it is read or rewritten.
        const std::string id = request.dataJson.empty() ? "null" : request.dataJson;
        return ApiReply::Data(R"({"AvatarSpriteId":5,"Username":"Another player","UserId":)" + id +
                              R"(,"Trophies":250,"Wins":40,"League":2,"Likes":12})");
    });
}

// The installed endpoint stays alive as long as the server refers to it.
inline std::shared_ptr<EventServer> Install(FakeServer& server) {
    auto events = std::make_shared<EventServer>();
    events->Install(server);
    InstallLeaderboardAnswers(*events);
    return events;
}

} // namespace Testing::FakeServer::Event
