// Changing the display name from the profile's user bar and from the name prompt, against the
// loopback server: local refusals, the server's refusal and failure, the changes left, copying
// the user id, who is prompted, and the prompt's free avatars.
#include <gtest/gtest.h>

#include "menudialogs/profile/ProfileDialog.hpp"
#include "platform/ui/Canvas.hpp"
#include "tests/menudialogs/profile/ProfileFixture.hpp"

namespace {

using namespace ProfileTests;
using namespace Dialogs::Concretes::Profile;
using NetworkAdapter::Entities::BuyableItemsDto;

// Tests open the profile with OpenProfile and play one whole edit with Submit. The bar is looked
// up through the presenter on each use, because a profile closed and shown again may have another
// dialog.
struct Names : ProfileScreen {
    std::shared_ptr<Platform::Device::Clipboard> clipboard =
        std::make_shared<Platform::Device::Clipboard>();

    // The clipboard is bound before the screen opens; the allowance and the user are set after
    // that but before the dialog is shown, so it opens on their values.
    void OpenProfile(NetworkAdapter::Entities::UserDto user) {
        harness->Project().BindInstance(clipboard);
        Open();
        // The allowance is a total, against which the user's `name_changes` counts what is spent:
        // 0 spent leaves 3, and 3 spent leaves none.
        data->AppConfigDtoData.AllowedNameChanges = 3;
        data->SetUser(user);
        Resolve<ProfileDialogPresenter>()->ShowProfileDialog();
        harness->StepFrames(2);
    }
    ProfileDialogUserBar& Bar() {
        // Valid only while the profile is shown, since the dialog is dereferenced unchecked. Do
        // not keep the reference across a close.
        return *Resolve<ProfileDialogPresenter>()->Dialog()->GetUserBar();
    }
    std::string Field() { return Bar()._usernameInputField->GetText(); }
    std::string ChangesLeft() { return Bar()._usernameChangesText->Widget().GetText(); }
    // Edit, type, submit, and wait for the outcome.
    void Submit(const std::string& name) {
        // The edit button has to come first: it is what brings up the submit button, checked one
        // frame later.
        ASSERT_TRUE(harness->Tap(Bar()._editButton->GetNode()));
        harness->StepFrames(1);
        ASSERT_TRUE(Bar().IsSubmitShown());
        Bar()._usernameInputField->SetText(name);
        ASSERT_TRUE(harness->Tap(Bar()._submitButton->GetNode()));
        // Counted before any further frame runs, so a request that arrives while Drive is stepping
        // shows as growth.
        const size_t before = server.RequestLog().size();
        // Two outcomes end the wait: a message on top, or a new request with the blocker gone
        // again. An unchanged name brings neither, so the 200 frames simply run out, and that is
        // why the result is not asserted.
        Drive(
            [&] {
                return !TopMessage().empty() ||
                       (server.RequestLog().size() > before && !blocker->IsShown());
            },
            200);
        harness->StepFrames(2);
    }
    // The log is not cleared within a test, so this is a running total. Compare it with an earlier
    // count or expect the sum so far.
    size_t NameRequests() const { return RequestsTo("/user/updateDisplayName").size(); }
};

TEST_F(Names, ShortNamesAndNamesWithoutChangesLeftAreRefusedBeforeSending) {
    // `changes` is the number already spent, and an empty `message` means that no dialog may
    // appear. The lower bound on length is exclusive: three letters are refused and four pass. An
    // unknown number of changes is refused just like a spent allowance of three.
    const struct {
        const char* name;
        std::optional<int32_t> changes;
        const char* message;
    } cases[] = {
        {"abc", 0, "Error: Username must have between 3 and 25 characters"},
        {"شیما", 0, ""}, // four letters pass the check: sent
        {"Nima", std::nullopt, "Error: The number of username changes has reached the limit"},
        {"Nima", 3, "Error: The number of username changes has reached the limit"},
        {"Sara", 0, ""}, // unchanged: nothing sent
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto user = User();
        user.name_changes = c.changes;
        // `dialogs` is null until the screen is open, so the first case opens it. Later cases keep
        // the screen and show the profile afresh, after the new user is set.
        if (!dialogs)
            OpenProfile(user);
        else {
            dialogs->CloseAllDialogs();
            harness->StepFrames(2);
            data->SetUser(user);
            Resolve<ProfileDialogPresenter>()->ShowProfileDialog();
            harness->StepFrames(2);
        }
        // Earlier cases have left requests in the log, so the difference is what gets checked.
        const size_t sent = NameRequests();
        Submit(c.name);
        EXPECT_EQ(TopMessage(), c.message);
        // The one row that passes the local checks and also differs from the current name "Sara".
        const bool expectSent = std::string(c.name) == "شیما";
        EXPECT_EQ(NameRequests(), sent + (expectSent ? 1 : 0));
        if (!expectSent) {
            EXPECT_EQ(Field(), "Sara") << "the bar is put back";
            EXPECT_FALSE(Bar().IsSubmitShown());
        }
    }
}

TEST_F(Names, ANewNameIsSentAndTheChangesLeftFollow) {
    // With none of the three changes spent, the bar starts at 3. After the rename the reply's
    // count of 1 is taken off: 3 - 1 = 2.
    auto user = User();
    user.name_changes = 0;
    OpenProfile(user);
    EXPECT_EQ(ChangesLeft(), "Name changes left: 3");
    // The bar shows the id in upper case, while the user's own id stays "uSeR-42".
    EXPECT_EQ(Bar()._userIdText->Widget().GetText(), "USER-42");
    EXPECT_EQ(Bar()._levelText->Widget().GetText(), "340") << "the experience, as everywhere";
    Submit("Nima");
    EXPECT_TRUE(TopMessage().empty()) << TopMessage();
    EXPECT_EQ(NameRequests(), 1u);
    EXPECT_NE(RequestsTo("/user/updateDisplayName")[0].body.find("\"displayName\":\"Nima\""),
              std::string::npos);
    // The rename must reach the stored user as well as the field, since other screens read the
    // name from `data`.
    EXPECT_EQ(data->User()->name.value_or(""), "Nima");
    EXPECT_EQ(Field(), "Nima");
    EXPECT_EQ(ChangesLeft(), "Name changes left: 2") << "three allowed, the server counts one";
    // "Nima" is now the current name, so this falls under the rule for an unchanged name and the
    // total stays at one.
    Submit("Nima");
    EXPECT_EQ(NameRequests(), 1u) << "the confirmed name again sends nothing";
}

// A name is one line in the row's field, however long the server lets it be, and read at the
// field's own size: a long one scrolls sideways inside the clipped field rather than shrink or
// wrap out over the line below.
TEST_F(Names, ALongNameStaysOnOneLineInsideTheField) {
    OpenProfile(User());
    auto& field = *Bar()._usernameInputField;
    // The two belong together: scrolling lets the text run past the field's edge, and the mask
    // cuts off what lies outside it.
    EXPECT_TRUE(field.HorizontalScroll());
    EXPECT_NE(field.GetNode().GetComponent<Platform::UI::Mask>(), nullptr);
    // Two words, and the longest allowed with spaces and without.
    for (const char* name :
         {"سارا رادمنش", "Alexandria Konstantinopel", "ابوالفضل_محمدحسین_رضایی_ن"}) {
        SCOPED_TRACE(name);
        // The last two names have 25 characters each, the most the refusal message allows: 10 + 1
        // + 14 in the first, and 8 + 1 + 8 + 1 + 5 + 1 + 1 in the second.
        field.SetTextWithoutNotify(name);
        // The new text has to be laid out before its lines can be counted.
        harness->StepFrames(1);
        auto& text = *field.GetNode().Find("Text")->GetComponent<Platform::UI::Text>();
        const auto& layout = text.Layout();
        EXPECT_EQ(layout.lines.size(), 1u);
        EXPECT_EQ(text.UsedFontSize(), text.FontSize()) << "not shrunk";
        // The half unit is room for rounding in the measured height.
        EXPECT_LE(layout.contentHeight, text.GetNode().Transform().LocalRect().height + 0.5f);
    }
}

// The level is the player's experience, which runs into the thousands: the badge widens to
// hold it, its number at full size and clear of the badge's ends; a short one keeps it round.
// It widens over the avatar, never over the changes line beside it, in either direction.
TEST_F(Names, TheLevelBadgeHoldsItsNumber) {
    using Tavrosk::MultiBuild::LanguageType;
    for (auto [language, exp] : {std::pair{LanguageType::En, 7}, std::pair{LanguageType::En, 120},
                                 std::pair{LanguageType::En, 4500},
                                 std::pair{LanguageType::En, 123456},
                                 std::pair{LanguageType::En, 8765432},
                                 std::pair{LanguageType::Fa, 8765432}}) {
        SCOPED_TRACE(std::to_string(exp) + (language == LanguageType::Fa ? " fa" : " en"));
        // Switched before the profile is shown, so the dialog comes up in that language. The
        // longest number runs in both languages, because the Persian row lies the other way round.
        harness->Project()
            .Resolve<Foundation::Localization::ILocalizationContainer>()
            ->ChangeLanguage(language);
        auto user = User();
        user.exp = exp;
        OpenProfile(user);
        auto& text = Bar()._levelText->Widget();
        auto& badge = *text.GetNode().Parent();
        const auto size = badge.Transform().Size();
        EXPECT_EQ(text.UsedFontSize(), text.FontSize()) << "not shrunk";
        // Twelve units stay free at each end: a number 100 units wide needs a badge at least 124
        // wide, give or take half a unit of rounding.
        EXPECT_LE(text.Layout().contentWidth + 2 * 12, size.x + 0.5f);
        EXPECT_EQ(size.y, 90);
        // Height is fixed at 90, so a width of 90 makes it round. Of the numbers above, 7 is the
        // one that takes this branch.
        if (exp < 100) {
            EXPECT_EQ(size.x, 90) << "round";
        }
        const auto drawn = badge.Transform().WorldRect();
        const auto avatar = Bar()._avatarSelectButton->GetNode().Transform().WorldRect();
        // The round badge sits across the avatar's corner, a little outside it.
        EXPECT_GE(drawn.xMin(), avatar.xMin() - 20);
        EXPECT_LE(drawn.xMax(), avatar.xMax() + 20);
        EXPECT_FALSE(
            drawn.Overlaps(Bar()._usernameChangesText->GetNode().Transform().WorldRect()));
        // Closed so that the next round does not stack its profile on top of this one.
        dialogs->CloseAllDialogs();
        harness->StepFrames(2);
    }
}

TEST_F(Names, TheServersRefusalAndFailureAreShownAndChangeNothing) {
    OpenProfile(User());
    // The last argument limits the script to one request, which leaves the next submit to the
    // script set further down. A refusal is an ordinary JSON reply whose IsSuccess is false and
    // which brings its own message.
    rest->Script("user/updateDisplayName",
                 FS::HttpResponse::Json(R"({"IsSuccess":false,"Message":"That name is taken",
                     "OldName":"Sara","NewName":"Sara","TotalChanges":1})"),
                 1);
    Submit("Kian");
    EXPECT_EQ(TopMessage(), "Error: That name is taken");
    EXPECT_EQ(Field(), "Sara");
    EXPECT_EQ(data->User()->name.value_or(""), "Sara");
    // The message has to go before the next Submit: that helper stops waiting as soon as a message
    // is on top, so an old one would end it at once.
    dialogs->CloseLastDialog();
    harness->StepFrames(2);
    // A failure, by contrast, has no readable reply. The player sees the general message, not the
    // body "oops".
    rest->Script("user/updateDisplayName", FS::HttpResponse::Text("oops", 500), 1);
    Submit("Kian");
    EXPECT_EQ(TopMessage(), "Error: Something went wrong!");
    // Here the outcomes part: the refusal put "Sara" back into the field, while after a failure
    // the typed name remains. The stored user keeps "Sara" in both.
    EXPECT_EQ(Field(), "Kian") << "the typed name stays";
    EXPECT_FALSE(Bar().IsSubmitShown());
    EXPECT_EQ(data->User()->name.value_or(""), "Sara");
    EXPECT_FALSE(blocker->IsShown());
}

TEST_F(Names, CopyingTheIdKeepsItsLetterCase) {
    OpenProfile(User());
    ASSERT_TRUE(harness->Tap(Bar()._copyUserIdButton->GetNode()));
    // The text comes from the user's id, not from the upper-case label on the bar.
    EXPECT_EQ(clipboard->GetText(), "uSeR-42");
    EXPECT_TRUE(toast->IsVisible());
    EXPECT_EQ(toast->ShownText(), "User ID copied");
}

// The same helpers turned on the name prompt. Dialog() dereferences the presenter's dialog, so the
// prompt must be showing.
struct Prompt : Names {
    std::shared_ptr<UserInfoPresenter> Presenter() { return Resolve<UserInfoPresenter>(); }
    UserInfoDialog& Dialog() { return *Presenter()->Dialog(); }
    std::string Message() { return Dialog()._submitMessageText->Widget().GetText(); }
    void Send(const std::string& name) {
        // Tapping the field is what enables the submit button; it starts out disabled and is
        // disabled again as soon as a name is sent.
        ASSERT_TRUE(harness->Tap(Dialog()._usernameInputField->GetNode()));
        harness->StepFrames(1);
        ASSERT_TRUE(Dialog()._submitButton->Interactable());
        Dialog()._usernameInputField->SetText(name);
        ASSERT_TRUE(harness->Tap(Dialog()._submitButton->GetNode()));
        EXPECT_FALSE(Dialog()._submitButton->Interactable());
        // This relies on the last message being cleared by the tap: one left over from an earlier
        // Send would end the wait at once.
        Drive([&] { return !Message().empty(); }, 300);
        harness->StepFrames(2);
    }
};

TEST_F(Prompt, OnlyAGuestAfterTheFirstFinishedGameIsAskedForAName) {
    Open();
    // The question comes when wins and losses add up to exactly one and the name contains "guest"
    // in lower case at any position. So "my guest" is asked, while "Guest_1" and a missing name
    // are not.
    const struct {
        int wins, loses;
        std::optional<std::string> name;
        bool asked;
    } cases[] = {{1, 0, "guest_123", true}, {0, 1, "my guest", true}, {0, 0, "guest_1", false},
                 {1, 1, "guest_1", false},  {1, 0, "Guest_1", false}, {1, 0, std::nullopt, false},
                 {0, 1, "Sara", false}};
    for (const auto& c : cases) {
        auto user = User();
        user.wins = c.wins;
        user.loses = c.loses;
        user.name = c.name;
        data->SetUser(user);
        EXPECT_EQ(Presenter()->MeetsRequirements(), c.asked)
            << c.wins << "/" << c.loses << " " << c.name.value_or("(none)");
    }
    // The menu looks the prompt up by this id. It has to be the same object, not a second
    // presenter, because whether the prompt is complete is kept in the presenter.
    EXPECT_EQ(
        screen->Context().Resolve<Scenes::MainMenu::ConditionalFeatures::MenuConditionalFeature>(
            "UserInfoDialog"),
        Presenter());
}

TEST_F(Prompt, ThePromptSendsTheNameAndOffersTheFreeAvatars) {
    Open();
    data->AppConfigDtoData.AllowedNameChanges = 3;
    auto user = User();
    user.name = "guest_77";
    data->SetUser(user);
    auto item = [](int32_t id, std::optional<int32_t> price) {
        BuyableItemsDto i;
        i.id = id;
        i.coins_for_unlock = price;
        return i;
    };
    // Free means without a positive price: 0, no price and -5 are offered, and 200 is not.
    data->SetBuyableItems({item(3, 0), item(4, 200), item(6, std::nullopt), item(8, -5)});
    Presenter()->ShowConditionalFeature();
    harness->StepFrames(2);
    ASSERT_NE(Presenter()->Dialog(), nullptr);
    std::vector<int32_t> offered;
    for (const auto& view : Resolve<UserInfoPresenter>()
                                ->Dialog()
                                ->GetProfileAvatarSelectBar()
                                ->AvatarContainer()
                                ->GetComponentsInChildren<ProfileAvatarItemView>())
        offered.push_back(view->Id);
    EXPECT_EQ(offered, (std::vector<int32_t>{3, 6, 8})) << "the priced one is not offered";
    // Half a second passes before positions are measured, so the items have come to rest.
    harness->StepSeconds(0.5);
    ExpectPicturesClear(Resolve<UserInfoPresenter>()
                            ->Dialog()
                            ->GetProfileAvatarSelectBar()
                            ->AvatarContainer()
                            ->GetComponentsInChildren<ProfileAvatarItemView>());
    EXPECT_FALSE(Dialog()._submitButton->Interactable());

    // Refused on the spot: the message appears although no request has gone out.
    Send("abc");
    EXPECT_EQ(Message(), "Username should have more than 3 chars");
    EXPECT_EQ(Dialog()._submitMessageText->Widget().GetColor(), Dialog()._failedSubmitMessageColor);
    EXPECT_EQ(NameRequests(), 0u);
    Send("Nima");
    EXPECT_EQ(Message(), "Username changed successfully");
    EXPECT_FALSE(Dialog()._remainingChangesText->GetNode().ActiveSelf()) << "not after the first";
    Send("Nika");
    EXPECT_TRUE(Dialog()._remainingChangesText->GetNode().ActiveSelf());
    EXPECT_EQ(Dialog()._remainingChangesText->Widget().GetText(), "Name changes left: 2");
    EXPECT_EQ(data->User()->name.value_or(""), "Nika");
    // A successful rename does not finish the prompt, so the player may rename again or pick an
    // avatar. Closing it is what completes it and lets the dialog go.
    EXPECT_FALSE(Presenter()->IsComplete());
    ASSERT_TRUE(harness->Tap(Dialog()._closeButton->GetNode()));
    harness->StepFrames(2);
    EXPECT_TRUE(Presenter()->IsComplete());
    EXPECT_EQ(Presenter()->Dialog(), nullptr);
}

} // namespace
