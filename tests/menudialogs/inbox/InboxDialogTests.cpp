// The inbox: unread entries above the read ones and the seen ids on the device, the no-item
// panel, news in the current language, the tabs' badges, the server's buttons (unknown ones and
// links of other schemes left out), the entries' ages, and how it looks in both languages.
#include <gtest/gtest.h>

#include <algorithm>

#include "menudialogs/inbox/InboxDialog.hpp"
#include "platform/device/ProcessLauncher.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/ScrollRect.hpp"
#include "tests/menudialogs/DialogScreen.hpp"

namespace {

using namespace Dialogs::Concretes::Inbox;
using namespace std::chrono_literals;
using namespace Foundation::Notice;
using Foundation::Settings::ClientOfflineDataContainer;
using namespace NetworkAdapter::Entities;
using Tavrosk::MultiBuild::LanguageType;

// Runs the inbox dialog on a test screen against data each test fills in itself. SetUp binds the
// notice center, Start opens the screen in a language and builds the presenter, and Show opens the
// dialog and lets it settle. The presenter reads data when the dialog is shown, so entries may be
// set before or after Start but must be there before Show. Showing also writes the seen ids to the
// static offline container, which is how one opening affects the next.
struct Inbox : DialogScreen {
    std::shared_ptr<UiNoticeCenter> notices = std::make_shared<UiNoticeCenter>();
    std::vector<std::string> opened;
    std::shared_ptr<InboxDialogPresenter> presenter;

    void Install(Platform::DI::Context& c) override { InstallInboxDialog(c); }
    void SetUp() override {
        DialogScreen::SetUp();
        // The same object stands behind both interfaces, so a badge lit through one is the badge
        // the dialog clears through the other. Two separate objects would leave the tests looking
        // at a state the dialog never touches.
        harness->Project().BindInstance<Foundation::Notice::IUiNoticeManager>(notices);
        harness->Project().BindInstance<Foundation::Notice::IUiNoticeGroupsManager>(notices);
    }
    // Open has to come first, since the presenter takes its dialogs controller from the screen's
    // context. A test that uses presenter or Show must call this before.
    void Start(LanguageType language = LanguageType::En) {
        Open(language);
        // Links are recorded in opened instead of being launched, and the time comes from the
        // harness clock, so ages do not depend on the machine's clock. Both lambdas hold this;
        // presenter is declared last and is therefore destroyed before the members they use.
        presenter = std::make_shared<InboxDialogPresenter>(
            screen->Context().Resolve<Foundation::Dialogs::IDialogsController>(), data,
            localization, [this](const std::string& url) { opened.push_back(url); },
            [this] { return harness->Clock().UtcNow(); });
    }
    // Counts back from the same harness clock the presenter is given, so an entry made with
    // Ago(2h) is two hours old to the dialog as well.
    NetworkAdapter::Json::DateTime Ago(std::chrono::seconds age) const {
        return NetworkAdapter::Json::DateTime::FromUtc(harness->Clock().UtcNow() - age);
    }
    // Sets no title; a test about titles adds one afterwards. The id matters, because the split
    // between read and unread entries goes by it.
    UsersInboxDto Message(int id, const std::string& text, std::vector<NoticeButton> buttons = {}) {
        UsersInboxDto m;
        m.id = id;
        m.message = text;
        m.created_at = Ago(2h);
        m.buttonsCasted = std::move(buttons);
        return m;
    }
    // Type 1 is the type the news tab lists; a test wanting an entry left out changes it
    // afterwards. The Persian text is a plain string here, so a missing one has to be set on the
    // result, while a missing English one can be passed as nullopt.
    NoticeDto News(int id, std::optional<std::string> english, std::string persian) {
        NoticeDto n;
        n.id = id;
        n.message_english = std::move(english);
        n.message_persian = std::move(persian);
        n.create_at = Ago(26h);
        n.notice_type = 1;
        return n;
    }
    static NoticeButton Button(ButtonBehaviour behaviour, std::string title,
                               std::string data = {}) {
        NoticeButton b;
        b.behaviour = behaviour;
        b.title = std::move(title);
        b.data = std::move(data);
        return b;
    }
    // The frames let the dialog be built and laid out before anything is measured or tapped. The
    // pointer is good for this opening only: after CloseAll, take a new one from the next Show.
    InboxDialog* Show() {
        auto* dialog = presenter->ShowInboxDialog();
        harness->StepFrames(3);
        return dialog;
    }
    // The entries' texts under a container, in order.
    static std::vector<std::string> Texts(Platform::Scene::NodeRef container) {
        // Comparing the returned list checks the order of the entries as well as their texts.
        // Given one section's container, it finds only that section's entries, which is how the
        // tests tell read from unread.
        std::vector<std::string> texts;
        for (auto* item : container.Get()->GetComponentsInChildren<InboxItem>())
            texts.push_back(item->_descText->Widget().GetText());
        return texts;
    }
    void CloseAll() {
        dialogs->CloseAllDialogs();
        harness->StepFrames(2);
    }
};

TEST_F(Inbox, UnreadEntriesMoveToTheReadSectionAtTheNextOpening) {
    data->InboxMessages = {Message(1, "first"), Message(2, "second")};
    // Id 2 marks the second message as read already, while 77 matches no message. After the first
    // opening 77 is gone, 2 keeps its place and the newly shown 1 is added behind it, which gives
    // {2, 1}.
    ClientOfflineDataContainer::SetSeenInboxMessages({{2, 77}});
    Start();
    auto* dialog = Show();
    ASSERT_NE(dialog, nullptr);
    auto* panel = dialog->_messagesPanel.Get();
    // Marking an entry as seen does not move it while the dialog is open: "first" stays in the
    // unread section although its id is stored by now.
    EXPECT_EQ(Texts(panel->_itemsContainer), std::vector<std::string>{"first"});
    EXPECT_EQ(Texts(panel->_readItemsContainer), std::vector<std::string>{"second"});
    EXPECT_TRUE(panel->_unreadItemsPanel->ActiveSelf());
    EXPECT_FALSE(panel->_noItemPanel->ActiveSelf());
    // Seen as soon as shown; an id no longer in the data is dropped.
    EXPECT_EQ(ClientOfflineDataContainer::GetSeenInboxMessages().Ids, (std::vector<int32_t>{2, 1}));
    CloseAll();

    // The second opening sorts by the stored {2, 1}, so both entries are read and the unread
    // section hides. The old dialog and panel pointers must be replaced here, as they belong to
    // the closed dialog.
    dialog = Show();
    panel = dialog->_messagesPanel.Get();
    EXPECT_TRUE(Texts(panel->_itemsContainer).empty());
    EXPECT_FALSE(panel->_unreadItemsPanel->ActiveSelf());
    // The read section follows the order of the data, not that of the stored ids, which would have
    // put "second" first.
    EXPECT_EQ(Texts(panel->_readItemsContainer), (std::vector<std::string>{"first", "second"}));
}

// Stored ids missing from the data are dropped only when there are messages to compare with. With
// none at all, {5, 6} must survive, or an inbox that is empty for a while would make old messages
// unread again.
TEST_F(Inbox, AnEmptyTabShowsTheNoItemPanelAndKeepsTheStoredIds) {
    ClientOfflineDataContainer::SetSeenInboxMessages({{5, 6}});
    Start();
    auto* dialog = Show();
    auto* panel = dialog->_messagesPanel.Get();
    EXPECT_TRUE(panel->_noItemPanel->ActiveSelf());
    EXPECT_FALSE(panel->_unreadItemsPanel->ActiveSelf());
    EXPECT_FALSE(panel->_readItemsPanel->ActiveSelf());
    EXPECT_EQ(ClientOfflineDataContainer::GetSeenInboxMessages().Ids, (std::vector<int32_t>{5, 6}));
}

// Each TEST_P of this suite runs once in English and once in Persian, with a fresh fixture each
// time.
struct InboxLanguages : Inbox, ::testing::WithParamInterface<LanguageType> {};

TEST_P(InboxLanguages, NewsShowInTheLanguageAndTheTabsClearTheirBadges) {
    {
        const auto language = GetParam();
        data->InboxMessages = {Message(1, "hello")};
        NoticeDto other = News(9, "other", "دیگر");
        // An entry of type 2 must not reach the news tab: neither its text nor its id 9 appears in
        // the expected lists below.
        other.notice_type = 2;
        // The second entry has no English text, so the English inbox has to fall back to the
        // Persian one instead of showing a blank.
        data->Notices = {News(3, "Season two", "فصل دو"), News(4, std::nullopt, "فقط فارسی"),
                         other};
        // The seen ids are static and can outlive a test, so both lists are emptied to make each
        // entry unseen in either language.
        ClientOfflineDataContainer::SetSeenInboxNews({});
        ClientOfflineDataContainer::SetSeenInboxMessages({});
        Start(language);
        // The menu's own badges (the side menu's button), lit for unseen entries.
        for (auto type : {UiObjectType::News, UiObjectType::Messages}) {
            auto& badge = screen->Root().CreateChild("MenuBadge");
            auto& dot = badge.CreateChild("Dot");
            // Ties a dot to one notice type in the shared center. The group is then lit by hand,
            // so that the checks below can see the dialog put it out.
            badge.AddComponent<Foundation::Notice::UiNoticeObject>(
                type, Platform::Scene::NodeRef(&dot), notices);
            notices->SetNoticesActive(type, true);
        }
        auto* dialog = Show();
        // The messages tab is built with the dialog and clears its badge at once. The news badge
        // has to stay lit until its own tab is chosen, otherwise the player would never learn of
        // unseen news.
        EXPECT_FALSE(notices->IsGroupActive(UiObjectType::Messages)) << "the messages were shown";
        EXPECT_TRUE(notices->IsGroupActive(UiObjectType::News)) << "the news tab is not built yet";
        EXPECT_FALSE(dialog->_newsPanel->GetNode().ActiveSelf());

        ASSERT_TRUE(harness->Tap(dialog->_newsTabToggle->GetNode()));
        harness->StepFrames(2);
        EXPECT_EQ(presenter->CurrentTab(), InboxDialogTabType::News);
        EXPECT_TRUE(dialog->_newsPanel->GetNode().ActiveSelf());
        EXPECT_FALSE(dialog->_messagesPanel->GetNode().ActiveSelf());
        EXPECT_FALSE(notices->IsGroupActive(UiObjectType::News));
        const auto expected = language == LanguageType::Fa
                                  ? std::vector<std::string>{"فصل دو", "فقط فارسی"}
                                  : std::vector<std::string>{"Season two", "فقط فارسی"};
        EXPECT_EQ(Texts(dialog->_newsPanel->_itemsContainer), expected);
        // Only the ids of the entries shown are stored, in the order shown.
        EXPECT_EQ(ClientOfflineDataContainer::GetSeenInboxNews().Ids, (std::vector<int32_t>{3, 4}));

        // Going back checks that the two panels swap both ways, and leaves the messages tab in
        // front for the picture.
        ASSERT_TRUE(harness->Tap(dialog->_messagesTabToggle->GetNode()));
        harness->StepFrames(2);
        EXPECT_EQ(presenter->CurrentTab(), InboxDialogTabType::Messages);
        EXPECT_TRUE(dialog->_messagesPanel->GetNode().ActiveSelf());
        EXPECT_FALSE(dialog->_newsPanel->GetNode().ActiveSelf());
        harness->SavePng(ShotPath(std::string("inbox-") + LanguageTag(language) + ".png"));
    }
}

// An entry's age sits in its top corner at the reading end: the right in English, the left in
// Persian, its last letter close to the entry's edge; in the messages tab, built with the
// dialog, and in the news tab, built when it is first chosen.
TEST_P(InboxLanguages, AnEntrysAgeEndsAtTheEntrysEndCorner) {
    data->InboxMessages = {Message(1, "hello")};
    data->Notices = {News(3, "Season two", "فصل دو")};
    Start(GetParam());
    auto* dialog = Show();
    // Messages come first because that tab is open after Show; the news panel gets its entries
    // only once its toggle is tapped, so its items cannot be read earlier.
    for (auto tab : {InboxDialogTabType::Messages, InboxDialogTabType::News}) {
        const bool news = tab == InboxDialogTabType::News;
        SCOPED_TRACE(news ? "news" : "messages");
        if (news) {
            ASSERT_TRUE(harness->Tap(dialog->_newsTabToggle->GetNode()));
            harness->StepFrames(3);
        }
        auto* panel = news ? dialog->_newsPanel.Get() : dialog->_messagesPanel.Get();
        auto items = panel->_itemsContainer.Get()->GetComponentsInChildren<InboxItem>();
        ASSERT_EQ(items.size(), 1u);
        auto& age = items[0]->_creationTime->Widget();
        // Without glyphs there is no ink to measure, so an empty age must stop the test here.
        ASSERT_FALSE(age.Layout().glyphs.empty());
        // Measures the drawn letters, not the widget's box: a box can reach the corner while the
        // text in it is aligned to the wrong end.
        const auto ink = InkOf(age);
        const auto entry = items[0]->GetNode().Transform().WorldRect();
        // Turns layout units into world units, so the limit of 40 holds at any screen scale. If a
        // box 300 units wide is drawn 150 wide, the scale is 0.5 and the gap may be 20.
        const float scale =
            age.GetNode().Transform().WorldRect().width / age.GetNode().Transform().Size().x;
        if (GetParam() == LanguageType::En) {
            EXPECT_LE(entry.xMax() - ink.to, 40 * scale) << age.GetText();
        } else {
            EXPECT_LE(ink.from - entry.xMin(), 40 * scale) << age.GetText();
        }
    }
}

// A long message makes its entry taller: its lines lie inside the entry, below the age and above
// the buttons, in both languages; a short one keeps the entry's usual height.
TEST_P(InboxLanguages, AnEntryGrowsToHoldALongMessage) {
    // The long message has buttons, so its text is bounded by the age above and the buttons below.
    // The short one is the control that shows entries do not all grow.
    data->InboxMessages = {
        Message(1,
                "Season two starts on Friday with new rooms, a new league table and double "
                "trophies for every win during the first weekend. Come and play!",
                {Button(ButtonBehaviour::GoToShop, "Shop"),
                 Button(ButtonBehaviour::DoNothing, "OK")}),
        Message(2, "Hello")};
    Start(GetParam());
    auto* dialog = Show();
    auto items = dialog->_messagesPanel->_itemsContainer->GetComponentsInChildren<InboxItem>();
    ASSERT_EQ(items.size(), 2u);
    auto rect = [](Platform::Scene::Node& node) { return node.Transform().WorldRect(); };
    const auto entry = rect(items[0]->GetNode());
    const auto& text = items[0]->_descText->Widget();
    const auto box = rect(text.GetNode());
    // The text's content height is in layout units while the rectangles are in world units, so
    // heights are multiplied by this before they are compared.
    const float scale = box.height / text.GetNode().Transform().Size().y;
    EXPECT_LE(text.Layout().contentHeight * scale, box.height + 0.5f) << "the lines fit the box";
    EXPECT_GE(box.yMin(), entry.yMin());
    EXPECT_LE(box.yMax(), entry.yMax());
    // World y grows upwards: yMax is a box's top and yMin its bottom. The half unit leaves room
    // for rounding.
    EXPECT_LE(box.yMax(), rect(items[0]->_creationTime->GetNode()).yMin() + 0.5f)
        << "below the age";
    for (auto& button : items[0]->_buttons) {
        // The entry keeps a button object for each slot, and the unused ones are inactive; their
        // rectangles say nothing about the layout.
        if (!button->GetNode().ActiveSelf()) continue;
        EXPECT_GE(box.yMin(), rect(button->GetNode()).yMax() - 0.5f) << "above the buttons";
    }
    EXPECT_FLOAT_EQ(rect(items[1]->GetNode()).height, 300 * scale) << "a short one";
}

// A message reads in the direction of its own script, whatever the language of the inbox: a
// Persian one right to left from the right edge ("!" ends it on its left), an English one left to
// right from the left.
TEST_P(InboxLanguages, AMessageReadsInTheDirectionOfItsScript) {
    data->InboxMessages = {Message(1, "فصل دوم شروع شد!"), Message(2, "Season two is here!")};
    Start(GetParam());
    auto* dialog = Show();
    auto items = dialog->_messagesPanel->_itemsContainer->GetComponentsInChildren<InboxItem>();
    ASSERT_EQ(items.size(), 2u);
    const auto& persian = items[0]->_descText->Widget();
    const auto& english = items[1]->_descText->Widget();
    EXPECT_TRUE(persian.RightToLeft());
    EXPECT_EQ(persian.Horizontal(), Platform::UI::HorizontalAlignment::Right);
    EXPECT_FALSE(english.RightToLeft());
    EXPECT_EQ(english.Horizontal(), Platform::UI::HorizontalAlignment::Left);
}

INSTANTIATE_TEST_SUITE_P(Languages, InboxLanguages,
                         ::testing::Values(LanguageType::En, LanguageType::Fa), LanguageName);

TEST_F(Inbox, TheServersButtonsTakeTheirRoads) {
    data->InboxMessages = {
        Message(1, "links",
                {Button(ButtonBehaviour::OpenUrl, "Web", "https://zelk.example/news"),
                 Button(ButtonBehaviour::ForceUpdate, "Script", "javascript:alert(1)"),
                 Button(static_cast<ButtonBehaviour>(9), "Future"),
                 Button(ButtonBehaviour::MinorUpdate, "File", "file:///etc/passwd"),
                 Button(ButtonBehaviour::GoToShop, "Shop")}),
        Message(2, "close", {Button(ButtonBehaviour::DoNothing, "OK")})};
    Start();
    std::vector<InboxPage> pages;
    // The handler writes to a local vector while the presenter belongs to the fixture, so page
    // requests may be raised only while this test body runs.
    presenter->GoToPageRequested().Add([&](InboxPage p) { pages.push_back(p); });
    auto* dialog = Show();
    ASSERT_NE(dialog, nullptr) << "an unknown behaviour does not stop the inbox";
    auto items = dialog->_messagesPanel->_itemsContainer->GetComponentsInChildren<InboxItem>();
    ASSERT_EQ(items.size(), 2u);
    // Four known buttons, three slots: the unknown one is left out, the fourth not shown.
    std::vector<std::string> captions;
    for (auto& b : items[0]->_buttons)
        if (b->GetNode().ActiveSelf()) captions.push_back(b->_text->Widget().GetText());
    // The unknown button is dropped before the slots are filled, so "File" moves up into the third
    // slot. Filling first and dropping later would leave a gap there.
    EXPECT_EQ(captions, (std::vector<std::string>{"Web", "Script", "File"}));

    // Each shown button carries a link, and tapping all three adds only the first one's to opened.
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(harness->Tap(items[0]->_buttons[i]->GetNode()));
        harness->StepFrames(2);
    }
    EXPECT_EQ(opened, std::vector<std::string>{"https://zelk.example/news"})
        << "only web links open";
    EXPECT_TRUE(dialog->IsShowing()) << "a link leaves the dialog open";

    // Made directly from the presenter, because the shop button above got no slot and cannot be
    // tapped.
    const auto buttons = presenter->CreateItemButtonsData(
        {Button(ButtonBehaviour::GoToShop, "Shop"), Button(ButtonBehaviour::GoToMatch, "Play")});
    buttons[0].Action();
    harness->StepFrames(2);
    EXPECT_EQ(dialogs->CurrentDialog(), nullptr) << "a page button closes every dialog";
    // No dialog is open any more, yet the action still raises its page request. GoToMatch leads to
    // the Main page, so pages ends as {Shop, Main}.
    buttons[1].Action();
    EXPECT_EQ(pages, (std::vector<InboxPage>{InboxPage::Shop, InboxPage::Main}));
}

// An entry shows its message; one the server sent with only a title shows the title, never an
// empty card.
TEST_F(Inbox, AnEntryWithoutAMessageShowsItsTitle) {
    using Text = NetworkAdapter::Json::Text;
    // The texts are optional, and the cases mix nullopt with empty strings because both count as
    // missing. In the fourth case Persian has neither message nor title, so the English title is
    // shown; in the last nothing is left and the entry's text is empty.
    struct Case {
        LanguageType language;
        Text messageEnglish, messagePersian, titleEnglish, titlePersian;
        std::string shown;
    };
    const Case news[] = {
        {LanguageType::En, "Body", "متن", "Title", "عنوان", "Body"},
        {LanguageType::En, std::nullopt, "", "Title", "عنوان", "Title"},
        {LanguageType::Fa, "", std::nullopt, "Title", "عنوان", "عنوان"},
        {LanguageType::Fa, std::nullopt, std::nullopt, "Title", std::nullopt, "Title"},
        {LanguageType::En, std::nullopt, std::nullopt, std::nullopt, std::nullopt, ""},
    };
    Start();
    for (const auto& c : news) {
        localization->ChangeLanguage(c.language);
        // News takes the Persian text as a plain string, so an empty one is passed and then
        // replaced by the case's optional value.
        NoticeDto notice = News(1, c.messageEnglish, "");
        notice.message_persian = c.messagePersian;
        notice.title_english = c.titleEnglish;
        notice.title_persian = c.titlePersian;
        const auto models = presenter->CreateNewsModels({notice});
        // An entry without any text still yields a model; it is not filtered out.
        ASSERT_EQ(models.size(), 1u);
        EXPECT_EQ(models[0].Data.Message, c.shown) << LanguageTag(c.language) << " " << c.shown;
    }

    // An empty message and, in the third entry, a missing one: the first falls back to its title,
    // the third has none and shows an empty text. The second proves that a title does not replace
    // a message.
    UsersInboxDto titled = Message(1, "");
    titled.title = "Your prize";
    UsersInboxDto both = Message(2, "Come back tomorrow");
    both.title = "Your prize";
    UsersInboxDto untitled = Message(3, "");
    untitled.message = std::nullopt;
    data->InboxMessages = {titled, both, untitled};
    for (auto language : {LanguageType::En, LanguageType::Fa}) {
        // Showing the dialog marks all three as seen. Without this reset the second language would
        // find them in the read section, and the unread container would be empty.
        ClientOfflineDataContainer::SetSeenInboxMessages({});
        localization->ChangeLanguage(language);
        auto* dialog = Show();
        EXPECT_EQ(Texts(dialog->_messagesPanel->_itemsContainer),
                  (std::vector<std::string>{"Your prize", "Come back tomorrow", ""}));
        harness->SavePng(ShotPath(std::string("inbox-titles-") + LanguageTag(language) + ".png"));
        CloseAll();
    }
}

// More entries than the dialog holds scroll inside it: none is drawn past the dialog's card, and
// a drag up brings the last of the read ones into sight.
TEST_F(Inbox, MoreEntriesThanFitScrollInsideTheDialog) {
    for (int id = 1; id <= 7; ++id)
        data->InboxMessages.push_back(Message(id, "message " + std::to_string(id)));
    // Leaves ids 4 to 7 unread above and 1 to 3 read below, so the last read entry is the lowest
    // of all seven.
    ClientOfflineDataContainer::SetSeenInboxMessages({{1, 2, 3}});
    Start();
    auto* dialog = Show();
    harness->StepFrames(2);
    auto* scroll =
        dialog->_messagesPanel->GetNode().GetComponentInChildren<Platform::UI::ScrollRect>();
    ASSERT_NE(scroll, nullptr) << "the entries scroll";
    const auto view = scroll->Viewport()->Transform().WorldRect();
    const auto card = dialog->GetNode().Find("SafeArea")->Transform().WorldRect();
    EXPECT_GE(view.yMin(), card.yMin());
    EXPECT_LE(view.yMax(), card.yMax());
    EXPECT_NE(scroll->Viewport()->GetComponent<Platform::UI::Mask>(), nullptr)
        << "what lies beyond the view is not drawn";
    auto read = dialog->_messagesPanel->_readItemsContainer->GetComponentsInChildren<InboxItem>();
    ASSERT_EQ(read.size(), 3u);
    auto& last = read.back()->GetNode();
    // Proves that there is something to scroll to; if the entry were visible already, the drag
    // below would show nothing.
    EXPECT_LT(last.Transform().WorldRect().yMin(), view.yMin()) << "below the view at first";
    // The distance is far longer than needed, so the list runs to its end, and the second that
    // follows lets it come to rest before its position is read.
    harness->Drag(dialog->_messagesPanel->GetNode(), {0, 3000});
    harness->StepSeconds(1);
    const auto shown = last.Transform().WorldRect();
    EXPECT_GE(shown.yMin(), view.yMin() - 1);
    EXPECT_LE(shown.yMax(), view.yMax() + 1);
}

TEST_F(Inbox, AnEntrysAgeShowsItsLargestUnit) {
    Start();
    struct Case {
        std::chrono::seconds age;
        std::string shown;
    };
    // Units are cut off, not rounded: 27 hours is one day with 3 hours dropped, and 59 minutes 59
    // seconds stays at 59 minutes. A count of one takes the singular. Anything under a minute
    // reads "Now", and so does a negative age, as when the server's clock is ahead of the
    // device's.
    const Case cases[] = {{27h, "1 day ago"},
                          {3h + 20min, "3 hours ago"},
                          {1h + 5min, "1 hour ago"},
                          {1min + 5s, "1 minute ago"},
                          {59min + 59s, "59 minutes ago"},
                          {40s, "Now"},
                          {-2h, "Now"}};
    // An entry made straight from the template, without presenter or dialog. It is reused for all
    // the cases, so each call must replace the text of the one before.
    auto& node = Platform::Scene::Instantiate(InboxItem::MakeTemplate(), screen->Root(), "Item");
    auto* item = node.GetComponent<InboxItem>();
    for (const auto& c : cases) {
        item->ShowCreationTime(c.age);
        EXPECT_EQ(item->_creationTime->Widget().GetText(), c.shown) << c.age.count();
    }
}

} // namespace
