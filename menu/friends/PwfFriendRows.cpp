/*
 * Builds the rows for friends and for search results, and keeps a tab's row lists in step with its
 * data. Each MakeTemplate creates the nodes and wires the references that the row's setters use; a
 * factory instantiates the template and fills it from a view model. The list functions work on raw
 * row pointers held in the rows, the selection and the listeners, so dropping a row has to take it
 * out of all three. RowName keeps text on the side where the language's layout puts its neighbour.
 */
#include "menu/friends/PwfFriendRows.hpp"

#include <algorithm>

#include "foundation/localization/LanguageBaseRect.hpp"
#include "foundation/localization/NumbersLocalizationUtils.hpp"
#include "foundation/localization/RtlTmpLocalizer.hpp"
#include "menu/friends/PwfLook.hpp"
#include "platform/render/Art.hpp"
#include "platform/text/TextLayout.hpp"
#include "platform/ui/Layout.hpp"

namespace Scenes::Pwf {

using Foundation::Localization::NumbersLocalizationUtils;
using Platform::Render::Color;
using Platform::Scene::Node;
using Platform::UI::HorizontalAlignment;

namespace {

// Players' names are their own text: never read as markup.
Platform::UI::Text& PlainText(Node& node, float size, Color color, HorizontalAlignment align) {
    auto& text = Look::PlainText(node, {.size = size, .color = color, .align = align});
    text.SetRichText(false);
    return text;
}

// A row's name: plain text on the avatar's side, on one line; a long one ends in an ellipsis.
Platform::UI::Text& NameText(Node& node) {
    auto& text = PlainText(node, 44, Look::Colors::Body, HorizontalAlignment::Left);
    text.SetWordWrap(false);
    text.SetEllipsis(true);
    // RowName works on the Text of its own node, and later replaces the left alignment set here
    // with the language's.
    node.AddComponent<Look::RowName>();
    return text;
}

void ShowName(Platform::UI::Text* text, const std::string& name) {
    if (!text) return;
    // RowName also sets the reading direction; a text without it just takes the string.
    if (auto* row = text->GetNode().GetComponent<Look::RowName>()) row->Show(name);
    else text->SetText(name);
}

Node& Avatar(Node& row, float x) {
    Node& avatar = Look::Box(row, "Avatar", {0, 0.5f}, {x, 0}, {110, 110});
    auto& image = avatar.AddComponent<Platform::UI::Image>();
    image.SetShape(Platform::UI::ShapeKind::Circle);
    // Keeps the picture from taking clicks meant for the row beneath it.
    image.SetRaycastTarget(false);
    return avatar;
}

// Left and right are distances from the parent's edges, both given as positive numbers, with 10
// kept free above and below. In a row 900 wide, 170 and 405 leave 325 for the node.
Node& Stretched(Node& parent, const char* name, float left, float right) {
    Node& node = parent.CreateChild(name);
    Look::Inset(node, {0, 0}, {1, 1}, {left, 10}, {-right, -10});
    return node;
}

// Anchored to the middle of the right edge; x is given as a positive distance and negated to point
// inwards.
Node& AtEnd(Node& parent, const char* name, float x, Platform::Render::Vector2 size) {
    Node& node = Look::Box(parent, name, {1, 0.5f}, {-x, 0}, size);
    return node;
}

void RowBase(Node& root, float height) {
    root.Transform().SetSizeDelta({900, height});
    // States the size to a parent layout as well, which may set sizes from preferred values rather
    // than from the size delta.
    auto& element = root.AddComponent<Platform::UI::LayoutElement>();
    element.SetPreferredHeight(height);
    element.SetPreferredWidth(900);
}

} // namespace

void BasePwfFriendRow::Awake() {
    // The row passes itself along, so the listener knows which row was clicked.
    if (auto* button = _button.Get()) button->OnClick().Add([this] { _clicked.Raise(this); });
}

void BasePwfFriendRow::SetName(const std::string& name) { ShowName(_nameText.Get(), name); }

void BasePwfFriendRow::SetAvatar(std::shared_ptr<Platform::Render::Sprite> sprite) {
    if (auto* image = _avatarImage.Get()) image->SetSprite(std::move(sprite));
}

void BasePwfFriendRow::SetTrophy(int32_t trophy) {
    // Stored apart from the text, which may hold another language's digits, and kept even when no
    // text is wired.
    _trophy = trophy;
    if (auto* text = _trophyText.Get())
        text->SetText(
            NumbersLocalizationUtils::ModifyNumbersBasedOnLanguage(std::to_string(trophy)));
}

void BasePwfFriendRow::SetOnlineStatus(bool isOnline) {
    _online = isOnline;
    if (auto* image = _online_Status_Image.Get())
        image->SetColor(isOnline ? _online_Status_Color : _ofline_Status_Color);
}

IPwfFriendRow& BasePwfFriendRow::Factory::Create(const FriendViewModel& model, Node& parent) {
    auto* row = &InstantiateRow<BasePwfFriendRow>(_container, _template, parent,
                                                  "Friend_" + model.UserId,
                                                  "the friend row's template holds no row");
    row->SetUserId(model.UserId);
    row->SetName(model.Name);
    // Without an avatar source the sprite is null.
    row->SetAvatar(_avatars ? _avatars->GetSprite(model.AvatarId) : nullptr);
    row->SetTrophy(model.Trophy);
    // New rows start without a tick box and unticked; a tab that lets friends be picked turns edit
    // mode on afterwards.
    row->SetEditModeActive(false);
    row->SetSelection(false);
    return *row;
}

void ZelkPwfFriendRow::SetEditModeActive(bool active) {
    if (auto* panel = _selectionPanel.Get()) panel->SetActive(active);
}

void ZelkPwfFriendRow::SetSelection(bool selected) {
    if (auto* mark = _selectionStatus.Get()) mark->SetActive(selected);
}

bool ZelkPwfFriendRow::IsSelectionShown() const {
    auto* mark = _selectionStatus.Get();
    // Asks for the mark's own flag, which SetSelection sets, and not for the panel's.
    return mark && mark->ActiveSelf();
}

Platform::Scene::Template ZelkPwfFriendRow::MakeTemplate() {
    return [](Node& root) {
        RowBase(root, 150);
        auto& back = Look::Panel(root, Look::Row, 28);
        auto& button = root.AddComponent<Platform::UI::Button>();
        button.SetTargetGraphic(&back);
        auto& row = root.AddComponent<ZelkPwfFriendRow>();
        row._button = &button;
        Node& avatar = Avatar(root, 90);
        // Avatar has already added the Image to this node, so the lookup finds it.
        row._avatarImage = avatar.GetComponent<Platform::UI::Image>();
        Node& dot = Look::Box(avatar, "OnlineStatus", {1, 0}, {-12, 12}, {34, 34});
        // The dot starts in the offline colour until SetOnlineStatus is called.
        auto& status = Look::Disc(dot, row._ofline_Status_Color);
        row._online_Status_Image = &status;
        // The right margin of 405 keeps the name clear of the trophy box and the selection panel,
        // placed at 270 and 80 from the right edge.
        Node& name = Stretched(root, "Name", 170, 405);
        row._nameText = &NameText(name);
        // Room for trophies in the millions at the readable size.
        Node& trophy = AtEnd(root, "Trophy", 270, {250, 96});
        Node& icon = Look::Box(trophy, "Icon", {0, 0.5f}, {30, 0}, {56, 56});
        Look::Picture(icon, "trophy");
        Node& count = Stretched(trophy, "Count", 64, 0);
        row._trophyText =
            &PlainText(count, Look::Sizes::Body, Look::Colors::Title, HorizontalAlignment::Left);
        // The mirror moves the cup to the count's right in Persian: the count leans on it there.
        count.AddComponent<Look::RowName>();
        Node& panel = AtEnd(root, "SelectionPanel", 80, {84, 84});
        Look::Panel(panel, Look::Colors::Field, 18).SetRaycastTarget(false);
        // The tick is a child of the panel, so hiding the panel through SetEditModeActive hides
        // the tick with it.
        Node& tick = panel.CreateChild("Selected");
        tick.Transform().SetSizeDelta({64, 64});
        Look::Picture(tick, "check");
        row._selectionPanel = panel;
        row._selectionStatus = tick;
        // The positions above are written for left to right; this component mirrors the children
        // for languages read the other way.
        auto& mirror = root.AddComponent<Foundation::Localization::LanguageBaseRect>();
        mirror.IsBaseArrangementRTL = false;
        mirror.symmetryChildren = true;
    };
}

void BasePwfSearchedFriendRow::SetName(const std::string& name) {
    ShowName(_nameText.Get(), name);
}

void BasePwfSearchedFriendRow::SetAvatar(std::shared_ptr<Platform::Render::Sprite> sprite) {
    if (auto* image = _avatarImage.Get()) image->SetSprite(std::move(sprite));
}

IPwfSearchedFriendRow& BasePwfSearchedFriendRow::Factory::Create(const FriendViewModel& model,
                                                                 Node& parent) {
    auto* row = &InstantiateRow<BasePwfSearchedFriendRow>(
        _container, _template, parent, "SearchedFriend", "the search row's template holds no row");
    row->SetName(model.Name);
    row->SetUserId(model.UserId);
    row->SetAvatar(_avatars ? _avatars->GetSprite(model.AvatarId) : nullptr);
    row->SetAlreadyFriendStatus(model.IsAlreadyFriend);
    return *row;
}

void ZelkPwfSearchedFriendRow::SetAlreadyFriendStatus(bool alreadyFriend) {
    // Plus and friend mark are opposites: someone who is already a friend shows the mark and
    // cannot be added again.
    if (auto* plus = _plusButton.Get()) plus->GetNode().SetActive(!alreadyFriend);
    if (auto* mark = _alreadyFriendStatus.Get()) mark->SetActive(alreadyFriend);
}

// Swaps the plus for the tick, so the same person cannot be added a second time from this row.
void ZelkPwfSearchedFriendRow::SetPotentialFriend() {
    if (auto* plus = _plusButton.Get()) plus->GetNode().SetActive(false);
    if (auto* tick = _tickMark.Get()) tick->SetActive(true);
}

void ZelkPwfSearchedFriendRow::Awake() {
    if (auto* plus = _plusButton.Get()) plus->OnClick().Add([this] { CallClicked(); });
}

Platform::Scene::Template ZelkPwfSearchedFriendRow::MakeTemplate() {
    return [](Node& root) {
        RowBase(root, 150);
        // Has to follow RowBase, which sets a width of 900. At 700 wide, the margins of 170 on
        // both sides leave 360 for the name.
        root.Transform().SetSizeDelta({700, 150});
        // The row itself is no button here; only the plus takes clicks.
        Look::Panel(root, Look::Row, 28).SetRaycastTarget(false);
        auto& row = root.AddComponent<ZelkPwfSearchedFriendRow>();
        Node& avatar = Avatar(root, 90);
        row._avatarImage = avatar.GetComponent<Platform::UI::Image>();
        Node& name = Stretched(root, "Name", 170, 170);
        row._nameText = &NameText(name);
        // Plus, tick and friend mark share this one spot. The template leaves only the plus
        // active, and the setters switch between them.
        Node& end = AtEnd(root, "End", 80, {120, 120});
        end.Transform().SetSizeDelta({120, 120});
        auto& plus = Look::IconButton(end, "Plus", Look::Green, "plus");
        row._plusButton = &plus;
        Node& tick = end.CreateChild("Tick");
        tick.Transform().SetSizeDelta({80, 80});
        Look::Picture(tick, "check");
        tick.SetActive(false);
        row._tickMark = tick;
        Node& already = end.CreateChild("AlreadyFriend");
        already.Transform().SetSizeDelta({80, 80});
        Look::Picture(already, "friends");
        already.SetActive(false);
        row._alreadyFriendStatus = already;
        auto& mirror = root.AddComponent<Foundation::Localization::LanguageBaseRect>();
        mirror.IsBaseArrangementRTL = false;
        mirror.symmetryChildren = true;
    };
}

// Detaches the row's click handler, then destroys its node. The caller must take the pointer out
// of its own lists; a row with no listener entry is simply destroyed.
void DestroyFriendRow(IPwfFriendRow* row, FriendRowListeners& listeners) {
    for (auto l = listeners.begin(); l != listeners.end(); ++l)
        if (l->first == row) {
            row->Clicked().Remove(l->second);
            listeners.erase(l);
            // The erase invalidates the iterator, so the loop must stop here.
            break;
        }
    row->GetTransform().Destroy();
}

// Removes the rows whose user is missing from the new list, and leaves the others in their order.
void DropUnlistedRows(std::vector<IPwfFriendRow*>& rows, std::vector<IPwfFriendRow*>& selected,
                      FriendRowListeners& listeners, const std::vector<FriendViewModel>& friends) {
    auto listed = [&](const std::string& id) {
        return std::any_of(friends.begin(), friends.end(),
                           [&](const FriendViewModel& f) { return f.UserId == id; });
    };
    // The loop head does not advance, because erase already returns the next row. With rows A, B,
    // C and friends A, C, erasing B leaves the iterator on C.
    for (auto it = rows.begin(); it != rows.end();) {
        IPwfFriendRow* row = *it;
        if (listed(row->UserId())) {
            ++it;
            continue;
        }
        // Leaves the selection first, since a pointer left there would dangle once the row is
        // destroyed.
        selected.erase(std::remove(selected.begin(), selected.end(), row), selected.end());
        DestroyFriendRow(row, listeners);
        it = rows.erase(it);
    }
}

bool HasRow(const std::vector<IPwfFriendRow*>& rows, const std::string& userId) {
    return std::any_of(rows.begin(), rows.end(),
                       [&](IPwfFriendRow* r) { return r->UserId() == userId; });
}

// Keeps the rows sorted by trophies, highest first, with equal counts in order of arrival. Adding
// a 50 to rows of 50 and 30 puts it second, at index 1.
void InsertByTrophy(std::vector<IPwfFriendRow*>& rows, IPwfFriendRow& row) {
    rows.push_back(&row);
    std::stable_sort(rows.begin(), rows.end(),
                     [](IPwfFriendRow* a, IPwfFriendRow* b) { return a->Trophy() > b->Trophy(); });
    const auto index = std::find(rows.begin(), rows.end(), &row) - rows.begin();
    // Only the new row's node is moved, which is enough while the others already stand in list
    // order and the container holds nothing but these rows.
    row.GetTransform().SetSiblingIndex(static_cast<int>(index));
}

void ToggleSelection(std::vector<IPwfFriendRow*>& selected, IPwfFriendRow* row) {
    auto it = std::find(selected.begin(), selected.end(), row);
    if (it == selected.end()) {
        // Appending keeps the order in which rows were ticked.
        selected.push_back(row);
        row->SetSelection(true);
    } else {
        selected.erase(it);
        row->SetSelection(false);
    }
}

namespace Look {

void RowName::Show(const std::string& name) {
    auto* text = GetNode().GetComponent<Platform::UI::Text>();
    if (!text) return;
    text->SetText(name);
    // The first letter decides the reading direction; a name without any letter, such as "123",
    // keeps the text's current one. Alignment is separate and follows the interface language, so a
    // Persian name in an English layout still starts beside the avatar.
    if (const auto rtl = Platform::Text::FirstLetterRightToLeft(name)) text->SetRightToLeft(*rtl);
    Align();
}

void RowName::Awake() {
    // Aligns at once, so the text is placed even when there is no localization container to
    // subscribe to.
    Align();
    if (auto terms = Foundation::Localization::RtlTmpLocalizer::Container())
        _languageListener = terms->LanguageChanged().Subscribe([this](auto) { Align(); });
}

// The handler captures this component, so the subscription must end with it.
void RowName::OnDestroy() { _languageListener.Reset(); }

void RowName::Align() {
    auto* text = GetNode().GetComponent<Platform::UI::Text>();
    if (!text) return;
    const auto terms = Foundation::Localization::RtlTmpLocalizer::Container();
    // Without a container the layout counts as left to right.
    const bool rtl = terms && terms->IsRtl();
    // Only the horizontal side changes; the vertical alignment is passed back as it was.
    text->SetAlignment(rtl ? HorizontalAlignment::Right : HorizontalAlignment::Left,
                       text->Vertical());
}

} // namespace Look

} // namespace Scenes::Pwf
