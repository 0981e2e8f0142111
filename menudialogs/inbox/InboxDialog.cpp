/*
 * Builds the inbox dialog with its messages and news tabs, and the presenter that feeds it. The
 * presenter turns server messages and notices into item models, each with a text, an age and
 * button actions, and shows the dialog with them. The dialog splits a tab's items into new and
 * read by the seen ids kept in the offline data, then stores the new ones as seen. Messages are
 * filled at once, news when its tab is first opened. Tab clicks go from the dialog's toggles to
 * the presenter, which calls back into the dialog to switch panels.
 */
#include "menudialogs/inbox/InboxDialog.hpp"

#include <algorithm>
#include <initializer_list>

#include "contracts/menu/MenuDialogTemplates.hpp"
#include "foundation/localization/LanguageBaseRect.hpp"
#include "foundation/localization/LocalizeArg.hpp"
#include "foundation/settings/ClientOfflineDataContainer.hpp"
#include "foundation/startup/Application.hpp"
#include "foundation/time/TimeHandler.hpp"
#include "menudialogs/profile/ProfileLook.hpp"
#include "platform/async/Log.hpp"
#include "platform/async/MainLoop.hpp"
#include "platform/core/Errors.hpp"
#include "platform/render/Art.hpp"
#include "platform/text/TextLayout.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Layout.hpp"
#include "platform/ui/ScrollRect.hpp"
#include "platform/ui/Text.hpp"

namespace Dialogs::Concretes::Inbox {

namespace Look = Dialogs::Concretes::Profile::Look;
using Foundation::Settings::ClientOfflineDataContainer;
using NetworkAdapter::Entities::ButtonBehaviour;
using Platform::Render::Color;
using Platform::Scene::Node;
using Platform::UI::HorizontalAlignment;

// An entry has room for this many buttons. `ShowButtons` drops what goes beyond it, so of four
// buttons the first three show.
constexpr int ButtonSlots = 3;

// ---- entry ----

void InboxItem::ShowButtons(const std::vector<InboxButtonData>& buttons) {
    // Every slot is first unhooked and hidden, so a repeated call leaves neither an old action nor
    // a button the new list no longer fills. A listener id of 0 means the slot has none.
    for (size_t i = 0; i < _buttons.size(); ++i) {
        auto* button = _buttons[i].Get();
        if (!button) continue;
        if (i < _listeners.size() && _listeners[i]) button->Clicked().Remove(_listeners[i]);
        button->GetNode().SetActive(false);
    }
    _listeners.assign(_buttons.size(), 0);
    // The loop stops at the shorter of the two lists. A slot whose button is gone is skipped, and
    // the data meant for it is not moved to the next slot.
    for (size_t i = 0; i < buttons.size() && i < _buttons.size(); ++i) {
        auto* button = _buttons[i].Get();
        if (!button) continue;
        button->GetNode().SetActive(true);
        // The action is copied into the listener, since the models may be gone by the time the
        // player clicks.
        _listeners[i] = button->Clicked().Add([action = buttons[i].Action] {
            if (action) action();
        });
        button->SetText(buttons[i].Title, false);
    }
}

// Shows only the largest unit that is not zero, rounded down: 49 hours read "2 days ago", and 5
// hours 40 minutes read "5 hours ago". Anything under a minute reads "Now", and so does a negative
// age, which a creation time ahead of the clock gives, because none of the parts is then above
// zero.
void InboxItem::ShowCreationTime(std::chrono::seconds age) {
    auto* text = _creationTime.Get();
    if (!text) return;
    using namespace std::chrono;
    const auto days = duration_cast<hours>(age).count() / 24;
    const auto hoursPart = duration_cast<hours>(age).count() % 24;
    const auto minutesPart = duration_cast<minutes>(age).count() % 60;
    if (days > 0)
        text->SetDynamicText("InboxCreationTimeInDays", "{0} days ago", {std::to_string(days)});
    else if (hoursPart > 0)
        text->SetDynamicText("InboxCreationTimeInHours", "{0} hours ago",
                             {std::to_string(hoursPart)});
    else if (minutesPart > 0)
        text->SetDynamicText("InboxCreationTimeInMinutes", "{0} minutes ago",
                             {std::to_string(minutesPart)});
    else
        text->SetDynamicText("Now", "Now");
}

// Takes off the listeners `ShowButtons` added, passing over slots that never got one.
void InboxItem::OnDestroy() {
    for (size_t i = 0; i < _buttons.size() && i < _listeners.size(); ++i)
        if (auto* button = _buttons[i].Get(); button && _listeners[i])
            button->Clicked().Remove(_listeners[i]);
}

// Makes the card as tall as its text needs, but never lower than `ItemHeight`. It measures the
// text as laid out and looks at which buttons are active, so the message and the buttons must be
// set before it runs.
void InboxItem::FitToMessage() {
    auto* desc = _descText.Get();
    if (!desc) return;
    bool buttons = false;
    for (auto& button : _buttons)
        buttons = buttons || (button.Get() && button->GetNode().ActiveSelf());
    // Below the text comes either the whole band of the buttons or, without any, a plain margin of
    // 20.
    const float below = buttons ? ButtonsBand : 20;
    const float lines = desc->Widget().Layout().contentHeight;
    const float height = std::max(ItemHeight, DescriptionTop + lines + below);
    // The height goes both to the node's own size and to its layout element, so the two agree for
    // whichever a parent layout reads.
    GetNode().Transform().SetSizeDelta({GetNode().Transform().SizeDelta().x, height});
    if (auto* element = GetNode().GetComponent<Platform::UI::LayoutElement>())
        element->SetPreferredHeight(height);
    // Exactly its lines' height: they start right under the age's line.
    desc->GetNode().Transform().SetSizeDelta({-60, lines});
}

Platform::Scene::Template InboxItem::MakeTemplate() {
    return [](Node& root) {
        root.Transform().SetSizeDelta({820, ItemHeight});
        auto& element = root.AddComponent<Platform::UI::LayoutElement>();
        element.SetPreferredHeight(ItemHeight);
        element.SetPreferredWidth(820);
        Look::Panel(root, Look::Colors::Field, 28);
        auto& item = root.AddComponent<InboxItem>();
        // Drawn for English; an entry lays itself out for the language when it starts, as the
        // news tab's entries are made after the dialog's card was laid out.
        auto& mirror = root.AddComponent<Foundation::Localization::LanguageBaseRect>();
        mirror.IsBaseArrangementRTL = false;
        mirror.symmetryChildren = true;
        // Under the age's line; `Create` makes it as tall as its lines.
        Node& desc = root.CreateChild("Description");
        // Anchored to the card's top edge and hanging down from it, so the text keeps its place
        // under the age when `FitToMessage` makes the card taller.
        desc.Transform().SetAnchors({0, 1}, {1, 1});
        desc.Transform().SetPivot({0.5f, 1});
        desc.Transform().SetAnchoredPosition({0, -DescriptionTop});
        desc.Transform().SetSizeDelta({-60, ItemHeight - DescriptionTop - ButtonsBand});
        item._descText = &Look::Label(desc, {.size = Look::Sizes::Smallest,
                                             .color = Look::Colors::Body,
                                             .align = HorizontalAlignment::Left,
                                             .digits = true});
        Node& age = root.CreateChild("CreationTime");
        Look::Inset(age, {0, 0}, {0, 0}, {30, 150}, {280, 200});
        age.Transform().SetAnchors({1, 1}, {1, 1});
        age.Transform().SetPivot({1, 1});
        age.Transform().SetAnchoredPosition({-24, -14});
        age.Transform().SetSizeDelta({330, 56});
        auto& ageText = Look::Label(age, {.size = Look::Sizes::Smallest,
                                          .color = Look::Colors::Muted,
                                          .align = HorizontalAlignment::Right,
                                          .digits = true});
        // At the reading end of its corner, not at its start (an entry is made anew at each
        // opening, in the language of the moment).
        const auto terms = Foundation::Localization::RtlTmpLocalizer::Container();
        // Turned off so that the alignment chosen on the next line stays as set.
        ageText.forceRealignText = false;
        ageText.Widget().SetAlignment(terms && terms->IsRtl() ? HorizontalAlignment::Left
                                                              : HorizontalAlignment::Right);
        item._creationTime = &ageText;
        Node& row = root.CreateChild("Buttons");
        Look::Inset(row, {0, 0}, {1, 0}, {20, 10}, {-20, 130});
        auto& layout = row.AddComponent<Platform::UI::HorizontalLayoutGroup>();
        layout.SetSpacing(16);
        layout.SetChildAlignment(Platform::UI::TextAnchor::MiddleLeft);
        layout.SetChildControl(false, false);
        layout.SetChildForceExpand(false, false);
        for (int i = 0; i < ButtonSlots; ++i) {
            auto& button = Look::TextButton(row, "Button" + std::to_string(i), {250, 120},
                                            Look::Colors::Green);
            // Slots start hidden, and `ShowButtons` turns on those that get data.
            button.GetNode().SetActive(false);
            item._buttons.emplace_back(&button);
        }
    };
}

// Makes one entry in `container` and fills it. The order matters: `FitToMessage` needs the final
// text and the final set of visible buttons, so it comes after both.
Node& InboxItem::Create(const InboxItemModel& model, Node& container) {
    auto& node = Platform::Scene::Instantiate(MakeTemplate(), container, "InboxItem");
    auto* item = node.GetComponent<InboxItem>();
    if (auto* desc = item->_descText.Get()) {
        desc->SetTextWithoutLocalization(model.Data.Message);
        // A message reads in the direction of its own script, from its reading side, as a chat
        // message does (a Persian one in the English inbox ended in "!" on its right).
        if (const auto rtl = Platform::Text::FirstLetterRightToLeft(model.Data.Message)) {
            // When the text gives no direction, this is skipped and the label keeps the alignment
            // of the template. The vertical alignment is passed back unchanged.
            auto& text = desc->Widget();
            text.SetRightToLeft(*rtl);
            text.SetAlignment(*rtl ? HorizontalAlignment::Right : HorizontalAlignment::Left,
                              text.Vertical());
        }
    }
    item->ShowButtons(model.InboxButtonsData);
    item->FitToMessage();
    // Despite its name, this field holds an age in seconds, worked out by `AgeOf` when the model
    // was made. It does not advance while the dialog stays open.
    item->ShowCreationTime(model.Data.CreationTime);
    return node;
}

// ---- dialog ----

void InboxDialog::Inject(Platform::DI::Context& context) {
    // Both managers are optional. Without the groups the tabs get no badges, and without the
    // notices `InitializePanel` leaves the notice state alone.
    _notices = context.TryResolve<Foundation::Notice::IUiNoticeManager>();
    _noticeGroups = context.TryResolve<Foundation::Notice::IUiNoticeGroupsManager>();
}

void InboxDialog::OnCreated() {
    // The template leaves both panels active, so the news one is hidden here to match the tab that
    // is selected at the start.
    if (auto* panel = _newsPanel.Get()) panel->GetNode().SetActive(false);
    auto wire = [this](Platform::UI::Toggle* toggle, Platform::Scene::NodeRef selected,
                       InboxDialogTabType tab) {
        if (!toggle) return;
        // The event is raised for a toggle going off as well as for one going on, each with its
        // own tab. The presenter ignores the tab it is already on, so going from messages to news
        // relies on the messages toggle reporting first: that one is dropped, then news switches
        // the panels. In the opposite order the second event would switch back.
        toggle->OnValueChanged().Add([this, selected, tab](bool on) {
            if (auto* shown = selected.Get()) shown->SetActive(on);
            _tabChanged.Raise(tab);
        });
    };
    wire(_messagesTabToggle.Get(), _messagesSelected, InboxDialogTabType::Messages);
    wire(_newsTabToggle.Get(), _newsSelected, InboxDialogTabType::News);
    if (auto* close = _closeButton.Get()) close->OnClick().Add([this] { Close(); });
    // The tabs' badges follow the menu's groups.
    if (_noticeGroups) {
        auto badge = [this](Platform::Scene::NodeRef target,
                            Foundation::Notice::UiObjectType type) {
            auto* node = target.Get();
            // The target's first child is the part handed over as the badge, so a target without
            // children gets none. The component sits on the parent, which is not itself the part
            // being switched.
            if (!node || node->Children().empty()) return;
            node->AddComponent<Foundation::Notice::TargetUiNoticeObject>(
                type, Platform::Scene::NodeRef(node->Children().front().get()), _noticeGroups,
                _notices);
        };
        badge(_messagesNoticeObject, Foundation::Notice::UiObjectType::Messages);
        badge(_newsNoticeObject, Foundation::Notice::UiObjectType::News);
    }
}

// Fills the messages at once and leaves the news for the first visit to its tab. It should run
// once for a dialog, because `InitializePanel` adds entries without removing earlier ones.
void InboxDialog::Initialize(std::shared_ptr<InboxDialogModel> model) {
    _model = std::move(model);
    InitializeMessagesPanel();
}

// Drops the seen ids whose items the server no longer sends, so the stored list does not grow
// forever. With 2, 5 and 9 existing, a seen list of 1, 2, 5 becomes 2, 5.
void InboxDialog::RemoveNonExistingIdsFromSeenIds(const std::vector<int32_t>& existingIds,
                                                  std::vector<int32_t>& seenIds) {
    std::erase_if(seenIds, [&](int32_t id) {
        return std::find(existingIds.begin(), existingIds.end(), id) == existingIds.end();
    });
}

void InboxDialog::InitializeMessagesPanel() {
    if (_model) InitializePanel(_model->MessageItems, _messagesPanel.Get(), false);
}

// Runs its body once, on the first switch to the tab. Until then the news keep their notices and
// do not count as seen, even if the player opens the inbox for messages only.
void InboxDialog::InitializeNewsPanel() {
    if (_newsPanelInitialized || !_model) return;
    InitializePanel(_model->NewsItems, _newsPanel.Get(), true);
    _newsPanelInitialized = true;
}

// Splits the items by the stored seen ids, makes the entries and stores the new list. With items
// 4, 7, 9 and seen ids 2, 4, the 2 is dropped, 4 goes under read, 7 and 9 go under unread, and 4,
// 7, 9 are stored. At the next opening all three are read.
void InboxDialog::InitializePanel(const std::vector<InboxItemModel>& items, InboxPanel* panel,
                                  bool news) {
    if (!panel) return;
    auto seen = news ? ClientOfflineDataContainer::GetSeenInboxNews()
                     : ClientOfflineDataContainer::GetSeenInboxMessages();
    std::vector<int32_t> existing;
    for (const auto& item : items)
        existing.push_back(item.Data.Id);
    RemoveNonExistingIdsFromSeenIds(existing, seen.Ids);
    auto show = [](Platform::Scene::NodeRef ref, bool on) {
        if (auto* node = ref.Get()) node->SetActive(on);
    };
    // With no items the method ends here: only the empty note shows, the stored seen ids stay as
    // they were and the notices are not touched.
    if (items.empty()) {
        show(panel->_noItemPanel, true);
        show(panel->_unreadItemsPanel, false);
        show(panel->_readItemsPanel, false);
        return;
    }
    // The lists point into `items`, so they are valid only while the model's vector is unchanged.
    // Each keeps the order in which the items came.
    std::vector<const InboxItemModel*> unread, read;
    for (const auto& item : items) {
        const bool wasSeen =
            std::find(seen.Ids.begin(), seen.Ids.end(), item.Data.Id) != seen.Ids.end();
        (wasSeen ? read : unread).push_back(&item);
    }
    // Ids become seen only after the split above, so an item still shows as new during the opening
    // that marks it. Without a container nothing was shown, so nothing is marked.
    if (auto* container = panel->_itemsContainer.Get())
        for (const auto* item : unread) {
            InboxItem::Create(*item, *container);
            seen.Ids.push_back(item->Data.Id);
        }
    if (auto* container = panel->_readItemsContainer.Get())
        for (const auto* item : read)
            InboxItem::Create(*item, *container);
    // Showing the panel counts as reading it, so the notices of this kind, and only this kind, are
    // turned off.
    if (_notices)
        _notices->SetNoticesActive(news ? Foundation::Notice::UiObjectType::News
                                        : Foundation::Notice::UiObjectType::Messages,
                                   false);
    show(panel->_noItemPanel, false);
    // A section without entries is hidden whole, header included.
    show(panel->_unreadItemsPanel, !unread.empty());
    show(panel->_readItemsPanel, !read.empty());
    if (news)
        ClientOfflineDataContainer::SetSeenInboxNews(seen);
    else
        ClientOfflineDataContainer::SetSeenInboxMessages(seen);
}

// Switches the panels only; the toggles have already changed by themselves. The news are filled
// before their panel appears, and a value that is neither tab throws.
void InboxDialog::ChangeTab(InboxDialogTabType tabType) {
    auto activate = [](InboxPanel* panel, bool on) {
        if (panel) panel->GetNode().SetActive(on);
    };
    switch (tabType) {
    case InboxDialogTabType::News:
        InitializeNewsPanel();
        activate(_newsPanel.Get(), true);
        activate(_messagesPanel.Get(), false);
        return;
    case InboxDialogTabType::Messages:
        activate(_messagesPanel.Get(), true);
        activate(_newsPanel.Get(), false);
        return;
    }
    throw Platform::Core::ArgumentOutOfRange("tabType");
}

namespace {

// A tab: its toggle, its selected underline and a badge dot at its corner.
Platform::UI::Toggle& Tab(Node& parent, const char* name, float x, const char* key,
                          const char* english, Platform::Scene::NodeRef& selected,
                          Platform::Scene::NodeRef& badge) {
    Node& node = parent.CreateChild(name);
    Look::PlaceTop(node, 165, {380, 120}, x);
    auto& back = Look::Panel(node, Look::Colors::Field, 26);
    auto& toggle = node.AddComponent<Platform::UI::Toggle>();
    toggle.SetTargetGraphic(&back);
    Node& on = node.CreateChild("Selected");
    on.Transform().Stretch();
    // The highlight covers the whole tab, so it must not take pointer hits, or it would lie
    // between the player and the toggle's own background.
    Look::Panel(on, Look::Colors::Green, 26).SetRaycastTarget(false);
    selected = on;
    // Made after the highlight so that the label is drawn over it.
    Look::Caption(node, "Label", Color::White(), key, english);
    badge = Look::NoticeBadge(node, {1, 1}, {-16, -16}, 36);
    return toggle;
}

// A titled group of entries. It is both the part that is shown or hidden and the container the
// entries go into, so its height follows from the header and the entries through the fitter.
Node& Section(Node& parent, const char* name, const char* key, const char* english) {
    Node& node = parent.CreateChild(name);
    auto& layout = node.AddComponent<Platform::UI::VerticalLayoutGroup>();
    layout.SetSpacing(14);
    // The group controls neither width nor height, so each entry keeps the size `FitToMessage`
    // gave it.
    layout.SetChildControl(false, false);
    layout.SetChildForceExpand(false, false);
    layout.SetChildAlignment(Platform::UI::TextAnchor::UpperCenter);
    auto& fitter = node.AddComponent<Platform::UI::ContentSizeFitter>();
    fitter.SetVerticalFit(Platform::UI::ContentSizeFitter::FitMode::PreferredSize);
    node.Transform().SetSizeDelta({820, 0});
    Node& header = node.CreateChild("Header");
    header.Transform().SetSizeDelta({820, 60});
    node.AddComponent<Platform::UI::LayoutElement>();
    Look::RowName(header, Look::Colors::Muted, key, english);
    return node;
}

// A scrolling view with the unread section above the read one, and a note for the empty state.
InboxPanel& Panel(Node& parent, const char* name) {
    Node& node = parent.CreateChild(name);
    Look::Inset(node, {0, 0}, {1, 1}, {40, 40}, {-40, -300});
    auto& panel = node.AddComponent<InboxPanel>();
    // More entries than the card holds scroll inside it, clipped at its edges.
    node.AddComponent<Platform::UI::Image>().SetColor(Color(0, 0, 0, 0.01f));
    // The mask needs a graphic to take its shape from; the image above supplies it and is not
    // itself drawn.
    node.AddComponent<Platform::UI::Mask>().SetShowMaskGraphic(false);
    Node& list = node.CreateChild("List");
    auto& lt = list.Transform();
    // The list hangs from the view's top edge and grows downwards with its content, so it opens at
    // its first entry.
    lt.SetAnchors({0, 1}, {1, 1});
    lt.SetPivot({0.5f, 1});
    lt.SetSizeDelta({0, 0});
    auto& layout = list.AddComponent<Platform::UI::VerticalLayoutGroup>();
    layout.SetSpacing(20);
    // The last entry, scrolled to, stops a little above the view's edge.
    layout.SetPadding({.bottom = 20});
    layout.SetChildControl(false, false);
    layout.SetChildForceExpand(false, false);
    layout.SetChildAlignment(Platform::UI::TextAnchor::UpperCenter);
    list.AddComponent<Platform::UI::ContentSizeFitter>().SetVerticalFit(
        Platform::UI::ContentSizeFitter::FitMode::PreferredSize);
    auto& scroll = node.AddComponent<Platform::UI::ScrollRect>();
    scroll.SetContent(&list);
    scroll.SetHorizontal(false);
    Node& unread = Section(list, "Unread", "InboxNew", "New");
    Node& read = Section(list, "Read", "InboxRead", "Read");
    panel._unreadItemsPanel = unread;
    panel._itemsContainer = unread;
    panel._readItemsPanel = read;
    panel._readItemsContainer = read;
    // A child of the view and not of the list, so it takes no part in the layout or the scrolling.
    // It stays hidden until `InitializePanel` finds no items.
    Node& none =
        Look::Note(node, "NoItem", Look::Colors::Muted, "InboxEmpty", "Nothing here yet").GetNode();
    none.Transform().Stretch();
    none.SetActive(false);
    panel._noItemPanel = none;
    return panel;
}

} // namespace

Platform::Scene::Template InboxDialog::MakeTemplate() {
    return [](Node& root) {
        auto [safeArea, dialog] =
            Look::OpenTitledCard<InboxDialog>(root, {920, 1500}, "InboxTitle", "Inbox");
        auto& group = safeArea.AddComponent<Platform::UI::ToggleGroup>();
        auto& messages = Tab(safeArea, "MessagesTab", -200, "InboxMessages", "Messages",
                             dialog._messagesSelected, dialog._messagesNoticeObject);
        auto& news = Tab(safeArea, "NewsTab", 200, "InboxNews", "News", dialog._newsSelected,
                         dialog._newsNoticeObject);
        messages.SetGroup(&group);
        news.SetGroup(&group);
        // Set without an event, as this is the starting state and not a switch. It agrees with the
        // hidden news highlight below and with the tab the presenter starts from.
        messages.SetIsOnWithoutNotify(true);
        if (auto* n = dialog._newsSelected.Get()) n->SetActive(false);
        dialog._messagesTabToggle = &messages;
        dialog._newsTabToggle = &news;
        dialog._messagesPanel = &Panel(safeArea, "MessagesPanel");
        dialog._newsPanel = &Panel(safeArea, "NewsPanel");
    };
}

// ---- presenter ----

InboxDialogPresenter::InboxDialogPresenter(
    std::shared_ptr<Foundation::Dialogs::IDialogsController> dialogs,
    std::shared_ptr<Foundation::InitData::ClientInitDataContainer> initData,
    std::shared_ptr<Foundation::Localization::ILocalizationContainer> texts, LinkOpener openLink,
    UtcClock now)
    : _dialogsController(std::move(dialogs)), _initDataContainer(std::move(initData)),
      _texts(std::move(texts)), _openLink(std::move(openLink)), _now(std::move(now)) {
    // An empty clock is replaced here, so `AgeOf` can call it without checking.
    if (!_now) _now = [] { return Platform::Async::MainLoop::Current().Clock().UtcNow(); };
}

// Compares the scheme exactly, so links to apps, files or phone numbers are refused.
bool InboxDialogPresenter::IsSafeLink(const std::string& url) {
    const auto scheme = Platform::Device::UrlOpener::SchemeOf(url);
    return scheme == "http" || scheme == "https";
}

// Ticks are 100 nanoseconds, ten million to a second: a difference of 900,000,000 ticks gives 90
// seconds. A creation time later than the clock gives a negative age, which `ShowCreationTime`
// shows as "Now".
std::chrono::seconds
InboxDialogPresenter::AgeOf(const NetworkAdapter::Json::DateTime& created) const {
    const auto now = NetworkAdapter::Json::DateTime::FromUtc(_now()).UtcTicks();
    return std::chrono::seconds((now - created.UtcTicks()) / 10'000'000);
}

// Turns the server's buttons into titles and actions, in the same order.
std::vector<InboxButtonData> InboxDialogPresenter::CreateItemButtonsData(
    const std::vector<NetworkAdapter::Entities::NoticeButton>& buttons) const {
    std::vector<InboxButtonData> list;
    // The actions hold the presenter weakly, so a click after it is gone does nothing. This needs
    // the presenter to be owned by a `shared_ptr`; otherwise the weak pointer is empty and every
    // action is idle.
    std::weak_ptr<const InboxDialogPresenter> weak = weak_from_this();
    // In a const method `weak_from_this` gives a pointer to const, while the actions raise an
    // event and close dialogs, hence the cast.
    auto self = [weak] { return std::const_pointer_cast<InboxDialogPresenter>(weak.lock()); };
    for (const auto& button : buttons) {
        InboxButtonData data;
        data.Title = button.title.value_or("");
        switch (button.behaviour) {
        case ButtonBehaviour::DoNothing:
        // Handled like `DoNothing`: the click only closes the dialogs.
        case ButtonBehaviour::ConsumePrize:
            data.Action = [self] {
                if (auto p = self()) p->_dialogsController->CloseAllDialogs();
            };
            break;
        case ButtonBehaviour::GoToShop:
        case ButtonBehaviour::GoToMenu:
        case ButtonBehaviour::GoToMatch: {
            // Only the shop has a page of its own here; the menu and the match both lead to the
            // main page.
            const auto page =
                button.behaviour == ButtonBehaviour::GoToShop ? InboxPage::Shop : InboxPage::Main;
            data.Action = [self, page] {
                if (auto p = self()) {
                    // The page is requested first and the dialogs are closed after it, so
                    // listeners of the event run while the inbox is still open.
                    p->_goToPageRequested.Raise(page);
                    p->_dialogsController->CloseAllDialogs();
                }
            };
            break;
        }
        case ButtonBehaviour::ForceUpdate:
        case ButtonBehaviour::MinorUpdate:
        case ButtonBehaviour::OpenUrl: {
            // Copied into the action, because the caller may pass a temporary list that is gone
            // before any click. A missing link becomes an empty string.
            const auto url = button.data.value_or("");
            data.Action = [self, url] {
                auto p = self();
                if (!p) return;
                // A server's link is opened only as a web page.
                if (!IsSafeLink(url)) {
                    Platform::Log::Warning("inbox: a button's link of another scheme is ignored");
                    return;
                }
                // Unlike the other actions, this one leaves the dialogs open.
                if (p->_openLink) p->_openLink(url);
            };
            break;
        }
        default:
            // A behaviour this version does not know: the button is left out, the rest show.
            Platform::Log::Warning("inbox: unknown button behaviour {}",
                                   static_cast<int32_t>(button.behaviour));
            // Goes on with the next button of the loop, so the unfinished `data` is never added.
            continue;
        }
        list.push_back(std::move(data));
    }
    return list;
}

namespace {
// The first of the server's texts that says something.
std::string FirstText(std::initializer_list<const NetworkAdapter::Json::Text*> texts) {
    // Tries the texts in the order given and passes over both missing and empty ones. When none is
    // left the result is empty, and the entry is still made.
    for (const auto* text : texts)
        if (*text && !(*text)->empty()) return **text;
    return {};
}
} // namespace

std::vector<InboxItemModel> InboxDialogPresenter::CreateNewsModels(
    const std::vector<NetworkAdapter::Entities::NoticeDto>& notices) const {
    // Without a localization container the English texts come first.
    const bool persian = _texts && _texts->GetLanguage() == Tavrosk::MultiBuild::LanguageType::Fa;
    std::vector<InboxItemModel> models;
    for (const auto& notice : notices) {
        InboxItemModel model;
        model.Data.Id = notice.id;
        // The language's own text, the other one when it has none; a notice with only a title
        // shows its title rather than an empty card.
        model.Data.Message = persian ? FirstText({&notice.message_persian, &notice.message_english,
                                                  &notice.title_persian, &notice.title_english})
                                     : FirstText({&notice.message_english, &notice.message_persian,
                                                  &notice.title_english, &notice.title_persian});
        model.Data.CreationTime = AgeOf(notice.create_at);
        model.InboxButtonsData = CreateItemButtonsData(
            notice.buttonsCasted.value_or(std::vector<NetworkAdapter::Entities::NoticeButton>{}));
        models.push_back(std::move(model));
    }
    return models;
}

// Messages carry one text and one title, so there is no choice of language; the title stands in
// when the text is missing or empty.
std::vector<InboxItemModel> InboxDialogPresenter::CreateInboxMessageModels(
    const std::vector<NetworkAdapter::Entities::UsersInboxDto>& messages) const {
    std::vector<InboxItemModel> models;
    for (const auto& message : messages) {
        InboxItemModel model;
        model.Data.Id = message.id;
        model.Data.Message = FirstText({&message.message, &message.title});
        model.Data.CreationTime = AgeOf(message.created_at);
        model.InboxButtonsData = CreateItemButtonsData(
            message.buttonsCasted.value_or(std::vector<NetworkAdapter::Entities::NoticeButton>{}));
        models.push_back(std::move(model));
    }
    return models;
}

// Builds the models anew from the init data at each opening, so ages, language and buttons are
// those of that moment. Returns null when the controller gives no dialog or one of another type.
InboxDialog* InboxDialogPresenter::ShowInboxDialog() {
    std::vector<NetworkAdapter::Entities::NoticeDto> news;
    // Only notices of type 1 are listed as news; the others are passed over here.
    for (const auto& notice : _initDataContainer->Notices)
        if (notice.notice_type == 1) news.push_back(notice);
    auto model = std::make_shared<InboxDialogModel>(
        CreateInboxMessageModels(_initDataContainer->InboxMessages), CreateNewsModels(news));
    _inboxDialog = dynamic_cast<InboxDialog*>(_dialogsController->ShowDialog(model, false));
    // A new dialog starts on the messages panel.
    _currentTabType = InboxDialogTabType::Messages;
    if (!_inboxDialog) return nullptr;
    std::weak_ptr<InboxDialogPresenter> weak = weak_from_this();
    _inboxDialog->TabChanged().Add([weak](InboxDialogTabType tab) {
        if (auto p = weak.lock()) p->InboxDialogOnTabChanged(tab);
    });
    // The handler compares with the dialog it was added for. If a newer inbox is already open when
    // the old one reports its closing, the pointer to the newer one is kept.
    auto* shown = _inboxDialog;
    _inboxDialog->Closed().Add([weak, shown] {
        if (auto p = weak.lock(); p && p->_inboxDialog == shown) p->_inboxDialog = nullptr;
    });
    return _inboxDialog;
}

void InboxDialogPresenter::InboxDialogOnTabChanged(InboxDialogTabType tab) {
    // The toggles also report the tab being left, and this check drops that event.
    if (tab == _currentTabType) return;
    _currentTabType = tab;
    if (_inboxDialog) _inboxDialog->ChangeTab(tab);
}

// An opener bound in the context wins over the one in the run options. The result is null when
// there is neither, and callers must allow for that.
std::shared_ptr<Platform::Device::UrlOpener> FindUrlOpener(Platform::DI::Context& context) {
    if (auto opener = context.TryResolve<Platform::Device::UrlOpener>()) return opener;
    if (auto run = context.TryResolve<Foundation::Startup::RunOptions>())
        return run->options.urlOpener;
    return nullptr;
}

// The opener is looked up once, here, and shared with the returned function. Without one the link
// is only written to the log.
LinkOpener MakeLinkOpener(Platform::DI::Context& context) {
    auto opener = FindUrlOpener(context);
    return [opener](const std::string& url) {
        if (opener)
            opener->OpenURL(url);
        else
            Platform::Log::Info("open link: {}", url);
    };
}

void InstallInboxDialog(Platform::DI::Context& context) {
    // What is bound once is the maker, not the presenter: each call of it makes a new presenter.
    // It keeps a plain pointer to the context, which must therefore outlive it.
    context.BindSingle<InboxDialogPresenterMaker>([](Platform::DI::Context& c) {
        auto* screen = &c;
        return std::make_shared<InboxDialogPresenterMaker>([screen] {
            InboxDialogPresenter::UtcClock now;
            // Without a time handler `now` stays empty and the presenter falls back to the main
            // loop's clock.
            if (auto time = screen->TryResolve<Foundation::Time::TimeHandler>())
                now = [time] { return time->UtcNow(); };
            return std::make_shared<InboxDialogPresenter>(
                screen->Resolve<Foundation::Dialogs::IDialogsController>(),
                screen->Resolve<Foundation::InitData::ClientInitDataContainer>(),
                screen->TryResolve<Foundation::Localization::ILocalizationContainer>(),
                MakeLinkOpener(*screen), now);
        });
    });
    // Ties the model's type to the dialog's template, which is how `ShowInboxDialog` gets an
    // `InboxDialog` by passing only a model.
    Scenes::MainMenu::MenuDialogTemplates::Of(context).Add(
        [](Foundation::Dialogs::DialogFactory& factory) {
            factory.RegisterInitialized<InboxDialogModel, InboxDialog>(InboxDialog::MakeTemplate());
        });
}

} // namespace Dialogs::Concretes::Inbox
