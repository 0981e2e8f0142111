// The end-of-match endorsements: the cards of the server's distinctions revealed in turn, the
// own card's mark, and likes sent over the event socket of the loopback server, stored and shown
// only when the server took them.

#include "tests/table/ChatScreen.hpp"
#include "tests/table/endorsements/OnlineRoomDouble.hpp"

#include "foundation/settings/ClientOfflineDataContainer.hpp"
#include "realtime/event/EventSocketServices.hpp"
#include "realtime/socketapi/ServerServices.hpp"
#include "table/endorsements/Endorsements.hpp"
#include "testing/fakeserver/FakeServer.hpp"
#include "testing/fakeserver/event/EventServer.hpp"
#include "tests/foundation/settings/SettingsFolder.hpp"
#include "tests/realtime/event/SignedInEventSocket.hpp"
#include "wire/records/UserInfo.hpp"

namespace ChatTesting {
namespace {

using namespace std::chrono_literals;
using namespace Scenes::Environment;
using Foundation::Settings::ClientOfflineDataContainer;
using namespace Network::Game::Room::Commands::DataModel;
using Testing::FakeServer::Event::ApiReply;

// Checks the end-of-match cards against a real event socket and a loopback server, with the room
// itself replaced by a double that holds the tags. The fixture signs in as u-1, binds the room,
// the services and the room type into a three-slot template, and steps frames while it reads what
// the cards show. A like travels from the card's button through the services and the socket to the
// server, and its reply decides both the stored id and the marks. Room tags and room type must be
// set before the cards are opened, since the view takes them while it is built.
EndMatchTagActionDto Tag(const std::string& userId, const std::string& name,
                         const std::string& title, int32_t count) {
    EndMatchTagActionDto tag;
    tag.ActionType = EndMatchTagActionType::MostBluffs;
    tag.ActionCount = count;
    tag.AvatarId = 2;
    tag.TitleKey = title;
    tag.Username = name;
    tag.UserId = userId;
    return tag;
}

struct EndorsementTest : ChatScreenOf<SettingsFolder> {
    Testing::FakeServer::FakeServer server;
    std::shared_ptr<Testing::FakeServer::Event::EventServer> events =
        std::make_shared<Testing::FakeServer::Event::EventServer>();
    std::unique_ptr<Network::EventSocket::EventSocketServices> socket;
    std::shared_ptr<Network::Socket::ServerServices> services;
    std::shared_ptr<OnlineRoomDouble> room = std::make_shared<OnlineRoomDouble>();
    Scenes::GameRoom::RoomType roomType = Scenes::GameRoom::RoomType::Online;
    // Null until OpenCards has run, and replaced by the newest view each time it runs again.
    EndMatchUserFeedbackHandler* handler = nullptr;

    // The base set-up comes first because it makes the harness whose loop is used here. The event
    // handlers are installed before the server starts, and the services are built on the socket
    // before it connects, so nothing can arrive without a receiver.
    void SetUp() override {
        ChatScreenOf<SettingsFolder>::SetUp();
        events->Install(server);
        server.Start();
        socket = Testing::Loopback::SignedInEventSocket(server.BaseUrl(), "u-1", "tok-1");
        services = std::make_shared<Network::Socket::ServerServices>(*socket);
        socket->StartSocket();
        ASSERT_TRUE(harness->Loop().RunUntil([&] { return socket->IsConnected(); }, 10s));
        // Four entries for three slots: two belong to the same user, one is the local player's,
        // and the last is there to be left out.
        room->tags = std::vector<EndMatchTagActionDto>{
            Tag("u-2", "Omid", "MostBluffs", 3), Tag("u-2", "Omid", "MostExchanges", 2),
            Tag("u-1", "Sara", "MostZelks", 1), Tag("u-4", "Beyond the slots", "MostBluffs", 9)};
    }
    // The order runs from user to used: the scenes that hold the services go first, then the
    // services that refer to the socket, then the socket, and the server stops last. One poll in
    // between lets the loop handle what the closing left queued.
    void TearDown() override {
        harness->Scenes().UnloadAll();
        services.reset();
        socket.reset();
        harness->Poll();
        server.Stop();
        ChatScreenOf<SettingsFolder>::TearDown();
    }
    // Opens a fresh view on the current room double. The room type is copied into a new object
    // here, so a later change of roomType does not reach cards that are already open.
    void OpenCards() {
        auto& node = Open(MakeEndorsementsTemplate(3), "Endorsements", [this](auto& c) {
            c.template BindInstance<Scenes::GameRoom::IOnlineGameRoom>(room);
            c.template BindInstance<Network::Socket::IServerServices>(services);
            c.template BindInstance(std::make_shared<Scenes::GameRoom::RoomType>(roomType));
            c.template BindInstance(
                std::make_shared<Participant>(Participant{false, "u-1", "Sara", 1, 0, 0, 0, 0}));
        });
        handler = node.GetComponent<EndMatchUserFeedbackHandler>();
    }
    // Needs OpenCards first; an index past the slots throws from at().
    EndorsementView& Card(size_t i) { return *handler->cards.at(i).Get(); }
    bool Liked(const std::string& id) {
        // The list is copied so that begin and end come from one and the same vector.
        const auto users = ClientOfflineDataContainer::EndMatchTagDto().users;
        return std::find(users.begin(), users.end(), id) != users.end();
    }
    // Runs frames while the loopback server answers.
    bool FramesUntil(const std::function<bool()>& done) {
        // Real time for the loopback server between frames, so a loaded machine does not run
        // the game clock past the call's time limit before the answer comes.
        for (int i = 0; i < 600 && !done(); ++i) {
            harness->Loop().RunUntil(done, 50ms);
            harness->StepFrames(1);
        }
        // Asked once more, so a condition met by the last frame still counts.
        return done();
    }
};

TEST_F(EndorsementTest, CardsOfTheDistinctionsPopInOneAfterAnother) {
    OpenCards();
    ASSERT_EQ(handler->activeUserFeedbackCards.size(), 3u); // a fourth entry has no slot
    EXPECT_EQ(Card(0).playerNameText->GetText(), "Omid");
    EXPECT_EQ(Card(0).scoreCountText->GetText(), "3");
    // The own card shows its mark and no like button.
    EXPECT_TRUE(Card(2).MyCardShown());
    EXPECT_FALSE(Card(2).LikeButtonShown());
    EXPECT_TRUE(Card(0).LikeButtonShown());
    Seconds(0.2);
    // The cards were filled above while still hidden, so their content is set at opening and not
    // when they pop in.
    for (size_t i = 0; i < 3; ++i)
        EXPECT_FALSE(Card(i).GetNode().ActiveSelf()) << i;
    // Pops at about 2.0, 2.5 and 3.0 s.
    Seconds(1.85);
    // The checks fall at 0.2 + 1.85 = 2.05 s, then 2.55 s and 3.05 s: just after one pop and well
    // before the next.
    EXPECT_TRUE(Card(0).GetNode().ActiveSelf());
    EXPECT_FALSE(Card(1).GetNode().ActiveSelf());
    Seconds(0.5);
    EXPECT_TRUE(Card(1).GetNode().ActiveSelf());
    EXPECT_FALSE(Card(2).GetNode().ActiveSelf());
    Seconds(0.5);
    EXPECT_TRUE(Card(2).GetNode().ActiveSelf());
    Seconds(1);
    // One second after the last pop the fade has ended at full opacity.
    EXPECT_FLOAT_EQ(Card(2).contentCanvasGroup->Alpha(), 1);
}

TEST_F(EndorsementTest, WithoutTagsOrOutsideOnlineRoomsTheCardsStayHidden) {
    struct Case {
        std::optional<std::vector<EndMatchTagActionDto>> tags;
        Scenes::GameRoom::RoomType type;
    };
    // The list copies room->tags before the loop overwrites it, so the third case still holds the
    // four original tags and the room type alone can keep its cards hidden.
    for (const auto& c : std::vector<Case>{
             {std::nullopt, Scenes::GameRoom::RoomType::Online},
             {std::vector<EndMatchTagActionDto>{}, Scenes::GameRoom::RoomType::Online},
             {room->tags, Scenes::GameRoom::RoomType::Pwf}}) {
        room->tags = c.tags;
        roomType = c.type;
        OpenCards();
        EXPECT_FALSE(handler->userFeedbackUserGroup->ActiveSelf());
        EXPECT_TRUE(handler->activeUserFeedbackCards.empty());
    }
}

TEST_F(EndorsementTest, ALikeIsStoredAndShownOnlyWhenTheServerTookIt) {
    const int likeUser = static_cast<int>(Network::Socket::MethodType::LikeUser);
    // The refusal runs first and the acceptance last, because the stored id of the accepted like
    // is what the final part of the test opens with.
    for (bool serverTakesIt : {false, true}) {
        // The store outlives a view, so it is emptied to keep one pass from marking the cards of
        // the next.
        ClientOfflineDataContainer::ClearAllUserIdsInEndMatch();
        events->SetReply(likeUser, serverTakesIt ? ApiReply::Data("1") : ApiReply::Error("Limit"));
        OpenCards();
        // Past the last pop at about 3.0 s, so the tapped card is on screen.
        Seconds(3.2);
        // Counted before the tap: the server's thread may take the request at once.
        const size_t before = events->Requests().size();
        Card(0).likeButton->Click();
        // At once the tapped card shows the mark; the other card of the same user waits.
        EXPECT_TRUE(Card(0).LikedShown());
        EXPECT_TRUE(Card(1).LikeButtonShown());
        ASSERT_TRUE(FramesUntil([&] { return events->Requests().size() > before; }));
        // The request body is the bare user id as a JSON string, hence the quotes inside the text.
        EXPECT_EQ(events->Requests().back().dataJson, "\"u-2\"");
        // Either outcome ends the wait: the second card marked after a yes, or the first card's
        // button back after a no. A wrong outcome then fails in the checks below and not by
        // running out of time.
        ASSERT_TRUE(FramesUntil([&] { return Card(1).LikedShown() || Card(0).LikeButtonShown(); }));
        EXPECT_EQ(Liked("u-2"), serverTakesIt);
        // Cards 0 and 1 both belong to u-2, so one reply must change the two alike.
        for (size_t i : {0u, 1u}) {
            EXPECT_EQ(Card(i).LikedShown(), serverTakesIt) << i;
            EXPECT_EQ(Card(i).LikeButtonShown(), !serverTakesIt) << i;
        }
    }
    // A user liked before opens with the mark.
    OpenCards();
    // Nothing was tapped in this view, so the mark can come only from the stored id.
    EXPECT_TRUE(Card(0).LikedShown());
    EXPECT_FALSE(Card(0).LikeButtonShown());
}

TEST_F(EndorsementTest, ScreenshotInBothLanguages) {
    for (auto language :
         {Tavrosk::MultiBuild::LanguageType::En, Tavrosk::MultiBuild::LanguageType::Fa}) {
        localization->ChangeLanguage(language);
        OpenCards();
        // Long enough for the three pops and the last fade to be over before the picture is taken.
        Seconds(4.5);
        Shot("endorsements", language);
        EXPECT_TRUE(Card(2).GetNode().ActiveSelf());
    }
}

} // namespace
} // namespace ChatTesting
