/*
 * Builds three menu dialogs (the side menu, the sound and language settings, and the cards guide)
 * and registers them with the menu's dialog factory. For each one, a template builds the node tree
 * and stores references to its parts in the dialog component, which OnCreated then wires to
 * actions. The first two also take services in Inject, which has to run before OnCreated because
 * that reads the region to decide which rows to hide. Services are optional, so each use checks
 * for null and falls back or does nothing. The side menu opens the other two by showing a model of
 * their type.
 */
#include "menudialogs/settings/SettingsDialogs.hpp"

#include <algorithm>
#include <cctype>

#include "contracts/menu/MenuDialogTemplates.hpp"
#include "foundation/developer/DeveloperTools.hpp"
#include "foundation/localization/LanguageBaseRect.hpp"
#include "foundation/notice/UiNoticeCenter.hpp"
#include "menudialogs/profile/ProfileLook.hpp"
#include "platform/async/Forget.hpp"
#include "platform/async/Log.hpp"
#include "platform/device/DeviceInfo.hpp"
#include "platform/render/Art.hpp"
#include "platform/tween/Shortcuts.hpp"
#include "platform/ui/Layout.hpp"
#include "platform/ui/Text.hpp"

namespace Dialogs::Concretes::Settings {

namespace Look = Dialogs::Concretes::Profile::Look;
using Foundation::Localization::RtlTmpLocalizer;
using GameLogic::DataModel::CardType;
using namespace Platform::Render;
using Platform::Scene::Node;
using namespace Platform::UI;
using Tavrosk::MultiBuild::LanguageType;

namespace {

// The content grows from a line to its height.
void GrowIn(Platform::Scene::NodeRef content) {
    // Only the height is animated: the width stays at 1 while y goes from 0 to 1, and OutBack
    // carries it slightly past 1 before it settles.
    auto* node = content.Get();
    if (!node) return;
    node->Transform().SetLocalScale(Vector2{1, 0});
    Platform::Tween::DOScaleY(*node, 1, 0.25f)->SetEase(Platform::Tween::Ease::OutBack);
}

// A reference that is not set is skipped, so a dialog built without some button still works. The
// actions passed here capture the dialog's own pointer and are not removed later, so a button must
// not outlive its dialog.
void OnClick(const Platform::Scene::ComponentRef<Button>& button, std::function<void()> action) {
    if (auto* b = button.Get()) b->OnClick().Add(std::move(action));
}

void SetActive(Platform::Scene::NodeRef ref, bool on) {
    if (auto* node = ref.Get()) node->SetActive(on);
}

// The label of a row, read from its start edge.
void RowLabel(Node& row, Vector2 offsetMin, Vector2 offsetMax, const char* key,
              const char* english) {
    // The label stretches with the row and the offsets trim it. In a 760 by 130 side menu row,
    // {160, 10} and {-30, -10} leave 570 by 110, clear of the icon disc on one side.
    Node& label = row.CreateChild("Label");
    Look::Inset(label, {0, 0}, {1, 1}, offsetMin, offsetMax);
    Look::RowName(label, Look::Colors::Body, key, english);
}

// A wide row of the side menu: an icon disc and a label.
Button& Row(Node& parent, const char* name, const char* icon, Color color, const char* key,
            const char* english) {
    Node& node = parent.CreateChild(name);
    // The size is set on the transform as well as on the layout element because Column leaves its
    // children's size alone. The row keeps this size, and the preferred values would matter only
    // under a layout that controls its children.
    node.Transform().SetSizeDelta({760, 130});
    auto& element = node.AddComponent<Platform::UI::LayoutElement>();
    element.SetPreferredHeight(130);
    element.SetPreferredWidth(760);
    auto& back = Look::Panel(node, Look::Colors::Field, 30);
    auto& button = node.AddComponent<Button>();
    button.SetTargetGraphic(&back);
    Look::IconDisc(node, icon, color, 80, 96);
    RowLabel(node, {160, 10}, {-30, -10}, key, english);
    return button;
}

// The top argument is the height left free for the card's title; the other three sides keep a
// margin of 40. The eight side menu rows need 8 * 130 + 7 * 18 = 1166 units below it, so check the
// card's height before adding another.
Node& Column(Node& parent, float top) {
    Node& list = parent.CreateChild("Rows");
    Look::Inset(list, {0, 0}, {1, 1}, {40, 40}, {-40, -top});
    auto& layout = list.AddComponent<Platform::UI::VerticalLayoutGroup>();
    layout.SetSpacing(18);
    layout.SetChildControl(false, false);
    layout.SetChildForceExpand(false, false);
    layout.SetChildAlignment(Platform::UI::TextAnchor::UpperCenter);
    return list;
}

} // namespace

// ---- side menu ----

void SettingsBurgerDialog::Inject(Platform::DI::Context& c) {
    // Each service may be missing. Later code tests the pointer at the point of use, so keep that
    // test when adding a new use.
    _initData = c.TryResolve<Foundation::InitData::ClientInitDataContainer>();
    _dialogs = c.TryResolve<Foundation::Dialogs::IDialogsController>();
    _network = c.TryResolve<Network::NetworkConfig>();
    // The presenter is made here for this dialog and kept, since OnCreated subscribes to it and
    // OnDestroy has to unsubscribe from the same one.
    if (auto maker = c.TryResolve<Inbox::InboxDialogPresenterMaker>()) _inbox = maker->Make();
    _region = c.TryResolve<SarvoGateway::IRegionDetection>();
    _texts = c.TryResolve<Foundation::Localization::ILocalizationContainer>();
    _opener = Inbox::FindUrlOpener(c);
    // Links bound in the context replace the defaults as a whole; otherwise the member keeps its
    // default values.
    if (auto links = c.TryResolve<SideMenuLinks>()) _links = *links;
    // The inbox button's badge lights while either inbox tab has something unseen.
    auto groups = c.TryResolve<Foundation::Notice::IUiNoticeGroupsManager>();
    // Both notice objects are given the badge's first child, so a badge without children is
    // skipped before front() is called. The new nodes are added after that child and must not come
    // before it, or the second pass would pick the wrong node.
    if (auto* badge = _inboxBadge.Get(); badge && groups && !badge->Children().empty())
        for (auto type :
             {Foundation::Notice::UiObjectType::Messages, Foundation::Notice::UiObjectType::News})
            badge->CreateChild("Notice").AddComponent<Foundation::Notice::UiNoticeObject>(
                type, Platform::Scene::NodeRef(badge->Children().front().get()), groups);
}

void SettingsBurgerDialog::OnCreated() {
    // Without a region service the ordinary menu is shown, with the channel and free coins rows
    // visible.
    const bool paradise = _region && _region->IsInParadise();
    if (paradise) {
        if (auto* b = _telegramButton.Get()) b->GetNode().SetActive(false);
        SetActive(_freeCoinPanel, false);
    }
    GrowIn(_content);
    OnClick(_closeButton, [this] { Close(); });
    // The model is read when the button is pressed, not captured here, so a model set by a later
    // Initialize is the one used. The referral and free coins buttons work the same way.
    OnClick(_showTutorialButton, [this] {
        if (_model && _model->ShowTutorial) _model->ShowTutorial();
    });
    OnClick(_cardsAndCharactersButton, [this] {
        if (_dialogs)
            _dialogs->ShowDialog(std::make_shared<CardsAndCharactersDialogModel>(), false);
    });
    OnClick(_supportButton, [this] { OnSupportButtonClicked(); });
    // With no opener the address is only logged, so the press can still be followed where links
    // cannot be opened.
    OnClick(_telegramButton, [this] {
        if (_opener)
            _opener->OpenURL(_links.telegramUrl);
        else
            Platform::Log::Info("open link: {}", _links.telegramUrl);
    });
    OnClick(_referralButton, [this] {
        if (_model && _model->ReferralClicked) _model->ReferralClicked();
    });
    OnClick(_SettingButton, [this] {
        if (_dialogs) _dialogs->ShowDialog(std::make_shared<SettingDialogModel>(), false);
    });
    OnClick(_instagramButton, [this] {
        if (_model && _model->InstagramClicked) _model->InstagramClicked();
    });
    OnClick(_inboxButton, [this] {
        if (_inbox) _inbox->ShowInboxDialog();
    });
    // Page requests from the inbox are passed on through the side menu's own event, so listeners
    // need to know only this dialog. The returned id is kept for OnDestroy.
    if (_inbox)
        _inboxListener = _inbox->GoToPageRequested().Add(
            [this](InboxPage page) { _goToPageRequested.Raise(page); });
}

void SettingsBurgerDialog::OnDestroy() {
    // The listener captures this dialog, and the presenter is shared, so it could raise the event
    // after the dialog is gone. Removing the listener prevents a call into a destroyed object.
    if (_inbox && _inboxListener) _inbox->GoToPageRequested().Remove(_inboxListener);
}

void SettingsBurgerDialog::Initialize(std::shared_ptr<SettingBurgerDialogModel> model) {
    _model = std::move(model);
    // A null model disables both buttons. The tutorial button also needs a non-empty callback, so
    // it is not pressable when there is nothing to run.
    if (auto* b = _supportButton.Get()) b->SetInteractable(_model && _model->SupportActivation);
    if (auto* b = _showTutorialButton.Get())
        b->SetInteractable(_model && static_cast<bool>(_model->ShowTutorial));
}

std::string SettingsBurgerDialog::SupportEmail() const {
    return _region && _region->IsInParadise() ? _links.paradiseSupportEmail : _links.supportEmail;
}

// Joins the sender's and the device's details with dashes. A user with no name and the id "ab12"
// gives "Not Set-AB12-" followed by title, version, device model, system and platform. With no
// user at all the id is empty and two dashes stand together; a missing network config leaves the
// last part empty.
std::string SettingsBurgerDialog::SupportSubject() const {
    std::string name, id;
    if (_initData && _initData->User()) {
        name = _initData->User()->name.value_or("");
        id = _initData->User()->user_id.value_or("");
    }
    if (name.empty()) name = "Not Set";
    // The character goes through unsigned char because toupper is undefined for negative values,
    // which a plain char can hold for bytes outside ASCII.
    std::transform(id.begin(), id.end(), id.begin(),
                   [](unsigned char ch) { return static_cast<char>(std::toupper(ch)); });
    const bool paradise = _region && _region->IsInParadise();
    return name + "-" + id + "-" +
           (paradise ? _links.englishProductTitle : _links.persianProductTitle) + "-" +
           Platform::Device::AppInfo::Version() + "-" +
           Platform::Device::DeviceInfo::DeviceModel() + "-" +
           Platform::Device::DeviceInfo::OperatingSystem() + "-" +
           (_network ? _network->Platform() : std::string());
}

// The subject is built once and used for the log and the mail, so both agree. Without an opener
// the complete mail link is logged instead, made from the same address, subject and body.
void SettingsBurgerDialog::OnSupportButtonClicked() {
    const auto subject = SupportSubject();
    Platform::Log::Info("Support Email title is => {}", subject);
    const auto body =
        _texts ? _texts->GetLocalizedText("SupportEmailBody", "Support Email") : "Support Email";
    if (_opener)
        Foundation::Developer::SendMailCrossPlatform::SendEmail(*_opener, SupportEmail(), subject,
                                                                body);
    else
        Platform::Log::Info(
            "e-mail composer: {}",
            Foundation::Developer::SendMailCrossPlatform::MailUrl(SupportEmail(), subject, body));
}

Platform::Scene::Template SettingsBurgerDialog::MakeTemplate() {
    return [](Node& root) {
        auto [safeArea, dialog] = Look::OpenTitledCard<SettingsBurgerDialog>(
            root, {860, 1560}, "SettingsTitle", "Settings");
        dialog._content = safeArea;
        Node& rows = Column(safeArea, 190);
        dialog._showTutorialButton = &Row(rows, "TutorialButton", "info", Color::Hex(0x3D6FD1),
                                          "SideMenuTutorial", "Tutorial");
        dialog._cardsAndCharactersButton = &Row(rows, "CardsButton", "star", Color::Hex(0x7A4FC2),
                                                "SideMenuCards", "Cards and characters");
        dialog._inboxButton =
            &Row(rows, "InboxButton", "chat", Color::Hex(0xC8912B), "SideMenuInbox", "Inbox");
        // The badge hangs on the inbox row's right edge, 50 units in and centred in height. Inject
        // later needs it to have a child to hand to the notice objects.
        dialog._inboxBadge =
            Look::NoticeBadge(dialog._inboxButton.Get()->GetNode(), {1, 0.5f}, {-50, 0}, 40);
        dialog._referralButton = &Row(rows, "ReferralButton", "gift", Color::Hex(0xB4436C),
                                      "SideMenuReferral", "Invite friends");
        dialog._SettingButton = &Row(rows, "SettingButton", "settings", Color::Hex(0x4A5478),
                                     "SideMenuSettings", "Sound and language");
        dialog._supportButton =
            &Row(rows, "SupportButton", "info", Color::Hex(0x2E8B57), "SideMenuSupport", "Support");
        dialog._telegramButton = &Row(rows, "TelegramButton", "friends", Color::Hex(0x2A9FD6),
                                      "SideMenuChannel", "Community channel");
        dialog._instagramButton = &Row(rows, "FreeCoinButton", "gift", Color::Hex(0xC8912B),
                                       "SideMenuFreeCoins", "Free coins");
        // The free coins panel is the row of the free coins button itself, so hiding the panel in
        // OnCreated removes the whole row and not just its contents.
        dialog._freeCoinPanel = dialog._instagramButton.Get()->GetNode();
    };
}

// ---- settings ----

void SettingDialog::Inject(Platform::DI::Context& c) {
    _audio = c.TryResolve<Foundation::Audio::IGameAudioSetting>();
    _region = c.TryResolve<SarvoGateway::IRegionDetection>();
    _texts = c.TryResolve<Foundation::Localization::ILocalizationContainer>();
    _server = c.TryResolve<Network::Socket::IServerServices>();
}

void SettingDialog::OnCreated() {
    // Only the language row is hidden. Confirm stays and applies the language that Initialize
    // read, so pressing it then keeps the current one.
    if (_region && _region->IsInParadise()) SetActive(_languageParent, false);
    GrowIn(_content);
    OnClick(_closeButton, [this] { Close(); });
    OnClick(_confirmButton, [this] { Confirm(); });
    // A toggle that is on means muted, not playing. Sound and music change as soon as the toggle
    // is pressed, so closing without Confirm does not undo them; only the language waits for
    // Confirm.
    if (auto* t = _soundToggle.Get())
        t->OnValueChanged().Add([this](bool on) {
            if (_audio) _audio->SetMuteSound(on);
        });
    if (auto* t = _musicToggle.Get())
        t->OnValueChanged().Add([this](bool on) {
            if (_audio) _audio->SetMuteMusic(on);
        });
    OnClick(_nextFlagButton, [this] { ShowNextLanguage(); });
    OnClick(_previousFlagButton, [this] { ShowPreviousLanguage(); });
}

void SettingDialog::Initialize(std::shared_ptr<SettingDialogModel> model) {
    _model = std::move(model);
    if (_audio) {
        // Set without notifying, so that showing the stored state does not run the handlers from
        // OnCreated and write the same state back to the audio service.
        if (auto* t = _soundToggle.Get()) t->SetIsOnWithoutNotify(_audio->GetMuteSoundState());
        if (auto* t = _musicToggle.Get()) t->SetIsOnWithoutNotify(_audio->GetMuteMusicState());
    }
    // The choice starts at the language in use, so Confirm without touching the arrows selects
    // that language again.
    if (_texts)
        if (auto info = _texts->GetLanguageInfo(_texts->GetLanguage())) SetLanguageInfo(*info);
}

void SettingDialog::SetLanguageInfo(const Foundation::Localization::LanguageInfo& info) {
    // This is only the pending choice; the game's texts do not change until Confirm. Any type
    // other than Fa is shown as English, so a further language would need its own name here.
    _languageType = info.LanguageType;
    // The flag: the language's own name, in its own words.
    if (auto* flag = _currentFlag.Get())
        flag->SetTextWithoutLocalization(info.LanguageType == LanguageType::Fa ? "فارسی"
                                                                               : "English");
}

// Steps from the language on show, not the one in use, so repeated presses walk through the list.
// When the container has no next entry the choice stays as it is.
void SettingDialog::ShowNextLanguage() {
    if (_texts)
        if (auto info = _texts->GetNextLanguageInfo(_languageType)) SetLanguageInfo(*info);
}

void SettingDialog::ShowPreviousLanguage() {
    if (_texts)
        if (auto info = _texts->GetPreviousLanguageInfo(_languageType)) SetLanguageInfo(*info);
}

void SettingDialog::Confirm() {
    // The task may still be waiting for the server after Close has ended the dialog, so it
    // receives the language and both shared pointers as arguments and does not touch the dialog's
    // members.
    Platform::Async::Forget(ChangeLanguage(_languageType, _texts, _server));
    Close();
}

Platform::Async::Task<void> SettingDialog::ChangeLanguage(
    LanguageType type, std::shared_ptr<Foundation::Localization::ILocalizationContainer> texts,
    std::shared_ptr<Network::Socket::IServerServices> server) {
    // Switched here first: an unreachable server must not keep the old language.
    if (texts) texts->ChangeLanguage(type);
    // Without a server the change stays local and the task ends here.
    if (!server) co_return;
    auto name = Tavrosk::MultiBuild::GameLanguage::GetLanguage(type);
    // The server gets the first word in lower case: a name like "English Text" would be sent as
    // "english". If there is no space, find returns npos and substr keeps the whole name.
    name = name.substr(0, name.find(' '));
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
    // Nobody awaits this task, so a failure is logged here. The language already switched on the
    // device stays.
    try {
        auto call = server->ChangeLanguage(name, 10000);
        co_await call;
    } catch (const std::exception& e) {
        Platform::Log::Warning("language report: {}", e.what());
    }
}

namespace {

Platform::UI::Toggle& SwitchRow(Node& parent, const char* name, const char* key,
                                const char* english) {
    Node& node = parent.CreateChild(name);
    node.Transform().SetSizeDelta({700, 130});
    node.AddComponent<Platform::UI::LayoutElement>().SetPreferredHeight(130);
    // The label stops 220 units before the right edge: 20 of margin, 180 for the switch and a gap
    // of 20.
    RowLabel(node, {20, 0}, {-220, 0}, key, english);
    Node& box = node.CreateChild("Switch");
    Look::PlaceRight(box, 20, {180, 120});
    // Playing shows as a green "On"; the muted graphic covers it with a red "Off".
    auto& back = Look::Panel(box, Look::Colors::Green, 60);
    auto& toggle = box.AddComponent<Platform::UI::Toggle>();
    toggle.SetTargetGraphic(&back);
    Look::Caption(box, "Playing", Color::White(), "Unmuted", "On");
    // Created after the "Playing" caption so that it draws over it. As the toggle's graphic it is
    // visible while the toggle is on, which is the muted state. Its panel takes no raycasts, so
    // presses reach the green panel below.
    Node& on = box.CreateChild("Muted");
    on.Transform().Stretch();
    Look::Panel(on, Look::Colors::Error, 60).SetRaycastTarget(false);
    Look::Caption(on, "Label", Color::White(), "Muted", "Off");
    toggle.SetGraphic(&on);
    return toggle;
}

} // namespace

Platform::Scene::Template SettingDialog::MakeTemplate() {
    return [](Node& root) {
        auto [safeArea, dialog] = Look::OpenTitledCard<SettingDialog>(
            root, {820, 1000}, "GameSettingsTitle", "Sound and language");
        dialog._content = safeArea;
        Node& rows = Column(safeArea, 200);
        dialog._soundToggle = &SwitchRow(rows, "Sound", "SettingsSound", "Sound");
        dialog._musicToggle = &SwitchRow(rows, "Music", "SettingsMusic", "Music");
        Node& language = rows.CreateChild("Language");
        language.Transform().SetSizeDelta({700, 140});
        language.AddComponent<Platform::UI::LayoutElement>().SetPreferredHeight(140);
        dialog._languageParent = language;
        dialog._previousFlagButton =
            &Look::IconButton(language, "Previous", "back", 120, Look::Colors::Slate);
        // The flag is 360 wide and reaches 180 to each side of the centre. An arrow 120 wide
        // centred at 260 covers 200 to 320, which leaves a gap of 20 and stays inside the 700 wide
        // row.
        dialog._previousFlagButton.Get()->GetNode().Transform().SetAnchoredPosition({-260, 0});
        dialog._nextFlagButton =
            &Look::IconButton(language, "Next", "back", 120, Look::Colors::Slate);
        dialog._nextFlagButton.Get()->GetNode().Transform().SetAnchoredPosition({260, 0});
        // Each arrow points away from the flag, to its own side, in either direction.
        for (auto [button, outward] : {std::pair{dialog._previousFlagButton.Get(), 1.0f},
                                       std::pair{dialog._nextFlagButton.Get(), -1.0f}}) {
            // The icon is used without a null check, so IconButton has to keep naming that child
            // "Icon". Both buttons use the same picture; a scale of 1 leaves it as drawn and -1
            // turns it over.
            Node* icon = button->GetNode().Find("Icon");
            icon->Transform().SetLocalScale({outward, 1});
            auto& mirror = icon->AddComponent<Foundation::Localization::LanguageBaseRect>();
            mirror.IsBaseArrangementRTL = false;
            mirror.symmetryBaseTransform = true;
            mirror.flipHorizontalBase = true;
        }
        Node& flag = language.CreateChild("Flag");
        flag.Transform().SetSizeDelta({360, 120});
        Look::Panel(flag, Look::Colors::Field, 30).SetRaycastTarget(false);
        Node& flagText = flag.CreateChild("Label");
        flagText.Transform().Stretch();
        dialog._currentFlag = &Look::Label(
            flagText, {.size = 44, .color = Look::Colors::Title, .bold = true, .digits = true});
        dialog._confirmButton =
            &Look::FootButton(safeArea, "Confirm", {400, 130}, Look::Colors::Green, "Confirm", 60);
    };
}

// ---- the cards guide ----

namespace {
// A chosen card stands this much larger than the others.
constexpr float SelectedScale = 1.12f;
} // namespace

void GuideCard::Awake() {
    // Without a toggle the card neither grows nor reports that it was chosen.
    auto* toggle = _toggle.Get();
    if (!toggle) return;
    // The card the guide opens on is chosen before anyone taps it.
    GetNode().Transform().SetLocalScale(toggle->IsOn() ? SelectedScale : 1.0f);
    toggle->OnValueChanged().Add([this](bool on) { OnToggleClick(on); });
}

// Both the card being chosen and the one being left come through here, as the toggles share a
// group. Each is scaled, but only the chosen one raises the event, so a change of card opens one
// panel.
void GuideCard::OnToggleClick(bool isOn) {
    Platform::Tween::DOScale(GetNode(), isOn ? SelectedScale : 1.0f, 0.25f);
    if (isOn) _cardClicked.Raise(_type);
}

void CardsAndCharactersDialog::OnCreated() {
    // All panels are hidden before the first one opens, so FadeIn finds it inactive and starts it
    // from transparent.
    DeactivateCardInfos();
    for (auto& card : _guideCards)
        if (auto* c = card.Get()) c->CardClicked().Add([this](CardType t) { OpenCardInfo(t); });
    OnClick(_closeButton, [this] { Close(); });
    // Must name the same card that MakeTemplate switches on. That toggle is set without notifying,
    // so no click event opens the first panel and it has to be opened here.
    OpenCardInfo(CardType::Captain);
}

void CardsAndCharactersDialog::DeactivateCardInfos() {
    for (auto& info : _cardInfos)
        if (auto* i = info.Get()) {
            // A fade still running would otherwise go on changing a panel that is already hidden.
            // The alpha is left as it is, since FadeIn resets it for an inactive panel.
            Platform::Tween::KillTweens(i->GetNode());
            i->GetNode().SetActive(false);
        }
    _currentInfo = nullptr;
}

// Cross-fades between panels: going from Captain to Duke, Captain runs down to 0 while Duke runs
// up to 1. Asking for the card already on show does nothing, so its panel does not flicker.
void CardsAndCharactersDialog::OpenCardInfo(CardType cardType) {
    if (auto* current = _currentInfo.Get()) {
        if (current->type == cardType) return;
        FadeOut(*current);
        // Cleared before the search, so if no panel has the requested type the old one is not
        // still taken as current and can be opened again.
        _currentInfo = nullptr;
    }
    for (auto& info : _cardInfos)
        if (auto* i = info.Get(); i && i->type == cardType) {
            _currentInfo = i;
            FadeIn(*i);
            break;
        }
}

void CardsAndCharactersDialog::FadeOut(GuideCardInfo& info) {
    auto* group = info._canvasGroup.Get();
    Platform::Tween::KillTweens(info.GetNode());
    // With nothing to fade, the panel is hidden at once.
    if (!group) {
        info.GetNode().SetActive(false);
        return;
    }
    // The callback holds a component reference instead of the plain one, because the panel may be
    // destroyed before the fade ends; Get then returns null and nothing is touched.
    Platform::Scene::ComponentRef<GuideCardInfo> panel(info);
    Platform::Tween::DOFade(*group, 0, PanelFadeSeconds)->OnComplete([panel] {
        if (auto* p = panel.Get()) p->GetNode().SetActive(false);
    });
}

void CardsAndCharactersDialog::FadeIn(GuideCardInfo& info) {
    auto* group = info._canvasGroup.Get();
    // A panel still fading out is taken back from where it stands, so it is not hidden at the end.
    Platform::Tween::KillTweens(info.GetNode());
    // Read before the panel is activated, as it would always be false afterwards. A hidden panel
    // starts at 0, while one caught at 0.4 on its way out goes on from 0.4 to 1 without a jump.
    const bool wasHidden = !info.GetNode().ActiveSelf();
    info.GetNode().SetActive(true);
    if (!group) return;
    if (wasHidden) group->SetAlpha(0);
    Platform::Tween::DOFade(*group, 1, PanelFadeSeconds);
}

Platform::Scene::Template CardsAndCharactersDialog::MakeTemplate() {
    return [](Node& root) {
        auto [safeArea, dialog] = Look::OpenTitledCard<CardsAndCharactersDialog>(
            root, {900, 1300}, "CardsGuideTitle", "Cards and characters");
        struct Character {
            CardType type;
            const char* name;
            const char* english;
            const char* info;
            const char* infoEnglish;
            uint32_t color;
        };
        // The order here decides where each card stands in the strip, and each row produces both a
        // card and its panel. Those two are linked only by their type, so a type must appear once.
        const Character characters[] = {
            {CardType::Duke, "Duke", "Duke", "CardInfoDuke", "Tax: take 3 coins.", 0x7A4FC2},
            {CardType::Assassin, "Assassin", "Assassin", "CardInfoAssassin", "Assassinate.",
             0x444444},
            {CardType::Ambassador, "Ambassador", "Ambassador", "CardInfoAmbassador", "Exchange.",
             0x2E8B57},
            {CardType::Captain, "Captain", "Captain", "CardInfoCaptain", "Steal 2 coins.",
             0x3D6FD1},
            {CardType::Contessa, "Contessa", "Contessa", "CardInfoContessa",
             "Blocks assassination.", 0xB4436C}};
        Node& strip = safeArea.CreateChild("Cards");
        // Two across in three rows, the last one centred: each card wide enough for the longest
        // name at a readable size.
        Look::Inset(strip, {0, 1}, {1, 1}, {30, -512}, {-30, -180});
        auto& group = strip.AddComponent<Platform::UI::ToggleGroup>();
        for (const auto& ch : characters) {
            // The index comes from the element's address, so the loop variable must stay a
            // reference; a copy would not lie inside the array.
            const auto index = static_cast<int>(&ch - characters);
            const float x = index == 4 ? 0 : (index % 2 == 0 ? -208 : 208);
            // Index 3 lands at x 208, y -166: right column, second row. The last row is centred at
            // -282 and ends at -332, exactly the strip's height of 512 - 180, so a fourth row
            // would need a taller strip and lower panels.
            Node& card = Look::Box(strip, std::string(ch.name) + "Card", {0.5f, 1},
                                   {x, -50 - 116.0f * static_cast<float>(index / 2)}, {380, 100});
            auto& back = Look::Panel(card, Color::Hex(ch.color), 20);
            auto& toggle = card.AddComponent<Platform::UI::Toggle>();
            toggle.SetTargetGraphic(&back);
            toggle.SetGroup(&group);
            // Only the initial state is set here; GuideCard::Awake reads it for the card's size,
            // and the dialog's OnCreated opens the matching panel.
            if (ch.type == CardType::Captain) toggle.SetIsOnWithoutNotify(true);
            Node& label = card.CreateChild("Label");
            label.Transform().Stretch();
            label.Transform().SetOffsetMin({8, 0});
            label.Transform().SetOffsetMax({-8, 0});
            auto& name = Look::Label(label, {.size = Look::Sizes::Smallest,
                                             .color = Color::White(),
                                             .bold = true,
                                             .digits = true});
            name.SetDynamicText(ch.name, ch.english);
            auto& guide = card.AddComponent<GuideCard>();
            guide._type = ch.type;
            guide._toggle = &toggle;
            dialog._guideCards.emplace_back(&guide);

            Node& info = safeArea.CreateChild(std::string(ch.name) + "Info");
            // All the panels fill the same area, 38 units below the strip, and rely on the dialog
            // to keep the unchosen ones hidden.
            Look::Inset(info, {0, 0}, {1, 1}, {50, 60}, {-50, -550});
            Look::Panel(info, Look::Colors::Field, 30).SetRaycastTarget(false);
            Node& title = info.CreateChild("Name");
            Look::PlaceTop(title, 30, {700, 90});
            Look::Label(title,
                        {.size = 50, .color = Look::Colors::Title, .bold = true, .digits = true})
                .SetDynamicText(ch.name, ch.english);
            Node& text = info.CreateChild("Text");
            Look::Inset(text, {0, 0}, {1, 1}, {40, 40}, {-40, -140});
            Look::Label(text, {.size = Look::Sizes::Smallest,
                               .color = Look::Colors::Body,
                               .align = HorizontalAlignment::Left,
                               .digits = true})
                .SetDynamicText(ch.info, ch.infoEnglish);
            auto& panel = info.AddComponent<GuideCardInfo>();
            panel.type = ch.type;
            // The fades work on this group's alpha, which covers the panel with its texts. Without
            // it the panels would switch at once.
            panel._canvasGroup = &info.AddComponent<Platform::UI::CanvasGroup>();
            dialog._cardInfos.emplace_back(&panel);
        }
    };
}

void InstallSettingsDialogs(Platform::DI::Context& context) {
    // Registration runs inside the callback, when a factory is passed to it. Each model type is
    // tied to one dialog and its template, which is how ShowDialog with a SettingDialogModel leads
    // to SettingDialog; a new dialog here needs a model type of its own.
    Scenes::MainMenu::MenuDialogTemplates::Of(context).Add(
        [](Foundation::Dialogs::DialogFactory& factory) {
            factory.RegisterInitialized<SettingBurgerDialogModel, SettingsBurgerDialog>(
                SettingsBurgerDialog::MakeTemplate());
            factory.RegisterInitialized<SettingDialogModel, SettingDialog>(
                SettingDialog::MakeTemplate());
            factory.RegisterInitialized<CardsAndCharactersDialogModel, CardsAndCharactersDialog>(
                CardsAndCharactersDialog::MakeTemplate());
        });
}

} // namespace Dialogs::Concretes::Settings
