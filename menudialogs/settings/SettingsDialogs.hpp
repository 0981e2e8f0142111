/*
 * Declares three dialogs of one shape: a model type for what the opener supplies, a display
 * handler that refers to scene parts, and a static MakeTemplate. Each handler takes its model
 * through Initialize and returns it through GetDialogBaseModel, which gives null while no model is
 * stored. The side menu's model carries callbacks and a flag, while the other two models are
 * empty. Shared services are kept as shared pointers; the guide dialog has none. The guide is
 * split into clickable cards and panels, which are tied together by the card type that both carry.
 */
#pragma once
// The side menu (the menu's hub of secondary functions: the tutorial list, the cards guide, the
// support e-mail, the community channel, the referral dialog, the settings, the free-coin social
// link and the inbox), the settings dialog (sound, music, language) and the cards guide.
// An open dialog of these re-lays itself when the language's direction changes.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "api/region/RegionDetection.hpp"
#include "foundation/audio/GameAudioManager.hpp"
#include "foundation/dialogs/DialogContentDisplayHandler.hpp"
#include "foundation/dialogs/DialogsController.hpp"
#include "foundation/initdata/ClientInitDataContainer.hpp"
#include "foundation/localization/ILocalizationContainer.hpp"
#include "menudialogs/inbox/InboxDialog.hpp"
#include "platform/core/Event.hpp"
#include "platform/device/UrlOpener.hpp"
#include "platform/scene/SceneManager.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/CanvasGroup.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Toggle.hpp"
#include "realtime/socketapi/ServerServices.hpp"
#include "rules/datamodel/Enums.hpp"
#include "wire/config/NetworkConfig.hpp"

namespace Dialogs::Concretes::Settings {

using Inbox::InboxPage;

// The settings the side menu's links come from.
struct SideMenuLinks {
    // A dialog starts with these values, because its _links member is default-constructed.
    std::string supportEmail = "support@zelk.example";
    std::string paradiseSupportEmail = "help@zelk.example";
    std::string persianProductTitle = "Rahbaran-e Zelk";
    std::string englishProductTitle = "Leaders of Zelk";
    std::string telegramUrl = "https://t.me/zelkgame";
};

// The opener and the dialog hold this object through shared pointers, so both see the same fields.
// The callbacks let the dialog start work that belongs elsewhere without knowing who does it.
class SettingBurgerDialogModel final : public Foundation::Dialogs::DialogBaseModel {
public:
    // The tutorial callback stands last so that it can be left out. An omitted one becomes an
    // empty std::function, and calling an empty one throws std::bad_function_call, so test it
    // before the call.
    SettingBurgerDialogModel(std::function<void()> instagramClicked,
                             std::function<void()> referralClicked, bool supportActivation,
                             std::function<void()> showTutorial = {})
        : ShowTutorial(std::move(showTutorial)), InstagramClicked(std::move(instagramClicked)),
          ReferralClicked(std::move(referralClicked)), SupportActivation(supportActivation) {}
    std::function<void()> ShowTutorial; // none disables the tutorial button
    // This callback and the next have no default argument, yet the constructor accepts an empty
    // function for them without a check.
    std::function<void()> InstagramClicked;
    std::function<void()> ReferralClicked;
    // The constructor takes this value without a default, so an opener has to state it; the
    // initialiser here does not decide it.
    bool SupportActivation = true;
};

class SettingsBurgerDialog final : public Foundation::Dialogs::DialogContentDisplayHandler {
public:
    Platform::Scene::NodeRef _content;
    Platform::Scene::ComponentRef<Platform::UI::Button> _closeButton, _showTutorialButton,
        _cardsAndCharactersButton, _supportButton, _telegramButton, _referralButton, _SettingButton,
        _instagramButton, _inboxButton;
    Platform::Scene::NodeRef _freeCoinPanel, _inboxBadge;

    // Returns a reference to an event that the dialog owns, so the reference must not be used
    // after the dialog is gone. Listeners receive the inbox page that was asked for.
    Platform::Core::Event<InboxPage>& GoToPageRequested() { return _goToPageRequested; }
    // The returned pointer shares ownership, so a caller may keep the model after the dialog has
    // been destroyed.
    std::shared_ptr<Foundation::Dialogs::DialogBaseModel> GetDialogBaseModel() const override {
        return _model;
    }
    void Inject(Platform::DI::Context& context) override;
    void OnCreated() override;
    void OnDestroy() override;
    void Initialize(std::shared_ptr<SettingBurgerDialogModel> model);

    // "name-USERID-title-version-model-os-platform" ("Not Set" for an empty name).
    std::string SupportSubject() const;
    std::string SupportEmail() const;
    void OnSupportButtonClicked();

    static Platform::Scene::Template MakeTemplate();

private:
    std::shared_ptr<SettingBurgerDialogModel> _model;
    // The services are held by shared pointer, so they stay alive at least as long as the dialog
    // does.
    std::shared_ptr<Foundation::InitData::ClientInitDataContainer> _initData;
    std::shared_ptr<Foundation::Dialogs::IDialogsController> _dialogs;
    std::shared_ptr<Network::NetworkConfig> _network;
    std::shared_ptr<Inbox::InboxDialogPresenter> _inbox;
    std::shared_ptr<SarvoGateway::IRegionDetection> _region;
    std::shared_ptr<Foundation::Localization::ILocalizationContainer> _texts;
    std::shared_ptr<Platform::Device::UrlOpener> _opener;
    SideMenuLinks _links;
    // Keeps the id of an added listener, which is needed to remove it again. It is 0 before one is
    // added.
    uint64_t _inboxListener = 0;
    Platform::Core::Event<InboxPage> _goToPageRequested;
};

// Adds no data to the base; the type itself tells this dialog's model from the others.
class SettingDialogModel final : public Foundation::Dialogs::DialogBaseModel {};

// ChangeLanguage is static and takes its services by value as shared pointers. Its task therefore
// needs nothing from the dialog, which may close while the server is still being told.
class SettingDialog final : public Foundation::Dialogs::DialogContentDisplayHandler {
public:
    Platform::Scene::NodeRef _content, _languageParent;
    Platform::Scene::ComponentRef<Platform::UI::Button> _closeButton, _nextFlagButton,
        _previousFlagButton, _confirmButton;
    Platform::Scene::ComponentRef<Platform::UI::Toggle> _soundToggle, _musicToggle;
    Platform::Scene::ComponentRef<Foundation::Localization::RtlTmpLocalizer> _currentFlag;

    std::shared_ptr<Foundation::Dialogs::DialogBaseModel> GetDialogBaseModel() const override {
        return _model;
    }
    void Inject(Platform::DI::Context& context) override;
    void OnCreated() override;
    void Initialize(std::shared_ptr<SettingDialogModel> model);

    void SetLanguageInfo(const Foundation::Localization::LanguageInfo& info);
    void ShowNextLanguage();
    void ShowPreviousLanguage();
    void Confirm();
    // Reads the dialog's own field and not the localization container, so the answer can differ
    // from the language in use.
    Tavrosk::MultiBuild::LanguageType ChosenLanguage() const { return _languageType; }
    // The language switches here at once; the server is told afterwards, best effort.
    static Platform::Async::Task<void>
    ChangeLanguage(Tavrosk::MultiBuild::LanguageType type,
                   std::shared_ptr<Foundation::Localization::ILocalizationContainer> texts,
                   std::shared_ptr<Network::Socket::IServerServices> server);

    static Platform::Scene::Template MakeTemplate();

private:
    std::shared_ptr<SettingDialogModel> _model;
    std::shared_ptr<Foundation::Audio::IGameAudioSetting> _audio;
    std::shared_ptr<SarvoGateway::IRegionDetection> _region;
    std::shared_ptr<Foundation::Localization::ILocalizationContainer> _texts;
    std::shared_ptr<Network::Socket::IServerServices> _server;
    // Starts as En, so ChosenLanguage has a defined answer before a language has been picked.
    Tavrosk::MultiBuild::LanguageType _languageType = Tavrosk::MultiBuild::LanguageType::En;
};

class CardsAndCharactersDialogModel final : public Foundation::Dialogs::DialogBaseModel {};

// One character's panel of the guide.
class GuideCardInfo final : public Platform::Scene::Component {
public:
    // None marks a panel that has not yet been given a card.
    GameLogic::DataModel::CardType type = GameLogic::DataModel::CardType::None;
    Platform::Scene::ComponentRef<Platform::UI::CanvasGroup> _canvasGroup;
};

// Announces a click through an event that carries the card type, so the card needs no knowledge of
// the dialog that listens.
class GuideCard final : public Platform::Scene::Component {
public:
    GameLogic::DataModel::CardType _type = GameLogic::DataModel::CardType::None;
    Platform::Scene::ComponentRef<Platform::UI::Toggle> _toggle;
    Platform::Core::Event<GameLogic::DataModel::CardType>& CardClicked() { return _cardClicked; }
    // The argument is the toggle's state, which lets the handler tell switching on from switching
    // off.
    void OnToggleClick(bool isOn);
    void Awake() override;

private:
    Platform::Core::Event<GameLogic::DataModel::CardType> _cardClicked;
};

class CardsAndCharactersDialog final : public Foundation::Dialogs::DialogContentDisplayHandler {
public:
    // A panel and its card are matched by the CardType in both, which is also what OpenCardInfo
    // takes. Give both the same type when adding a card to the guide.
    std::vector<Platform::Scene::ComponentRef<GuideCardInfo>> _cardInfos;
    std::vector<Platform::Scene::ComponentRef<GuideCard>> _guideCards;
    Platform::Scene::ComponentRef<Platform::UI::Button> _closeButton;

    std::shared_ptr<Foundation::Dialogs::DialogBaseModel> GetDialogBaseModel() const override {
        return _model;
    }
    void OnCreated() override;
    // Storing the pointer is enough, as the model has no data to show. A second call replaces the
    // earlier model.
    void Initialize(std::shared_ptr<CardsAndCharactersDialogModel> model) {
        _model = std::move(model);
    }
    void OpenCardInfo(GameLogic::DataModel::CardType cardType);
    void DeactivateCardInfos();
    // Hands out a raw pointer without ownership. Check it for null and use it at once, because the
    // component can go away with its scene node.
    GuideCardInfo* CurrentInfo() const { return _currentInfo.Get(); }
    // Public, so code that has to wait for a fade can use the same half second instead of a copy
    // of the number.
    static constexpr float PanelFadeSeconds = 0.5f;

    static Platform::Scene::Template MakeTemplate();

private:
    // The panel left fades out and is deactivated at the end; the chosen one fades in.
    void FadeOut(GuideCardInfo& info);
    void FadeIn(GuideCardInfo& info);
    std::shared_ptr<CardsAndCharactersDialogModel> _model;
    // Remembers the open panel between calls, since the next choice has to know which panel it
    // leaves.
    Platform::Scene::ComponentRef<GuideCardInfo> _currentInfo;
};

// Adds the three dialogs' templates to the menu's dialog factory.
void InstallSettingsDialogs(Platform::DI::Context& context);

} // namespace Dialogs::Concretes::Settings
