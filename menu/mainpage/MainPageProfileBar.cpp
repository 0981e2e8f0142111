/*
 * Shows the player's avatar, name, level and trophies in the home page's top bar and passes clicks
 * on as events. The owner pushes values in through the setters, each of which skips a missing
 * widget, while MakeTemplate builds the nodes and stores the references the setters use. Services
 * have to be set before Awake, where the language subscription is made. ProfileVitrinPresenter, by
 * contrast, reads the user record itself whenever it is enabled.
 */
#include "menu/mainpage/MainPageProfileBar.hpp"

#include <algorithm>
#include <cctype>

#include "foundation/initdata/ClientInitDataContainer.hpp"
#include "foundation/localization/LanguageBaseRect.hpp"
#include "foundation/uikit/ViewKit.hpp"
#include "platform/scene/SceneManager.hpp"
#include "platform/ui/Text.hpp"

namespace Scenes::MainMenu {

namespace Look = Foundation::UiKit::Look;

using Platform::Render::Color;
using Platform::Scene::Node;

namespace {
// The trophy button as drawn; a long count widens it.
constexpr Platform::Render::Vector2 TrophyPill{270, 130};
// As wide as it may grow: short of the name's place by a margin.
constexpr float TrophyPillWidest = 350;
} // namespace

// Picks the text that stands for a user: the name if there is one, else the id in capitals, so
// "ab12" gives "AB12". With neither, the result is empty and SetUsername shows its default player
// text.
std::string DisplayName(const NetworkAdapter::Entities::UserDto& user) {
    const std::string name = user.name.value_or("");
    if (!name.empty()) return name;
    std::string id = user.user_id.value_or("");
    std::transform(id.begin(), id.end(), id.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return id;
}

void MainPageProfileBar::Inject(Platform::DI::Context& container) {
    Init(container.TryResolve<Foundation::UiKit::IIdSpriteGetter>(),
         container.TryResolve<Foundation::Localization::ILocalizationContainer>());
}

// Takes the services directly, so the bar can also be set up without a container. Either one may
// be null.
void MainPageProfileBar::Init(
    std::shared_ptr<Foundation::UiKit::IIdSpriteGetter> idSpriteGetter,
    std::shared_ptr<Foundation::Localization::ILocalizationContainer> localization) {
    _idSpriteGetter = std::move(idSpriteGetter);
    _localizationContainer = std::move(localization);
}

void MainPageProfileBar::Awake() {
    if (auto* button = _profileButton.Get())
        _profileListener = button->OnClick().Add([this] { _profileButtonClicked.Raise(); });
    if (auto* trophy = _trophyTextBasedButton.Get())
        _trophyListener = trophy->Clicked().Add([this] { OnTrophyButtonClick(); });
    // The trophy count is drawn again on a language change, since its digits and so its width can
    // differ. The other texts are not refreshed from here.
    if (_localizationContainer)
        _languageListener = _localizationContainer->LanguageChanged().Subscribe(
            [this](auto) { SetTrophy(_trophy); });
}

void MainPageProfileBar::OnDestroy() {
    // An id of zero means Awake found no button and added no listener, so there is nothing to
    // remove.
    if (auto* button = _profileButton.Get(); button && _profileListener)
        button->OnClick().Remove(_profileListener);
    if (auto* trophy = _trophyTextBasedButton.Get(); trophy && _trophyListener)
        trophy->Clicked().Remove(_trophyListener);
}

// Without a sprite getter the current picture stays as it is.
void MainPageProfileBar::SetAvatar(int32_t avatarCode) {
    if (auto* image = _avatarImage.Get(); image && _idSpriteGetter)
        image->SetSprite(_idSpriteGetter->GetSprite(avatarCode));
}

// A real name is set as plain text so that it is not looked up as a localization key.
void MainPageProfileBar::SetUsername(const std::string& username) {
    auto* text = _usernameText.Get();
    if (!text) return;
    // A player who chose no name and has no id yet (offline) is "Player" in their language.
    if (username.empty())
        text->SetDynamicText("UnnamedPlayer", "Player");
    else
        text->SetTextWithoutLocalization(username);
}

void MainPageProfileBar::SetLevel(int32_t level, float xpAmount) {
    if (auto* bar = _xpBar.Get()) {
        bar->SetLevel(level);
        bar->SetFillAmount(xpAmount);
    }
}

void MainPageProfileBar::SetTrophy(int32_t trophy) {
    // Stored before the button is checked, so the language listener has the latest count to draw
    // again.
    _trophy = trophy;
    auto* button = _trophyTextBasedButton.Get();
    if (!button) return;
    // The amount is set before the width is measured below, because the measurement depends on the
    // new text.
    button->SetIntAmount(trophy);
    // Trophies in the tens of millions widen the pill into the room before the name's place,
    // and past that the count shrinks on its line.
    if (button->_text.Get()) {
        // The width is held between 270 and 350: a text needing 200 gives 270, one needing 310
        // gives 310, and one needing 400 gives 350. The height stays at 130.
        button->GetNode().Transform().SetSizeDelta(
            {std::clamp(button->WidthToHoldText(), TrophyPill.x, TrophyPillWidest), TrophyPill.y});
    }
}

void ProfileVitrinPresenter::Inject(Platform::DI::Context& container) {
    Init(container.TryResolve<Foundation::InitData::ClientInitDataContainer>(),
         container.TryResolve<Foundation::UiKit::IIdSpriteGetter>());
}

// Nothing is subscribed here, so a later change of name or avatar shows the next time this is
// enabled. Without a user the name is blank and the picture is the one for code 0.
void ProfileVitrinPresenter::OnEnable() {
    // Points into the container's record instead of copying it, so it is used within this call and
    // not kept.
    const auto* user =
        _dataContainer && _dataContainer->User() ? &*_dataContainer->User() : nullptr;
    if (auto* text = usernameText.Get())
        text->SetTextWithoutLocalization(user ? DisplayName(*user) : "");
    if (auto* image = userPictureImage.Get(); image && _idSpriteGetter)
        image->SetSprite(_idSpriteGetter->GetSprite(user ? user->avatar_enum.value_or(0) : 0));
}

Platform::Scene::Template MainPageProfileBar::MakeTemplate() {
    return [](Node& root) {
        Look::PlaceTopWide(root, 0, 200, 20);
        Look::Panel(root, Color::Hex(0x1B2336).WithAlpha(0.92f), 50).SetRaycastTarget(false);

        // The avatar and the name together are the profile button.
        Node& profile = root.CreateChild("Profile");
        auto& p = profile.Transform();
        p.SetAnchors({0, 0}, {0, 1});
        p.SetPivot({0, 0.5f});
        p.SetAnchoredPosition({16, 0});
        // The anchors stretch the node over the bar's height, so -20 is subtracted from it: 200 -
        // 20 = 180.
        p.SetSizeDelta({640, -20});
        auto& area = profile.AddComponent<Platform::UI::Image>();
        // Invisible, but it gives the button a surface to catch taps across the whole area,
        // including the gap between the avatar and the name.
        area.SetColor(Color(0, 0, 0, 0));
        auto& profileButton = profile.AddComponent<Platform::UI::Button>();
        Node& avatar = Look::Box(profile, "Avatar", {0, 0.5f}, {86, 0}, {160, 160});
        auto& avatarImage = avatar.AddComponent<Platform::UI::Image>();
        avatarImage.SetShape(Platform::UI::ShapeKind::Circle);
        avatarImage.SetPreserveAspect(true);
        avatarImage.SetRaycastTarget(false);

        // The name above the level, each a line of Persian's height: a long name shrinks and
        // then ends in an ellipsis rather than wrap over the level.
        Node& name = profile.CreateChild("Username");
        // Starts at 190, to the right of the avatar, and fills the upper half of the area,
        // reaching 4 below the middle.
        Look::Inset(name, {0, 0.5f}, {1, 1}, {190, -4}, {0, 0});
        auto& nameLocalizer = Look::Label(name, {.size = 50,
                                                 .color = Color::White(),
                                                 .bold = true,
                                                 .align = Platform::UI::HorizontalAlignment::Left,
                                                 .shrinkTo = Look::Sizes::Smallest});
        // Player names are free text; with rich text off, tags typed into a name appear as written
        // and do not style it.
        nameLocalizer.Widget().SetRichText(false);
        nameLocalizer.Widget().SetWordWrap(false);
        nameLocalizer.Widget().SetEllipsis(true);

        Node& xp = Platform::Scene::Instantiate(Foundation::TopBar::XpBar::MakeTemplate({420, 76}),
                                                profile, "XpBar");
        auto& x = xp.Transform();
        x.SetAnchors({0, 0.5f}, {0, 0.5f});
        x.SetPivot({0, 0.5f});
        // The left edge lines up with the name at 190. At a height of 76 the bar spans 8 to 84
        // below the middle, just under the name and inside the area's half height of 90.
        x.SetAnchoredPosition({190, -46});
        auto* xpBar = xp.GetComponent<Foundation::TopBar::XpBar>();

        Node& trophy = Platform::Scene::Instantiate(
            Foundation::TopBar::TextBasedButton::MakeTemplate(TrophyPill), root, "TrophyButton");
        auto& tr = trophy.Transform();
        tr.SetAnchors({1, 0.5f}, {1, 0.5f});
        // With the pivot on the right edge, the button grows to the left when SetTrophy widens it,
        // and its distance of 24 from the bar's edge stays the same.
        tr.SetPivot({1, 0.5f});
        tr.SetAnchoredPosition({-24, 0});
        Node& cup = Look::Box(trophy, "Cup", {0, 0.5f}, {62, 0}, {76, 76});
        Look::Picture(cup, "trophy");
        auto* trophyButton = trophy.GetComponent<Foundation::TopBar::TextBasedButton>();
        auto& label = trophyButton->_text->GetNode().Transform();
        // The left inset makes room for the cup. The count has 270 - 110 - 16 = 144 units at the
        // drawn width and 224 at the widest.
        label.SetOffsetMin({110, 0});
        label.SetOffsetMax({-16, 0});
        trophyButton->_text->Widget().SetWordWrap(false);
        // On a single line that cannot wrap, auto sizing is what makes a count fit once the button
        // has reached its greatest width.
        trophyButton->_text->Widget().SetAutoSize(true, Look::Sizes::Smallest);

        // Drawn left to right; in Persian the avatar and name move to the right.
        auto& mirror = root.AddComponent<Foundation::Localization::LanguageBaseRect>();
        mirror.IsBaseArrangementRTL = false;
        mirror.symmetryChildren = true;
        // The bar component is added last, when the widgets it refers to exist.
        auto& bar = root.AddComponent<MainPageProfileBar>();
        bar._avatarImage = &avatarImage;
        bar._usernameText = &nameLocalizer;
        bar._xpBar = xpBar;
        bar._profileButton = &profileButton;
        bar._trophyTextBasedButton = trophyButton;
    };
}

} // namespace Scenes::MainMenu
