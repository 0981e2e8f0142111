/*
 * Lays out the shared widgets on one registered screen and saves a picture of it in Persian and in
 * English. Build places the widgets row by row and wires by hand those that have no template here.
 * Shoot sets the language, loads the screen, which runs Build, starts the effects, taps the toast
 * button and writes the PNG. The language must be set before the load, because Build reads it
 * while choosing texts. The pictures are not compared with anything; the assertions cover only the
 * tap, the saving and the coin counter's text.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "foundation/rewards/CoinCollector.hpp"
#include "foundation/rewards/RewardWidgets.hpp"
#include "foundation/topbar/MenuTopBar.hpp"
#include "foundation/uikit/AvatarView.hpp"
#include "foundation/uikit/CustomWidgets.hpp"
#include "foundation/uikit/DefaultAssets.hpp"
#include "foundation/uikit/GemPresenter.hpp"
#include "foundation/uikit/TextToastButton.hpp"
#include "foundation/uikit/ViewKit.hpp"
#include "platform/audio/AudioDevice.hpp"
#include "platform/render/Art.hpp"
#include "tests/foundation/uikit/LocalizedScreen.hpp"

using namespace Foundation;
using namespace Platform::Render;
using Platform::Scene::Node;
using Tavrosk::MultiBuild::LanguageType;

namespace {

// Every shared widget on one screen, in both languages, for a person to look at.
struct Gallery : LocalizedScreen {
    std::shared_ptr<Audio::GameAudioManager> audio;
    // Held by the fixture as well as by the scene; each run of Build replaces it with the toast of
    // the newly built screen.
    std::shared_ptr<UiKit::TextToast> toast;

    void SetUp() override {
        LocalizedScreen::SetUp();
        audio = std::make_shared<Audio::GameAudioManager>(
            std::make_shared<Settings::ClientOfflineDataContainer>(),
            std::make_shared<Platform::Audio::AudioManager>(
                std::make_shared<Platform::Audio::NullAudioDevice>()));
        // Only registers the recipe under index 0; nothing is built until Shoot loads that index,
        // and each load calls Build again. The lambda captures the fixture, so audio and
        // localization must be set by then.
        harness->Scenes().Register(
            0, Platform::Scene::ScreenDefinition{
                   "Gallery", {}, [this](Platform::Scene::Screen& s) { Build(s.Root()); }});
    }

    // `at` from the screen's lower left corner.
    static Node& Place(Node& parent, const char* name, Vector2 at, Vector2 size) {
        // The zero anchor ties the box to the parent's lower left corner, so positions stay plain
        // screen coordinates when the parent is the root.
        return UiKit::Look::Box(parent, name, {0, 0}, at, size);
    }
    static void Caption(Node& parent, const char* text, Vector2 at) {
        auto& label = Place(parent, "Caption", at, {300, 34}).AddComponent<Platform::UI::Text>();
        label.SetText(text);
        label.SetFontSize(24);
        label.SetColor(Color::Hex(0x85929E));
        label.SetAlignment(Platform::UI::HorizontalAlignment::Center);
    }
    static Platform::UI::Text& Label(Node& n, float size) {
        auto& text = n.AddComponent<Platform::UI::Text>();
        text.SetFontSize(size);
        text.SetStyle(Platform::UI::FontStyle::Bold);
        text.SetAlignment(Platform::UI::HorizontalAlignment::Center);
        return text;
    }

    void Build(Node& root) {
        root.AddComponent<Platform::UI::Image>().SetColor(Color::Hex(0x0E3B2E));
        // Read once per build; the texts chosen from it below do not follow a later language
        // switch.
        const bool fa = localization->IsRtl();

        auto& top =
            *Platform::Scene::Instantiate(TopBar::MenuTopBar::MakeTemplate(), root, "TopBar")
                 .GetComponent<TopBar::MenuTopBar>();
        top.Init(audio, nullptr, localization);
        top.coinCollector->collectorParticleFx->Init(audio);
        // The starting amount that Shoot's coin animation and the test's final checks rely on.
        top.SetCoins(1250, false);

        // Row 1: avatars, the coin counter, the loading icon.
        auto avatars = UiKit::MakeAvatarSprites();
        for (int i = 0; i < 2; ++i) {
            Node& a = Place(root, "ProfileAvatar", {140.f + i * 220, 1560}, {170, 170});
            // Adds a ring that stretches over the avatar and reaches 10 units past each side: 190
            // by 190 around a picture of 170 by 170.
            auto frame = [&](const char* name, uint32_t color) -> Node& {
                Node& f = a.CreateChild(name);
                f.Transform().Stretch();
                f.Transform().SetOffsetMin({-10, -10});
                f.Transform().SetOffsetMax({10, 10});
                auto& ring = f.AddComponent<Platform::UI::Image>();
                ring.SetShape(Platform::UI::ShapeKind::Ring);
                ring.SetRingThickness(0.1f);
                ring.SetColor(Color::Hex(color));
                return f;
            };
            Node& silver = frame("Silver", 0xBFC9CA);
            Node& gold = frame("Gold", 0xF4C653);
            Node& picture = a.CreateChild("Picture");
            picture.Transform().Stretch();
            auto& avatar = a.AddComponent<UiKit::ProfileAvatar>();
            avatar._avatarImage =
                Platform::Scene::ComponentRef(picture.AddComponent<Platform::UI::Image>());
            avatar._silverFrame = Platform::Scene::NodeRef(silver);
            avatar._goldFrame = Platform::Scene::NodeRef(gold);
            // The first avatar asks for id 999, to show what an unknown picture looks like, and
            // the second for id 3, in the order the caption gives.
            avatar.SetAvatar(avatars->GetSprite(i ? 3 : 999));
        }
        Caption(root, "avatars (unknown, 3)", {250, 1450});

        Node& gems = Place(root, "GemPresenter", {640, 1560}, {200, 90});
        Node& coin = UiKit::Look::Box(gems, "Coin", {0, 0.5f}, {40, 0}, {76, 76});
        auto& coinImage = coin.AddComponent<Platform::UI::Image>();
        coinImage.SetSprite(Platform::Render::Art::Coin());
        Node& amount = gems.CreateChild("Amount");
        amount.Transform().Stretch();
        // Keeps the number clear of the coin, which is 76 wide and centred at 40, so it ends at
        // 78; the text begins at 84.
        amount.Transform().SetOffsetMin({84, 0});
        auto& amountText = Label(amount, 56);
        auto& gemPresenter = gems.AddComponent<UiKit::GemPresenter>();
        gemPresenter._amountText = Platform::Scene::ComponentRef(amountText);
        gemPresenter._gemImage = Platform::Scene::ComponentRef(coinImage);
        // Comes before SetAmount so that the presenter knows the language when it first writes the
        // number.
        gemPresenter.Init(*localization);
        gemPresenter.SetAmount(12);
        Caption(root, "coin counter", {640, 1450});

        Node& spinner = Place(root, "LoadingIcon", {930, 1560}, {110, 110});
        auto& ringImage = spinner.AddComponent<Platform::UI::Image>();
        ringImage.SetShape(Platform::UI::ShapeKind::Ring);
        ringImage.SetRingThickness(0.28f);
        ringImage.SetType(Platform::UI::ImageType::Filled);
        // A full ring of one colour looks the same at every angle; the missing quarter makes a
        // turn visible.
        ringImage.SetFillAmount(0.75f);
        ringImage.SetColor(Color::Hex(0xF4C653));
        auto& icon = spinner.AddComponent<UiKit::LoadingIcon>();
        icon._playOnEnable = true;
        Caption(root, "loading icon", {930, 1450});

        // Row 2: buttons and pickers.
        auto& buy = *Platform::Scene::Instantiate(TopBar::TextBasedButton::MakeTemplate(), root,
                                                  "TextBasedButton")
                         .GetComponent<TopBar::TextBasedButton>();
        // The template brings its own anchors. Moving both to the lower left corner makes the
        // position below use the same coordinates as Place.
        buy.GetNode().Transform().SetAnchorMin({0, 0});
        buy.GetNode().Transform().SetAnchorMax({0, 0});
        buy.GetNode().Transform().SetAnchoredPosition({200, 1280});
        buy.SetText("Retry", true);
        Caption(root, "text button", {200, 1190});

        auto& xp = *Platform::Scene::Instantiate(TopBar::XpBar::MakeTemplate(), root, "XpBar")
                        .GetComponent<TopBar::XpBar>();
        // Anchored to the corner for the same reason as the text button.
        xp.GetNode().Transform().SetAnchorMin({0, 0});
        xp.GetNode().Transform().SetAnchorMax({0, 0});
        xp.GetNode().Transform().SetAnchoredPosition({790, 1280});
        xp.SetLevel(14);
        xp.SetFillAmount(0.65f);
        Caption(root, "experience bar", {790, 1190});

        Node& pickerNode = Place(root, "TextPicker", {270, 1060}, {440, 100});
        auto& pickerBack = pickerNode.AddComponent<Platform::UI::Image>();
        pickerBack.SetShape(Platform::UI::ShapeKind::RoundedRectangle, 24);
        pickerBack.SetColor(Color::Hex(0x1B2631));
        // Both arrows use the one "back" icon: turned by 0 it serves as the left arrow, turned by
        // 180 as the right. The returned button is what the picker listens to.
        auto arrow = [&](const char* name, float x, float turn) -> Platform::UI::Button& {
            Node& n = UiKit::Look::Box(pickerNode, name, {0.5f, 0.5f}, {x, 0}, {80, 80});
            n.Transform().SetLocalRotationZ(turn);
            n.AddComponent<Platform::UI::Image>().SetSprite(Platform::Render::Art::Icon("back"));
            return n.AddComponent<Platform::UI::Button>();
        };
        auto& left = arrow("Left", -170, 0);
        auto& right = arrow("Right", 170, 180);
        Node& pickLabel = pickerNode.CreateChild("Label");
        pickLabel.Transform().Stretch();
        auto& pickText = Label(pickLabel, 44);
        // This label is a bare Text made here, so its reading direction has to be set by hand.
        pickText.SetRightToLeft(fa);
        auto& picker = pickerNode.AddComponent<UiKit::TextPicker>();
        picker._text = Platform::Scene::ComponentRef(pickText);
        picker._leftArrow = Platform::Scene::ComponentRef(left);
        picker._rightArrow = Platform::Scene::ComponentRef(right);
        // Two of the Persian items are written with ASCII digits on purpose of display: the picker
        // turns digits into Persian ones itself, so all three should look alike.
        picker.SetItems(fa ? std::vector<std::string>{"۳ نفر", "4 نفر", "5 نفر"}
                           : std::vector<std::string>{"3 players", "4 players", "5 players"});
        // Moves from index 0 to 1, so the picture shows the middle item, the one with 4.
        picker.Next();
        Caption(root, "text picker", {270, 970});

        // Index 0 is the red button switched off at x 720 and index 1 the green one switched on at
        // x 880; their caption is centred between them at 800.
        for (int i = 0; i < 2; ++i) {
            Node& t = Place(root, "ToggleButton", {720.f + i * 160, 1060}, {100, 100});
            auto& back = t.AddComponent<Platform::UI::Image>();
            back.SetShape(Platform::UI::ShapeKind::Circle);
            back.SetColor(Color::Hex(i ? 0x27AE60 : 0x922B21));
            Node& glyph = t.CreateChild("Glyph");
            glyph.Transform().Stretch();
            // An inset of 18 on each side leaves a glyph of 64 by 64 inside the circle of 100.
            glyph.Transform().SetOffsetMin({18, 18});
            glyph.Transform().SetOffsetMax({-18, -18});
            auto& toggle = t.AddComponent<UiKit::ToggleButton>();
            toggle._image =
                Platform::Scene::ComponentRef(glyph.AddComponent<Platform::UI::Image>());
            toggle._on = Platform::Render::Art::Icon("check");
            toggle._off = Platform::Render::Art::Icon("close");
            toggle.SetOn(i == 1);
        }
        Caption(root, "toggles (off, on)", {800, 970});
        Caption(root, "toast button", {450, 1190});

        // Row 3: reward labels and the glowing counter.
        Node& rewards = Place(root, "Rewards", {300, 820}, {460, 220});
        Rewards::RewardView::Factory factory(Rewards::MakeRewardViewTemplates());
        // Paired by index with the amounts below: coins 90, experience 35, trophies 12. The two
        // arrays and the loop's bound have to change together.
        const Rewards::RewardType types[] = {Rewards::RewardType::Coin, Rewards::RewardType::Xp,
                                             Rewards::RewardType::Trophy};
        const char* amounts[] = {"90", "35", "12"};
        for (int i = 0; i < 3; ++i) {
            auto& view = factory.Create(types[i], amounts[i], rewards);
            // Stacks the three labels 70 apart about the middle of their parent, at y 70, 0 and
            // -70.
            view.GetNode().Transform().SetAnchoredPosition({0, 70.f - i * 70});
        }
        Caption(root, "reward labels", {300, 680});

        Node& trophy = Place(root, "AnimatedRewardView", {780, 820}, {300, 200});
        // Glow and icon share the same centre, and the glow is 10 units larger, so it shows as a
        // rim around the icon's box.
        Node& glow = UiKit::Look::Box(trophy, "Glow", {0.5f, 0.5f}, {-70, 0}, {120, 120});
        auto& glowImage = glow.AddComponent<Platform::UI::Image>();
        glowImage.SetShape(Platform::UI::ShapeKind::Circle);
        Node& trophyIcon = UiKit::Look::Box(trophy, "Icon", {0.5f, 0.5f}, {-70, 0}, {110, 110});
        auto& trophyImage = trophyIcon.AddComponent<Platform::UI::Image>();
        trophyImage.SetSprite(Platform::Render::Art::Icon("trophy"));
        trophyImage.SetColor(Color::Hex(0xF4C653));
        Node& trophyAmount = UiKit::Look::Box(trophy, "Amount", {0.5f, 0.5f}, {70, 0}, {160, 80});
        auto& trophyText = Label(trophyAmount, 60);
        auto& animated = trophy.AddComponent<Rewards::AnimatedRewardView>();
        animated.iconTransform = Platform::Scene::NodeRef(trophyIcon);
        animated.iconGlowImage = Platform::Scene::ComponentRef(glowImage);
        animated._rewardAmountText2 = Platform::Scene::ComponentRef(trophyText);
        // Set before the number sequence starts, so that the sequence finds 100 as the current
        // amount.
        animated.CurrentAmount = 100;
        animated.DoNumberSequence(25);
        animated.DoGlowSequence();
        Caption(root, "trophy count and glow", {780, 680});

        // Row 4: the table's particle effects, mid-burst, and the trail.
        auto effects = UiKit::MakeParticleEffects();
        const UiKit::ParticleType kinds[] = {
            UiKit::ParticleType::Bluff, UiKit::ParticleType::SuccessfulChallenge,
            UiKit::ParticleType::ZelkPersian, UiKit::ParticleType::ZelkEnglish};
        // These are node names as well as captions: Shoot looks the effects up by them, so a
        // renamed entry must be renamed there too.
        const char* names[] = {"Bluff", "Challenge", "Zelk fa", "Zelk en"};
        for (int i = 0; i < 4; ++i) {
            Node& at = Place(root, names[i], {150.f + i * 260, 470}, {10, 10});
            // The effect becomes a child of the named node, which is why Shoot searches the node's
            // children for the particle system. It is Shoot that calls Play on it.
            Platform::Scene::Instantiate(*effects->GetParticle(kinds[i]), at, "Effect");
            Caption(root, names[i], {150.f + i * 260, 300});
        }
        Node& trail = Place(root, "TrailPath", {540, 200}, {40, 40});
        auto& dot = trail.AddComponent<Platform::UI::Image>();
        dot.SetShape(Platform::UI::ShapeKind::Circle);
        dot.SetColor(Color::Hex(0xF7DC6F));
        trail.AddComponent<Rewards::TrailPath>();
        Caption(root, "trail path", {540, 120});

        // The toast over everything, shown by its button.
        toast = std::static_pointer_cast<UiKit::TextToast>(
            Platform::Scene::Instantiate(UiKit::TextToast::MakeTemplate(), root, "TextToast")
                .GetComponent<UiKit::TextToast>()
                ->shared_from_this());
        Node& help = Place(root, "TextToastButton", {450, 1280}, {90, 90});
        help.AddComponent<Platform::UI::Image>().SetSprite(Platform::Render::Art::Icon("info"));
        help.AddComponent<Platform::UI::Button>();
        auto& toastButton = help.AddComponent<UiKit::TextToastButton>();
        // The button needs the toast to show and the localization to resolve its key before a
        // message is set or a tap arrives.
        toastButton.Init(toast, localization);
        // The argument goes into the message as ready text, so its digits are picked by language
        // here.
        toastButton.SetMessageKeyDynamically("Coins", std::vector<std::string>{fa ? "۲۵" : "25"});
    }

    // Each call loads the screen anew, so the second picture does not depend on what the first run
    // animated or showed.
    void Shoot(LanguageType language, const std::string& file) {
        Speak(language);
        harness->Load(0);
        // What a screen does once its objects exist: frames, bursts.
        harness->Find("ProfileAvatar")
            ->Parent()
            ->GetComponentsInChildren<UiKit::ProfileAvatar>()[1]
            ->SetFrame(true);
        // All four bursts start together before any frame is stepped, so they are equally far
        // along in the picture.
        for (const char* name : {"Bluff", "Challenge", "Zelk fa", "Zelk en"})
            harness->Get(name)
                .GetComponentInChildren<Platform::Particles::ParticleSystem>()
                ->Play();
        auto& top = *harness->Find("TopBar")->GetComponent<TopBar::MenuTopBar>();
        // A gain of 150 sends coins from the given point to the counter, while the counter itself
        // keeps 1250 until its wait is over.
        top.ShowCoinAnimation({540, 700, 0}, 1250, 1400, nullptr,
                              TopBar::RenderMode::ScreenSpaceOverlay, 1);
        // Lets coins and bursts spread out before the toast is called; the 12 frames after the tap
        // then give the toast time to appear. Many more would let the short effects end before the
        // picture is taken.
        harness->StepFrames(18);
        // ASSERT needs a function returning void and leaves only Shoot on failure: that picture is
        // not saved, but the calling test goes on.
        ASSERT_TRUE(harness->Tap("TextToastButton"));
        harness->StepFrames(12);
        // The variable is tested first because a path cannot be built from a null pointer; when it
        // is unset, the pictures go to the test framework's temporary folder.
        const auto folder = std::filesystem::path(std::getenv("ZELK_SCREENSHOT_DIR")
                                                      ? std::getenv("ZELK_SCREENSHOT_DIR")
                                                      : ::testing::TempDir());
        EXPECT_TRUE(harness->SavePng((folder / file).string()));
    }
};

TEST_F(Gallery, ScreenshotsOfTheSharedWidgetsInPersianAndEnglish) {
    Shoot(LanguageType::Fa, "widgets-fa.png");
    // The counter still reads 1250, not 1400: the picture is taken within the wait before
    // counting, so the old amount is expected here.
    EXPECT_EQ(harness->TextOf("TopBar/CoinButton"), "۱۲۵۰");
    Shoot(LanguageType::En, "widgets-en.png");
    EXPECT_EQ(harness->TextOf("TopBar/CoinButton"), "1250");
}

} // namespace
