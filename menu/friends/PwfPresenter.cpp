/*
 * Runs the friends page, opening and closing the tabs' presenters as the player switches, and also
 * builds its nodes and ties the parts together. InstallPwf binds the row factories and the search
 * dialog, BuildPwfTabs creates the toggles, views and panels, and MakePwfPage makes the presenters
 * from those finished tabs, so the tabs have to be built before it. From then on the view's events
 * drive PwfPresenter, which closes the current tab before it starts another. The panels are laid
 * out with fixed distances from their edges, so moving one piece means checking its neighbours.
 */
#include "menu/friends/PwfPresenter.hpp"

#include "contracts/menu/MenuDialogTemplates.hpp"
#include "foundation/localization/LanguageBaseRect.hpp"
#include "foundation/settings/ClientOfflineDataContainer.hpp"
#include "menu/friends/PwfLook.hpp"
#include "platform/async/Forget.hpp"
#include "platform/core/Errors.hpp"
#include "platform/ui/Layout.hpp"
#include "platform/ui/Toggle.hpp"

namespace Scenes::Pwf {

using Foundation::Settings::ClientOfflineDataContainer;
using Platform::DI::Context;
using Platform::Render::Color;
using Platform::Scene::Node;

// The handlers capture this object, so they may stay attached only while it lives; the destructor
// takes them off. The view is kept by reference and has to outlive the presenter, whose destructor
// still calls it.
PwfPresenter::PwfPresenter(IPwfView& pwfView,
                           std::shared_ptr<PwfFriendsListPresenterBase> friendsList,
                           std::shared_ptr<PwfCreateGamePresenterBase> createGame,
                           std::shared_ptr<PwfJoinGamePresenterBase> joinGame)
    : _pwfView(pwfView), _pwfFriendsListPresenter(std::move(friendsList)),
      _pwfCreateGamePresenter(std::move(createGame)), _pwfJoinGamePresenter(std::move(joinGame)) {
    _tabListener = _pwfView.TabSelected().Add([this](PwfTabType t) { OnTabChanged(t); });
    _pageListener = _pwfView.PageSelected().Add([this] { PwfViewOnPageSelected(); });
    _disabledListener = _pwfView.Disabled().Add([this] { Dispose(); });
    // Plain pointers to presenters that the shared pointers above keep alive as long as this
    // object. The join presenter is not among them, so RefreshFriendsList passes it by.
    _friendsAccessors = {_pwfFriendsListPresenter.get(), _pwfCreateGamePresenter.get()};
}

// The listeners go first, so no event of the view can reach this object while it is being taken
// down. Then the tab opened last is closed.
PwfPresenter::~PwfPresenter() {
    _pwfView.TabSelected().Remove(_tabListener);
    _pwfView.PageSelected().Remove(_pageListener);
    _pwfView.Disabled().Remove(_disabledListener);
    Dispose();
}

// Closes the old tab before opening the new one, even when both are the same, so choosing the open
// tab again restarts it. None or an unknown value throws after the old tab is disposed but before
// _currentDisposableTab changes, so that field still names the old tab.
void PwfPresenter::OnTabChanged(PwfTabType tabType) {
    Dispose();
    switch (tabType) {
    case PwfTabType::JoinGame:
        // Init is started but not awaited, so the tab is shown below without waiting for the whole
        // task to finish.
        Platform::Async::Forget(_pwfJoinGamePresenter->Init());
        break;
    case PwfTabType::CreateGame:
        Platform::Async::Forget(_pwfCreateGamePresenter->Init());
        break;
    case PwfTabType::FriendsList:
        Platform::Async::Forget(_pwfFriendsListPresenter->Init());
        break;
    case PwfTabType::None:
        throw Platform::Core::ArgumentOutOfRange("tabType");
    default:
        throw Platform::Core::ArgumentOutOfRange("tabType");
    }
    // Set before the view is told, so a Dispose that comes from within ShowTab would close the new
    // tab and not the old one.
    _currentDisposableTab = tabType;
    _pwfView.ShowTab(tabType);
}

// Looks for a stored join code each time the page is selected. With no code it returns at once and
// the tab stays as it was.
void PwfPresenter::PwfViewOnPageSelected() {
    const std::string code = ClientOfflineDataContainer::ReceivedPwfJoinCode();
    if (code.empty()) return;
    // The tab has to be opened first: a code handed over before this would reach a presenter that
    // is not yet started, or one that OnTabChanged is about to dispose.
    OnTabChanged(PwfTabType::JoinGame);
    _pwfJoinGamePresenter->OnInvitationAccepted(code);
    // Removed once it has been handed over, so selecting the page again does not repeat it. If a
    // call above throws, the code stays stored.
    ClientOfflineDataContainer::DeleteReceivedPwfJoinCode();
}

// The tab opened last stays the current one; disposing it twice does no harm.
void PwfPresenter::Dispose() {
    switch (_currentDisposableTab) {
    case PwfTabType::JoinGame:
        _pwfJoinGamePresenter->Dispose();
        break;
    case PwfTabType::CreateGame:
        _pwfCreateGamePresenter->Dispose();
        break;
    case PwfTabType::FriendsList:
        _pwfFriendsListPresenter->Dispose();
        break;
    // OnTabChanged throws on None and never stores it, so this is the state before the first tab
    // is opened, with nothing to close.
    case PwfTabType::None:
        break;
    }
}

// Both presenters are asked whether or not their tab is open. Neither task is awaited, so the
// lists may still be loading when this returns.
void PwfPresenter::RefreshFriendsList() {
    for (auto* accessor : _friendsAccessors)
        Platform::Async::Forget(accessor->GetFriends(true));
}

// --- The page's tabs -------------------------------------------------------------------------

namespace {

// The tab row starts at 200 and is 130 tall, so it ends at 330 and leaves 30 free above the
// panels.
constexpr float PanelTop = 360;    // below the top bar and the tab row
constexpr float PanelBottom = 250; // above the bottom bar
constexpr float LineHeight = 96;   // a line of Persian at the body size

Platform::UI::Toggle& TabToggle(Node& row, const char* name, const char* key, const char* english,
                                Platform::UI::ToggleGroup& group, bool on) {
    Node& node = row.CreateChild(name);
    auto& element = node.AddComponent<Platform::UI::LayoutElement>();
    // The tab that starts on is wider. The three widths and two gaps come to 380 + 300 + 300 + 2 *
    // 16 = 1012, which fits the row's 1040; a longer caption or a fourth tab would need new
    // numbers.
    element.SetMinWidth(on ? 380 : 300);
    element.SetMinHeight(120);
    auto& back = Look::Panel(node, Look::Colors::Field, 30);
    Node& highlight = node.CreateChild("Selected");
    highlight.Transform().Stretch();
    // Covers the whole toggle but takes no touches itself, leaving them to the panel behind, which
    // is the toggle's target graphic.
    Look::Panel(highlight, Look::Colors::CardEdge, 30).SetRaycastTarget(false);
    Node& label = node.CreateChild("Label");
    label.Transform().Stretch();
    Look::Label(label, Look::Sizes::Body, Look::Colors::Body, true).SetDynamicText(key, english);
    auto& toggle = node.AddComponent<Platform::UI::Toggle>();
    toggle.SetTargetGraphic(&back);
    toggle.SetGraphic(&highlight);
    // Sets the starting state without raising a change, so building the page does not look like
    // the player choosing a tab.
    toggle.SetIsOnWithoutNotify(on);
    toggle.SetGroup(&group);
    return toggle;
}

Node& Panel(Node& page, const char* name) {
    Node& panel = page.CreateChild(name);
    auto& t = panel.Transform();
    t.Stretch();
    // The offsets count from the page's corners, so the upper pair is negative. On a page of 1080
    // by 1920 the panel becomes 1020 wide and 1920 - 360 - 250 = 1310 tall.
    t.SetOffsetMin({30, PanelBottom});
    t.SetOffsetMax({-30, -PanelTop});
    Look::Panel(panel, Look::Colors::Card, 36).SetRaycastTarget(false);
    return panel;
}

// The top and bottom arguments are distances from the panel's edges, and the width is 900 around
// the middle. With 506 and 330 in a panel 1310 tall, the rows get 474.
Node& List(Node& panel, const char* name, float top, float bottom) {
    Node& list = panel.CreateChild(name);
    auto& t = list.Transform();
    t.SetAnchors({0.5f, 0}, {0.5f, 1});
    t.SetPivot({0.5f, 1});
    t.SetOffsetMin({-450, bottom});
    t.SetOffsetMax({450, -top});
    auto& layout = list.AddComponent<Platform::UI::VerticalLayoutGroup>();
    layout.SetSpacing(16);
    layout.SetChildAlignment(Platform::UI::TextAnchor::UpperCenter);
    // The layout only stacks the rows from the top, 16 apart. It neither sizes nor stretches them,
    // so each row has to bring its own size.
    layout.SetChildControl(false, false);
    layout.SetChildForceExpand(false, false);
    return list;
}

Foundation::UiKit::LoadingIcon& Loading(Node& panel, float y) {
    Node& node = panel.CreateChild("Loading");
    Look::PlaceTop(node, y, {100, 100});
    Look::Picture(node, "clock");
    auto& icon = node.AddComponent<Foundation::UiKit::LoadingIcon>();
    // Starts hidden and stays so until something activates the icon.
    node.SetActive(false);
    return icon;
}

// A line set by code, a line of Persian's height (about twice the size) tall.
Platform::UI::Text& PlainLine(Node& parent, const char* name, float y, float size, Color color) {
    Node& node = parent.CreateChild(name);
    Look::PlaceTop(node, y, {900, LineHeight});
    return Look::PlainText(node, {.size = size, .color = color});
}

// A line for a message the presenter words, laid out in the reading direction of the moment.
Foundation::Localization::RtlTmpLocalizer& ErrorLine(Node& parent, float y) {
    Node& node = parent.CreateChild("Error");
    Look::PlaceTop(node, y, {900, LineHeight});
    return Look::Label(node, {.size = Look::Sizes::Smallest, .color = Look::Colors::Error});
}

// A fixed line in the language of the moment, as tall as a plain line.
void Heading(Node& panel, const char* name, float y, const char* key, const char* english) {
    Node& node = panel.CreateChild(name);
    Look::PlaceTop(node, y, {900, LineHeight});
    Look::Label(node, Look::Sizes::Body, Look::Colors::Body, false).SetDynamicText(key, english);
}

// Draws the shown value between two arrow buttons and gives all three to the TextPicker, which has
// to have them before it can work.
Foundation::UiKit::TextPicker& Picker(Node& panel, const char* name, float y) {
    Node& node = panel.CreateChild(name);
    Look::PlaceTop(node, y, {700, 120});
    Look::Panel(node, Look::Colors::Field, 30).SetRaycastTarget(false);
    Node& label = node.CreateChild("Text");
    label.Transform().Stretch();
    auto& text = label.AddComponent<Platform::UI::Text>();
    text.SetFontSize(44);
    text.SetColor(Look::Colors::Body);
    text.SetAlignment(Platform::UI::HorizontalAlignment::Center);
    text.SetRaycastTarget(false);
    // The x argument is the anchor across the picker, 0 for its left edge and 1 for its right. The
    // button's centre then moves 60 inwards: in a picker 700 wide the two stand at 60 and 640.
    auto arrow = [&](const char* n, float x, const char* icon) -> Platform::UI::Button& {
        auto& b = Look::IconButton(node, n, Look::Colors::CardEdge, icon);
        auto& t = b.GetNode().Transform();
        t.SetAnchors({x, 0.5f}, {x, 0.5f});
        t.SetAnchoredPosition({x < 0.5f ? 60.0f : -60.0f, 0});
        return b;
    };
    auto& left = arrow("Left", 0, "back");
    auto& right = arrow("Right", 1, "back");
    // Both arrows use the same picture, so the right one is mirrored with a negative horizontal
    // scale.
    right.GetNode().Transform().SetLocalScale({-1, 1});
    auto& picker = node.AddComponent<Foundation::UiKit::TextPicker>();
    picker._text = &text;
    picker._leftArrow = &left;
    picker._rightArrow = &right;
    return picker;
}

// A captioned button that fills the place laid out for it.
Platform::UI::Button& FillingButton(Node& place, const char* name, Color color, const char* key,
                                    const char* english) {
    auto made = Look::TextButton(place, name, color);
    made.caption.SetDynamicText(key, english);
    // Replaces the size the button was made with, so a caller changes the button's size by
    // resizing its place.
    made.button.GetNode().Transform().Stretch();
    return made.button;
}

void BuildFriendsPanel(ZelkPwfFriendView& view, Node& panel) {
    view._viewPanel = panel;
    Node& bar = panel.CreateChild("Buttons");
    Look::PlaceTop(bar, 30, {960, 120});
    // Places a button by its centre, measured from the middle of the bar. Search spans -470 to
    // -130, Edit 50 to 350, Discard -75 to 175 and Remove 205 to 455. Edit overlaps both Discard
    // and Remove, so it must not be visible together with either.
    auto place = [&](const char* name, float x, float width) -> Node& {
        Node& node = Look::Centred(bar, name, {x, 0}, {width, 120});
        return node;
    };
    view._searchFriendButton = &FillingButton(place("SearchPlace", -300, 340), "Search", Look::Blue,
                                              "SearchFriend", "Add friend");
    view._editButton = &FillingButton(place("EditPlace", 200, 300), "Edit", Look::Colors::CardEdge,
                                      "EditFriends", "Edit");
    view._discardEditsButton = &FillingButton(place("DiscardPlace", 50, 250), "Discard",
                                              Look::Colors::CardEdge, "DiscardEdits", "Cancel");
    view._removeFriendsButton = &FillingButton(place("RemovePlace", 330, 250), "Remove", Look::Red,
                                               "RemoveFriends", "Remove");
    // The positions above are written for a left-to-right language. No layout group arranges these
    // buttons, so the mirroring has to cover the children too.
    auto& mirror = bar.AddComponent<Foundation::Localization::LanguageBaseRect>();
    mirror.IsBaseArrangementRTL = false;
    mirror.symmetryChildren = true;
    // The icon and the list share the same top: the bar ends at 30 + 120 = 150, and both begin 30
    // below it.
    view._loadingIcon = &Loading(panel, 180);
    view._friendsRowContainer = List(panel, "Friends", 180, 30);
}

void BuildCreatePanel(ZelkPwfCreateGameView& view, Node& panel) {
    view._viewPanel = panel;
    view._matchTypePicker = &Picker(panel, "MatchType", 30);
    view._participantsPicker = &Picker(panel, "Participants", 170);
    view._entryText = &PlainLine(panel, "Entry", 300, Look::Sizes::Body, Look::Colors::Title);
    Heading(panel, "InviteTitle", 400, "InviteFriends", "Tick the friends to invite");
    view._friendListContainer = List(panel, "Friends", 506, 330);
    // ErrorLine and Loading place their nodes from the top only, so the 0 given here is a filler,
    // and PlaceBottom then moves each to its real place near the bottom edge.
    view._errorText = &ErrorLine(panel, 0);
    Look::PlaceBottom(view._errorText->GetNode(), 190);
    view._loadingIcon = &Loading(panel, 0);
    Look::PlaceBottom(view._loadingIcon->GetNode(), 50, 300);
    Node& createPlace = panel.CreateChild("CreatePlace");
    // The list stops 330 above the panel's bottom edge, which leaves this space for the button,
    // the error line and the loading icon.
    Look::PlaceBottom(createPlace, 40);
    createPlace.Transform().SetSizeDelta({420, 130});
    view._createButton =
        &FillingButton(createPlace, "Create", Look::Green, "CreateGame", "Create game");
}

void BuildJoinPanel(ZelkPwfJoinGameView& view, Node& panel) {
    view._viewPanel = panel;
    Heading(panel, "CodeTitle", 14, "EnterJoinCode", "Enter the game's code");
    Node& input = panel.CreateChild("CodeInput");
    Look::PlaceTop(input, 116, {640, 150});
    auto& field = Look::Input(input, "", "");
    // The field's own text stays hidden: the four boxes show the code.
    if (Node* text = input.Find("Text"))
        text->GetComponent<Platform::UI::Text>()->SetColor(Color(0, 0, 0, 0));
    // The hint would otherwise show between the boxes while nothing has been typed.
    if (Node* hint = input.Find("Placeholder")) hint->SetActive(false);
    view._invitationIdInput = &field;
    // The centres fall at -240, -80, 80 and 240. Boxes 130 wide leave gaps of 30 and reach from
    // -305 to 305, inside the field's 640. Another number of boxes would need a new start and step
    // to stay centred.
    for (int i = 0; i < 4; ++i) {
        Node& box = Look::Centred(input, "Code" + std::to_string(i),
                                  {-240.0f + 160.0f * static_cast<float>(i), 0}, {130, 130});
        // The boxes lie over the input field and take no touches, so a tap on a box can reach the
        // field beneath.
        Look::Panel(box, Look::Colors::CardEdge, 20).SetRaycastTarget(false);
        Node& letter = box.CreateChild("Letter");
        letter.Transform().Stretch();
        // One character in the middle of its box.
        auto& text = Look::PlainText(letter, {.size = 72, .color = Color::White(), .bold = true});
        text.SetRichText(false);
        // The order of adding is the order of the boxes on screen, so the list's index is the
        // position in the code.
        view._codeFields.emplace_back(text);
    }
    view._entryText = &PlainLine(panel, "Entry", 254, Look::Sizes::Body, Look::Colors::Title);
    Node& joinPlace = panel.CreateChild("JoinPlace");
    // From here down the pieces follow closely: the button ends at 480, the error line takes 486
    // to 582 and the heading 588 to 684, and the list begins at 690.
    Look::PlaceTop(joinPlace, 350, {420, 130});
    view._joinButton = &FillingButton(joinPlace, "Join", Look::Green, "JoinGame", "Join game");
    view._errorText = &ErrorLine(panel, 486);
    Heading(panel, "InvitationsTitle", 588, "Invitations", "Invitations");
    view._rowsContainer = List(panel, "Invitations", 690, 30);
}

// One tab: its view sits on an object that stays active (it hears its toggle while hidden); its
// panel is the child that shows and hides, and only the first tab's shows at the start.
template <class View>
View& AddTab(Node& page, Node& row, Platform::UI::ToggleGroup& group, const char* name,
             const char* key, const char* english, bool first, void (*build)(View&, Node&)) {
    Node& holder = page.CreateChild(name);
    holder.Transform().Stretch();
    auto& view = holder.AddComponent<View>();
    // The toggle and the panel follow the same flag, so the tab lit at the start is the one whose
    // panel is visible. Exactly one tab should be passed as first.
    view._tabToggle = &TabToggle(row, name, key, english, group, first);
    Node& panel = Panel(holder, "Panel");
    build(view, panel);
    if (!first) panel.SetActive(false);
    return view;
}

} // namespace

PwfTabs BuildPwfTabs(Node& page) {
    Node& row = page.CreateChild("Tabs");
    Look::PlaceTop(row, 200, {1040, 130});
    auto& layout = row.AddComponent<Platform::UI::HorizontalLayoutGroup>();
    layout.SetChildAlignment(Platform::UI::TextAnchor::MiddleCenter);
    layout.SetSpacing(16);
    // The layout sizes the toggles from the minimum sizes TabToggle gives them. Without forced
    // expansion they stay together in the middle instead of spreading over the row.
    layout.SetChildControl(true, true);
    layout.SetChildForceExpand(false, false);
    auto& mirror = row.AddComponent<Foundation::Localization::LanguageBaseRect>();
    mirror.IsBaseArrangementRTL = false;
    // All three toggles join this one group, so turning one on turns the others off.
    auto& group = row.AddComponent<Platform::UI::ToggleGroup>();

    PwfTabs tabs;
    tabs.friends = &AddTab(page, row, group, "FriendsTab", "PwfFriendsTab", "Friends", true,
                           BuildFriendsPanel);
    tabs.create = &AddTab(page, row, group, "CreateTab", "PwfCreateTab", "Create", false,
                          BuildCreatePanel);
    tabs.join =
        &AddTab(page, row, group, "JoinTab", "PwfJoinTab", "Join", false, BuildJoinPanel);
    return tabs;
}

void InstallPwf(Context& context) {
    // The row factories keep this pointer long after the call has returned, so the context has to
    // outlive them.
    Context* container = &context;
    context.BindSingle<BasePwfFriendRow::Factory>([container](Context& c) {
        // The sprite getter is looked up with TryResolve, so a factory may be made without one and
        // has to cope with a null getter.
        return std::make_shared<BasePwfFriendRow::Factory>(
            container, ZelkPwfFriendRow::MakeTemplate(),
            c.TryResolve<Foundation::UiKit::IIdSpriteGetter>());
    });
    context.BindSingle<BasePwfSearchedFriendRow::Factory>([container](Context& c) {
        return std::make_shared<BasePwfSearchedFriendRow::Factory>(
            container, ZelkPwfSearchedFriendRow::MakeTemplate(),
            c.TryResolve<Foundation::UiKit::IIdSpriteGetter>());
    });
    context.BindSingle<PwfInvitationRow::Factory>([container](Context&) {
        return std::make_shared<PwfInvitationRow::Factory>(container,
                                                           PwfInvitationRow::MakeTemplate());
    });
    // Made at once and bound as a ready instance, so everyone who resolves it from this context
    // shares the same refresher.
    context.BindInstance(std::make_shared<PwfFriendsListRefresher>());
    // Nothing is registered here yet: the function is handed to the menu's templates and adds the
    // search dialog once it is called with a dialog factory.
    MainMenu::MenuDialogTemplates::Of(context).Add([](Foundation::Dialogs::DialogFactory& f) {
        f.RegisterInitialized<SearchFriendDialogModel, SearchFriendDialog>(
            SearchFriendDialog::MakeTemplate());
    });
}

// Gathers the services, then makes the presenters from the bottom up, as the page's presenter
// needs the other three. The services come from TryResolve, so a missing one does not stop the
// page from being made but leaves an empty pointer in the presenters.
PwfPage MakePwfPage(Context& context, Platform::Scene::Screen* screen, IPwfView& view,
                    const PwfTabs& tabs) {
    PwfServices s;
    s.blockerPanel = context.TryResolve<Foundation::UiKit::BlockerPanel>();
    s.localization = context.TryResolve<Foundation::Localization::ILocalizationContainer>();
    s.dialogs = context.TryResolve<Foundation::Dialogs::IDialogsController>();
    s.gameApi = context.TryResolve<Network::Game::Api::IPwfGameApi>();
    s.serverServices = context.TryResolve<Network::Socket::IServerServices>();
    // Without a screen the token keeps its default value, so no closing screen is tied to the
    // requests.
    if (screen) s.closing = screen->ClosingToken();
    PwfMatchServices m;
    m.scenesController = context.TryResolve<Foundation::SceneControl::ScenesController>();
    m.dataContainer = context.TryResolve<Foundation::InitData::ClientInitDataContainer>();
    // The event socket runs only online; offline nothing is pushed.
    auto events =
        s.gameApi ? context.TryResolve<Network::EventSocket::EventSocketServices>() : nullptr;

    // Turns a component's plain pointer into a shared one of its own concrete type, sharing
    // ownership with whoever already holds the component. It works only for an object already
    // owned by a shared pointer; otherwise shared_from_this throws.
    auto shared = [](auto* component) {
        using T = std::remove_pointer_t<decltype(component)>;
        return std::static_pointer_cast<T>(component->shared_from_this());
    };
    PwfPage page;
    // One friends service goes to both the friends list and the create tab, so they work through
    // the same object and not through two separate ones.
    page.friendsService = std::make_shared<PwfFriendsPresenter>(s);
    page.friendsList = std::make_shared<PwfFriendsListPresenter>(
        shared(tabs.friends.Get()), s.blockerPanel, page.friendsService);
    page.createGame = std::make_shared<PwfCreateGamePresenter>(s, m, shared(tabs.create.Get()),
                                                               page.friendsService);
    // The last argument is null without a game API, and the join tab then has to do without
    // pushes.
    page.joinGame = std::make_shared<PwfJoinGamePresenter>(s, m, shared(tabs.join.Get()), events);
    // Made last from the three finished presenters. It keeps a plain reference to the view, so the
    // returned page must not outlive the view.
    page.presenter =
        std::make_shared<PwfPresenter>(view, page.friendsList, page.createGame, page.joinGame);
    return page;
}

} // namespace Scenes::Pwf
