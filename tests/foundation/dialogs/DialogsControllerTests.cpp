/*
 * Tests the dialog stack on a headless screen: which dialog is current, where the shared blocker
 * sits, and which events listeners hear as dialogs open, hide, return and close. Dialogs are made
 * from models, by the controller's own factory or one passed in, and the fixture logs the
 * controller's signals as text so that tests can compare whole sequences. Later tests look inside
 * the message dialog at sizes, buttons, localized text and layout. Layout checks step frames
 * first, because positions are read from laid-out rectangles.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "foundation/common/Errors.hpp"
#include "foundation/dialogs/DialogTemplates.hpp"
#include "platform/async/Log.hpp"
#include "platform/core/Errors.hpp"
#include "platform/testing/ScreenHarness.hpp"
#include "platform/ui/Image.hpp"
#include "tests/foundation/dialogs/DialogScreen.hpp"

using namespace Foundation::Dialogs;
using namespace Foundation::Localization;
using Platform::Scene::Node;
using Tavrosk::MultiBuild::LanguageType;

namespace {

// `events` collects the controller's signals in the order they are raised. Tests clear it after
// their setup when they care about a single step.
struct Dialogs : DialogScreen {
    std::vector<std::string> events;

    void SetUp() override {
        DialogScreen::SetUp();
        LoadScreen("Menu", [](Node& root) {
            Node& bg = root.CreateChild("Background");
            bg.Transform().Stretch();
            bg.AddComponent<Platform::UI::Image>().SetColor(Platform::Render::Color::Hex(0x0F5132));
        });
        // Subscribed after the screen is loaded, because `controller` is assigned while the screen
        // is being built.
        controller->DialogOpened().Add(
            [this](IDialogContent* d) { events.push_back("opened " + Name(d)); });
        controller->DialogClosed().Add(
            [this](IDialogContent* d) { events.push_back("closed " + Name(d)); });
    }
    // Reads the title from the model, so a closing dialog can still be named as long as its
    // content exists. A model without a title shows as "?".
    static std::string Name(IDialogContent* d) {
        auto model = std::dynamic_pointer_cast<DialogModel>(d->GetDialogBaseModel());
        return model ? model->Title() : "?";
    }
    std::shared_ptr<MessageDialogModel> Message(const std::string& title,
                                                std::vector<ButtonSetPtr> buttons = {},
                                                DialogSetting setting = DialogSetting::Identity()) {
        return std::make_shared<MessageDialogModel>(title, "Body of " + title, std::move(buttons),
                                                    setting);
    }
    // The content must be a non-null message dialog, because the result of the cast is
    // dereferenced directly. Calls that expect a refused dialog compare the raw pointer instead.
    MessageDialog& AsMessage(IDialogContent* content) {
        return *dynamic_cast<MessageDialog*>(content);
    }
    Node& Blocker() { return *controller->Blocker(); }
    Node& Container() { return *controller->Container(); }
    // A higher sibling index lies further in front. Comparing with the blocker's index makes sense
    // while both are children of the container.
    int IndexOf(IDialogContent* d) {
        return dynamic_cast<DialogContentDisplayHandler*>(d)->GetNode().SiblingIndex();
    }
};

TEST_F(Dialogs, OneDialogBringsTheBlockerAndClosingReturnsItParked) {
    EXPECT_FALSE(Blocker().ActiveSelf());
    auto* a = controller->ShowDialog(Message("A"), false);
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(Blocker().ActiveSelf());
    EXPECT_EQ(Blocker().Parent(), &Container());
    // Blocker first, dialog after it: the blocker covers the screen below but not the dialog.
    EXPECT_LT(Blocker().SiblingIndex(), IndexOf(a));
    EXPECT_EQ(controller->CurrentDialog(), a);
    controller->CloseLastDialog();
    EXPECT_FALSE(Blocker().ActiveSelf());
    // Parked means inactive and back under the controller's own node at index 0, so the container
    // then holds nothing but dialogs.
    EXPECT_EQ(Blocker().Parent(), &controller->GetNode());
    EXPECT_EQ(Blocker().SiblingIndex(), 0);
    EXPECT_EQ(controller->CurrentDialog(), nullptr);
    EXPECT_EQ(events, (std::vector<std::string>{"opened A", "closed A"}));
    // The controller forgets the dialog at once, but its node lives until the frame ends, so the
    // child count can be checked only after a step.
    harness->StepFrames(1);
    EXPECT_EQ(Container().ChildCount(), 0u) << "a closed dialog is gone at the end of the frame";
}

TEST_F(Dialogs, AHidingDialogHidesTheOneBelowUntilItCloses) {
    auto* a = controller->ShowDialog(Message("A"), false);
    int aOpened = 0;
    // Added after A was first shown, so the count of 1 below comes solely from A returning when B
    // closes.
    a->Opened().Add([&] { ++aOpened; });
    // The second argument asks to hide the dialog below. A stays in the stack but is inactive
    // until B is gone.
    auto* b = controller->ShowDialog(Message("B"), true);
    EXPECT_FALSE(dynamic_cast<DialogContentDisplayHandler*>(a)->IsShowing());
    EXPECT_FALSE(
        harness->IsActive(dynamic_cast<DialogContentDisplayHandler*>(a)->GetNode().Path()));
    controller->CloseDialog(b);
    EXPECT_TRUE(dynamic_cast<DialogContentDisplayHandler*>(a)->IsShowing());
    EXPECT_EQ(aOpened, 1);
    // A is shown again before B is reported closed, so a listener hearing "closed B" already finds
    // A open.
    EXPECT_EQ(events, (std::vector<std::string>{"opened A", "opened B", "opened A", "closed B"}));
}

TEST_F(Dialogs, WithoutHidingTheTopComesInFrontOfTheBlockerWhenTheOneAboveCloses) {
    auto* a = controller->ShowDialog(Message("A"), false);
    auto* b = controller->ShowDialog(Message("B"), false);
    EXPECT_TRUE(dynamic_cast<DialogContentDisplayHandler*>(a)->IsShowing());
    // One blocker serves the whole stack. It moves up with each dialog, giving the order A,
    // blocker, B, so A remains visible but covered.
    EXPECT_LT(IndexOf(a), Blocker().SiblingIndex()) << "A lies behind the blocker";
    controller->CloseDialog(b);
    // Compared relative to the blocker and not with a fixed index, because B's node can still be
    // in the container until the frame ends.
    EXPECT_GT(IndexOf(a), Blocker().SiblingIndex());
    EXPECT_TRUE(Blocker().ActiveSelf());
}

TEST_F(Dialogs, ClosingOneBelowTheTopKeepsTheTop) {
    auto* a = controller->ShowDialog(Message("A"), false);
    auto* b = controller->ShowDialog(Message("B"), false);
    events.clear();
    controller->CloseDialog(a);
    EXPECT_EQ(controller->CurrentDialog(), b);
    // Closing A reports B as opened although B was on top all along. Listeners therefore have to
    // accept an opened event for a dialog that is already showing.
    EXPECT_EQ(events, (std::vector<std::string>{"opened B", "closed A"}));
    EXPECT_EQ(controller->OpenCount(), 1u);
}

TEST_F(Dialogs, CloseAllGoesFromTheTopDownAndEmptyStacksOnlyWarnWhenAsked) {
    controller->ShowDialog(Message("A"), false);
    controller->ShowDialog(Message("B"), false);
    controller->ShowDialog(Message("C"), false);
    events.clear();
    controller->CloseAllDialogs();
    // Each close uncovers the next dialog, which reports itself opened just before it is closed in
    // turn: C goes and B opens, B goes and A opens. A has nothing beneath it, so its closing
    // raises a single event.
    EXPECT_EQ(events, (std::vector<std::string>{"opened B", "closed C", "opened A", "closed B",
                                                "closed A"}));
    // Captured from here on, so the silence of CloseAllDialogs on an empty stack is checked before
    // CloseLastDialog adds its warning.
    Platform::Log::ScopedCapture log;
    controller->CloseAllDialogs();
    EXPECT_EQ(log.Sink().Entries().size(), 0u);
    controller->CloseLastDialog();
    EXPECT_TRUE(log.Sink().Contains("There isn't any dialog !!!"));
}

TEST_F(Dialogs, ADialogDestroyedWithoutClosingIsForgotten) {
    auto* a = controller->ShowDialog(Message("A"), false);
    // Removes the node behind the controller's back, as happens when something else destroys it.
    // `a` must not be used after this.
    dynamic_cast<DialogContentDisplayHandler*>(a)->GetNode().Destroy();
    Platform::Log::ScopedCapture log;
    controller->CloseLastDialog();
    EXPECT_EQ(log.Sink().Count(Platform::Log::Level::Error), 0u);
    EXPECT_TRUE(log.Sink().Contains("There isn't any dialog !!!"));
    EXPECT_EQ(controller->OpenCount(), 0u);
}

TEST_F(Dialogs, ClosingTwiceTellsTheListenersOnce) {
    auto* a = controller->ShowDialog(Message("A"), false);
    int closed = 0;
    a->Closed().Add([&] { ++closed; });
    auto& dialog = AsMessage(a);
    dialog.Close();
    // The dialog object still exists within the same frame, so a second Close is possible and must
    // be ignored. A double click on a button would lead here.
    dialog.Close();
    EXPECT_EQ(closed, 1);
    Platform::Log::ScopedCapture log;
    // A dialog that is no longer in the stack is reported in the log and nothing else happens.
    controller->CloseDialog(a);
    EXPECT_TRUE(log.Sink().Contains("There isn't dialog in stack !!!"));
}

TEST_F(Dialogs, SizesFollowTheSetting) {
    struct Case {
        DialogSize h, v;
        float width, height;
    };
    // Width and height use separate scales: Small is 600 both ways, Medium is 800 wide but 750
    // high, and Large is 925 wide but 1100 high. Mixed rows would reveal swapped axes.
    const Case cases[] = {{DialogSize::Medium, DialogSize::Medium, 800, 750},
                          {DialogSize::Small, DialogSize::Large, 600, 1100},
                          {DialogSize::Large, DialogSize::Small, 925, 600}};
    for (const auto& c : cases) {
        auto setting = DialogSetting::Identity();
        setting.horizontalDialogSize = c.h;
        setting.verticalDialogSize = c.v;
        auto& dialog = AsMessage(controller->ShowDialog(Message("S", {}, setting), false));
        const auto size = dialog._safeAreaRect->Transform().Size();
        EXPECT_FLOAT_EQ(size.x, c.width);
        EXPECT_FLOAT_EQ(size.y, c.height);
        // A value outside the enum throws instead of leaving the old size in place.
        EXPECT_THROW(dialog.SetHorizontalSize(static_cast<DialogSize>(9)),
                     Platform::Core::ArgumentOutOfRange);
        controller->CloseAllDialogs();
    }
}

TEST_F(Dialogs, ButtonsRunTheirActionThenCloseAndLookByKind) {
    std::vector<std::string> order;
    // As the clicks below show, the first flag closes the dialog after the action and the second
    // disables the button after one click. "Yes" therefore closes, while "No" stays open but
    // cannot be pressed again.
    auto positive = std::make_shared<PositiveButtonSet>("Yes", true, false, false,
                                                        [&] { order.push_back("yes"); });
    auto neutral = std::make_shared<NeutralButtonSet>("No", false, true, false,
                                                      [&] { order.push_back("no"); });
    // Carries no action and no kind of its own; it is drawn with the neutral look below.
    auto plain = std::make_shared<ButtonSet>("Later", false, false, false, nullptr);
    auto* content = controller->ShowDialog(Message("Q", {positive, neutral, plain}), false);
    content->Closed().Add([&] { order.push_back("closed"); });
    auto& dialog = AsMessage(content);
    auto buttons = dialog._buttonsContainer->GetComponentsInChildren<DialogButton>(true);
    ASSERT_EQ(buttons.size(), 3u);
    EXPECT_EQ(buttons[0]->Caption(), "Yes");
    EXPECT_TRUE(buttons[0]->IsPositive());
    EXPECT_EQ(buttons[0]->_image->GetColor(), buttons[0]->_positiveButtonSprite);
    EXPECT_EQ(buttons[1]->_image->GetColor(), buttons[1]->_neutralButtonSprite);
    EXPECT_EQ(buttons[2]->_image->GetColor(), buttons[2]->_neutralButtonSprite);

    // Each button has a name of its own, so a tap script reaches any of them.
    for (size_t i = 0; i < buttons.size(); ++i)
        EXPECT_EQ(buttons[i]->GetNode().Name(), "Button" + std::to_string(i + 1));
    harness->StepFrames(1);
    harness->PlayScript(Platform::Host::ParseScript("1 tap Button2\n"));
    // The scripted tap is carried out as frames pass, so the result is read after stepping.
    harness->StepFrames(3);
    EXPECT_FALSE(buttons[1]->GetButton().Interactable()) << "deactivated after its first click";
    // Giving a button a new action, even an empty one, makes it clickable again after it was
    // disabled.
    buttons[1]->SetButtonAction(nullptr, false);
    EXPECT_TRUE(buttons[1]->GetButton().Interactable());
    harness->PlayScript(Platform::Host::ParseScript("1 tap Button1\n"));
    harness->StepFrames(3);
    // "No" was tapped first and left the dialog open. For "Yes" the action runs while the dialog
    // is still open, and closing follows.
    EXPECT_EQ(order, (std::vector<std::string>{"no", "yes", "closed"}));
}

TEST_F(Dialogs, TheCloseButtonClosesFirstThenRunsTheCloseAction) {
    std::vector<std::string> order;
    auto setting = DialogSetting::Identity();
    // The reverse of the button order: the dialog is already closed when this action runs, so the
    // action must not count on finding it in the stack.
    setting.CloseAction = [&] { order.push_back("close action"); };
    auto* content = controller->ShowDialog(Message("C", {}, setting), false);
    content->Closed().Add([&] { order.push_back("closed"); });
    harness->StepFrames(1);
    EXPECT_TRUE(harness->Tap(AsMessage(content)._closeButton->GetNode()));
    EXPECT_EQ(order, (std::vector<std::string>{"closed", "close action"}));

    DialogSetting hidden; // the zero setting: no close button
    auto& noClose = AsMessage(controller->ShowDialog(Message("N", {}, hidden), false));
    EXPECT_FALSE(noClose._closeButton->GetNode().ActiveSelf());
    // A model without buttons leaves the row empty; no default button is added.
    EXPECT_EQ(noClose._buttonsContainer->ChildCount(), 0u);
}

TEST_F(Dialogs, TheFactoryRefusesModelsItDoesNotKnow) {
    // Derives directly from the base model, so the factory has no dialog type to match it with.
    class UnknownModel : public DialogBaseModel {};
    EXPECT_THROW(controller->ShowDialog(std::make_shared<UnknownModel>(), false),
                 Platform::Core::ArgumentOutOfRange);
    // A plain DialogModel has a title but no dialog of its own, so it is refused like an unknown
    // type.
    EXPECT_THROW(controller->ShowDialog(std::make_shared<DialogModel>("bare"), false),
                 Platform::Core::ArgumentOutOfRange);
    // A missing model and a missing factory raise a different error from an unknown model, which
    // lets callers tell the cases apart.
    EXPECT_THROW(controller->ShowDialog(nullptr, false), Foundation::NullReference);
    EXPECT_THROW(controller->ShowDialog(Message("x"), nullptr, false), Foundation::NullReference);
    // The throws come before anything is put on the stack, so a refused call leaves the controller
    // as it was.
    EXPECT_EQ(controller->OpenCount(), 0u);
    EXPECT_TRUE(DialogModel("t").Setting().ActiveCloseButton);
    EXPECT_FALSE(DialogModel("t").Setting().CloseAction);
}

TEST_F(Dialogs, AFactoryThatGivesAnOpenDialogOrNothingIsRefusedWithALogLine) {
    // Returns whatever `result` points to, which lets the test hand back a dialog that is already
    // open and then nothing at all.
    struct FixedFactory final : IDialogFactory {
        IDialogContent* result = nullptr;
        IDialogContent* CreateDialog(const std::shared_ptr<DialogBaseModel>&, Node&) override {
            return result;
        }
    } factory;
    factory.result = controller->ShowDialog(Message("A"), false);
    Platform::Log::ScopedCapture log;
    // The factory gives back A, which is already in the stack. Pushing it twice would make one
    // dialog occupy two places, so the call returns null and logs a line.
    EXPECT_EQ(controller->ShowDialog(Message("again"), &factory, false), nullptr);
    EXPECT_TRUE(log.Sink().Contains("The Dialog Box exist in queue"));
    factory.result = nullptr;
    EXPECT_EQ(controller->ShowDialog(Message("none"), &factory, false), nullptr);
    EXPECT_TRUE(log.Sink().Contains("Unexpected Argument Matcher Exception."));
    // Both refusals leave A as the one open dialog.
    EXPECT_EQ(controller->OpenCount(), 1u);
}

TEST_F(Dialogs, TheMessageShapeLocalizesItsTitle) {
    // Switched before the dialog is built, since the title and the button caption are looked up
    // while it is being made.
    localization->ChangeLanguage(LanguageType::Fa);
    auto* content =
        ShowMessage(*controller, *localization, "Error", "پیام", {OkButton(*localization)}, false);
    auto& dialog = AsMessage(content);
    // "Error" served as a key and was replaced by its Persian term, which also sets the text
    // direction.
    EXPECT_EQ(dialog._titleText->GetText(), "خطا");
    EXPECT_TRUE(dialog._titleText->RightToLeft());
    // The final false passed to ShowMessage leaves out the close button, so the OK button is the
    // way out.
    EXPECT_FALSE(dialog._closeButton->GetNode().ActiveSelf());
    auto buttons = dialog._buttonsContainer->GetComponentsInChildren<DialogButton>(true);
    ASSERT_EQ(buttons.size(), 1u);
    EXPECT_EQ(buttons[0]->Caption(), "باشه");
    // The OK button was created without an action here, yet clicking it closes the dialog, and the
    // stack is empty at once.
    buttons[0]->GetButton().Click();
    EXPECT_EQ(controller->OpenCount(), 0u);
}

TEST_F(Dialogs, ButtonsShareTheRowOnlyWhenTheyWouldNotFit) {
    for (size_t count : {1u, 2u, 3u, 4u}) {
        std::vector<ButtonSetPtr> sets;
        for (size_t i = 0; i < count; ++i)
            sets.push_back(OkButton(*localization));
        auto& dialog =
            AsMessage(ShowMessage(*controller, *localization, "Error", "x", sets, false));
        // Widths are settled during layout, so a frame has to pass before the rectangles are read.
        harness->StepFrames(1);
        auto& row = *dialog._buttonsContainer;
        const auto rowRect = row.Transform().WorldRect();
        for (const auto& child : row.Children()) {
            // Checks the left and right edges of every button against the row. Half a unit of
            // slack absorbs rounding.
            const auto r = child->Transform().WorldRect();
            EXPECT_GE(r.xMin() + 0.5f, rowRect.xMin()) << count << " buttons";
            EXPECT_LE(r.xMin() + r.width - 0.5f, rowRect.xMin() + rowRect.width) << count;
        }
        controller->CloseAllDialogs();
        // Lets the closed dialog's node disappear before the next count is tried.
        harness->StepFrames(1);
    }
}

TEST_F(Dialogs, ScreenshotsOfAMessageInPersianAndEnglish) {
    // The environment variable chooses where the pictures go; without it they land in the test
    // framework's temporary folder. It is tested for null first because a path cannot be built
    // from a null pointer.
    const auto folder = std::filesystem::path(std::getenv("ZELK_SCREENSHOT_DIR")
                                                  ? std::getenv("ZELK_SCREENSHOT_DIR")
                                                  : ::testing::TempDir());
    // Without a text the localized room recovery question is shown. The language is changed before
    // any text is fetched, because the strings are taken at that moment.
    auto show = [&](LanguageType language, std::optional<std::string> text = std::nullopt) {
        localization->ChangeLanguage(language);
        auto retry = std::make_shared<PositiveButtonSet>(
            localization->GetLocalizedText("Retry", "Retry"), true, false, false, nullptr);
        auto ok = OkButton(*localization);
        ShowMessage(*controller, *localization, "Guide",
                    text.value_or(localization->GetLocalizedText("RoomRecoveryAskPopupDesc",
                                                                 "Resume your match?")),
                    {ok, retry}, true);
        harness->StepFrames(2);
    };
    show(LanguageType::Fa);
    EXPECT_TRUE(harness->SavePng((folder / "message-dialog-fa.png").string()));
    // Closed before the next one is shown, so each picture holds a single dialog.
    controller->CloseAllDialogs();
    // An error from the network comes in English: in the Persian dialog it reads left to
    // right, its period at the end.
    show(LanguageType::Fa, "The operation has timed out.");
    EXPECT_TRUE(harness->SavePng((folder / "message-dialog-fa-english-error.png").string()));
    controller->CloseAllDialogs();
    show(LanguageType::En);
    EXPECT_TRUE(harness->SavePng((folder / "message-dialog-en.png").string()));
    // This last dialog is left open, so its title can still be read from the screen. In English it
    // equals the key.
    EXPECT_EQ(harness->TextOf("Title"), "Guide");
}

// A title too long for its band shrinks into it (above the divider), never below a readable size;
// a short one keeps its size.
TEST_F(Dialogs, ATitleFitsItsBandOrShrinksIntoIt) {
    struct Case {
        LanguageType language;
        const char* title;
        bool shrinks;
    } const cases[] = {
        {LanguageType::Fa, "جدول رده‌بندی لیگ این هفته", true},
        {LanguageType::En, "You ran out of time and left the match", true},
        {LanguageType::Fa, "وقت تمام شد", false},
        {LanguageType::En, "Guide", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        localization->ChangeLanguage(c.language);
        // Passes the title through the model as it stands, without the lookup that ShowMessage
        // performs, so exactly this text is measured.
        auto& dialog = AsMessage(controller->ShowDialog(Message(c.title), false));
        harness->StepFrames(2);
        auto& title = *dialog._titleText.Get();
        // Compared with the expected flag and not just tested for shrinking, so a short title that
        // shrinks needlessly fails too.
        EXPECT_EQ(title.UsedFontSize() < title.FontSize(), c.shrinks) << title.UsedFontSize();
        // A lower bound for the shrinking: text that does not fit at this size has to fit some
        // other way, as the next checks on height and width demand.
        EXPECT_GE(title.UsedFontSize(), Look::TitleMinSize);
        const auto band = title.Transform().WorldRect();
        EXPECT_LE(title.Layout().contentHeight, band.height + 0.5f);
        EXPECT_LE(title.Layout().contentWidth, band.width + 0.5f);
        const auto divider = dialog.GetNode().FindDeep("Divider")->Transform().WorldRect();
        // Accepts either order of band and divider, so the check does not depend on which way the
        // vertical axis runs.
        EXPECT_TRUE(band.yMax() <= divider.yMin() + 0.5f || divider.yMax() <= band.yMin() + 0.5f)
            << "the band and the divider do not overlap";
        controller->CloseAllDialogs();
        harness->StepFrames(2);
    }
}

} // namespace
