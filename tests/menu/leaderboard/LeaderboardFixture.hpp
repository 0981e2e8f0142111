/*
 * Turns short lists of ranks into the JSON replies of two socket methods and drives the board
 * through its presenter. A test opens the menu, which makes "me" the local player, sets a reply,
 * and then calls Show, which returns the dialog once its opening has completed. The reply must be
 * set before the call that sends the request. Replies and counted requests live in the server
 * object of the base screen, so they carry over from one board to the next within a test.
 */
#pragma once
// The menu's dialog screen with the profile's and the leaderboard's bindings against the
// loopback server, and the server's league answers made from rank lists.

#include <string>
#include <vector>

#include "menu/leaderboard/LeaderboardPresenter.hpp"
#include "tests/menudialogs/profile/ProfileFixture.hpp"

namespace LeaderboardTests {

using namespace ProfileTests;
using namespace Scenes::MainMenu::Leaderboard;

// SetReply files a reply under these method numbers, and SocketCalls counts requests by them.
constexpr int LeagueMethod = 9;
constexpr int AroundMethod = 10;

struct Player {
    std::string id;
    int64_t rank;
    // Empty stands for "not given": UserJson then writes "P" and the rank, such as "P7".
    std::string name = "";
    int64_t wins = -1, trophy = -1; // by the rank when not given
};

// The name and id are pasted in unescaped, so they must hold no quote or backslash. With just rank
// 150 given, the row gets avatar 10, 50 wins and 2850 trophies.
inline std::string UserJson(const Player& p) {
    const std::string name = p.name.empty() ? "P" + std::to_string(p.rank) : p.name;
    return R"({"Name":")" + name + R"(","UserId":")" + p.id + R"(","Avatar":)" +
           std::to_string(p.rank % 20) + R"(,"Wins":)" +
           std::to_string(p.wins >= 0 ? p.wins : 200 - p.rank % 200) + R"(,"Trophy":)" +
           std::to_string(p.trophy >= 0 ? p.trophy : 3000 - p.rank) + R"(,"Rank":)" +
           std::to_string(p.rank) + "}";
}
inline std::string List(const std::vector<Player>& players) {
    std::string out = "[";
    for (size_t i = 0; i < players.size(); ++i)
        out += (i ? "," : "") + UserJson(players[i]);
    return out + "]";
}
// Both ends are included: Ranks(147, 149) gives u-147, u-148 and u-149.
inline std::vector<Player> Ranks(int from, int to) {
    std::vector<Player> players;
    for (int r = from; r <= to; ++r)
        players.push_back({"u-" + std::to_string(r), r});
    return players;
}

struct LeaderboardScreen : ProfileScreen {
    // Set in the constructor because gtest runs it before SetUp.
    LeaderboardScreen() { withSocket = true; }
    void Install(Platform::DI::Context& c) override {
        ProfileScreen::Install(c);
        InstallLeaderboard(c);
    }
    void SetUp() override {
        ProfileScreen::SetUp();
        Dialogs::Concretes::Profile::MiniProfileDialogPresenter::ClearReports();
    }
    void
    OpenMenu(Tavrosk::MultiBuild::LanguageType language = Tavrosk::MultiBuild::LanguageType::En) {
        Open(language);
        auto user = User();
        user.user_id = "me";
        data->SetUser(user);
    }
    // The menu in `language`: opened the first time, made again in it after that.
    void InLanguage(Tavrosk::MultiBuild::LanguageType language) {
        if (!screen) {
            OpenMenu(language);
        } else {
            localization->ChangeLanguage(language);
            // The load yields a new screen, so dialogs must be fetched again after it.
            screen = &harness->Load(1);
        }
    }
    // The rank is sent apart from the rows, so it can describe a player who is not among them.
    void LeagueAnswer(const std::vector<Player>& top, int currentRank) {
        events->SetReply(LeagueMethod,
                         FS::Event::ApiReply::Data(R"({"TopUsers":)" + List(top) +
                                                   R"(,"CurrentUserRank":)" +
                                                   std::to_string(currentRank) + "}"));
    }
    // The local player belongs in neither list; the presenter puts that row between them.
    void AroundAnswer(const std::vector<Player>& up, const std::vector<Player>& down) {
        events->SetReply(AroundMethod,
                         FS::Event::ApiReply::Data(R"({"TopUsers":)" + List(up) +
                                                   R"(,"DownUsers":)" + List(down) + "}"));
    }
    std::shared_ptr<LeaderboardPresenter> Presenter() { return Resolve<LeaderboardPresenter>(); }
    // Opening completes after a failed fetch too, so a test can use this for failures. The
    // reference is good until the board is closed.
    LeaderboardDialogBase& Show(bool league) {
        Presenter()->ShowDialog(league);
        EXPECT_TRUE(Drive([&] { return Presenter()->Opening().IsCompleted(); }));
        harness->StepFrames(3);
        return *Presenter()->Dialog();
    }
    // Counts from the start of the test, so expected numbers are running totals.
    size_t SocketCalls(int method) const {
        size_t n = 0;
        for (const auto& r : events->Requests())
            if (r.method == method) ++n;
        return n;
    }
    std::vector<std::string> ShownIds() {
        std::vector<std::string> ids;
        for (const auto& row : Presenter()->ShownRows())
            ids.push_back(row->UserId);
        return ids;
    }
    void CloseAll() {
        dialogs->CloseAllDialogs();
        harness->StepFrames(2);
    }
};

} // namespace LeaderboardTests
