/*
 * Opens each dialog through the controller, works its field and buttons as a user would, and reads
 * back widget text, visibility and the number of open dialogs. The fixture adds a tween manager
 * and the Profile screen to the base set-up. Time moves only when a test steps the harness: Poll
 * lets finished work reach the dialog, while StepSeconds and StepFrames run countdowns and slides.
 * The code dialogs report in two ways, through a callback in the model that returns a task, or
 * through the CheckButtonClicked event.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "foundation/dialogs/DialogTemplates.hpp"
#include "platform/async/Forget.hpp"
#include "platform/testing/ScreenHarness.hpp"
#include "platform/tween/TweenManager.hpp"
#include "tests/foundation/dialogs/DialogScreen.hpp"

using namespace Foundation::Dialogs;
using namespace std::chrono_literals;
using namespace Foundation::Localization;
using namespace Platform::Async;
using Tavrosk::MultiBuild::LanguageType;

namespace {

struct CodeDialogs : DialogScreen {
    std::unique_ptr<Platform::Tween::TweenManager> tweens;

    void SetUp() override {
        DialogScreen::SetUp();
        // The manager takes the harness's loop, so it is made after the base set-up and released
        // before the base tear-down.
        tweens = std::make_unique<Platform::Tween::TweenManager>(harness->Loop());
        LoadScreen("Profile");
    }
    void TearDown() override {
        tweens.reset();
        DialogScreen::TearDown();
    }
    static std::string Shown(const Platform::Scene::ComponentRef<RtlTmpLocalizer>& text) {
        return text->Widget().GetText();
    }
    static bool Visible(const Platform::Scene::ComponentRef<RtlTmpLocalizer>& text) {
        return text->GetNode().ActiveSelf();
    }
    static bool Visible(const Platform::Scene::ComponentRef<Platform::UI::Button>& button) {
        return button->GetNode().ActiveSelf();
    }
};

TEST_F(CodeDialogs, ACodeIsCheckedOnceAtATimeAndAFailureIsShownUnderTheField) {
    std::vector<std::string> asked;
    // Left unresolved until the test answers it, so the first check is still running when the
    // second click comes.
    TaskCompletionSource<std::pair<bool, std::string>> answer;
    auto model = std::make_shared<InputFieldDialogModel>(
        [&](std::string code) -> Task<std::pair<bool, std::string>> {
            asked.push_back(code);
            return answer.GetTask();
        },
        "EnterCodeTitle", "MissingKey");
    // The second key has no text, so the description falls back to its default instead of showing
    // the key.
    auto& dialog = *dynamic_cast<InputFieldDialog*>(controller->ShowDialog(model, false));
    EXPECT_EQ(Shown(dialog._titleText), "Verification");
    EXPECT_EQ(Shown(dialog._descText), "Enter Code") << "the default of a key with no text";
    EXPECT_FALSE(Visible(dialog._errorText));
    dialog._codeInputField->SetText("AB12");
    dialog._checkButton->Click();
    dialog._checkButton->Click(); // ignored while the first check runs
    EXPECT_EQ(asked, std::vector<std::string>{"AB12"});
    EXPECT_FALSE(dialog._checkButton->Interactable());
    answer.TrySetResult(std::make_pair(false, std::string("Wrong code")));
    // The answer is set from outside the dialog; the poll lets the waiting check carry on before
    // the widgets are read.
    harness->Poll();
    EXPECT_TRUE(Visible(dialog._errorText));
    EXPECT_EQ(Shown(dialog._errorText), "Wrong code");
    EXPECT_TRUE(dialog._checkButton->Interactable());
    // A refused code keeps the dialog open, so the user can correct it and try again.
    EXPECT_EQ(controller->OpenCount(), 1u);
}

TEST_F(CodeDialogs, ASuccessClosesAndAThrownErrorIsShown) {
    // Captured by reference, so one model fails on the first click and succeeds on the second;
    // this also shows that the button works again after an error.
    bool fail = true;
    auto model = std::make_shared<InputFieldDialogModel>(
        [&](std::string) -> Task<std::pair<bool, std::string>> {
            if (fail)
                return Task<std::pair<bool, std::string>>::FromException(
                    std::make_exception_ptr(std::runtime_error("network down")));
            return Task<std::pair<bool, std::string>>::FromResult(
                std::make_pair(true, std::string()));
        },
        "EnterCodeTitle", "EnterCodeDesc");
    auto& dialog = *dynamic_cast<InputFieldDialog*>(controller->ShowDialog(model, false));
    dialog._checkButton->Click();
    harness->Poll();
    // The user sees a general message, not the exception's own "network down".
    EXPECT_EQ(Shown(dialog._errorText), "Something went wrong!");
    EXPECT_EQ(controller->OpenCount(), 1u);
    fail = false;
    dialog._checkButton->Click();
    harness->Poll();
    EXPECT_EQ(controller->OpenCount(), 0u);
}

TEST_F(CodeDialogs, ExpiryCountdownFormatsAndThenOffersResend) {
    auto model =
        std::make_shared<ExpirableInputFieldDialogModel>("EnterCodeTitle", "EnterCodeDesc");
    auto& dialog = *dynamic_cast<ExpirableInputFieldDialog*>(controller->ShowDialog(model, false));
    // Until a countdown starts, neither the timer nor the resend button shows; the verify button
    // is hidden until it is switched on.
    EXPECT_FALSE(Visible(dialog._verifyButton));
    EXPECT_FALSE(Visible(dialog._expiryTimer));
    EXPECT_FALSE(Visible(dialog._resendButton));
    struct Case {
        std::chrono::seconds remaining;
        const char* shown;
    };
    // Only the largest unit is shown, rounded down: 51 hours are 2 days and 3 hours, shown as "2
    // days", and 90 minutes become "1 hour". 29 hours is past one day but still counts in hours.
    // Under a minute the form is minutes and seconds.
    const Case cases[] = {{51h, "2 days"}, {29h, "29 hours"}, {90min, "1 hour"}, {59s, "00:59"}};
    for (const auto& c : cases) {
        // The text is checked with no step in between, so the first value must be written before
        // the countdown first waits. Each start also replaces the countdown before it.
        Forget(dialog.StartExpiryTimer(c.remaining));
        EXPECT_EQ(Shown(dialog._expiryTimer), c.shown);
    }
    std::vector<std::string> checked;
    dialog.CheckButtonClicked.Add([&](const std::string& code) { checked.push_back(code); });
    dialog._codeInputField->SetText("9876");
    // 59 s less 30.5 s leaves 28.5 s, and the begun second still counts, hence 00:29. An older
    // countdown still running would overwrite this with its own text.
    harness->StepSeconds(30.5);
    EXPECT_EQ(Shown(dialog._expiryTimer), "00:29") << "only the last countdown runs";
    // 60.5 s have now passed in all, more than the 59 s given, so the timer gives way to the
    // resend button.
    harness->StepSeconds(30);
    EXPECT_FALSE(Visible(dialog._expiryTimer));
    EXPECT_TRUE(Visible(dialog._resendButton));
    // Resend raises the same CheckButtonClicked event, carrying the field's current text.
    dialog._resendButton->Click();
    EXPECT_EQ(checked, std::vector<std::string>{"9876"});
}

TEST_F(CodeDialogs, PersianDigitsInTheCountdownAndClosingStopsIt) {
    localization->ChangeLanguage(LanguageType::Fa);
    auto model =
        std::make_shared<ExpirableInputFieldDialogModel>("EnterCodeTitle", "EnterCodeDesc");
    auto& dialog = *dynamic_cast<ExpirableInputFieldDialog*>(controller->ShowDialog(model, false));
    // The task is kept here, not forgotten, so that its end can be examined. 125 s is 2 minutes
    // and 5 seconds.
    auto countdown = dialog.StartExpiryTimer(125s);
    EXPECT_EQ(Shown(dialog._expiryTimer), "۰۲:۰۵");
    dialog.Close();
    // Closing must end the countdown early and as a normal completion: about two minutes were
    // left, and a cancelled wait must not surface as a fault.
    harness->StepSeconds(1);
    EXPECT_TRUE(countdown.IsCompleted());
    EXPECT_FALSE(countdown.IsFaulted());
}

TEST_F(CodeDialogs, ScreenshotOfTheVerificationDialogInPersian) {
    // The variable is tested first because a path cannot be built from a null pointer; without it
    // the picture goes to the test's temporary folder.
    const auto folder = std::filesystem::path(std::getenv("ZELK_SCREENSHOT_DIR")
                                                  ? std::getenv("ZELK_SCREENSHOT_DIR")
                                                  : ::testing::TempDir());
    localization->ChangeLanguage(LanguageType::Fa);
    auto model =
        std::make_shared<ExpirableInputFieldDialogModel>("EnterCodeTitle", "EnterCodeDesc");
    auto& dialog = *dynamic_cast<ExpirableInputFieldDialog*>(controller->ShowDialog(model, false));
    // This button starts hidden, so it is switched on to appear in the picture.
    dialog.SetVerifyButtonActive(true);
    dialog._codeInputField->SetText("4821");
    dialog.ShowError("کد وارد شده درست نیست.");
    Forget(dialog.StartExpiryTimer(std::chrono::seconds(95)));
    // Two frames are too short to move the countdown on, so 95 s still reads as 1 minute 35
    // seconds below.
    harness->StepFrames(2);
    EXPECT_TRUE(harness->SavePng((folder / "code-dialog-fa.png").string()));
    EXPECT_EQ(Shown(dialog._expiryTimer), "۰۱:۳۵");
}

// The field takes what a person types after tapping it, kept to what its content type allows.
TEST_F(CodeDialogs, ThePersonTypesTheCodeAfterTappingTheField) {
    auto model =
        std::make_shared<ExpirableInputFieldDialogModel>("EnterCodeTitle", "EnterCodeDesc");
    auto& dialog = *dynamic_cast<ExpirableInputFieldDialog*>(controller->ShowDialog(model, false));
    std::vector<std::string> checked;
    dialog.CheckButtonClicked.Add([&](const std::string& code) { checked.push_back(code); });
    struct Case {
        CodeInputField::ContentType type;
        const char* typed;
        const char* kept;
    };
    // The integer type drops the minus sign as well as the letter, and the alphanumeric type drops
    // the hyphen and the trailing space. The standard type keeps everything.
    const Case cases[] = {
        {CodeInputField::ContentType::IntegerNumber, "48a2-1", "4821"},
        {CodeInputField::ContentType::Alphanumeric, "AB-12 ", "AB12"},
        {CodeInputField::ContentType::Standard, "sara@mail.ir", "sara@mail.ir"},
    };
    for (const auto& c : cases) {
        dialog._codeInputField->SetText("");
        dialog.SetContentType(c.type);
        // This must not reach the field. In later rounds that depends on the return key at the end
        // of the round before; the last two types would keep a stray "x" and so reveal it.
        harness->Ui().TextInput("x"); // nothing has the keyboard yet
        ASSERT_TRUE(harness->Tap(dialog._codeInputField->GetNode()));
        for (const char ch : std::string(c.typed)) harness->Ui().TextInput(std::string(1, ch));
        EXPECT_EQ(dialog._codeInputField->Text(), c.kept) << c.typed;
        // The stored text and the text drawn on screen are separate, so both are compared.
        EXPECT_EQ(dialog._codeInputField->_textComponent->GetText(), c.kept) << c.typed;
        harness->Ui().KeyDown(8); // backspace
        EXPECT_EQ(dialog._codeInputField->Text(),
                  std::string(c.kept).substr(0, std::strlen(c.kept) - 1));
        // Puts back the character that backspace removed, for example "482" to "4821", so the
        // click below sends the whole code.
        harness->Ui().TextInput(std::string(1, c.kept[std::strlen(c.kept) - 1]));
        harness->Ui().KeyDown(13); // return: the keyboard goes
        dialog._checkButton->Click();
        EXPECT_EQ(checked.back(), c.kept);
    }
}

TEST_F(CodeDialogs, TheCheatSheetSlidesIn) {
    auto* content = controller->ShowDialog(std::make_shared<CheatSheetDialogModel>(), false);
    auto& sheet = *dynamic_cast<CheatSheetDialog*>(content);
    // The sheet was opened with a model, yet this accessor gives null, so callers have to allow
    // for that.
    EXPECT_EQ(sheet.GetDialogBaseModel(), nullptr);
    EXPECT_FLOAT_EQ(sheet._dimBackgroundImage->Alpha(), 0);
    // Half a second covers the whole slide: the dimming goes from 0 to 150/255, about 0.588, and
    // the content comes to rest at y 0.
    harness->StepSeconds(0.5);
    EXPECT_NEAR(sheet._dimBackgroundImage->Alpha(), 150.0f / 255.0f, 1e-4);
    EXPECT_NEAR(sheet._content->Transform().AnchoredPosition().y, 0, 0.5);
}

} // namespace
