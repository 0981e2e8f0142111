// The free-text chat view: typing and sending, rows by sender, the notice dot, action lines that
// go after 5 s, edits and deletions, and texts shown as typed.

#include "tests/table/ChatScreen.hpp"

#include "platform/ui/Canvas.hpp"
#include "platform/ui/ScrollRect.hpp"
#include "controls/chat/InGameChatView.hpp"

namespace ChatTesting {
namespace {

using namespace Scenes::Environment;
using namespace ChatSystem;
using Network::Game::Room::Commands::DataModel::Participant;

// The room chat as the view sees it: what was asked for, and the server's side raised by hand.
struct FakeRoomChat final : IChatSender, IChatListener {
    std::vector<std::string> pushed;
    bool PushMessage(const std::string& content) override {
        pushed.push_back(content);
        return true;
    }
    bool EditMessage(const std::string&, const std::string&) override { return false; }
    bool DeleteMessage(const std::string&) override { return false; }
    Platform::Core::Event<const MessagePtr&>& MessageReceived() override { return received; }
    Platform::Core::Event<const std::string&, const std::string&>& MessageEdited() override {
        return edited;
    }
    Platform::Core::Event<const std::string&>& MessageDeleted() override { return deleted; }

    Platform::Core::Event<const MessagePtr&> received;
    Platform::Core::Event<const std::string&, const std::string&> edited;
    Platform::Core::Event<const std::string&> deleted;
};

MessagePtr Player(const std::string& id, const std::string& sender, const std::string& text) {
    return std::make_shared<PlayerMessage>(id, text, Platform::Async::UtcTimePoint{}, sender);
}
MessagePtr Action(const std::string& id, const std::string& key, const std::string& doer,
                  const std::string& receiver) {
    return std::make_shared<ActionMessage>(id, MessageActionType::MainAction, key,
                                           Platform::Async::UtcTimePoint{}, doer, receiver);
}

struct ChatViewTest : ChatScreen {
    std::shared_ptr<FakeRoomChat> chat = std::make_shared<FakeRoomChat>();
    InGameChatView* view = nullptr;
    std::vector<Participant> participants = {{false, "u-1", "Sara", 3, 0, 0, 0, 0},
                                             {false, "u-2", "<b>Bold</b>", 4, 1, 0, 0, 0}};

    std::shared_ptr<TermsWith> terms;
    void SetUp() override {
        ChatScreen::SetUp();
        terms = std::make_shared<TermsWith>();
        terms->base = localization;
        terms->extra = {{"Test.Took", "{0} took coins from {1}"},
                        {"Test.Broken", "{0} took {1}'s {2}"}};
    }
    void OpenView(bool withChat = true) {
        auto& node = Open(MakeInGameChatViewTemplate(), "ChatView", [this, withChat](auto& c) {
            c.template BindInstance<IMessageRowFactory>(
                std::make_shared<OnlineRoomMessageRowFactory>(
                    MakePlayerMessageRowTemplate(), MakeActionMessageRowTemplate(), nullptr,
                    participants[0], participants, terms));
            if (!withChat) return;
            c.template BindInstance<IChatSender>(chat);
            c.template BindInstance<IChatListener>(chat);
        });
        view = node.GetComponent<InGameChatView>();
    }
    Platform::UI::InputField& Field() { return *view->_inputField.Get(); }
    PlayerMessageRow* PlayerRow(const std::string& id) {
        auto it = view->Rows().find(id);
        return it == view->Rows().end() ? nullptr
                                        : dynamic_cast<PlayerMessageRow*>(it->second.Get());
    }
    size_t ShownRows() { return view->_messagesContainer->ChildCount(); }
};

TEST_F(ChatViewTest, WithoutARoomChatTheViewSwitchesItselfOff) {
    OpenView(false);
    EXPECT_FALSE(view->GetNode().ActiveSelf());
}

TEST_F(ChatViewTest, BlankInputCannotBeSentAndSentTextIsTrimmed) {
    OpenView();
    struct Case {
        std::string typed;
        bool sendable;
    };
    for (const Case& c : std::vector<Case>{{"", false},
                                           {"   ", false},
                                           {"\t \n", false},
                                           {"\xC2\xA0 ", false},
                                           {" x", true},
                                           {"salam", true}}) {
        Field().SetText(c.typed);
        EXPECT_EQ(view->SendButtonInteractable(), c.sendable) << '"' << c.typed << '"';
    }
    Field().SetText("  hello there \t");
    ASSERT_TRUE(view->_sendMessageButton->Click());
    EXPECT_EQ(chat->pushed, std::vector<std::string>{"hello there"});
    EXPECT_EQ(Field().GetText(), "");
    EXPECT_FALSE(view->SendButtonInteractable());
    // The row comes only with the server's push.
    EXPECT_TRUE(view->Rows().empty());
}

TEST_F(ChatViewTest, ConsecutiveMessagesOfOneSenderShowTheSenderOnce) {
    OpenView();
    chat->received.Raise(Player("001", "u-2", "one"));
    chat->received.Raise(Player("002", "u-2", "two"));
    chat->received.Raise(Player("003", "u-1", "three"));
    chat->received.Raise(Player("004", "u-2", "four"));
    EXPECT_TRUE(PlayerRow("001")->SenderDataActive());
    EXPECT_FALSE(PlayerRow("002")->SenderDataActive());
    EXPECT_TRUE(PlayerRow("003")->SenderDataActive());
    EXPECT_TRUE(PlayerRow("004")->SenderDataActive());
    // The local player's own bubble has the local colour; a name is shown as typed.
    EXPECT_EQ(PlayerRow("003")->BackgroundColor(), PlayerRow("003")->_localPlayerBackgroundColor);
    EXPECT_EQ(PlayerRow("001")->BackgroundColor(), PlayerRow("001")->_otherPlayerBackgroundColor);
    // The bubble's pointer in the bubble's colour, the local player's too.
    EXPECT_EQ(PlayerRow("003")->PointerColor(), PlayerRow("003")->_localPlayerBackgroundColor);
    EXPECT_EQ(PlayerRow("001")->PointerColor(), PlayerRow("001")->_otherPlayerBackgroundColor);
    EXPECT_EQ(PlayerRow("001")->ShownUserName(), "<b>Bold</b>");
    EXPECT_FALSE(PlayerRow("001")->_userNameText->RichText());
    EXPECT_FALSE(PlayerRow("001")->_messageText->RichText());
    // Rows in arrival order.
    EXPECT_EQ(ShownRows(), 4u);
}

// A phone's reader needs the chat's texts at the table's smallest size (2.2 % of the screen's
// height); a longer message makes its row taller instead of shrinking its letters.
TEST_F(ChatViewTest, PlayerRowsStayReadableAndGrowWithTheirMessage) {
    OpenView();
    const float readable = 1920 * 0.022f;
    chat->received.Raise(Player("001", "u-2", "ok"));
    chat->received.Raise(
        Player("002", "u-1", "Who has the Duke? I think Mina is bluffing about it a lot"));
    Seconds(0.1);
    for (const char* id : {"001", "002"}) {
        SCOPED_TRACE(id);
        EXPECT_GE(PlayerRow(id)->_userNameText->UsedFontSize(), readable);
        EXPECT_GE(PlayerRow(id)->_messageText->UsedFontSize(), readable);
        // The message's lines inside its bubble.
        const auto& text = *PlayerRow(id)->_messageText;
        EXPECT_LE(text.Layout().contentHeight, text.GetNode().Transform().LocalRect().height + 0.5f);
    }
    // The long row is as tall as its lines at the list's width, with no blank line left over.
    {
        const auto& text = *PlayerRow("002")->_messageText;
        EXPECT_LE(text.GetNode().Transform().LocalRect().height - text.Layout().contentHeight, 4);
    }
    auto* shortRow = PlayerRow("001")->GetNode().GetComponent<Platform::UI::LayoutElement>();
    auto* longRow = PlayerRow("002")->GetNode().GetComponent<Platform::UI::LayoutElement>();
    EXPECT_GT(longRow->PreferredHeight(), shortRow->PreferredHeight());
    // The server's short action line and the typed text too.
    chat->received.Raise(Action("003", "Test.Took", "Sara", "Omid"));
    Field().SetText("typing");
    Seconds(0.1);
    EXPECT_GE(view->Rows().at("003")->_messageText->UsedFontSize(), readable);
    EXPECT_GE(view->_inputField->GetNode().Find("Text")->GetComponent<Platform::UI::Text>()
                  ->UsedFontSize(),
              readable);
    // An edit to a short text gives the row its short height again.
    chat->edited.Raise("002", "ok");
    EXPECT_EQ(longRow->PreferredHeight(), shortRow->PreferredHeight());
}

// More messages than the panel holds: the newest stays in sight at the list's foot, the oldest
// go out at its top, and dragging brings them back.
TEST_F(ChatViewTest, TheNewestMessageStaysInSightAndOlderOnesScrollAway) {
    OpenView();
    view->OnSideButtonClicked();
    for (int i = 1; i <= 12; ++i) {
        const std::string id = (i < 10 ? "00" : "0") + std::to_string(i);
        chat->received.Raise(Player(id, i % 2 ? "u-1" : "u-2", "message " + std::to_string(i)));
        Seconds(0.1);
    }
    Seconds(0.6);
    const auto viewport = view->_messagesContainer->Parent()->Transform().WorldRect();
    auto rect = [&](const char* id) { return PlayerRow(id)->GetNode().Transform().WorldRect(); };
    EXPECT_GE(rect("012").yMin(), viewport.yMin() - 0.5f) << "the newest row in sight";
    EXPECT_LE(rect("012").yMax(), viewport.yMax() + 0.5f);
    EXPECT_GT(rect("001").yMax(), viewport.yMax()) << "the oldest above the list";
    auto* scroll = view->_messagesContainer->Parent()->GetComponent<Platform::UI::ScrollRect>();
    ASSERT_NE(scroll, nullptr);
    scroll->SetNormalizedPosition({0, 1});
    harness->StepFrames(1);
    EXPECT_LE(rect("001").yMax(), viewport.yMax() + 0.5f) << "scrolled back to the first";
    // A new message brings the list back to its foot.
    chat->received.Raise(Player("013", "u-2", "latest"));
    Seconds(0.1);
    EXPECT_GE(rect("013").yMin(), viewport.yMin() - 0.5f);
}

TEST_F(ChatViewTest, AStrangerShowsItsIdAndAPlayerMessageWhileClosedShowsTheNotice) {
    OpenView();
    chat->received.Raise(Action("001", "SomeAction", "Sara", ""));
    EXPECT_FALSE(view->NoticeShown());
    chat->received.Raise(Player("002", "u-9", "hi"));
    EXPECT_EQ(PlayerRow("002")->ShownUserName(), "u-9");
    EXPECT_TRUE(view->NoticeShown());
    view->OnSideButtonClicked();
    EXPECT_TRUE(view->SidePanelOpened());
    EXPECT_FALSE(view->NoticeShown());
    chat->received.Raise(Player("003", "u-2", "while open"));
    EXPECT_FALSE(view->NoticeShown());
}

TEST_F(ChatViewTest, ActionLinesGoAfterFiveSecondsOnceEvenIfDeletedBefore) {
    OpenView();
    chat->received.Raise(Action("001", "Test.Broken", "Sara", "Omid"));
    chat->received.Raise(Action("002", "Test.Took", "<i>Sara</i>", "Omid"));
    chat->received.Raise(Action("000", "Unknown.Key", "Sara", ""));
    auto text = [&](const std::string& id) {
        return dynamic_cast<MessageRow*>(view->Rows().at(id).Get())->ShownMessage();
    };
    // A format the names cannot fill shows as it stands; names are shown as typed.
    EXPECT_EQ(text("001"), "{0} took {1}'s {2}");
    EXPECT_EQ(text("002"), "<i>Sara</i> took coins from Omid");
    EXPECT_EQ(text("000"), "Action Happened");
    EXPECT_FALSE(view->NoticeShown()); // action lines never show it
    chat->deleted.Raise("002");
    EXPECT_EQ(view->Rows().count("002"), 0u);
    Seconds(4.9);
    EXPECT_EQ(view->Rows().count("001"), 1u);
    Seconds(0.2);
    EXPECT_EQ(view->Rows().count("001"), 0u);
    // Then the collapse, and the rows are gone.
    Seconds(0.6);
    EXPECT_EQ(ShownRows(), 0u);
    EXPECT_TRUE(view->Rows().empty());
}

TEST_F(ChatViewTest, EditsChangeTheRowAndDeletionsRemoveIt) {
    OpenView();
    chat->received.Raise(Player("001", "u-2", "first"));
    chat->received.Raise(Player("002", "u-2", "second"));
    chat->received.Raise(Player("002", "u-2", "again")); // the same id twice: one row
    EXPECT_EQ(ShownRows(), 2u);
    chat->edited.Raise("001", "first, edited");
    chat->edited.Raise("404", "nothing");
    EXPECT_EQ(PlayerRow("001")->ShownMessage(), "first, edited");
    chat->deleted.Raise("001");
    harness->StepFrames(1);
    EXPECT_EQ(ShownRows(), 1u);
    // A deleted id is forgotten: a later edit changes nothing.
    chat->edited.Raise("001", "late");
    EXPECT_EQ(PlayerRow("002")->ShownMessage(), "second");
}

TEST_F(ChatViewTest, ScreenshotInBothLanguages) {
    for (auto language :
         {Tavrosk::MultiBuild::LanguageType::En, Tavrosk::MultiBuild::LanguageType::Fa}) {
        localization->ChangeLanguage(language);
        OpenView();
        chat->received.Raise(Player("001", "u-2", "Hello, who has the Duke?"));
        chat->received.Raise(Player("002", "u-2", "I do not believe you"));
        chat->received.Raise(Action("003", "Test.Took", "Sara", "Omid"));
        chat->received.Raise(Player("004", "u-1", "سلام، من دوک دارم"));
        view->OnSideButtonClicked();
        Field().SetText("typing...");
        Seconds(1);
        Shot("chat-view", language);
        EXPECT_EQ(view->Rows().size(), 4u);
        // A message reads in the script its writer typed; the app's own line in its language.
        EXPECT_FALSE(PlayerRow("001")->_messageText->RightToLeft());
        EXPECT_TRUE(PlayerRow("004")->_messageText->RightToLeft());
        EXPECT_EQ(PlayerRow("004")->_messageText->Horizontal(),
                  Platform::UI::HorizontalAlignment::Right);
        EXPECT_EQ(PlayerRow("001")->_messageText->Horizontal(),
                  Platform::UI::HorizontalAlignment::Left);
        EXPECT_EQ(view->Rows().at("003")->_messageText->RightToLeft(),
                  language == Tavrosk::MultiBuild::LanguageType::Fa);
    }
}

} // namespace
} // namespace ChatTesting
