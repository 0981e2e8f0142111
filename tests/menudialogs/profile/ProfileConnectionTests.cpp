// Linking a phone number and an e-mail address and recovering another device's account, against
// the loopback account service: codes right and wrong, pending codes across reopening and their
// expiry, each flow's own address, resending, the request limit, the restricted region, and the
// stored form of the pending times.
#include <gtest/gtest.h>

#include "foundation/scenes/ScenesController.hpp"
#include "foundation/settings/ClientOfflineDataContainer.hpp"
#include "menudialogs/profile/ProfileDialog.hpp"
#include "tests/menudialogs/profile/ProfileFixture.hpp"

namespace {

using namespace ProfileTests;
using namespace Dialogs::Concretes::Profile;
using Foundation::Dialogs::ExpirableInputFieldDialog;
using Foundation::Settings::ClientOfflineDataContainer;

// Region answers under the test's control. The flag decides IsInParadise; a region check completes
// at once with nothing, and saving reports success without storing.
struct NoParadise final : SarvoGateway::IRegionDetection {
    bool paradise = false;
    Platform::Async::Task<std::optional<SarvoGateway::CheckRegionRespond>> CheckRegion() override {
        co_return std::nullopt;
    }
    bool SaveRegion(const std::optional<SarvoGateway::CheckRegionRespond>&) override {
        return true;
    }
    bool IsInParadise() const override { return paradise; }
    std::optional<std::string> Region() const override { return std::nullopt; }
};

// Drives the connection panel and its code dialog as a player would. The phone, e-mail and
// recovery flows share one kind of dialog, so the helpers below work for each of them.
struct Linking : ProfileScreen {
    std::shared_ptr<NoParadise> region = std::make_shared<NoParadise>();

    void OpenProfile(NetworkAdapter::Entities::UserDto user,
                     Tavrosk::MultiBuild::LanguageType language =
                         Tavrosk::MultiBuild::LanguageType::En) {
        // Bound before the screen opens, so that what the screen resolves finds these. A test that
        // changes the region sets the flag before calling OpenProfile.
        harness->Project().BindInstance<SarvoGateway::IRegionDetection>(region);
        harness->Project().BindSingle<Foundation::SceneControl::ScenesController>(
            [this](Platform::DI::Context&) {
                // Wraps the harness's own scenes, so a restart asked for by the recovery flow can
                // be seen in harness->Scenes().
                return std::make_shared<Foundation::SceneControl::ScenesController>(
                    harness->Scenes());
            });
        Open(language);
        // The user is set before the profile is shown, since the panel's texts and visible
        // sections depend on which addresses the user has.
        data->SetUser(user);
        Resolve<ProfileDialogPresenter>()->ShowProfileDialog();
        harness->StepFrames(2);
        ASSERT_NE(Panel(), nullptr);
    }
    // Null while no profile dialog is open.
    ProfileConnectionPanel* Panel() {
        auto* dialog = Resolve<ProfileDialogPresenter>()->Dialog();
        return dialog ? dialog->GetConnectionPanel() : nullptr;
    }
    // May be null; the helpers that poll it test for that first.
    ExpirableInputFieldDialog* Code() {
        return Resolve<ProfileConnectionPanelPresenter>()->VerificationDialog();
    }
    // Opens one flow by the node name of its button, and requires that the code dialog came up.
    void TapSection(const char* button) {
        ASSERT_TRUE(harness->Tap(Panel()->GetNode().FindDeep(button)->Transform().GetNode()))
            << button;
        harness->StepFrames(2);
        ASSERT_NE(Code(), nullptr);
    }
    static bool Shown(const Platform::Scene::Node& node) { return node.ActiveInHierarchy(); }
    // The verify button is visible in the code entry state and hidden while an address is asked
    // for, so it tells the two apart. Safe to poll when no dialog is open.
    bool VerifyShown() { return Code() && Shown(Code()->_verifyButton->GetNode()); }
    // A hidden error line counts as no error, whatever text it still holds.
    std::string ErrorLine() {
        auto* code = Code();
        if (!code || !Shown(code->_errorText->GetNode())) return {};
        return code->_errorText->Widget().GetText();
    }
    std::string Description() { return Code() ? Code()->_descText->Widget().GetText() : ""; }
    // Types into the code dialog's field and presses one of its buttons, then waits for the
    // answer (an error line or the verify button) or `until`.
    void Enter(const std::string& text, const char* button,
               const std::function<bool()>& until = {}) {
        auto* code = Code();
        ASSERT_NE(code, nullptr);
        code->_codeInputField->SetText(text);
        // Any caption other than "Verify" or "Resend" means the check button.
        Platform::UI::Button* pressed = std::string(button) == "Verify" ? code->_verifyButton.Get()
                                        : std::string(button) == "Resend"
                                            ? code->_resendButton.Get()
                                            : code->_checkButton.Get();
        // Each press waits for its own answer: the line of an earlier one goes first.
        code->HideError();
        // Taken before the press, so that requests of earlier steps don't count as this one's
        // answer.
        const size_t before = server.RequestLog().size();
        ASSERT_TRUE(pressed->Click()) << button;
        // An input refused locally sends nothing, so an error line alone must end the wait.
        // Otherwise a new request must be logged and the blocker gone, because the log grows
        // before the answer has been handled. The outcome of the wait isn't checked here; callers
        // assert what they expect.
        Drive([&] {
            return (until && until()) || !ErrorLine().empty() ||
                   (server.RequestLog().size() > before && !blocker->IsShown());
        });
        harness->StepFrames(2);
    }
    // Closing the dialog doesn't cancel a pending code: its time and address stay in the settings
    // for the next opening.
    void CloseCode() {
        ASSERT_TRUE(harness->Tap(Code()->_closeButton->GetNode()));
        harness->StepFrames(2);
    }
    // The raw stored string. A key that was never written reads as empty, which differs from the
    // "0" of a cleared time.
    static std::string Stored(const char* key) {
        return ClientOfflineDataContainer::Store().GetString(key);
    }
};

// The whole phone flow in order: a number refused locally, a number accepted, a wrong code, the
// right code, and the state left behind.
TEST_F(Linking, APhoneIsLinkedWithTheRightCodeAfterAWrongOne) {
    OpenProfile(User());
    TapSection("CellphoneButton");
    EXPECT_FALSE(VerifyShown());
    Enter("12345", "Check");
    EXPECT_EQ(ErrorLine(), "Invalid phone number entered");
    EXPECT_TRUE(RequestsTo("/v2/auth/link-phone").empty()) << "nothing is sent";

    // The clock is read before the press and again after the answer. The expiry is the answer's
    // moment plus 60 seconds, so it must lie between these two readings plus 60.
    const auto sent = harness->Clock().UtcNow();
    Enter("09121234567", "Check", [&] { return VerifyShown(); });
    ASSERT_TRUE(VerifyShown());
    ASSERT_EQ(RequestsTo("/v2/auth/link-phone").size(), 1u);
    // The quotes are part of the search, so a longer number containing this one would not match.
    EXPECT_NE(RequestsTo("/v2/auth/link-phone")[0].body.find("\"09121234567\""), std::string::npos);
    EXPECT_NE(Description().find("09121234567"), std::string::npos) << Description();
    EXPECT_TRUE(Shown(Code()->_expiryTimer->GetNode()));
    const auto expiry = ProfileConnectionPanelPresenter::ReadTime("CellphoneValidationExpiryTime");
    // Storing in steps of 100 ns may cut off a fraction, hence the microsecond of slack.
    EXPECT_GE(expiry, sent + 60s - 1us) << "the resend limit of the answer (kept in 100 ns)";
    EXPECT_LE(expiry, harness->Clock().UtcNow() + 60s);

    Enter("1111", "Verify");
    EXPECT_EQ(ErrorLine(), "The code is wrong") << "the account service's own message";
    // Both a missing and an empty phone count as not linked.
    EXPECT_FALSE(data->User()->phone && !data->User()->phone->empty());

    Enter("4321", "Verify", [&] { return !TopMessage().empty(); });
    EXPECT_EQ(TopMessage(), "Cellphone Connection: Cellphone Connection Successful");
    // The success message lies on top and must be confirmed before the profile is the top dialog
    // again.
    ASSERT_TRUE(PressButton("OK"));
    EXPECT_NE(Top<ProfileDialog>(), nullptr) << "the code dialog closed with the message";
    EXPECT_EQ(data->User()->phone.value_or(""), "09121234567");
    // A finished flow writes "0", the encoding of no pending time, so the next opening starts with
    // address entry.
    EXPECT_EQ(Stored("CellphoneValidationExpiryTime"), "0");
    EXPECT_EQ(Panel()->_cellphoneDescText->Widget().GetText(), "Phone: 09121234567");
    EXPECT_FALSE(Panel()->_recoveryPanel->ActiveSelf());
}

// The service allows a new code after 60 seconds. Closing at once and waiting 20 leaves 40 on the
// countdown; another 41 make 61, which is past the limit.
TEST_F(Linking, APendingCodeResumesUntilItsTimeIsUp) {
    OpenProfile(User());
    TapSection("CellphoneButton");
    // The number is also accepted without its leading zero and is shown as typed.
    Enter("9121234567", "Check", [&] { return VerifyShown(); });
    CloseCode();
    harness->StepSeconds(20);
    TapSection("CellphoneButton");
    EXPECT_TRUE(VerifyShown()) << "straight to code entry";
    EXPECT_NE(Description().find("9121234567"), std::string::npos);
    EXPECT_EQ(Code()->_expiryTimer->Widget().GetText(), "00:40");
    harness->StepSeconds(41);
    // Expiry has two effects. In a dialog that is already open the resend button appears, while a
    // dialog opened afterwards starts over with address entry.
    EXPECT_TRUE(Shown(Code()->_resendButton->GetNode())) << "the countdown ended";
    CloseCode();
    TapSection("CellphoneButton");
    EXPECT_FALSE(VerifyShown()) << "the code's time is up: the empty entry state";
    EXPECT_EQ(Description(), "Enter your phone number");
}

// The e-mail flow runs between two openings of the phone flow, so an address kept in one shared
// place would show up here as the wrong one.
TEST_F(Linking, EachFlowKeepsItsAddressAndResendAsksForTheSameOne) {
    OpenProfile(User());
    TapSection("CellphoneButton");
    Enter("09121234567", "Check", [&] { return VerifyShown(); });
    CloseCode();
    TapSection("EmailButton");
    Enter("sara@zelk.io", "Check", [&] { return VerifyShown(); });
    EXPECT_NE(Description().find("sara@zelk.io"), std::string::npos);
    CloseCode();
    TapSection("CellphoneButton");
    EXPECT_NE(Description().find("09121234567"), std::string::npos)
        << "the phone dialog names the phone, not the last address of any flow: " << Description();
    // 61 seconds take the phone's countdown past its 60, which brings up the resend button.
    harness->StepSeconds(61);
    ASSERT_TRUE(Shown(Code()->_resendButton->GetNode()));
    // The field that first took the phone number now holds part of a code. The resend must
    // therefore use the stored address; reading the field would send "43".
    Enter("43", "Resend", [&] { return RequestsTo("/v2/auth/link-phone").size() == 2; });
    ASSERT_EQ(RequestsTo("/v2/auth/link-phone").size(), 2u);
    EXPECT_NE(RequestsTo("/v2/auth/link-phone")[1].body.find("\"09121234567\""), std::string::npos)
        << "the new code goes where the first went, not to the half-typed code";
    EXPECT_TRUE(ErrorLine().empty());
}

TEST_F(Linking, AReachedRequestLimitStoresNothing) {
    // One row per flow: the route to script, the button to press, the address to type, the
    // expected error, and the two settings that must stay unwritten.
    struct Case {
        const char* route;
        const char* section;
        const char* address;
        const char* error;
        const char* expiryKey;
        const char* addressKey;
    };
    const Case cases[] = {
        {"v2/auth/link-phone", "CellphoneButton", "09121234567",
         "Phone Link Request Limit Reached!", "CellphoneValidationExpiryTime",
         "CellphoneCachedAddress"},
        {"v2/auth/link-email", "EmailButton", "sara@zelk.io", "Email Link Request Limit Reached!",
         "EmailValidationExpiryTime", "EmailCachedAddress"},
    };
    OpenProfile(User());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.section);
        // The request itself succeeds. What marks the limit is the token lifetime of 0: no code is
        // on its way, even though a wait of 60000 ms is given.
        rest->Script(c.route, FS::HttpResponse::Json(
                                  R"({"resendLimitExpiresInMS":60000,"tokenExpiresInMS":0})"));
        TapSection(c.section);
        Enter(c.address, "Check");
        EXPECT_EQ(ErrorLine(), c.error);
        EXPECT_FALSE(VerifyShown());
        // Empty rather than "0": the keys must not be written at all, or the next opening would
        // resume a code that was never sent.
        EXPECT_TRUE(Stored(c.expiryKey).empty());
        EXPECT_TRUE(Stored(c.addressKey).empty());
        CloseCode();
    }
}

TEST_F(Linking, AResendWaitBeyondWhatTheClockHoldsStillOpensTheCodeEntry) {
    OpenProfile(User());
    // The largest 64-bit number and its negative, given in milliseconds. Turning them into ticks
    // of 100 ns multiplies by 10,000 and runs far past 64 bits, so the wait has to be limited
    // before it is added to the clock. Code entry must open in both directions.
    for (const char* wait : {"9223372036854775807", "-9223372036854775807"}) {
        SCOPED_TRACE(wait);
        rest->Script("v2/auth/link-phone",
                     FS::HttpResponse::Json(std::string(R"({"resendLimitExpiresInMS":)") + wait +
                                            R"(,"tokenExpiresInMS":60000})"));
        TapSection("CellphoneButton");
        Enter("09121234567", "Check", [&] { return VerifyShown(); });
        EXPECT_TRUE(VerifyShown());
        EXPECT_TRUE(ErrorLine().empty());
        CloseCode();
        // Clears the pending time, so the second round begins at address entry, which Enter
        // expects, and not in a resumed code.
        ClientOfflineDataContainer::Store().SetString("CellphoneValidationExpiryTime", "0");
    }
}

// The e-mail flow has the same steps as the phone flow, but a wrong code gives a general error
// line here, where the phone flow shows the service's own message.
TEST_F(Linking, AnEmailIsLinkedAndAFailedVerificationSaysThereIsAnError) {
    OpenProfile(User());
    TapSection("EmailButton");
    Enter("sara@zelk", "Check");
    EXPECT_EQ(ErrorLine(), "Invalid email") << "a domain without a dot";
    Enter("sara@zelk.io", "Check", [&] { return VerifyShown(); });
    // The same field takes an address first and a code afterwards, so its content type must switch
    // to digits once the code is sent.
    EXPECT_EQ(Code()->_codeInputField->GetContentType(),
              Foundation::Dialogs::CodeInputField::ContentType::IntegerNumber);
    Enter("9999", "Verify");
    EXPECT_EQ(ErrorLine(), "Something went wrong!");
    Enter("4321", "Verify", [&] { return !TopMessage().empty(); });
    EXPECT_EQ(TopMessage(), "Email Connection: Email Connection Successful");
    ASSERT_TRUE(PressButton("OK"));
    EXPECT_EQ(data->User()->email.value_or(""), "sara@zelk.io");
    EXPECT_EQ(Panel()->_emailDescText->Widget().GetText(), "Email: sara@zelk.io");
    // With an address linked, the panel's description changes as well.
    EXPECT_EQ(Panel()->_descriptionText->Widget().GetText(), "Your linked account");
}

// Two devices share one loopback server. The old device's account is linked to an address, and
// this device then takes it over by proving that address. The checks cover the server's side, the
// local settings and the restart.
TEST_F(Linking, RecoveryBringsAnotherDevicesAccountHereAndWipesTheSettings) {
    auto old = MakeDevice("old", "device-old");
    auto link = old.api->LinkEmailToAccount("me@zelk.io");
    // The link must be complete first, because recovery finds the account by this address.
    ASSERT_TRUE(Await(link).has_value());
    const auto oldAccount = rest->AccountOf("device-old");
    ASSERT_TRUE(oldAccount);
    // An empty scene 0, so that the restart at the end has somewhere to go.
    harness->Scenes().Register(
        0, Platform::Scene::ScreenDefinition{"Loading", [](Platform::DI::Context&) {},
                                             [](Platform::Scene::Screen&) {}});
    OpenProfile(User());
    // Recovery is offered because this user has no linked address yet.
    ASSERT_TRUE(Panel()->_recoveryPanel->ActiveSelf());
    ASSERT_TRUE(harness->Tap(Panel()->_recoveryButton->GetNode()));
    harness->StepFrames(2);
    EXPECT_EQ(TopMessage(), "Recovery: Choose Recovery Method");
    ASSERT_TRUE(PressButton("Email"));
    ASSERT_NE(Code(), nullptr);
    Enter("me@", "Check");
    EXPECT_EQ(ErrorLine(), "Invalid email");
    // Bracketed by two clock readings like the phone flow, but the wait is a fixed 30 seconds.
    const auto asked = harness->Clock().UtcNow();
    Enter("me@zelk.io", "Check", [&] { return VerifyShown(); });
    EXPECT_EQ(Stored("RecoveryAddress"), "me@zelk.io");
    const auto expiry = ProfileConnectionPanelPresenter::ReadTime("RecoveryValidationExpiryTime");
    EXPECT_GE(expiry, asked + 30s - 1us) << "a fixed 30 seconds";
    EXPECT_LE(expiry, harness->Clock().UtcNow() + 30s);
    Enter("123", "Verify");
    EXPECT_EQ(ErrorLine(), "invalid recovery request");
    Enter(FS::Rest::RestServer::TempPassDigits, "Verify", [&] { return !TopMessage().empty(); });
    EXPECT_EQ(TopMessage(), "Recovery: Recovery Successful");
    // The wrong attempt went to the same route, so the last request is the one to look at. By then
    // the field held the code, so the address can only have come from RecoveryAddress.
    const auto body = RequestsTo("/v2/auth/recovery/verify").back().body;
    EXPECT_NE(body.find("\"address\":\"me@zelk.io\""), std::string::npos)
        << "the stored address, not the field's text";
    EXPECT_NE(body.find(DeviceId), std::string::npos);
    // Shows that there is a setting to lose. Without this, finding it empty afterwards would prove
    // nothing. It also shows that the wipe waits for the OK.
    ASSERT_FALSE(ClientOfflineDataContainer::Store().GetString("CurrentLanguage").empty());
    ASSERT_TRUE(PressButton("OK"));
    harness->StepFrames(3);
    EXPECT_TRUE(ClientOfflineDataContainer::Store().GetString("CurrentLanguage").empty())
        << "every setting is gone";
    EXPECT_TRUE(ClientOfflineDataContainer::Store().GetString("RecoveryAddress").empty());
    // The old login token has to go too, as it belongs to the account this device is leaving.
    EXPECT_TRUE(userInfoHandler->CurrentUserInfo()->token.value_or("").empty());
    ASSERT_NE(harness->Scenes().ActiveScene(), nullptr);
    EXPECT_EQ(harness->Scenes().ActiveScene()->Type(), 0) << "the app starts again";
    // The server now maps this device's id to the account noted at the start.
    EXPECT_EQ(rest->AccountOf(DeviceId), oldAccount) << "this device now logs into it";
}

TEST_F(Linking, TheRestrictedRegionOffersNoCellphone) {
    // Set before the profile opens, because the panel decides then whether to show the phone
    // section.
    region->paradise = true;
    OpenProfile(User());
    EXPECT_FALSE(Panel()->_mobileConnectionPanel->ActiveSelf());
    ASSERT_TRUE(harness->Tap(Panel()->_recoveryButton->GetNode()));
    harness->StepFrames(2);
    auto* method = dialogs->CurrentDialog();
    ASSERT_NE(method, nullptr);
    std::vector<std::string> captions;
    for (auto* b : method->GetNode().GetComponentsInChildren<Foundation::Dialogs::DialogButton>())
        captions.push_back(b->Caption());
    // The whole list is compared, so a phone choice left in the method dialog would fail the test.
    EXPECT_EQ(captions, std::vector<std::string>{"Email"});
}

// One linked address is enough to hide both the recovery section and the warning. The e-mail of
// two spaces must count as none, so the phone alone has to do it.
TEST_F(Linking, ALinkedAccountOffersNoRecovery) {
    auto user = User();
    user.email = "  ";
    user.phone = "09121234567";
    OpenProfile(user);
    EXPECT_FALSE(Panel()->_recoveryPanel->ActiveSelf());
    EXPECT_FALSE(Panel()->_warningText->ActiveSelf());
    EXPECT_EQ(Panel()->_emailDescText->Widget().GetText(), "No email linked")
        << "white space is no address";
    EXPECT_EQ(Panel()->_cellphoneConnectionButton->_text->Widget().GetText(), "Edit");
}

TEST(PendingTimes, StoredTimesReadBackAndBadOnesMeanNoPendingCode) {
    using P = ProfileConnectionPanelPresenter;
    const auto t = Platform::Async::UtcTimePoint(std::chrono::seconds(1767225600)); // 2026-01-01
    const auto text = P::EncodeTime(t);
    // The expected ticks come from the JSON date type, not from the encoder, so the two are
    // checked against each other.
    const auto ticks =
        static_cast<uint64_t>(NetworkAdapter::Json::DateTime::Utc(2026, 1, 1).UtcTicks());
    // 1 << 62 sets the lower of the two top bits, which hold the kind; the ticks fill the 62 bits
    // below. Decoding must strip the kind again to get the same moment back.
    EXPECT_EQ(text, std::to_string(static_cast<int64_t>((uint64_t{1} << 62) | ticks)))
        << "the ticks with the UTC kind in the top bits";
    EXPECT_EQ(P::DecodeTime(text), t);
    EXPECT_EQ(P::EncodeTime(std::nullopt), "0");
    // "0" is the cleared state, and "12abc" must not pass as 12. The last number is 2^62 - 1: no
    // kind bits and the greatest possible tick count, about 4.6e18, beyond the end of the year
    // 9999 at about 3.2e18.
    for (const char* bad : {"0", "", "soon", "12abc", "4611686018427387903"})
        EXPECT_FALSE(P::DecodeTime(bad).has_value()) << bad;
}

// The panel's warning keeps within its place under the title in both languages: its lines,
// at the font's own line height, are no taller than the room it has.
TEST_F(Linking, TheWarningFitsUnderTheTitleInEachLanguage) {
    for (auto language :
         {Tavrosk::MultiBuild::LanguageType::En, Tavrosk::MultiBuild::LanguageType::Fa}) {
        OpenProfile(User(), language);
        auto* warning = Panel()->_warningText.Get();
        ASSERT_NE(warning, nullptr);
        // A hidden warning would make the measurement pointless, so it must be on screen first.
        ASSERT_TRUE(warning->ActiveInHierarchy());
        auto* text = warning->GetComponent<Platform::UI::Text>();
        // Compares the height of the laid-out lines with the node's own height; the half unit
        // allows for rounding.
        EXPECT_LE(text->Layout().contentHeight, warning->Transform().Size().y + 0.5f)
            << text->GetText();
        dialogs->CloseAllDialogs();
        harness->StepFrames(2);
    }
}

} // namespace
