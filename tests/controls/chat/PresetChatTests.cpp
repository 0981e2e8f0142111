// Preset chat at the table: the side panel's tabs and items from the stored lines, when the
// panel switches itself off, a tap that closes the panel and sends once, and each line the
// server relays shown as a coloured bubble at its sender's seat. One case plays in a real
// window when asked for (ZELK_WINDOW_TEST, as the table's window test).

#include <gtest/gtest.h>

#include "controls/chat/PresetChat.hpp"
#include "controls/chat/TableChat.hpp"
#include "controls/localseat/LocalControls.hpp"
#include "foundation/settings/ClientOfflineDataContainer.hpp"
#include "platform/async/Log.hpp"
#include "realtime/commands/ChatCommands.hpp"
#include "realtime/commands/GameSerializer.hpp"
#include "tests/table/TableFixture.hpp"
#include "tests/table/endorsements/OnlineRoomDouble.hpp"

namespace {

using namespace TableTesting;
using namespace Scenes::Environment::LocalPlayer;
using Foundation::Settings::ClientOfflineDataContainer;
using namespace Network::Socket;

// The room's send: what the table sent, and (when asked) the server's relay of a preset line
// straight back, as the loopback server does.
struct SenderDouble final : Scenes::GameRoom::IMessageSender {
    // Each message is recorded before any relaying, so a test can look at what was sent in both
    // modes.
    std::vector<std::string> sent;
    bool relay = false;
    void MessageSender(const std::string& data, bool) override {
        sent.push_back(data);
        // Without relaying, a sent line ends here, which lets a test show that the sender's bubble
        // does not come from the tap itself.
        if (!relay) return;
        using Network::Game::Room::Commands::Chat::ClientCommands::DefaultChatCommand;
        // The line is read back from the serialized data, so the sender and id shown are those
        // that really went out. The event is raised inside the send call, with no delay as over a
        // network.
        auto command = Network::Game::Room::Commands::Serializer::GameSerializer::Deserialize<
            DefaultChatCommand>(data);
        OnPresetChatMessageReceive::Invoke(command->UserId, command->ChatId);
    }
};

struct WarningLog final : Platform::Async::Log::ISink {
    std::vector<std::string> lines;
    void Write(Platform::Async::Log::Level level, std::string_view message) override {
        // The view is copied into a string, because the message need not outlive the call.
        if (level == Platform::Async::Log::Level::Warning) lines.emplace_back(message);
    }
};

// Builds a stored line in which only the id, the category and the text differ between the tests'
// lines.
ChatPackageDto Line(int32_t id, int32_t category, std::string key) {
    return {id, 1, category, std::move(key), 0};
}

// The flags and bindMore are read while the table loads, so a test sets them before Open; changing
// them later has no effect on a table already built. The sender is shared with the table's
// context, so a test can read what the table sent.
struct PresetChat : MatchTable {
    std::shared_ptr<SenderDouble> sender = std::make_shared<SenderDouble>();
    std::function<void(Platform::DI::Context&)> bindMore;
    bool localControls = false;
    bool withSender = true;

    void SetUp() override {
        MatchTable::SetUp();
        // Runs on every load and reads the fixture's members at that moment, so one test can open
        // several tables with different settings. bindMore comes last, after the chat and the
        // sender have been bound.
        installBefore = [this](Platform::DI::Context& c, Scenes::GameRoom::RoomType type) {
            if (localControls) InstallLocalControls(c, type);
            InstallTableChat(c, type);
            if (withSender) c.BindInstance<Scenes::GameRoom::IMessageSender>(sender);
            if (bindMore) bindMore(c);
        };
        // The table as the environment screen builds it, with the chat's pieces.
        buildMore = BuildTableChat;
        // The container is static and one test empties it, so each test stores the lines afresh.
        // Category 3 has two lines, to show order within a tab; category 7 has no tab; the last
        // line holds markup that must appear as plain text.
        ClientOfflineDataContainer::SetPresetChatData(
            ChatPackages{1,
                         {Line(1, 1, "Hello!"), Line(2, 3, "Nice move"), Line(3, 7, "Out of range"),
                          Line(4, 3, "Liar!"), Line(5, 5, "<b>Wow</b>")}});
    }
    // Loads a new table each time it is called. The local seat is either scripted or run by the
    // real local controls, never both. The two frames let the new table settle, and are skipped
    // when there is no harness.
    void Open(TableOptions options = {.seats = 4}) {
        scriptedLocalSeat = !localControls;
        Load(options);
        harness ? harness->StepFrames(2) : void();
    }
    // Searched for anew on each call, so the result belongs to the table loaded last. It can be
    // null, which PanelActive counts as off; the other helpers go straight through the pointer.
    InGameChatSidePanelController* Panel() {
        return table->FindComponent<InGameChatSidePanelController>();
    }
    bool PanelActive() { return Panel() && Panel()->GetNode().ActiveSelf(); }
    // Categories count from 1 and the roots from 0, so category 3 reads tabContentRoots[2]. The
    // texts come in child order, and children that are not chat items are passed over.
    std::vector<std::string> ItemsOfTab(int category) {
        std::vector<std::string> texts;
        auto* root = Panel()->tabContentRoots.at(category - 1).Get();
        for (auto& child : root->Children())
            if (auto* item = child->GetComponent<ChatContentItem>())
                texts.push_back(item->ShownText());
        return texts;
    }
    // The bubbles shown at the seat of `userId`.
    std::vector<ChatContentItem*> Bubbles(const std::string& userId) {
        std::vector<ChatContentItem*> found;
        // Throws for a user without a seat, so it can be asked only about players at the table; a
        // seat without a "PresetChat" node just gives an empty list.
        auto& seat = Presenter().UserIdBasePlayerViews().at(userId)->ViewNode();
        // Items already destroyed can still hang among the children, so they are left out;
        // otherwise a bubble that has gone would still be counted.
        if (auto* chat = seat.FindDeep("PresetChat"))
            for (auto& child : chat->Children())
                if (auto* item = child->GetComponent<ChatContentItem>();
                    item && !item->IsDestroyed())
                    found.push_back(item);
        return found;
    }
};

TEST_F(PresetChat, TheStoredLinesFillTheirCategoriesTabs) {
    // The sink must be in place before Open, since the warning comes while the tabs are filled. It
    // is removed before the second Open below, so the expected count of 1 covers a single load.
    auto log = std::make_shared<WarningLog>();
    Platform::Async::Log::AddSink(log);
    Open();
    Platform::Async::Log::RemoveSink(log);
    // Stops here if the panel is missing, because the lines below reach through it.
    ASSERT_TRUE(PanelActive());
    EXPECT_EQ(ItemsOfTab(1), std::vector<std::string>{"Hello!"});
    EXPECT_EQ(ItemsOfTab(3), (std::vector<std::string>{"Nice move", "Liar!"}));
    EXPECT_EQ(ItemsOfTab(5), std::vector<std::string>{"<b>Wow</b>"});
    EXPECT_EQ(std::count(log->lines.begin(), log->lines.end(), "CategoryId 7 is out of range."), 1);
    // The panel's items stay while the panel lives.
    Open();
    // Longer than the 3.5 s a bubble lives. Panel items and bubbles are the same component, so
    // this shows that the bubble's lifetime does not apply to the panel's lines.
    harness->StepSeconds(5);
    EXPECT_EQ(ItemsOfTab(3).size(), 2u);
    // Selecting tab 3 after tab 1: 1 slides back and hides its items, 3 stands out by 15.
    auto& manager = *Panel()->chatTabManager.Get();
    // Looked up after the second Open, so these tabs belong to the present table. chatTabs counts
    // from 0, so index 2 is the tab of category 3.
    auto* first = manager.chatTabs[0].Get();
    auto* third = manager.chatTabs[2].Get();
    EXPECT_TRUE(first->IsActiveTab());
    third->tabButton->Click();
    // Gives the tabs' slide time to end, so the positions below are resting ones.
    harness->StepSeconds(0.3);
    EXPECT_FALSE(first->IsActiveTab());
    EXPECT_FALSE(first->tabContent->ActiveSelf());
    EXPECT_TRUE(third->tabContent->ActiveSelf());
    EXPECT_FLOAT_EQ(first->GetNode().Transform().AnchoredPosition().x, first->originalPosition.x);
    EXPECT_FLOAT_EQ(third->GetNode().Transform().AnchoredPosition().x,
                    third->originalPosition.x - 15);
}

TEST_F(PresetChat, ATabsLinesFillTheirRowsFromTheReadingSide) {
    using Tavrosk::MultiBuild::LanguageType;
    for (auto language : {LanguageType::Fa, LanguageType::En}) {
        Open({.seats = 4, .language = language});
        const bool rtl = language == LanguageType::Fa;
        // The horizontal centre of a line in world space. The category counts from 1, the line
        // from 0.
        auto x = [&](int category, size_t line) {
            return Panel()->tabContentRoots.at(category - 1)->Child(line).Transform()
                .WorldRect().Center().x;
        };
        // Before in reading order: right of it in Persian, left of it in English.
        auto before = [&](float a, float b) { return rtl ? a > b : a < b; };
        // The middle of the first tab's content; a lone line must stand to the right of it in
        // Persian and to the left in English, rather than be centred.
        const float middle =
            Panel()->tabContentRoots.at(0)->Transform().WorldRect().Center().x;
        EXPECT_TRUE(before(x(1, 0), middle)) << "a lone line stands on the reading side " << rtl;
        auto& manager = *Panel()->chatTabManager.Get();
        // Tab 3 is not the one shown at first, so it is selected and given time to slide in before
        // its lines are measured.
        manager.chatTabs[2]->tabButton->Click();
        harness->StepSeconds(0.3);
        ASSERT_EQ(Panel()->tabContentRoots.at(2)->ChildCount(), 2u);
        // With two lines in one row, the first stored must come first for the reader: the larger x
        // in Persian, the smaller in English.
        EXPECT_TRUE(before(x(3, 0), x(3, 1))) << rtl;
    }
}

TEST_F(PresetChat, ThePanelSwitchesItselfOffWhereTheRoomHasNoPresetChat) {
    struct Case {
        const char* name;
        bool sender;
        bool packages;
        Scenes::GameRoom::RoomType type;
        std::optional<std::pair<bool, bool>> record; // (sticker_chat_open, text_chat_open)
        bool active;
    };
    const std::vector<Case> cases = {
        {"plain", true, true, Scenes::GameRoom::RoomType::Online, std::nullopt, true},
        {"record allows it", true, true, Scenes::GameRoom::RoomType::Online, std::pair{true, false},
         true},
        {"no sender (offline)", false, true, Scenes::GameRoom::RoomType::Offline, std::nullopt,
         false},
        {"no lines", true, false, Scenes::GameRoom::RoomType::Online, std::nullopt, false},
        {"friendly", true, true, Scenes::GameRoom::RoomType::Pwf, std::nullopt, false},
        {"stickers off", true, true, Scenes::GameRoom::RoomType::Online, std::pair{false, false},
         false},
        {"text chat on", true, true, Scenes::GameRoom::RoomType::Online, std::pair{true, true},
         false},
    };
    for (const auto& c : cases) {
        withSender = c.sender;
        if (!c.packages) ClientOfflineDataContainer::SetPresetChatData(ChatPackages{});
        // Holds the case by reference, which is fine because Open runs it within the same turn of
        // the loop.
        bindMore = [&c](Platform::DI::Context& ctx) {
            // Open is called with its default options, so the room type under test reaches the
            // table through this binding.
            ctx.BindInstance(std::make_shared<Scenes::GameRoom::GameRoomConfigBase>(
                c.type, Scenes::GameRoom::RoomMode::Classic));
            // Without a record neither the online room nor the room list is bound, so the panel
            // has to decide without them.
            if (!c.record) return;
            auto room = std::make_shared<ChatTesting::OnlineRoomDouble>();
            ctx.BindInstance<Scenes::GameRoom::IOnlineGameRoom>(room);
            auto init = std::make_shared<Foundation::InitData::ClientInitDataContainer>();
            NetworkAdapter::Entities::RoomsDTO record;
            // The record takes the id of the room just bound, which ties its two chat switches to
            // the room being played.
            record.id = room->roomId;
            record.sticker_chat_open = c.record->first;
            record.text_chat_open = c.record->second;
            init->SetRooms({record});
            ctx.BindInstance(init);
        };
        Open();
        EXPECT_EQ(PanelActive(), c.active) << c.name;
    }
}

TEST_F(PresetChat, ATapClosesThePanelAndSendsOnceAndTheBubbleWaitsForTheServer) {
    Open();
    Panel()->TogglePanel();
    // The panel slides in, so the tap waits until its items have come to rest.
    harness->StepSeconds(0.6);
    ASSERT_TRUE(Panel()->isVisible);
    auto* item = Panel()->Items().at(0).Get(); // "Hello!", on the first tab
    ASSERT_TRUE(harness->Tap(item->GetNode()));
    harness->StepSeconds(0.6);
    EXPECT_FALSE(Panel()->isVisible);
    // Exactly one: a tap that sent nothing and a tap that sent twice both fail here.
    ASSERT_EQ(sender->sent.size(), 1u);
    using Network::Game::Room::Commands::Chat::ClientCommands::DefaultChatCommand;
    auto sent =
        Network::Game::Room::Commands::Serializer::GameSerializer::Deserialize<DefaultChatCommand>(
            sender->sent[0]);
    EXPECT_EQ(sent->UserId, "user-0");
    EXPECT_EQ(sent->ChatId, 1);
    // The sender double does not relay in this test, so no server answer has come, and the
    // player's own line must not show yet.
    EXPECT_TRUE(Bubbles("user-0").empty());
}

TEST_F(PresetChat, ARelayedLineShowsAtItsSendersSeatInItsColour) {
    Open();
    // Raises the event directly, as the room does for a relayed line, so neither the panel nor the
    // sender takes part.
    OnPresetChatMessageReceive::Invoke("user-2", 2);
    harness->StepFrames(1);
    auto bubbles = Bubbles("user-2");
    ASSERT_EQ(bubbles.size(), 1u);
    EXPECT_EQ(bubbles[0]->ShownText(), "Nice move");
    EXPECT_EQ(bubbles[0]->_plate->GetColor(), ChatLookOf(3).plate);
    EXPECT_TRUE(Bubbles("user-1").empty());
    // Unknown lines and users without a seat are ignored.
    OnPresetChatMessageReceive::Invoke("user-2", 99);
    OnPresetChatMessageReceive::Invoke("nobody", 1);
    // A second line a second later: the first goes within 0.1 s, the second lives 3.5 s.
    harness->StepSeconds(1);
    OnPresetChatMessageReceive::Invoke("user-2", 5);
    // Just past the 0.1 s the first bubble has to go. Counted from the second line, the checks
    // fall at 0.15 s, where it stands alone, at 3.35 s, where it is still there, and at 3.65 s,
    // when its 3.5 s are over.
    harness->StepSeconds(0.15);
    bubbles = Bubbles("user-2");
    ASSERT_EQ(bubbles.size(), 1u);
    EXPECT_EQ(bubbles[0]->ShownText(), "<b>Wow</b>");
    // With rich text off, the tags in the line are drawn as characters and do not style the
    // bubble.
    EXPECT_FALSE(bubbles[0]->_text->RichText());
    harness->StepSeconds(3.2);
    EXPECT_EQ(Bubbles("user-2").size(), 1u);
    harness->StepSeconds(0.3);
    EXPECT_TRUE(Bubbles("user-2").empty());
}

// The panel's lines and the seats' bubbles read at the table's smallest size (2.2 % of the
// screen's height).
TEST_F(PresetChat, LinesAndBubblesReadAtTheTablesSmallestSize) {
    Open();
    // 1920 × 0.022 is about 42.2, the least font size accepted for both the panel's lines and the
    // bubbles.
    const float readable = 1920 * 0.022f;
    auto& manager = *Panel()->chatTabManager.Get();
    // Tab 3 is opened first so that its two lines are measured while they are shown.
    manager.chatTabs[2]->tabButton->Click();
    harness->StepSeconds(0.3);
    for (auto& child : Panel()->tabContentRoots.at(2)->Children())
        if (auto* item = child->GetComponent<ChatContentItem>()) {
            // Adds the line's text to a failure, since the same check runs for each line of the
            // tab.
            SCOPED_TRACE(item->ShownText());
            EXPECT_GE(item->_text->UsedFontSize(), readable);
        }
    OnPresetChatMessageReceive::Invoke("user-2", 2);
    harness->StepFrames(1);
    auto bubbles = Bubbles("user-2");
    ASSERT_EQ(bubbles.size(), 1u);
    EXPECT_GE(bubbles[0]->_text->UsedFontSize(), readable);
}

// Open and closed, the panel's place, the backdrop's dimming and whether it takes taps.
TEST_F(PresetChat, OpeningAndClosingSlideThePanelAndDimTheBackdrop) {
    Open();
    auto& panel = *Panel();
    auto* bg = panel.bgImage.Get();
    auto* bgButton = panel.bgButton.Get();
    // All three are used without further checks below, so the test stops here if one is missing.
    ASSERT_TRUE(bg && bgButton && panel.panel.Get());
    struct Step {
        const char* name;
        // A pointer to the panel's method, so opening and closing go through the same checks. The
        // steps share one panel and their order matters: closing starts from the state that
        // opening left.
        void (InGameChatSidePanelController::*act)();
        bool visible;
        float x, alpha;
    };
    for (const Step& c : {Step{"open", &InGameChatSidePanelController::OnOpen, true,
                               panel.visiblePos.x, 0.8f},
                          Step{"close", &InGameChatSidePanelController::Close, false,
                               panel.hiddenPos.x, 0}}) {
        (panel.*c.act)();
        // Lets the slide and the fade finish, so the values below are the final ones.
        harness->StepSeconds(1);
        EXPECT_EQ(panel.isVisible, c.visible) << c.name;
        EXPECT_FLOAT_EQ(panel.panel->Transform().AnchoredPosition().x, c.x) << c.name;
        EXPECT_NEAR(bg->Alpha(), c.alpha, 1e-3) << c.name;
        // A closed backdrop must let taps through to the table under it. Its node stays active in
        // both states, so it is this flag and the button's that turn taps off, not the node being
        // hidden.
        EXPECT_EQ(bg->RaycastTarget(), c.visible) << c.name;
        EXPECT_EQ(bgButton->Interactable(), c.visible) << c.name;
        EXPECT_TRUE(bg->GetNode().ActiveSelf()) << c.name;
    }
}

TEST_F(PresetChat, TheTurnOfTheLocalPlayerClosesAnOpenPanel) {
    Open();
    Panel()->OnOpen();
    // The turn of seat 1 is not the local player's, who sits at seat 0, so the panel stays open.
    // The same call with seat 0 closes it, and isVisible changes at once, with no frames stepped
    // in between.
    Panel()->OnTurnHolderChanged(1, 1);
    EXPECT_TRUE(Panel()->isVisible);
    Panel()->OnTurnHolderChanged(0, 1);
    EXPECT_FALSE(Panel()->isVisible);
}

// The local controls' seat takes its bubble too. One match per test: a table with the local
// controls is not loaded twice while the local seat's question is open (its pending question
// would outlive the first match's solver).
void LocalSeatShowsItsOwnLine(PresetChat& t, Tavrosk::MultiBuild::LanguageType language) {
    // Set before Open, which picks the kind of local seat from this flag. Relaying is on too, so
    // that the tap below comes back as a bubble.
    t.localControls = true;
    t.sender->relay = true;
    // Null unless the variable is set, and then no pictures are saved; the checks are the same
    // either way.
    const char* dir = std::getenv("ZELK_SCREENSHOT_DIR");
    const std::string suffix = language == Tavrosk::MultiBuild::LanguageType::Fa ? "fa" : "en";
    t.Open({.seats = 4, .language = language});
    t.harness->StepSeconds(0.5);
    // Gives another seat a bubble as well, so the pictures show one away from the local seat; the
    // check below looks only at user-0.
    OnPresetChatMessageReceive::Invoke("user-2", 4);
    t.Panel()->TogglePanel();
    t.harness->StepSeconds(0.7);
    if (dir) t.harness->SavePng(std::string(dir) + "/preset-chat-open-" + suffix + ".png");
    ASSERT_TRUE(t.harness->Tap(t.Panel()->Items().at(0)->GetNode()));
    // Long enough for the panel to close, and well within the bubble's 3.5 s, so the line is still
    // at the seat for the picture and the check.
    t.harness->StepSeconds(0.6);
    if (dir) t.harness->SavePng(std::string(dir) + "/preset-chat-bubble-" + suffix + ".png");
    auto bubbles = t.Bubbles("user-0");
    ASSERT_EQ(bubbles.size(), 1u);
    EXPECT_EQ(bubbles[0]->ShownText(), "Hello!");
}

TEST_F(PresetChat, TheLocalControlsSeatShowsItsOwnLineInEnglish) {
    LocalSeatShowsItsOwnLine(*this, Tavrosk::MultiBuild::LanguageType::En);
}

TEST_F(PresetChat, TheLocalControlsSeatShowsItsOwnLineInPersian) {
    LocalSeatShowsItsOwnLine(*this, Tavrosk::MultiBuild::LanguageType::Fa);
}

struct PresetChatInAWindow : PresetChat {
    // Replaces the way the fixture gets its window; the result is null when no window was asked
    // for, and the test then skips itself.
    std::unique_ptr<Platform::Host::ScreenHost> OpenWindow() override { return WindowIfAsked(); }
};

// Driven from outside (xdotool) while it runs: open the preset panel, tap a line.
TEST_F(PresetChatInAWindow, APresetLineIsSentFromARealWindow) {
    if (!window) GTEST_SKIP() << "set ZELK_WINDOW_TEST to open a window";
    localControls = true;
    sender->relay = true;
    Open({.seats = 4, .localIndex = 0});
    // The number of frames the window runs for, 600 if the variable is unset. The run ends after
    // that count whether or not a line was tapped, and text that is not a number reads as 0
    // frames.
    const char* frames = std::getenv("ZELK_WINDOW_FRAMES");
    window->RunWindow(frames ? std::atoi(frames) : 600);
    if (const char* png = std::getenv("ZELK_WINDOW_PNG")) {
        EXPECT_TRUE(window->SavePng(png));
    }
    // Only asks that something was sent, since which line is tapped, and how often, is decided
    // from outside.
    EXPECT_FALSE(sender->sent.empty()) << "no preset line was sent";
}

} // namespace
