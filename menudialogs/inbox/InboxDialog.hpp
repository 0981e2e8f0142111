#pragma once
// The inbox: two tabs built from the init data, the user's own messages and the news. Each entry
// shows its text, its age and the server's buttons. Entries not seen before are listed above
// the ones already seen; the seen ids are kept on the device, which also drives the menu's
// unread badges. The presenter turns the server's records and buttons into the dialog's model.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/dialogs/DialogContentDisplayHandler.hpp"
#include "foundation/dialogs/DialogsController.hpp"
#include "foundation/initdata/ClientInitDataContainer.hpp"
#include "foundation/localization/ILocalizationContainer.hpp"
#include "foundation/localization/RtlTmpLocalizer.hpp"
#include "foundation/notice/UiNoticeCenter.hpp"
#include "foundation/topbar/TextBasedButton.hpp"
#include "platform/core/Event.hpp"
#include "platform/device/UrlOpener.hpp"
#include "platform/di/Context.hpp"
#include "platform/scene/SceneManager.hpp"
#include "platform/ui/Toggle.hpp"
#include "wire/records/InitDataRecords.hpp"

namespace Dialogs::Concretes::Inbox {

enum class InboxDialogTabType : int32_t { Messages = 0, News = 1 };
// The menu's pages an inbox button can ask for (the menu's own page type lives above).
enum class InboxPage : int32_t { Main = 0, Shop = 1 };

struct InboxButtonData {
    std::function<void()> Action;
    std::string Title;
};

struct InboxItemData {
    int32_t Id = 0;
    std::string Message;
    // The entry's age when the dialog was opened.
    std::chrono::seconds CreationTime{0};
};

struct InboxItemModel {
    InboxItemData Data;
    std::vector<InboxButtonData> InboxButtonsData;
};

class InboxDialogModel final : public Foundation::Dialogs::DialogBaseModel {
public:
    InboxDialogModel(std::vector<InboxItemModel> messages, std::vector<InboxItemModel> news)
        : MessageItems(std::move(messages)), NewsItems(std::move(news)) {}
    std::vector<InboxItemModel> MessageItems;
    std::vector<InboxItemModel> NewsItems;
};

class InboxItem final : public Platform::Scene::Component {
public:
    static constexpr float ItemHeight = 300;
    // The message starts under the age's line; the buttons' band is at the foot.
    static constexpr float DescriptionTop = 80;
    static constexpr float ButtonsBand = 140;

    Platform::Scene::ComponentRef<Foundation::Localization::RtlTmpLocalizer> _descText;
    std::vector<Platform::Scene::ComponentRef<Foundation::TopBar::TextBasedButton>> _buttons;
    Platform::Scene::ComponentRef<Foundation::Localization::RtlTmpLocalizer> _creationTime;

    // The first buttons' worth of `buttons`, captions as the server wrote them.
    void ShowButtons(const std::vector<InboxButtonData>& buttons);
    // Days, else hours, else minutes, else "Now" (also for an entry dated in the future).
    void ShowCreationTime(std::chrono::seconds age);
    // As tall as its message's lines, between the age's line and the buttons shown, at least
    // `ItemHeight`.
    void FitToMessage();
    void OnDestroy() override;

    static Platform::Scene::Template MakeTemplate();
    static Platform::Scene::Node& Create(const InboxItemModel& model,
                                         Platform::Scene::Node& container);

private:
    std::vector<uint64_t> _listeners;
};

class InboxPanel final : public Platform::Scene::Component {
public:
    Platform::Scene::NodeRef _itemsContainer, _readItemsContainer;
    Platform::Scene::NodeRef _unreadItemsPanel, _readItemsPanel, _noItemPanel;
};

class InboxDialog final : public Foundation::Dialogs::DialogContentDisplayHandler {
public:
    Platform::Scene::ComponentRef<Platform::UI::Toggle> _messagesTabToggle, _newsTabToggle;
    Platform::Scene::ComponentRef<InboxPanel> _messagesPanel, _newsPanel;
    Platform::Scene::ComponentRef<Platform::UI::Button> _closeButton;
    Platform::Scene::NodeRef _messagesNoticeObject, _newsNoticeObject;
    Platform::Scene::NodeRef _messagesSelected, _newsSelected;

    Platform::Core::Event<InboxDialogTabType>& TabChanged() { return _tabChanged; }
    std::shared_ptr<Foundation::Dialogs::DialogBaseModel> GetDialogBaseModel() const override {
        return _model;
    }
    void Inject(Platform::DI::Context& context) override;
    void OnCreated() override;
    void Initialize(std::shared_ptr<InboxDialogModel> model);
    void ChangeTab(InboxDialogTabType tabType);
    // Drops from `seenIds` every id that is not among `existingIds`.
    static void RemoveNonExistingIdsFromSeenIds(const std::vector<int32_t>& existingIds,
                                                std::vector<int32_t>& seenIds);

    static Platform::Scene::Template MakeTemplate();

private:
    void InitializeMessagesPanel();
    void InitializeNewsPanel();
    void InitializePanel(const std::vector<InboxItemModel>& items, InboxPanel* panel, bool news);

    std::shared_ptr<InboxDialogModel> _model;
    std::shared_ptr<Foundation::Notice::IUiNoticeManager> _notices;
    std::shared_ptr<Foundation::Notice::IUiNoticeGroupsManager> _noticeGroups;
    bool _newsPanelInitialized = false;
    Platform::Core::Event<InboxDialogTabType> _tabChanged;
};

// Opens links of the server's buttons: only web pages, never another scheme.
using LinkOpener = std::function<void(const std::string& url)>;

class InboxDialogPresenter final : public std::enable_shared_from_this<InboxDialogPresenter> {
public:
    using UtcClock = std::function<Platform::Async::UtcTimePoint()>;
    InboxDialogPresenter(std::shared_ptr<Foundation::Dialogs::IDialogsController> dialogs,
                         std::shared_ptr<Foundation::InitData::ClientInitDataContainer> initData,
                         std::shared_ptr<Foundation::Localization::ILocalizationContainer> texts,
                         LinkOpener openLink, UtcClock now);

    Platform::Core::Event<InboxPage>& GoToPageRequested() { return _goToPageRequested; }
    InboxDialog* ShowInboxDialog();
    std::vector<InboxItemModel>
    CreateNewsModels(const std::vector<NetworkAdapter::Entities::NoticeDto>& notices) const;
    std::vector<InboxItemModel> CreateInboxMessageModels(
        const std::vector<NetworkAdapter::Entities::UsersInboxDto>& messages) const;
    std::vector<InboxButtonData>
    CreateItemButtonsData(const std::vector<NetworkAdapter::Entities::NoticeButton>& buttons) const;
    void InboxDialogOnTabChanged(InboxDialogTabType tab);
    InboxDialogTabType CurrentTab() const { return _currentTabType; }
    // A link a server button may open: http or https only.
    static bool IsSafeLink(const std::string& url);

private:
    std::chrono::seconds AgeOf(const NetworkAdapter::Json::DateTime& created) const;

    std::shared_ptr<Foundation::Dialogs::IDialogsController> _dialogsController;
    std::shared_ptr<Foundation::InitData::ClientInitDataContainer> _initDataContainer;
    std::shared_ptr<Foundation::Localization::ILocalizationContainer> _texts;
    LinkOpener _openLink;
    UtcClock _now;
    InboxDialog* _inboxDialog = nullptr;
    InboxDialogTabType _currentTabType = InboxDialogTabType::Messages;
    Platform::Core::Event<InboxPage> _goToPageRequested;
};

// The run's URL opener: the one bound, else the application's; none in bare tests.
std::shared_ptr<Platform::Device::UrlOpener> FindUrlOpener(Platform::DI::Context& context);
// The link opener of the run: the project's URL opener when there is one, else only a log line.
LinkOpener MakeLinkOpener(Platform::DI::Context& context);
// Binds a maker of presenters (one per side menu) and adds the dialog's template to the menu.
void InstallInboxDialog(Platform::DI::Context& context);

// Makes a new presenter for the screen (one per side menu).
class InboxDialogPresenterMaker {
public:
    explicit InboxDialogPresenterMaker(std::function<std::shared_ptr<InboxDialogPresenter>()> make)
        : _make(std::move(make)) {}
    std::shared_ptr<InboxDialogPresenter> Make() const { return _make(); }

private:
    std::function<std::shared_ptr<InboxDialogPresenter>()> _make;
};

} // namespace Dialogs::Concretes::Inbox
