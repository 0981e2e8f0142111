// The menu's pages: which page slides where, an interrupted slide, the bottom bar's toggles and
// a disabled toggle's toast.
#include <gtest/gtest.h>

#include "foundation/localization/LocalizationFilesContainer.hpp"
#include "foundation/localization/RtlTmpLocalizer.hpp"
#include "foundation/localization/TermStore.hpp"
#include "menu/pages/ActivePageController.hpp"
#include "menu/pages/PageSelector.hpp"
#include "platform/testing/ScreenHarness.hpp"
#include "tests/menu/RecordingAudio.hpp"

namespace {

using namespace Scenes::MainMenu;
using namespace Foundation::Audio;
using Platform::Render::Vector2;
using Platform::Scene::Node;

// A page that writes down what the page controller asks of it.
struct TracedPage final : PageController {
    // Each call appends two characters, the page's letter and i, e or l, to the one string the
    // fixture's three pages share, so the trace also records the order of calls across pages.
    explicit TracedPage(PageType type, std::string& trace) : type(type), trace(trace) {}
    PageType GetPageType() const override { return type; }
    // The std::string on the right makes this a concatenation; a char added to a bare literal
    // would be pointer arithmetic.
    void Initialize() override { trace += Letter() + std::string("i"); }
    void OnEnteredPage() override { trace += Letter() + std::string("e"); }
    void OnLeftPage() override { trace += Letter() + std::string("l"); }
    // The enum's number picks the letter, so the expected traces hold only while Shop is 1 and
    // Main is 2. "MlSiSe" reads: main left, shop initialized, shop entered.
    char Letter() const { return "-SMP"[static_cast<int>(type)]; }
    PageType type;
    std::string& trace;
};

// The screen has an ActivePageController and a PageSelector side by side, but Build does not
// connect them: the slide tests drive the controller directly and the bar tests only the selector.
struct Pages : ::testing::Test {
    Platform::Testing::ScreenHarness harness;
    std::shared_ptr<RecordingAudio> audio = std::make_shared<RecordingAudio>();
    std::shared_ptr<Foundation::Localization::LocalizationFilesContainer> localization =
        Foundation::Localization::LocalizationFilesContainer::LoadDefault();
    std::string trace;
    // The raw pointers from here down are filled by Build during Load and point into the loaded
    // screen, so they are null before SetUp has loaded it.
    ActivePageController* pages = nullptr;
    PageSelector* selector = nullptr;
    Node *shop = nullptr, *main = nullptr, *pwf = nullptr;
    Node *left = nullptr, *right = nullptr, *centre = nullptr;

    // A page is 1080 wide, the same as the distance from the centre to either hidden spot, so a
    // page parked at a hidden spot lies beside the active one and not over it.
    Node& Page(Node& root, PageType type, const char* name) {
        auto& node = root.CreateChild(name);
        node.Transform().SetSizeDelta({1080, 1400});
        node.AddComponent<TracedPage>(type, trace);
        return node;
    }
    Node& Spot(Node& root, const char* name, float x) {
        auto& node = root.CreateChild(name);
        node.Transform().SetAnchoredPosition({x, 0});
        return node;
    }
    // Load runs Build, so the localizer and the project bindings are put in place first. The audio
    // bound here is the same object whose recorded sounds the tests read.
    void SetUp() override {
        Foundation::Localization::RtlTmpLocalizer::Init(localization);
        harness.Project().BindInstance<Foundation::Audio::IGameAudioPlayer>(audio);
        harness.Project().BindInstance<Foundation::Localization::ILocalizationContainer>(
            localization);
        harness.Scenes().Register(
            1, Platform::Scene::ScreenDefinition{
                   "Menu", {}, [this](Platform::Scene::Screen& s) { Build(s.Root()); }});
        harness.Load(1);
    }
    void Build(Node& root) {
        left = &Spot(root, "LeftHidden", -1080);
        right = &Spot(root, "RightHidden", 1080);
        centre = &Spot(root, "Active", 0);
        auto& pageRoot = root.CreateChild("PageRoot");
        pageRoot.Transform().Stretch();
        shop = &Page(pageRoot, PageType::Shop, "Shop");
        main = &Page(pageRoot, PageType::Main, "Main");
        pwf = &Page(pageRoot, PageType::Pwf, "Pwf");
        shop->SetActive(false);
        pwf->SetActive(false);
        // World positions are copied because the spots hang under the root while the pages hang
        // under PageRoot; anchored positions of different parents could not be compared.
        shop->Transform().SetPosition(left->Transform().Position());
        pwf->Transform().SetPosition(right->Transform().Position());
        // The controller gets its pages and spots only after it has been added, so it can set up
        // the main page only after this point. By the end of Load it has, which the first test
        // sees as "Mi".
        auto& controller = root.AddComponent<ActivePageController>();
        for (auto* page : {shop, main, pwf})
            controller._pageControllers.emplace_back(*page->GetComponent<TracedPage>());
        controller._leftHiddenContainer = left;
        controller._rightHiddenContainer = right;
        controller._activePageContainer = centre;
        pages = &controller;
        auto& bar = Platform::Scene::Instantiate(
            PageSelector::MakeTemplate({{PageType::Shop, "shop", "PageShop", "Shop", "ShopLocked"},
                                        {PageType::Main, "home", "PageMain", "Home", ""},
                                        {PageType::Pwf, "friends", "PageFriends", "Friends", ""}},
                                       PageType::Main),
            root, "BottomBar");
        selector = bar.GetComponent<PageSelector>();
    }
    // The localizer is set through a static call and would outlive the fixture, so it is cleared
    // here and the next test starts without this one's container.
    void TearDown() override { Foundation::Localization::RtlTmpLocalizer::Init(nullptr); }
    float X(Node* page) const { return page->Transform().Position().x; }
    float At(Node* spot) const { return spot->Transform().Position().x; }
};

// The start only initializes the main page, with no enter call. ResetActivePage adds the whole
// cycle "MlMiMe" on the same page, and neither that nor choosing the active page again plays the
// switch sound.
TEST_F(Pages, TheMainPageIsSetUpInPlaceAndTheActivePageAgainDoesNothing) {
    EXPECT_EQ(trace, "Mi");
    EXPECT_EQ(pages->GetActivePageType(), PageType::Main);
    pages->SetActivePage(PageType::Main);
    EXPECT_EQ(trace, "Mi");
    EXPECT_TRUE(audio->sounds.empty());
    pages->ResetActivePage();
    EXPECT_EQ(trace, "MiMlMiMe");
    EXPECT_TRUE(audio->sounds.empty());
    EXPECT_EQ(&pages->GetPageController(PageType::Pwf), pwf->GetComponent<TracedPage>());
    EXPECT_THROW(pages->GetPageController(PageType::None), std::logic_error);
}

// Pages lie left to right as shop, main, friends: going right slides the old page out to the
// left and the new one in from the right, and the other way round.
TEST_F(Pages, EachSwitchSlidesByThePagesOrder) {
    // Drops the "Mi" left by the start, so the next trace holds this switch alone.
    trace.clear();
    pages->SetActivePage(PageType::Shop);
    EXPECT_EQ(trace, "MlSiSe");
    EXPECT_EQ(pages->GetActivePageType(), PageType::Shop) << "set at once, before the slide ends";
    EXPECT_EQ(audio->sounds,
              std::vector<AudioLibrarySounds>{AudioLibrarySounds::PageSwitchSoundObject});
    // The incoming page is put at its starting side within the call itself, before any frame is
    // stepped; the 0.6 seconds after it are enough for the slide to end.
    EXPECT_FLOAT_EQ(X(shop), At(left));
    harness.StepSeconds(0.6);
    EXPECT_FLOAT_EQ(X(main), At(right));
    EXPECT_FLOAT_EQ(X(shop), At(centre));
    EXPECT_FALSE(main->ActiveSelf());
    EXPECT_TRUE(shop->ActiveSelf());

    // This switch jumps over main. Friends lies to the right of shop, so it comes in from the
    // right although the two are not neighbours.
    pages->SetActivePage(PageType::Pwf);
    EXPECT_FLOAT_EQ(X(pwf), At(right));
    harness.StepSeconds(0.6);
    EXPECT_FLOAT_EQ(X(shop), At(left));
    EXPECT_FLOAT_EQ(X(pwf), At(centre));
    EXPECT_FALSE(shop->ActiveSelf());
}

// A new switch during a slide has to finish off the page that was on its way out, since the
// stopped slide will no longer hide it.
TEST_F(Pages, AnInterruptedSlideLeavesNoPageHalfOnScreen) {
    pages->SetActivePage(PageType::Shop);
    harness.StepSeconds(0.1);
    const float stoppedAt = X(main);
    pages->SetActivePage(PageType::Pwf);
    EXPECT_FALSE(main->ActiveSelf()) << "the page the first slide was taking out";
    // The hidden page keeps the place where it was stopped, so a later switch to it cannot count
    // on finding it at a hidden spot.
    EXPECT_FLOAT_EQ(X(main), stoppedAt);
    harness.StepSeconds(0.6);
    EXPECT_TRUE(pwf->ActiveSelf());
    EXPECT_FLOAT_EQ(X(pwf), At(centre));
    EXPECT_FALSE(shop->ActiveSelf());
    EXPECT_FALSE(main->ActiveSelf());

    // Back to a page whose slide out was stopped: it comes in again and stays.
    pages->SetActivePage(PageType::Main);
    harness.StepSeconds(0.1);
    pages->SetActivePage(PageType::Pwf);
    harness.StepSeconds(0.1);
    // Main is on its way out at this moment and becomes the incoming page again. If the stopped
    // slide still hid its old page at its end, main would vanish after arriving.
    pages->SetActivePage(PageType::Main);
    harness.StepSeconds(0.6);
    EXPECT_TRUE(main->ActiveSelf());
    EXPECT_FLOAT_EQ(X(main), At(centre));
    EXPECT_FALSE(pwf->ActiveSelf());
    EXPECT_FALSE(shop->ActiveSelf());
}

// Turning shop on turns main off as well, yet one entry is expected: the page switched off is not
// reported as a click.
TEST_F(Pages, TheBarRaisesATappedToggleOnceAndRestylesWithoutNotifyOnRequest) {
    std::vector<PageType> clicked;
    selector->ToggleClicked().Add([&](PageType p) { clicked.push_back(p); });
    auto* shopToggle = selector->ToggleOf(PageType::Shop);
    auto* mainToggle = selector->ToggleOf(PageType::Main);
    EXPECT_TRUE(harness.Tap(shopToggle->GetNode()));
    EXPECT_EQ(clicked, std::vector<PageType>{PageType::Shop});
    // The widths are compared only after 0.3 seconds, when the change of size has ended.
    harness.StepSeconds(0.3);
    EXPECT_FLOAT_EQ(shopToggle->_layoutElement->MinWidth(), selector->_selectedSize.x);
    EXPECT_FLOAT_EQ(mainToggle->_layoutElement->MinWidth(), selector->_deselectedSize.x);
    EXPECT_TRUE(shopToggle->_pageNameLabel->ActiveSelf());
    EXPECT_FALSE(mainToggle->_pageNameLabel->ActiveSelf());
    EXPECT_FLOAT_EQ(shopToggle->_iconImage->GetNode().Transform().LocalScale().x, 1.3f);

    selector->SelectPageWithoutNotify(PageType::Main);
    harness.StepSeconds(0.3);
    EXPECT_EQ(clicked.size(), 1u);
    EXPECT_TRUE(mainToggle->_toggle->IsOn());
    EXPECT_FALSE(shopToggle->_toggle->IsOn());
    EXPECT_FLOAT_EQ(mainToggle->_layoutElement->MinWidth(), selector->_selectedSize.x);
    EXPECT_GE(harness.WorldRect(mainToggle->GetNode().Path()).height, 120);
}

// The toggle refuses the click but still answers the tap with a toast, so the tap's own result is
// not checked here.
TEST_F(Pages, ADisabledToggleIsGreyedAndShowsItsToastAboveItself) {
    selector->SetPageActive(PageType::Shop, false);
    auto* shopToggle = selector->ToggleOf(PageType::Shop);
    EXPECT_FALSE(shopToggle->_toggle->Interactable());
    EXPECT_EQ(shopToggle->_iconImage->GetColor(), MenuPageToggle::DisabledIcon);
    std::vector<PageType> clicked;
    selector->ToggleClicked().Add([&](PageType p) { clicked.push_back(p); });
    harness.Tap(shopToggle->GetNode());
    EXPECT_TRUE(clicked.empty());
    EXPECT_FALSE(shopToggle->_toggle->IsOn());
    ASSERT_TRUE(shopToggle->ToastModel());
    EXPECT_EQ(shopToggle->ToastModel()->Text, "Not enough experience");
    // The toast stands one unit above the toggle's top edge, but across it is centred on the
    // canvas and not on the toggle.
    EXPECT_FLOAT_EQ(shopToggle->ToastModel()->Position.y,
                    harness.WorldRect(shopToggle->GetNode().Path()).yMax() + 1);
    EXPECT_FLOAT_EQ(shopToggle->ToastModel()->Position.x, harness.Scenes().CanvasSize().x / 2);
    // Switching the page on again must bring back the normal tap, with the same listener now
    // receiving the click.
    selector->SetPageActive(PageType::Shop, true);
    EXPECT_TRUE(harness.Tap(shopToggle->GetNode()));
    EXPECT_EQ(clicked, std::vector<PageType>{PageType::Shop});
}

} // namespace
