/*
 * Shows the local player's seat by passing calls on to the action bar, which holds the hand and
 * the gems, to the table's card panel and to the profile images. Most card moves follow one path:
 * stop the running hand sequence, let the panel animate the toggles, then bring them back through
 * TakeBackToTheHand in a WhileThere callback. The bar and the panel are fetched again inside later
 * callbacks, since either may be gone by then. A deal opens in SetCards, plays in
 * SetupCardsAfterShuffle and closes through EndTheDeal, which Flush also calls.
 */
#include "controls/localseat/LocalSeatView.hpp"

#include "platform/tween/Shortcuts.hpp"

namespace Scenes::Environment::LocalPlayer {

using namespace Platform;
using Platform::Async::TaskCompletionSource;

namespace {
// As a tint, white leaves an image's own colours unchanged, so it is the lit state opposite
// _dimColor.
const Color kWhite{1, 1, 1, 1};
} // namespace

void LocalSeatView::StartView() {
    if (auto* bar = _actionBar.Get(); bar && Colors())
        if (auto* gems = bar->_gemPresenter.Get())
            Colors()->AddToColorChangables(SeatIndex(), Section::Profile, AsColorChangable(*gems));
}

void LocalSeatView::EndView() {
    // Section::All covers the gems added in StartView as well as the cards added later. The hand's
    // sequence has its own field and is created outside GetNewSequence, so it has its own kill
    // call.
    if (Colors()) Colors()->RemoveAllColorChangables(SeatIndex(), Section::All);
    KillActionBarCardsSequence();
    KillAllSequence();
}

void LocalSeatView::SetCardPanel(CardPanelPresenter* cardPanelPresenter) {
    // A null presenter empties the reference, and calls such as SetCards then take their no-panel
    // branch.
    _cardPanel = cardPanelPresenter ? ComponentRef<CardPanelPresenter>(*cardPanelPresenter)
                                    : ComponentRef<CardPanelPresenter>();
    // The character pages open while a card is held; the panel draws them above its cards.
    if (cardPanelPresenter && !cardPanelPresenter->HasCardInfoPanel() && _cardInfoPanelTemplate) {
        // HasCardInfoPanel keeps this to one information panel per card panel, even when the same
        // presenter is set twice.
        Node& node = Scene::Instantiate(_cardInfoPanelTemplate, cardPanelPresenter->GetNode(),
                                        "CardInfoPanel");
        // The shared pointer takes its ownership from the node's first component but points at the
        // interface, so no second owner is created for the same object.
        if (auto* info = node.GetComponent<ICardInfoPanel>())
            cardPanelPresenter->SetCardInfoPanel(
                std::shared_ptr<ICardInfoPanel>(node.Components().front(), info));
    }
}

void LocalSeatView::SetProfileData(const std::string& username,
                                   std::shared_ptr<Render::Sprite> avatar) {
    if (auto* name = _nameText.Get()) name->SetText(username);
    if (auto* image = _avatarImage.Get()) image->SetSprite(std::move(avatar));
}

void LocalSeatView::SetGems(int32_t gems) {
    if (auto* bar = _actionBar.Get()) bar->SetGems(gems);
}

SequencePtr LocalSeatView::SumGems(int32_t amount, bool immediately) {
    auto* bar = _actionBar.Get();
    // Without a bar the caller still gets an empty sequence, which can be appended or awaited like
    // a real one.
    return bar ? bar->SumGems(amount, immediately) : Tween::Sequence::Create();
}

int32_t LocalSeatView::ShownGems() const {
    auto* bar = _actionBar.Get();
    return bar ? bar->ShownGems() : 0;
}

void LocalSeatView::SetPlayerAsALoser() {
    // An absolute colour, once: a resynchronisation lays the seat out again.
    if (_loserShown) return;
    // The flag goes up before the effects, so a repeated call plays no second elimination sound.
    _loserShown = true;
    _playSoundRequested.Raise(AudioLibrarySounds::PlayerEliminationSoundObject);
    if (auto* avatar = _avatarImage.Get()) avatar->SetColor(_dimColor);
    if (auto* skull = _redSkull.Get()) skull->SetActive(true);
}

Node& LocalSeatView::GetCoinContainerTransform() {
    auto* bar = _actionBar.Get();
    // The result is a reference and cannot be null, so the seat's own node stands in when the bar
    // is missing. The particle and bomb containers fall back the same way.
    return bar ? bar->GetCoinContainerTransform() : SeatNode();
}

Node& LocalSeatView::GetParticleContainerTransform() {
    auto* node = _particleContainer.Get();
    return node ? *node : SeatNode();
}

Node& LocalSeatView::GetBombContainerTransform() {
    auto* bar = _actionBar.Get();
    return bar ? bar->GetBombContainerTransform() : SeatNode();
}

// Immediate cards go straight into the hand and are shown. Dealt cards are created in the table's
// centre, hidden, and wait in the hand for SetupCardsAfterShuffle to reveal and move them. The
// returned pointers do not own the views.
std::vector<BaseCardView*> LocalSeatView::SetCards(const std::vector<Card>& cards,
                                                   bool immediately) {
    auto* bar = _actionBar.Get();
    auto* panel = _cardPanel.Get();
    // This exit comes before _dealing is created, so a missing part does not open a deal that
    // nothing would finish.
    if (!bar || !panel) return {};
    auto& hand = bar->Cards();
    CardToggles toggles;
    if (immediately) {
        toggles = panel->GetCardImmediately(cards);
        hand.TakeCardTogglesToCardContainerImmediately(toggles);
        for (auto* toggle : toggles)
            toggle->ShowImmediately();
    } else {
        // An open source is kept, so whoever already waits for this deal is not left with one that
        // was replaced.
        if (!_dealing) _dealing = std::make_shared<TaskCompletionSource<void>>();
        for (const auto& card : cards) {
            auto& toggle = panel->CreateCardToggleInTheCenter(card);
            toggle.HideImmediately();
            toggles.push_back(&toggle);
        }
        hand.AddCardToggles(toggles);
    }
    // The list is read from the hand, so this has to follow the step that puts the toggles there.
    AddCardsToColorChangables(hand.GetCardColorChangables());
    return {toggles.begin(), toggles.end()};
}

void LocalSeatView::SetupCardsAfterShuffle() {
    auto* bar = _actionBar.Get();
    auto* panel = _cardPanel.Get();
    if (!bar || !panel) {
        // No animation will run to finish the deal here, so it is ended at once for whoever waits
        // on it.
        EndTheDeal();
        return;
    }
    auto sequence = GetNewSequence();
    // RevealCards is called while the hand still holds the toggles; the next step takes them out.
    sequence->Append(bar->Cards().RevealCards());
    auto toggles = bar->Cards().TakeOutCardToggles();
    // The callback runs after an animation, when a raw toggle pointer could be stale. References
    // let it skip what has gone: of two toggles with one destroyed, live holds one.
    std::vector<ComponentRef<CardToggle>> refs(toggles.begin(), toggles.end());
    sequence->Join(panel->MaximizeCardTogglesForShow(
        toggles, WhileThere([this, refs] {
            auto* bar = _actionBar.Get();
            auto* panel = _cardPanel.Get();
            if (!bar || !panel) return;
            CardToggles live;
            for (const auto& ref : refs)
                if (auto* toggle = ref.Get()) live.push_back(toggle);
            // The panel's reset and the cards' return run side by side for half a second, and the
            // deal ends when both are done.
            _actionBarCardsSequence = Tween::Sequence::Create();
            _actionBarCardsSequence->Append(panel->ResetCardPanel(0.5f));
            _actionBarCardsSequence->Join(bar->Cards().TakeCardTogglesToCardContainer(live, 0.5f));
            _actionBarCardsSequence->OnComplete(WhileThere([this] { EndTheDeal(); }));
        })));
    if (Colors()) Colors()->AnimateToLastAppliedColor(SeatIndex(), Section::Cards, 0.25f);
}

std::vector<Node*> LocalSeatView::GetCardContainers() {
    auto* bar = _actionBar.Get();
    return bar ? bar->Cards().GetTwoCardsContainerTransforms() : std::vector<Node*>{};
}

void LocalSeatView::SetBurnCards(const std::vector<Card>& cards, bool immediately) {
    auto* bar = _actionBar.Get();
    auto* panel = _cardPanel.Get();
    if (cards.empty() || !bar || !panel) return;
    auto& hand = bar->Cards();
    for (const auto& card : cards) {
        // Checked before a toggle is created, so the full list of burned cards can be sent again:
        // with one of two cards already burned, one new toggle is made.
        if (hand.IsBurnedBefore(card)) continue;
        auto& toggle = panel->CreateCardToggleOutOfScreen(card);
        if (immediately)
            hand.BurnCardImmediately(toggle);
        else
            hand.BurnCard(toggle);
    }
}

// The hand stops taking clicks, then the challenged card's toggle leaves it. The panel turns that
// same toggle into the replacement and hands it back through the callback.
void LocalSeatView::ChangeCard(const Card& challengedCard, const Card& replacedCard,
                               float seconds) {
    auto* bar = _actionBar.Get();
    auto* panel = _cardPanel.Get();
    if (!bar || !panel) return;
    bar->Cards().SetCardsClickable(false);
    if (Colors()) Colors()->AnimateColor(SeatIndex(), Section::All, kWhite, 0.25f);
    auto* toggle = bar->Cards().TakeOutCardToggle(challengedCard);
    // The earlier hand animation ends before the panel starts to move the toggle, so the two do
    // not pull at it together.
    KillActionBarCardsSequence();
    if (!toggle) return;
    panel->ChangeCard(*toggle, replacedCard, seconds,
                      WhileThere([this](CardToggle& changed) { TakeBackToTheHand({&changed}); }));
}

void LocalSeatView::ExchangeCards(const std::vector<Card>& chosenCards, float) {
    auto* bar = _actionBar.Get();
    auto* panel = _cardPanel.Get();
    if (!bar || !panel) return;
    KillActionBarCardsSequence();
    // The panel answers whether it can play the exchange for _receipt. If so, the toggles come
    // back through the callback; if not, the hand is changed in place below.
    const bool known = panel->ExchangeCards(
        _receipt, chosenCards,
        WhileThere([this](const CardToggles& toggles) { TakeBackToTheHand(toggles); }));
    auto& hand = bar->Cards();
    if (!known) {
        auto toggles = hand.TakeOutCardToggles();
        // Cards are matched by position up to the shorter list: two chosen cards and one toggle
        // change just that toggle.
        for (size_t i = 0; i < chosenCards.size() && i < toggles.size(); ++i)
            toggles[i]->SetCard(chosenCards[i]);
        hand.TakeCardTogglesToCardContainerImmediately(toggles);
    }
    AddCardsToColorChangables(hand.GetCardColorChangables());
}

void LocalSeatView::ExpireCard(const Card& card, float) {
    auto* bar = _actionBar.Get();
    auto* panel = _cardPanel.Get();
    if (!bar || !panel) return;
    KillActionBarCardsSequence();
    const bool known = panel->ExpireCard(
        _receipt, card, WhileThere([this](const CardToggles& remaining, CardToggle* lost) {
            auto* owner = _actionBar.Get();
            if (!owner) return;
            // The remaining cards go back first, because the burn below joins the sequence in
            // _actionBarCardsSequence and plays along with their return.
            TakeBackToTheHand(remaining);
            if (lost) {
                _actionBarCardsSequence->Join(owner->Cards().BurnCard(*lost));
                RemoveCardFromColorChangables(lost);
            }
        }));
    // The panel did not take this receipt, so the card is burned straight from the hand without
    // animation. A card the hand does not hold changes nothing.
    if (!known)
        if (auto* toggle = bar->Cards().TakeOutCardToggle(card)) {
            bar->Cards().BurnCardImmediately(*toggle);
            RemoveCardFromColorChangables(toggle);
        }
}

void LocalSeatView::SetTargetIndicatorActive(bool state) {
    if (auto* target = _targetIndicator.Get()) target->SetActive(state);
    if (Colors())
        Colors()->AnimateColor(SeatIndex(), Section::All, state ? kWhite : _dimColor, 0.25f);
}

void LocalSeatView::SetActiveTurnIndicator(bool status) {
    if (auto* turn = _turnIndicator.Get()) turn->SetActive(status);
    if (!Colors()) return;
    // The colour change is placed in a sequence from GetNewSequence, unlike the target mark's,
    // which is started on its own.
    auto sequence = GetNewSequence();
    sequence->Append(
        Colors()->AnimateColor(SeatIndex(), Section::All, status ? kWhite : _dimColor, 0.25f));
}

void LocalSeatView::SetTurnTimerActive(bool active) {
    if (auto* timer = _timer.Get()) timer->SetActive(active);
}

void LocalSeatView::SetTurnTimerAmount(float fillAmount) {
    if (auto* image = _timerImage.Get()) image->SetFillAmount(fillAmount);
}

void LocalSeatView::SetSliderTimerActive(bool state) {
    if (auto* bar = _actionBar.Get()) bar->SetTimerSliderState(state);
}

void LocalSeatView::StartSliderAmount(float amount) {
    if (auto* bar = _actionBar.Get()) bar->StartSliderTimer(amount);
}

void LocalSeatView::ShowPresetMessage(const ChatPackageDto& chatDto,
                                      const std::string& localizedText) {
    if (_chatMessagePresenter) _chatMessagePresenter->ShowMessage(chatDto, localizedText);
}

// SetActiveTurnIndicator starts a sequence of its own, so it must come before KillAllSequence; the
// other way round a colour change would still run after the reset.
void LocalSeatView::Flush() {
    if (auto* bar = _actionBar.Get()) bar->Flush();
    if (auto* panel = _cardPanel.Get()) panel->Flush();
    SetActiveTurnIndicator(false);
    KillAllSequence();
    SetTurnTimerActive(false);
    FlushCompletionSources();
    KillActionBarCardsSequence();
    MinimizeLowerPanelImmediately();
    // Just the cards' section is dropped. The gems stay registered under the profile, since
    // StartView added them for the whole life of the view.
    if (Colors()) Colors()->RemoveAllColorChangables(SeatIndex(), Section::Cards);
    // With the receipt cleared, a later exchange or expiry cannot be matched to the previous one.
    _receipt.clear();
    // Ended last, so whoever waits for the deal continues with the seat already reset.
    EndTheDeal();
}

} // namespace Scenes::Environment::LocalPlayer
