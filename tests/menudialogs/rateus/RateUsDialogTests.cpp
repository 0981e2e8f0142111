// The rate-us prompt against the loopback server: who is asked, the stars, a high rating to the
// store of the build's platform, a low one through the feedback dialog (also closed without a
// comment), the server's refusal, "later", and the close button that leaves without a record.
#include <gtest/gtest.h>

#include "menudialogs/rateus/RateUsDialog.hpp"
#include "platform/device/ProcessLauncher.hpp"
#include "platform/device/UrlOpener.hpp"
#include "tests/menudialogs/profile/ProfileFixture.hpp"

namespace {

using namespace Dialogs::Concretes::RateUs;
using namespace ProfileTests;
using namespace NetworkAdapter::Entities;
using Tavrosk::MultiBuild::LanguageType;

// The number under which the event server logs the feedback call; both the scripted refusal and
// the filter in Feedbacks go by it.
constexpr int SetUserFeedbackMethod = 1;

// Two channels are in play: a rating travels over the event socket, while "later" is a REST call
// to /user/SetRateUs. Hence the tests read two different logs.
struct RateUs : LinkScreen {
    std::shared_ptr<Network::NetworkConfig> network = std::make_shared<Network::NetworkConfig>();
    bool completed = false;

    void Install(Platform::DI::Context& c) override { InstallRateUsDialog(c); }
    void SetUp() override {
        // Must precede the base SetUp, which is where the flag is read; set afterwards, the socket
        // would never be connected.
        withSocket = true;
        LinkScreen::SetUp();
        harness->Project().BindInstance(network);
        // The store in the platform name decides which page a high rating opens; the test of it
        // expects the Bazaar page.
        network->SetPlatformData("android-Bazaar", 7, 3);
        SetWins(2, std::nullopt);
    }
    // Replaces the whole user with the fixture's one, so anything an earlier step recorded on it
    // is lost.
    void SetWins(int wins, std::optional<UserRateUs> record) {
        auto user = User();
        user.wins = wins;
        user.rate_us = record;
        data->SetUser(user);
    }
    std::shared_ptr<RateUsDialogPresenter> Presenter() { return Resolve<RateUsDialogPresenter>(); }
    RateUsDialog* Show() {
        Presenter()->ShowConditionalFeature();
        harness->StepFrames(3);
        return Presenter()->Dialog();
    }
    // Two frames give the tap time to raise the blocker, then the wait lasts until it is down
    // again, and three more frames let the dialogs follow. Where no request is made, the blocker
    // is already down and the wait ends at once.
    void Press(Platform::Scene::Node& node) {
        ASSERT_TRUE(harness->Tap(node));
        harness->StepFrames(2);
        Drive([&] { return !blocker->GetNode().ActiveSelf(); }, 600);
        harness->StepFrames(3);
    }
    // Submits a rating of `stars` (three at most, so a comment is asked for); the comment's
    // dialog.
    FeedbackDialog* RateLow(int stars) {
        // Stars count from one and the array from zero, so three stars press index 2. Zero would
        // index outside the array.
        auto* dialog = Show();
        Press(dialog->_rateStars[stars - 1]->GetNode());
        Press(dialog->_submitButton->GetNode());
        return Presenter()->Feedback();
    }
    std::vector<nlohmann::json> Feedbacks() const {
        std::vector<nlohmann::json> sent;
        // Other calls may share this log, so it is filtered by method. A body that is not JSON
        // makes parse throw, which fails the test.
        for (const auto& r : events->Requests())
            if (r.method == SetUserFeedbackMethod)
                sent.push_back(nlohmann::json::parse(r.dataJson));
        return sent;
    }
};

TEST_F(RateUs, TheQuestionComesAtTwoAndFourWins) {
    Open();
    struct Case {
        int wins;
        std::optional<RateUsResult> record;
        bool asked;
    };
    // With no record the question comes at exactly two and exactly four wins. A Cancel is asked
    // again at four but not at two, where it was given; Ok and Never end the matter.
    const Case cases[] = {{2, std::nullopt, true},         {4, std::nullopt, true},
                          {4, RateUsResult::Cancel, true}, {3, std::nullopt, false},
                          {5, std::nullopt, false},        {2, RateUsResult::Cancel, false},
                          {2, RateUsResult::Never, false}, {4, RateUsResult::Ok, false},
                          {4, RateUsResult::Never, false}};
    for (const auto& c : cases) {
        std::optional<UserRateUs> record;
        // A missing record and a record with a result are different states, so the user gets one
        // only when the case names one.
        if (c.record) record = UserRateUs{*c.record, 0};
        SetWins(c.wins, record);
        EXPECT_EQ(Presenter()->MeetsRequirements(), c.asked)
            << c.wins << " wins, record " << (c.record ? static_cast<int>(*c.record) : -1);
    }
}

TEST_F(RateUs, AHighRatingGoesToTheServerThenToTheStore) {
    Open();
    auto* dialog = Show();
    ASSERT_NE(dialog, nullptr);
    Press(dialog->_submitButton->GetNode());
    EXPECT_TRUE(Feedbacks().empty()) << "no star, no submit";

    // Five stars, then two: the last press counts, not the highest, so the rating is 2.
    Press(dialog->_rateStars[4]->GetNode());
    Press(dialog->_rateStars[1]->GetNode());
    EXPECT_EQ(dialog->RatingToSubmit(), 2);
    // The fills fade, so time has to pass before they are compared. Indexes 0 and 1 are the two
    // chosen stars.
    harness->StepSeconds(0.6);
    EXPECT_TRUE(dialog->_rateStars[0]->IsFilled());
    EXPECT_TRUE(dialog->_rateStars[1]->IsFilled());
    EXPECT_FALSE(dialog->_rateStars[2]->IsFilled());
    EXPECT_FALSE(dialog->_rateStars[4]->IsFilled());
    EXPECT_FALSE(dialog->_rateStars[4]->_fillerImage->GetNode().ActiveSelf())
        << "a faded star's fill is hidden";

    // Index 3 is the fourth star, the lowest rating that skips the comment and goes to the store.
    Press(dialog->_rateStars[3]->GetNode());
    Press(dialog->_submitButton->GetNode());
    // Completion comes last, so the request, the opened page and the record can be read together
    // after it.
    ASSERT_TRUE(Drive([&] { return Presenter()->IsComplete(); }));
    const auto sent = Feedbacks();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["Rate"], 4);
    EXPECT_EQ(sent[0]["Feedback"], "");
    EXPECT_EQ(sent[0]["UserId"], "uSeR-42");
    EXPECT_EQ(Opened(), std::vector<std::string>{StoreCommentPages{}.bazaar})
        << "the store page of the build's platform";
    // An ASSERT, since the lines below dereference the optional.
    ASSERT_TRUE(data->User()->rate_us);
    EXPECT_EQ(data->User()->rate_us->RateUsResult, RateUsResult::Ok);
    EXPECT_EQ(data->User()->rate_us->StarCount, 4);
}

TEST_F(RateUs, ALowRatingAsksForAComment) {
    Open();
    // Three is the highest rating that still asks for a comment. Submitting it only opens the
    // second dialog; the rating waits there and goes out together with the comment.
    auto* feedback = RateLow(3);
    ASSERT_NE(feedback, nullptr);
    EXPECT_TRUE(Feedbacks().empty());
    EXPECT_FALSE(feedback->_submitButton->IsInteractable());
    // Spaces alone do not count as a comment, so the button stays disabled.
    feedback->_inputField->SetText("  ");
    EXPECT_FALSE(feedback->_submitButton->IsInteractable());
    feedback->_inputField->SetText("More rooms please");
    ASSERT_TRUE(feedback->_submitButton->IsInteractable());
    Press(feedback->_submitButton->GetNode());
    ASSERT_TRUE(Drive([&] { return Presenter()->IsComplete(); }));
    const auto sent = Feedbacks();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["Rate"], 3);
    EXPECT_EQ(sent[0]["Feedback"], "More rooms please");
    EXPECT_TRUE(Opened().empty()) << "a low rating never opens the store";
    EXPECT_EQ(dialogs->CurrentDialog(), nullptr);
}

TEST_F(RateUs, TheCommentFadesInOverHalfASecondAboveThePrompt) {
    Open();
    auto* dialog = Show();
    Press(dialog->_rateStars[1]->GetNode());
    // Tapped directly: Press would step more frames, and the fade would be well under way before
    // the first measurement.
    ASSERT_TRUE(harness->Tap(dialog->_submitButton->GetNode()));
    harness->StepFrames(1);
    auto* feedback = Presenter()->Feedback();
    ASSERT_NE(feedback, nullptr);
    auto& group = *feedback->_canvasGroup.Get();
    EXPECT_LT(group.Alpha(), 0.3f) << "just opened";
    // About 0.2 of the 0.5 seconds have gone, so an even fade would stand near 0.4, inside the
    // bounds below. The next 0.3 seconds complete it.
    harness->StepSeconds(0.2);
    EXPECT_GT(group.Alpha(), 0.3f);
    EXPECT_LT(group.Alpha(), 0.95f) << "still fading in";
    harness->StepSeconds(0.3);
    EXPECT_FLOAT_EQ(group.Alpha(), 1);
    EXPECT_TRUE(dialog->GetNode().ActiveInHierarchy()) << "the prompt stays beneath";
}

// "Feedback submitted" stands half way across and 15% up the screen, also in a window taller
// than the design's shape (whose canvas is more than 1920 units high).
TEST_F(RateUs, TheThanksStandHalfWayAcrossAndFifteenPercentUpATallerScreen) {
    Open();
    // As the window's event pump does when the window's size changes.
    harness->Host().Output().Resize(720, 1600);
    // The scenes keep a canvas size of their own, so the new one is handed on by hand; resizing
    // the output alone would leave the layout at the old shape.
    harness->Scenes().SetCanvasSize(harness->Host().Output().CanvasSize());
    harness->StepFrames(2);
    auto toast = harness->Project().Resolve<Foundation::UiKit::TextToast>();
    ASSERT_TRUE(toast);
    auto* feedback = RateLow(2);
    ASSERT_NE(feedback, nullptr);
    feedback->_inputField->SetText("More rooms please");
    // Not through Press, whose extra frames would let the toast rise further before its position
    // is read.
    ASSERT_TRUE(harness->Tap(feedback->_submitButton->GetNode()));
    ASSERT_TRUE(Drive([&] { return toast->ShownText() == "Feedback submitted"; }));
    const auto canvas = harness->Scenes().CanvasSize();
    // Guards the test itself: on a canvas of the design's height, the checks below would say
    // nothing about a taller one.
    ASSERT_GT(canvas.y, 2000);
    const auto at = toast->_content->Transform().Position();
    EXPECT_NEAR(at.x, canvas.x * 0.5f, 1);
    // It rises 50 units over its first second.
    const float base = at.y - toast->_yOffset;
    // The toast may already have begun to rise, so the upper bound leaves room for the full 50
    // units. On a canvas 2400 high, 15% is 360 and the base must lie between 359 and 410.
    EXPECT_GE(base, canvas.y * 0.15f - 1);
    EXPECT_LE(base, canvas.y * 0.15f + 50);
}

TEST_F(RateUs, ClosingTheCommentStillSendsTheRating) {
    Open();
    auto* feedback = RateLow(1);
    ASSERT_NE(feedback, nullptr);
    // Closing counts as an empty comment: the one star already given is sent, not dropped.
    Press(feedback->_closeButton->GetNode());
    ASSERT_TRUE(Drive([&] { return Presenter()->IsComplete(); }));
    ASSERT_EQ(Feedbacks().size(), 1u);
    EXPECT_EQ(Feedbacks()[0]["Feedback"], "");
    EXPECT_EQ(Feedbacks()[0]["Rate"], 1);
}

TEST_F(RateUs, ARefusalKeepsThePromptAndItsCloseButtonLeavesIt) {
    events->SetReply(SetUserFeedbackMethod, FS::Event::ApiReply::Error("Try later"));
    Open();
    auto* dialog = Show();
    // Five stars would lead to the store, but the reply comes first: when it is an error, no page
    // opens, nothing is recorded and the prompt stays.
    Press(dialog->_rateStars[4]->GetNode());
    Press(dialog->_submitButton->GetNode());
    ASSERT_TRUE(Drive([&] { return !TopMessage().empty(); }));
    EXPECT_EQ(TopMessage(), "Error: Try later");
    EXPECT_FALSE(Presenter()->IsComplete());
    EXPECT_FALSE(data->User()->rate_us);
    EXPECT_TRUE(Opened().empty());
    // The message lies on top of the prompt, so it has to go before the prompt's close button can
    // be tapped.
    PressButton("OK");
    // Unreachable or refusing, the player can still leave; nothing is recorded.
    Press(dialog->_closeButton->GetNode());
    EXPECT_TRUE(Presenter()->IsComplete());
    EXPECT_FALSE(data->User()->rate_us);
}

TEST_F(RateUs, LaterIsRecordedAsCancelAtTwoWinsAndNeverAfter) {
    for (int wins : {2, 4}) {
        SCOPED_TRACE(wins);
        // Each round starts without a record, so the second does not build on the Cancel of the
        // first.
        SetWins(wins, std::nullopt);
        if (!screen) Open();
        // The first round leaves the presenter complete. Without this, the wait in the second
        // round would end before its request was answered.
        Presenter()->UnComplete();
        auto* dialog = Show();
        Press(dialog->_laterButton->GetNode());
        ASSERT_TRUE(Drive([&] { return Presenter()->IsComplete(); }));
        ASSERT_TRUE(data->User()->rate_us);
        EXPECT_EQ(data->User()->rate_us->RateUsResult,
                  wins == 2 ? RateUsResult::Cancel : RateUsResult::Never);
    }
    EXPECT_EQ(RequestsTo("/user/SetRateUs").size(), 2u);
    // The first request belongs to the round at two wins, so 2 is how Cancel travels in the body.
    EXPECT_EQ(nlohmann::json::parse(RequestsTo("/user/SetRateUs")[0].body)["RateUsResult"], 2);
}

TEST_F(RateUs, AFailedLaterKeepsThePrompt) {
    // The request is answered, but with the value false. The presenter has to treat that as a
    // failure, showing a message and recording nothing.
    rest->Script("user/SetRateUs", FS::HttpResponse::Json("false"));
    Open();
    auto* dialog = Show();
    Press(dialog->_laterButton->GetNode());
    ASSERT_TRUE(Drive([&] { return !TopMessage().empty(); }));
    EXPECT_NE(TopMessage().find("Something"), std::string::npos) << TopMessage();
    EXPECT_FALSE(Presenter()->IsComplete());
    EXPECT_FALSE(data->User()->rate_us);
}

// Runs the test below once for each language. The pictures are saved for looking at and not
// compared here; the digits on the stars are asserted.
struct RateUsLooks : RateUs, ::testing::WithParamInterface<LanguageType> {};

TEST_P(RateUsLooks, Screenshots) {
    Open(GetParam());
    const std::string lang = LanguageTag(GetParam());
    auto* dialog = Show();
    // Each star shows its number in the language's digits.
    const char* digits[] = {"1", "2", "3", "4", "5"};
    const char* persian[] = {"۱", "۲", "۳", "۴", "۵"};
    for (size_t i = 0; i < dialog->_rateStars.size(); ++i)
        EXPECT_EQ(dialog->_rateStars[i]->_numberText->Widget().GetText(),
                  GetParam() == LanguageType::Fa ? persian[i] : digits[i]);
    // Three stars, so that submitting leads on to the comment dialog, the subject of the second
    // picture.
    Press(dialog->_rateStars[2]->GetNode());
    harness->StepSeconds(1);
    EXPECT_TRUE(harness->SavePng(ShotPath("rate-us-" + lang + ".png")));
    Press(dialog->_submitButton->GetNode());
    // Once the comment has faded in.
    harness->StepSeconds(0.6);
    EXPECT_TRUE(harness->SavePng(ShotPath("feedback-" + lang + ".png")));
}

INSTANTIATE_TEST_SUITE_P(Languages, RateUsLooks,
                         ::testing::Values(LanguageType::En, LanguageType::Fa), LanguageName);

} // namespace
