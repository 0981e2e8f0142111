/*
 * Shows a player's own referral code to share, a field for a friend's code, and a ladder of prizes
 * to claim. The presenter builds a model of callbacks, opens the dialog with it, looks up the gift
 * for entering a code, then loads the ladder from the server. A tap on a prize travels from the
 * slot to the dialog, through the model's callback and back to the presenter, which calls the
 * server. A successful claim raises _prizeClaimed and then writes the new coin values to the
 * shared data. The gift must be looked up before the dialog is told whether a code can be entered,
 * since that answer reads _referralGift.
 */
#include "menudialogs/referral/ReferralDialog.hpp"

#include <algorithm>

#include "contracts/menu/MenuDialogTemplates.hpp"
#include "foundation/localization/LocalizeArg.hpp"
#include "menudialogs/inbox/InboxDialog.hpp"
#include "menudialogs/profile/ProfileLook.hpp"
#include "platform/async/Forget.hpp"
#include "platform/async/Log.hpp"
#include "platform/core/Errors.hpp"
#include "platform/device/DeviceInfo.hpp"
#include "platform/render/Art.hpp"
#include "platform/ui/Layout.hpp"
#include "platform/ui/Text.hpp"
#include "wire/records/UserInfo.hpp"

namespace Dialogs::Concretes::Referral {

namespace Look = Dialogs::Concretes::Profile::Look;
using Foundation::Localization::FormatComposite;
using Platform::Async::Task;
using Platform::Render::Color;
using Platform::Scene::Node;
using Platform::UI::HorizontalAlignment;

// ---- ladder slot ----

void ReferralPrizeItem::Awake() {
    // The listener reads _index at the moment of the tap, so it can be added here once while the
    // dialog gives the slot a new index on later loads.
    if (auto* button = _claimButton.Get())
        button->OnClick().Add([this] { _claimButtonClicked.Raise(_index); });
}

// Turns the slot's three states into visibility: nothing on the claim side when not ready, the
// button when ready, the mask in place of the button when claimed. Title, picture and amount are
// not touched.
void ReferralPrizeItem::SetStatues(StatusType status) {
    auto set = [](Platform::Scene::NodeRef ref, bool on) {
        if (auto* node = ref.Get()) node->SetActive(on);
    };
    auto* button = _claimButton.Get();
    switch (status) {
    // Button and mask both sit under this parent, so hiding it is enough and their own states can
    // stay as they were.
    case StatusType::NotReady:
        set(_ClaimsParent, false);
        return;
    case StatusType::ReadyToClaim:
        set(_ClaimsParent, true);
        set(_alreadyClaimedMaskObject, false);
        // The same slot is filled again after a reload and may have been claimed before, so the
        // button is switched back on explicitly.
        if (button) button->GetNode().SetActive(true);
        return;
    case StatusType::Claimed:
        set(_ClaimsParent, true);
        set(_alreadyClaimedMaskObject, true);
        if (button) button->GetNode().SetActive(false);
        return;
    }
    // Reached when the value matches none of the three cases, for instance a number cast to the
    // enum; the slot then keeps its earlier look.
    throw Platform::Core::ArgumentOutOfRange("status");
}

// ---- dialog ----

void NewReferralDialog::OnCreated() {
    // The arrows belong to a filled ladder and stay hidden until InitializePrizeItems gets at
    // least one prize.
    if (auto* arrows = _arrows.Get()) arrows->SetActive(false);
    if (auto* b = _shareCodeButton.Get())
        b->OnClick().Add([this] {
            // The model is looked up at tap time, so this listener can be added before Initialize
            // has set it; a tap without a model or callback does nothing.
            if (_model && _model->ShareCodeAction) _model->ShareCodeAction();
        });
    if (auto* b = _claimEnteredCodeButton.Get()) {
        // An empty field raises no change event by itself, so the button has to start disabled;
        // the text listener below enables it.
        b->SetInteractable(false);
        b->OnClick().Add([this] {
            auto* field = _enterCodeInputField.Get();
            if (_model && _model->ClaimEnteredCodePrizeAction && field)
                _model->ClaimEnteredCodePrizeAction(field->GetText());
        });
    }
    if (auto* field = _enterCodeInputField.Get())
        field->OnValueChanged().Add([this](const std::string& text) {
            // Runs on each change of the text, so clearing the field, or leaving just blanks,
            // disables the button again.
            if (auto* b = _claimEnteredCodeButton.Get())
                b->SetInteractable(!NetworkAdapter::Entities::IsBlank(text));
        });
    if (auto* b = _closeButton.Get()) b->OnClick().Add([this] { Close(); });
}

// The model must not be null, because its ReferralCode is read straight away. The ladder is left
// empty here; the presenter fills it once the server has answered.
void NewReferralDialog::Initialize(std::shared_ptr<NewReferralDialogModel> model) {
    _model = std::move(model);
    // A user without an id (offline) has no code yet: it says so, and there is nothing to share.
    if (auto* text = _localUserIdText.Get()) {
        if (_model->ReferralCode.empty())
            text->SetDynamicText("ReferralNoCode", "Online only");
        else
            text->SetTextWithoutLocalization(_model->ReferralCode);
    }
    if (auto* share = _shareCodeButton.Get()) share->SetInteractable(!_model->ReferralCode.empty());
    DeactivateAllPrizeItems();
}

// The notice and the input field take turns in the same place. The claim button is forced off when
// no code can be entered, but is not forced on otherwise: that stays with the field's text
// listener, so an empty field cannot be submitted.
void NewReferralDialog::ShowReferralPanel(bool available) {
    if (auto* notice = _notAvailableNotice.Get()) notice->SetActive(!available);
    if (auto* field = _enterCodeInputField.Get()) field->GetNode().SetActive(available);
    if (!available)
        if (auto* b = _claimEnteredCodeButton.Get()) b->SetInteractable(false);
}

// Changes the wording without changing whether the notice is visible, so it may be called in
// either state of the panel.
void NewReferralDialog::SetNoticeText(const std::string& key, const std::string& english) {
    if (auto* notice = _notAvailableNotice.Get())
        if (auto* text = notice->GetComponent<Foundation::Localization::RtlTmpLocalizer>())
            text->SetDynamicText(key, english);
}

void NewReferralDialog::DeactivateAllPrizeItems() {
    for (auto& slot : _prizeItems)
        if (auto* item = slot.Get()) item->GetNode().SetActive(false);
}

// Splits the largest prize into three nearly equal parts, handing the remainder out one by one
// from the first. A largest prize of 100 gives 34, 33 and 33; 50 gives 17, 17 and 16. The parts
// add up to the largest prize again.
void NewReferralDialog::InitChunkSizes(int32_t largest) {
    for (int i = 0; i < 3; ++i)
        _prizeChunkSizes[i] = largest / 3 + (i < largest % 3 ? 1 : 0);
}

// Picks a picture by the third of the range that the amount falls in, adding up the parts until
// they reach it. With parts 34, 33 and 33, an amount of 34 gets the first picture, 35 to 67 the
// second and 68 to 100 the third. An amount above the total gets the last picture, and without
// pictures the result is null.
std::shared_ptr<Platform::Render::Sprite>
NewReferralDialog::GetPrizeChunkSprite(int32_t amount) const {
    if (_prizeSprites.empty()) return nullptr;
    int32_t sum = 0;
    for (size_t i = 0; i < _prizeChunkSizes.size(); ++i) {
        sum += _prizeChunkSizes[i];
        if (sum >= amount && i < _prizeSprites.size()) return _prizeSprites[i];
    }
    return _prizeSprites.back();
}

// Fills the slots in order from the loaded prizes. It runs again after a claimed prize, so it has
// to cope with slots that are already in use.
void NewReferralDialog::InitializePrizeItems(const std::vector<ReferralPrize>& prizes) {
    // Listeners of the previous load go first; otherwise a reloaded slot would hold two, and one
    // tap would send the claim twice.
    for (auto& [item, id] : _slotListeners)
        item->ClaimButtonClicked().Remove(id);
    _slotListeners.clear();
    auto* arrows = _arrows.Get();
    if (prizes.empty()) {
        DeactivateAllPrizeItems();
        if (arrows) arrows->SetActive(false);
        return;
    }
    // The last prize is taken as the largest, which fits a ladder that rises. The parts must be
    // set before the loop, as GetPrizeChunkSprite reads them.
    InitChunkSizes(prizes.back().Count);
    if (arrows) arrows->SetActive(true);
    auto texts = Foundation::Localization::RtlTmpLocalizer::Container();
    // Stops at the shorter of the two lists, so prizes beyond the number of slots are not shown.
    for (size_t i = 0; i < prizes.size() && i < _prizeItems.size(); ++i) {
        auto* item = _prizeItems[i].Get();
        if (!item) continue;
        const auto& prize = prizes[i];
        item->GetNode().SetActive(true);
        // This is the prize's own index, not its position in the loop, and it is what the claim
        // sends to the server.
        item->_index = prize.Index;
        if (auto* text = item->_prizeText.Get())
            text->SetDynamicText("CoinAmount", "<sprite=3> 000", {std::to_string(prize.Count)});
        if (auto* image = item->_prizeImage.Get())
            image->SetSprite(GetPrizeChunkSprite(prize.Count));
        if (auto* title = item->_titleText.Get())
            title->SetTextWithoutLocalization(prize.Title.value_or(""));
        const auto id = item->ClaimButtonClicked().Add([this](int32_t index) {
            if (_model && _model->ClaimReceivedPrizeAction) _model->ClaimReceivedPrizeAction(index);
        });
        // The id is kept with its slot so that the next load can remove exactly this listener.
        _slotListeners.emplace_back(item, id);
        item->SetStatues(prize.Status);
    }
}

// Builds the node tree and hands the dialog references to the parts it drives later. The code
// section is placed from the top, and the ladder fills the space beneath it.
Platform::Scene::Template NewReferralDialog::MakeTemplate() {
    return [](Node& root) {
        auto [safeArea, dialog] = Look::OpenTitledCard<NewReferralDialog>(
            root, {920, 1560}, "ReferralTitle", "Invite friends");

        Node& codeLabel =
            Look::Note(safeArea, "CodeLabel", Look::Colors::Muted, "ReferralYourCode", "Your code")
                .GetNode();
        Look::PlaceTop(codeLabel, 170, {780, 60});
        Node& code = safeArea.CreateChild("Code");
        Look::PlaceTop(code, 240, {520, 120});
        // The background is decoration and is kept out of pointer hits, like the other panels
        // here.
        Look::Panel(code, Look::Colors::Field, 26).SetRaycastTarget(false);
        Node& codeText = code.CreateChild("Text");
        codeText.Transform().Stretch();
        dialog._localUserIdText =
            &Look::Label(codeText, {.size = 44, .color = Look::Colors::Title, .bold = true});
        auto& share = Look::TextButton(safeArea, "Share", {280, 120}, Look::Colors::Green);
        Look::PlaceTop(share.GetNode(), 380, {280, 120});
        share.SetText("ReferralShare", true);
        dialog._shareCodeButton = share._button;

        Node& enterLabel = Look::Note(safeArea, "EnterLabel", Look::Colors::Muted,
                                      "ReferralEnterCode", "A friend's code")
                               .GetNode();
        Look::PlaceTop(enterLabel, 530, {780, 60});
        auto& field = Look::Field(safeArea, "CodeField", 40, "ReferralCodeHint", "Friend's code");
        // Field and claim button share one row. Measured from the centre line, the field spans
        // -390 to 130 and the button 150 to 390: a gap of 20, and together the 780 width of the
        // labels above.
        Look::PlaceTop(field.GetNode(), 600, {520, 120}, -130);
        dialog._enterCodeInputField = &field;
        Node& notice = Look::Note(safeArea, "NotAvailable", Look::Colors::Muted,
                                  "ReferralGiftTaken", "The gift for a friend's code is taken")
                           .GetNode();
        // Two lines where the field was, clear of the label above it.
        Look::PlaceTop(notice, 610, {520, 190}, -130);
        // Starts hidden because the field occupies the same place; ShowReferralPanel decides which
        // of the two is seen.
        notice.SetActive(false);
        dialog._notAvailableNotice = notice;
        auto& claim = Look::TextButton(safeArea, "ClaimCode", {240, 120}, Look::Colors::Green);
        Look::PlaceTop(claim.GetNode(), 600, {240, 120}, 270);
        claim.SetText("ReferralClaim", true);
        dialog._claimEnteredCodeButton = claim._button;

        Node& ladder = safeArea.CreateChild("Ladder");
        Look::Inset(ladder, {0, 0}, {1, 1}, {40, 40}, {-40, -780});
        auto& layout = ladder.AddComponent<Platform::UI::VerticalLayoutGroup>();
        layout.SetSpacing(14);
        // The layout places the slots but leaves their size alone, so they keep the 820 by 200
        // given below.
        layout.SetChildControl(false, false);
        layout.SetChildForceExpand(false, false);
        layout.SetChildAlignment(Platform::UI::TextAnchor::UpperCenter);
        Node& arrows = safeArea.CreateChild("Arrows");
        Look::Inset(arrows, {0, 0}, {0, 1}, {10, 60}, {36, -800});
        Look::Panel(arrows, Look::Colors::Slate, 12).SetRaycastTarget(false);
        dialog._arrows = arrows;
        for (int i = 0; i < Slots; ++i) {
            Node& slot = ladder.CreateChild("Prize" + std::to_string(i));
            // Room for a two-line title above its amount at the readable size.
            slot.Transform().SetSizeDelta({820, 200});
            slot.AddComponent<Platform::UI::LayoutElement>().SetPreferredHeight(200);
            Look::Panel(slot, Look::Colors::Field, 26).SetRaycastTarget(false);
            auto& item = slot.AddComponent<ReferralPrizeItem>();
            Node& picture = Look::Box(slot, "Picture", {0, 0.5f}, {80, 0}, {96, 96});
            item._prizeImage = &picture.AddComponent<Platform::UI::Image>();
            item._prizeImage->SetRaycastTarget(false);
            Node& title = slot.CreateChild("Title");
            // Title and amount split the slot's height at 0.4: of 200, the upper 120 go to the
            // title and the lower 80 to the amount, less a margin of 8 each. The 300 kept free on
            // the right clears the claim block, which is 240 wide and set in by 20.
            Look::Inset(title, {0, 0.4f}, {1, 1}, {150, 0}, {-300, -8});
            item._titleText = &Look::Label(title, {.size = Look::Sizes::Smallest,
                                                   .color = Look::Colors::Body,
                                                   .bold = true,
                                                   .align = HorizontalAlignment::Left,
                                                   .digits = true});
            Node& amount = slot.CreateChild("Amount");
            Look::Inset(amount, {0, 0}, {1, 0.4f}, {150, 8}, {-300, 0});
            item._prizeText = &Look::Label(amount, {.size = Look::Sizes::Smallest,
                                                    .color = Look::Colors::Title,
                                                    .align = HorizontalAlignment::Left,
                                                    .digits = true});
            Node& claims = slot.CreateChild("Claims");
            Look::PlaceRight(claims, 20, {240, 120});
            item._ClaimsParent = claims;
            auto& claimButton = Look::TextButton(claims, "Claim", {240, 120}, Look::Colors::Green);
            claimButton.SetText("ReferralClaim", true);
            item._claimButton = claimButton._button;
            // Created as a child of the claim block, so it covers the button's area and disappears
            // together with the block when a prize is not ready.
            Node& mask = claims.CreateChild("Claimed");
            mask.Transform().Stretch();
            Look::Panel(mask, Look::Colors::Slate, 26).SetRaycastTarget(false);
            Look::Caption(mask, "Label", Look::Colors::Muted, "ReferralClaimed", "Claimed");
            item._alreadyClaimedMaskObject = mask;
            // The order of this list is the order in which prizes are assigned, so the first prize
            // lands in the slot created first.
            dialog._prizeItems.emplace_back(&item);
        }
        // One picture for each of the three parts of InitChunkSizes, from the smallest prizes to
        // the largest; reordering them changes which amounts they stand for.
        dialog._prizeSprites = {Platform::Render::Art::Coin(), Platform::Render::Art::Icon("star"),
                                Platform::Render::Art::Icon("gift")};
    };
}

// ---- presenter ----

std::string ReferralLinks::For(const std::string& platform, bool inParadise) const {
    // Platform names are compared exactly, and inParadise matters for the Apple store alone. Any
    // other name, including an empty one, gives an empty link.
    if (platform == "android-Bazaar") return bazaar;
    if (platform == "android-Myket") return myket;
    if (platform == "ios-AppleStore") return inParadise ? appleParadise : apple;
    return {};
}

NewReferralDialogPresenter::NewReferralDialogPresenter(
    Profile::ProfileServices services, std::shared_ptr<Network::NetworkConfig> network,
    std::shared_ptr<SarvoGateway::IRegionDetection> region, Share share, ReferralLinks links)
    : _s(std::move(services)), _networkConfig(std::move(network)),
      _regionDetection(std::move(region)), _share(std::move(share)), _links(std::move(links)) {}

Platform::Scene::Node* NewReferralDialogPresenter::DialogNode() const {
    auto* dialog = _dialog.Get();
    return dialog ? &dialog->GetNode() : nullptr;
}

// Without a gift there is nothing to claim. With a gift but no user data the answer is yes, as
// nothing shows it was taken. Otherwise the gift's id must be absent from the user's list: gift 7
// with a list of 3 and 7 is no longer available.
bool NewReferralDialogPresenter::EnteringCodeGiftIsAvailableToClaim() const {
    if (!_referralGift) return false;
    const auto& user = _s.data->User();
    if (!user) return true;
    const auto& taken = user->UserFreeCoins;
    return std::find(taken.begin(), taken.end(), _referralGift->id) == taken.end();
}

Task<void> NewReferralDialogPresenter::ShowNewReferralDialog() {
    auto model = std::make_shared<NewReferralDialogModel>();
    const auto& user = _s.data->User();
    model->ReferralCode = user ? user->user_id.value_or("") : "";
    // The model's callbacks hold the presenter weakly, so a dialog that outlives it does not keep
    // it alive, and a late tap does nothing.
    std::weak_ptr<NewReferralDialogPresenter> weak = weak_from_this();
    model->ShareCodeAction = [weak] {
        if (auto p = weak.lock()) p->ShareCodeAction();
    };
    model->ClaimEnteredCodePrizeAction = [weak](const std::string& code) {
        if (auto p = weak.lock()) Platform::Async::Forget(p->ClaimEnteredCodePrizeAction(code));
    };
    model->ClaimReceivedPrizeAction = [weak](int32_t index) {
        if (auto p = weak.lock()) Platform::Async::Forget(p->ClaimReceivedPrizeAction(index));
    };
    // The cast gives null if no dialog of this type came back, and the later steps check for that
    // before touching it.
    _dialog = dynamic_cast<NewReferralDialog*>(_s.dialogs->ShowDialog(model, true));
    // Cleared on each opening so that a gift from an earlier one does not linger when the list no
    // longer has it. The first gift of the matching type wins.
    _referralGift.reset();
    for (const auto& gift : _s.data->FreeCoins)
        if (gift.type == NetworkAdapter::Entities::FreeCoinType::enterRefferal) {
            _referralGift = gift;
            break;
        }
    if (auto* dialog = _dialog.Get()) {
        // Has to come after the search above, because the availability check reads _referralGift.
        dialog->ShowReferralPanel(EnteringCodeGiftIsAvailableToClaim());
        // Only a gift the player took is "taken"; a new player offline, or one offered no gift,
        // is told so.
        if (_referralGift)
            dialog->SetNoticeText("ReferralGiftTaken", "The gift for a friend's code is taken");
        else if (_networkConfig && _networkConfig->Offline())
            dialog->SetNoticeText("ReferralCodesOnline", "Friends' codes work in online play");
        else
            dialog->SetNoticeText("ReferralGiftNotOffered", "No gift for a friend's code now");
    }
    auto load = InitializePrizeItems();
    co_await load;
}

void NewReferralDialogPresenter::ShareCodeAction() {
    const auto subject = _s.Text("ZelkReferralCode", "ZelkReferralCode");
    const auto& user = _s.data->User();
    // Network settings and region detection are both optional: without the first the platform is
    // empty and so is the link, without the second the player counts as outside.
    const auto link = _links.For(_networkConfig ? _networkConfig->Platform() : std::string(),
                                 _regionDetection && _regionDetection->IsInParadise());
    // The translated text receives the user's id as its first argument and the link, on a new
    // line, as its second. With no user the id is empty.
    const auto text = FormatComposite(_s.Text("ReferralShareDesc", ""),
                                      {user ? user->user_id.value_or("") : "", "\n" + link});
    if (_share) _share(subject, text);
}

// The code is taken by value because the coroutine can still be waiting after the caller's string
// is gone.
Task<void> NewReferralDialogPresenter::ClaimEnteredCodePrizeAction(std::string friendId) {
    if (!_referralGift || !_s.gameApi) {
        ShowErrorDialog("SomethingWentWrong", true);
        co_return;
    }
    // Copied before the wait, since reopening the dialog meanwhile may reset or replace
    // _referralGift; the same id is then sent and recorded.
    const int32_t giftId = _referralGift->id;
    auto call = _s.Guarded<std::optional<NetworkAdapter::Entities::FreeCoinConsumResult>>(
        "referral code", [this, giftId, friendId] {
            return _s.gameApi->ConsumeEnteredReferralAsync(giftId, friendId, _s.Started(),
                                                           _s.Ended());
        });
    const auto result = co_await call;
    if (!result) {
        ShowErrorDialog("SomethingWentWrong", true);
        co_return;
    }
    if (!result->IsSuccess) {
        // A refusal may carry its own message, which is shown as it is. Without one the general
        // key is used, and the second argument says that it has to be translated.
        const auto message = result->Message.value_or("");
        ShowErrorDialog(message.empty() ? "SomethingWentWrong" : message, message.empty());
        co_return;
    }
    // Records the gift as taken in the local user data, by changing a copy and setting it back, so
    // the next opening finds the code gift unavailable without a fresh user record.
    if (_s.data->User()) {
        auto user = *_s.data->User();
        user.UserFreeCoins.push_back(giftId);
        _s.data->SetUser(user);
    }
    // Listeners get the values before and after, plus the dialog's node, ahead of the update of
    // the stored coins; the prize claim below keeps the same order.
    _prizeClaimed.Raise(result->CoinBefor, result->CoinAfter, DialogNode());
    _s.data->UpdateUserCoins(result->CoinBefor, result->CoinAfter);
}

Task<void> NewReferralDialogPresenter::InitializePrizeItems() {
    if (!_s.gameApi) co_return;
    auto call = _s.Guarded<std::optional<std::vector<ReferralPrize>>>("referral prizes", [this] {
        return _s.gameApi->GetReferralPrizes(_s.Started(), _s.Ended(), FailedLine());
    });
    auto prizes = co_await call;
    // A failed load leaves the ladder as it stands: hidden on the first load, the earlier prizes
    // on a reload.
    if (!prizes) co_return;
    // Titles are made here from the position in the list, counted from one. The first prize looks
    // up SequenceCount1, formats it with 1, and puts the outcome into the SequentialPrize text.
    for (size_t i = 0; i < prizes->size(); ++i) {
        const auto sequence = FormatComposite(_s.Text("SequenceCount" + std::to_string(i + 1), ""),
                                              {std::to_string(i + 1)});
        (*prizes)[i].Title = FormatComposite(_s.Text("SequentialPrize", ""), {sequence});
    }
    // The dialog is looked up after the wait, not before it, because it may have gone while the
    // request was running.
    if (auto* dialog = _dialog.Get()) dialog->InitializePrizeItems(*prizes);
}

Task<void> NewReferralDialogPresenter::ClaimReceivedPrizeAction(int32_t prizeIndex) {
    if (!_s.gameApi) co_return;
    auto call = _s.Guarded<std::optional<NetworkAdapter::Entities::QuantityChangeResult>>(
        "referral claim", [this, prizeIndex] {
            return _s.gameApi->ClaimReceivedReferralPrizeAsync(prizeIndex, _s.Started(), _s.Ended(),
                                                               FailedLine());
        });
    const auto result = co_await call;
    // Returns without a message of its own; reporting a failure is left to the FailedLine callback
    // passed to the call.
    if (!result) co_return;
    _prizeClaimed.Raise(result->PreviousValue, result->CurrentValue, DialogNode());
    _s.data->UpdateUserCoins(result->PreviousValue, result->CurrentValue);
    // The slot is not marked as claimed locally. The whole ladder is fetched again, so its states
    // come from the server.
    auto reload = InitializePrizeItems();
    co_await reload;
}

Network::Game::ApiFailedCallback NewReferralDialogPresenter::FailedLine() const {
    // The callback is handed to a request that may finish after the presenter is gone, so it holds
    // a weak pointer and then stays silent.
    std::weak_ptr<const NewReferralDialogPresenter> weak = weak_from_this();
    return [weak](std::exception_ptr) {
        if (auto p = weak.lock()) p->ShowErrorDialog("SomethingWentWrong", true);
    };
}

// With isKey the text is translated, falling back to the general English line; without it the text
// is already meant for the player and is shown unchanged.
void NewReferralDialogPresenter::ShowErrorDialog(const std::string& textKey, bool isKey) const {
    _s.ShowErrorDialog(isKey ? _s.Text(textKey, "Something went wrong") : textKey);
}

void InstallReferralDialog(Platform::DI::Context& context) {
    context.BindSingle<NewReferralDialogPresenter>([](Platform::DI::Context& c) {
        auto opener = Inbox::FindUrlOpener(c);
        NewReferralDialogPresenter::Share share = [opener](const std::string& subject,
                                                           const std::string& text) {
            // Without a URL opener there is no share sheet to show, so the subject and text go to
            // the log instead. The opener is captured by copy, as the function is called long
            // after this setup returns.
            if (opener)
                Platform::Device::ShareSheet(*opener).Share(subject, text);
            else
                Platform::Log::Info("share sheet: subject \"{}\", text \"{}\"", subject, text);
        };
        return std::make_shared<NewReferralDialogPresenter>(
            Profile::ProfileServices::Resolve(c), c.TryResolve<Network::NetworkConfig>(),
            c.TryResolve<SarvoGateway::IRegionDetection>(), share);
    });
    Scenes::MainMenu::MenuDialogTemplates::Of(context).Add(
        [](Foundation::Dialogs::DialogFactory& factory) {
            // Ties the model type to the dialog type and its template, so that showing this model
            // opens this dialog.
            factory.RegisterInitialized<NewReferralDialogModel, NewReferralDialog>(
                NewReferralDialog::MakeTemplate());
        });
}

} // namespace Dialogs::Concretes::Referral
