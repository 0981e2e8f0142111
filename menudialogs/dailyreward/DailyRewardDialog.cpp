/*
 * Runs the daily reward game: sixteen cards are dealt face up, gathered, spread out face down and
 * turned by the player until three match. Open builds the board, then tween callbacks lead from
 * CollectCards to ArrangeCardsOnBoard, which makes the cards clickable. The types are fixed
 * beforehand in cardsListToSelect and handed out in pick order, so it does not matter which card
 * is clicked. A third match leads through AnimateWinningCards to the claim, whose answer updates
 * the shared client data. Initialize must run first, since the waits use the token source it
 * creates.
 */
#include "menudialogs/dailyreward/DailyRewardDialog.hpp"

#include <algorithm>
#include <climits>
#include <map>

#include "contracts/menu/MenuDialogTemplates.hpp"
#include "foundation/localization/NumbersLocalizationUtils.hpp"
#include "platform/async/Awaitables.hpp"
#include "platform/async/Forget.hpp"
#include "platform/async/Log.hpp"
#include "platform/async/MainLoop.hpp"
#include "platform/async/WithCancellation.hpp"
#include "platform/tween/Shortcuts.hpp"
#include "table/cards/CardArt.hpp"

namespace Dialogs::Concretes::DailyReward {

using namespace Foundation::Dialogs;
using namespace Platform::Async;
using namespace Platform::Scene;
namespace Tween = Platform::Tween;

namespace {

// One generator shared by all dialogs. It stays null until SetSequenceRandom fills it, and its
// state then carries over from one dialog to the next.
std::shared_ptr<Platform::Async::Random>& SequenceRandom() {
    static std::shared_ptr<Platform::Async::Random> random;
    return random;
}

std::string LanguageDigits(const std::string& text) {
    return Foundation::Localization::NumbersLocalizationUtils::ModifyNumbersBasedOnLanguage(text);
}

// The board's fixed order of faces before the cards are gathered.
constexpr DailyRewardCardType BoardOrder[DailyRewardDialog::BoardCards] = {
    DailyRewardCardType::Duke,       DailyRewardCardType::Duke,
    DailyRewardCardType::Duke,       DailyRewardCardType::Anarchist,
    DailyRewardCardType::Captain,    DailyRewardCardType::Captain,
    DailyRewardCardType::Captain,    DailyRewardCardType::Assassin,
    DailyRewardCardType::Contessa,   DailyRewardCardType::Contessa,
    DailyRewardCardType::Contessa,   DailyRewardCardType::Assassin,
    DailyRewardCardType::Ambassador, DailyRewardCardType::Ambassador,
    DailyRewardCardType::Ambassador, DailyRewardCardType::Assassin};

} // namespace

std::shared_ptr<Platform::Render::Sprite> CardsSprite::Face(DailyRewardCardType type) {
    using GameLogic::DataModel::CharacterType;
    switch (type) {
    case DailyRewardCardType::Duke:
        return Scenes::Environment::CardArt::Face(CharacterType::Duke);
    case DailyRewardCardType::Assassin:
        return Scenes::Environment::CardArt::Face(CharacterType::Assassin);
    case DailyRewardCardType::Ambassador:
        return Scenes::Environment::CardArt::Face(CharacterType::Ambassador);
    case DailyRewardCardType::Captain:
        return Scenes::Environment::CardArt::Face(CharacterType::Captain);
    case DailyRewardCardType::Contessa:
        return Scenes::Environment::CardArt::Face(CharacterType::Contessa);
    case DailyRewardCardType::Anarchist:
        return Scenes::Environment::CardArt::Face(CharacterType::Anarchist);
    // SetCardData and ShowFace keep the sprite they already have when they get null, so a missing
    // type logs an error but does not blank the card.
    case DailyRewardCardType::None:
        Platform::Log::Error("Invalid Card Type [None]");
        return nullptr;
    }
    Platform::Log::Error("Invalid Card Type [default]");
    return nullptr;
}

std::shared_ptr<Platform::Render::Sprite> CardsSprite::Title(DailyRewardCardType type) {
    using namespace GameLogic::DataModel;
    // ShowFace relies on this null to hide the title object.
    if (type == DailyRewardCardType::None) return nullptr;
    const bool anarchist = type == DailyRewardCardType::Anarchist;
    // The cast works just as long as the five other types have the same numbers in
    // DailyRewardCardType, CharacterType and CardType. Anarchist is handled by name, outside that
    // rule.
    const auto character = anarchist ? CharacterType::Anarchist
                                     : static_cast<CharacterType>(static_cast<int32_t>(type));
    // The characters' names are terms of their own ("Duke", ..., "Anarchist").
    const std::string name =
        anarchist ? "Anarchist"
                  : GameLogic::DataModel::ToString(static_cast<CardType>(static_cast<int32_t>(type)));
    const auto texts = Foundation::Localization::RtlTmpLocalizer::Container();
    return Scenes::Environment::CardArt::Title(character,
                                               texts ? texts->GetLocalizedText(name, name) : name);
}

std::shared_ptr<Platform::Render::Sprite> CardsSprite::Back() {
    return Scenes::Environment::CardArt::Back(Scenes::Environment::CardBackType::Normal);
}

// Builds the order in which picked cards show their types, so that w reaches three on the last
// pick and no other type gets there. With count 7 and w Duke: four fillers, at most two of a type,
// and two Dukes are shuffled together to make six, and the last Duke makes seven.
std::vector<DailyRewardCardType> GetRandomCardSequenceToWin(DailyRewardCardType w,
                                                            Platform::Async::Random& rng) {
    const int count = rng.Range(5, 10);
    std::vector<std::pair<DailyRewardCardType, int>> tally{{DailyRewardCardType::Duke, 0},
                                                           {DailyRewardCardType::Assassin, 0},
                                                           {DailyRewardCardType::Ambassador, 0},
                                                           {DailyRewardCardType::Captain, 0},
                                                           {DailyRewardCardType::Contessa, 0}};
    // A filler of type w could bring it to three before the end. For Anarchist nothing is erased,
    // as it is not in the tally.
    std::erase_if(tally, [w](const auto& entry) { return entry.first == w; });
    std::vector<DailyRewardCardType> list;
    for (int i = 0; i < count - 3; ++i) {
        std::vector<size_t> candidates;
        // A type leaves the draw once it has been used twice. Four types give room for eight
        // fillers, five types for ten; if all are full, the sequence just gets shorter.
        for (size_t t = 0; t < tally.size(); ++t)
            if (tally[t].second < 2) candidates.push_back(t);
        if (candidates.empty()) break;
        auto& chosen = tally[candidates[rng.Next(static_cast<int>(candidates.size()))]];
        list.push_back(chosen.first);
        ++chosen.second;
    }
    const int p = rng.Range(0, static_cast<int>(list.size()));
    list.insert(list.begin() + p, w);
    list.insert(list.begin() + rng.Range(p, static_cast<int>(list.size())), w);
    list.push_back(w);
    list.pop_back();
    // Shuffles by sorting on random keys. The stable sort keeps equal keys in their old order, so
    // the result depends on the keys alone.
    std::vector<std::pair<int, DailyRewardCardType>> keyed;
    for (auto type : list)
        keyed.emplace_back(rng.Range(0, INT_MAX), type);
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<DailyRewardCardType> sequence;
    for (const auto& [key, type] : keyed)
        sequence.push_back(type);
    // Added after the shuffle, so the third winning card cannot come early.
    sequence.push_back(w);
    return sequence;
}

// ---- The header ----

void DailyRewardCardViewPresenter::SetCardData() {
    if (auto* image = cardImage.Get())
        if (auto face = CardsSprite::Face(_cardTypeReward.CardType)) image->SetSprite(face);
    if (auto* title = cardTitleImage.Get())
        if (auto name = CardsSprite::Title(_cardTypeReward.CardType)) title->SetSprite(name);
    if (auto* amount = cardAmountText.Get())
        amount->SetTextWithoutLocalization("x" + LanguageDigits(std::to_string(_cardAmount)));
    if (auto* reward = cardRewardText.Get())
        reward->SetTextWithoutLocalization(LanguageDigits(std::to_string(_cardTypeReward.Prize)));
}

// ---- A board card ----

void DailyRewardCardPresenter::Init(DailyRewardCardType type, int index) {
    // Types repeat on the board, so the dialog tells selected cards apart by this index.
    _cardType = type;
    _index = index;
    if (auto* glow = cardGlow.Get()) glow->SetActive(false);
    ShowFace();
}

void DailyRewardCardPresenter::ShowFace() {
    if (auto* image = cardImage.Get())
        if (auto face = CardsSprite::Face(_cardType)) image->SetSprite(face);
    if (auto* title = cardTitleImage.Get()) {
        // The title comes back here after SetCardToBack hid it. The name is tested before it is
        // moved, since a moved-from pointer is null.
        auto name = CardsSprite::Title(_cardType);
        title->GetNode().SetActive(name != nullptr);
        if (name) title->SetSprite(std::move(name));
    }
}

void DailyRewardCardPresenter::SetCardToBack() {
    if (auto* image = cardImage.Get()) image->SetSprite(CardsSprite::Back());
    if (auto* title = cardTitleImage.Get()) title->GetNode().SetActive(false);
}

void DailyRewardCardPresenter::DisableDimImage() {
    if (auto* dim = cardDimImage.Get()) dim->GetNode().SetActive(false);
}

// Killing a tween leaves the card where it had drifted to; nothing here moves it back.
void DailyRewardCardPresenter::StopFloating() {
    for (auto& tween : _float)
        if (tween) tween->Kill();
    _float.clear();
}

void DailyRewardCardPresenter::PlayFloatingAnimation() {
    if (_isSelected) return;
    StopFloating();
    auto& node = GetNode();
    // The drift is measured from where the card stands now, so the card must have reached its
    // place before this is called.
    const auto at = node.Transform().AnchoredPosition();
    auto up = Tween::DOAnchorPosY(node, at.y + 6, 2.0f);
    up->SetEase(Tween::Ease::InOutSine).SetLoops(-1, Tween::LoopType::Yoyo);
    // Up and down takes 4.0 s there and back, side to side 4.8 s, so the two fall back in step
    // after 24 s and the path looks irregular.
    auto side = Tween::DOAnchorPosX(node, at.x + 4, 2.4f);
    side->SetEase(Tween::Ease::InOutSine).SetLoops(-1, Tween::LoopType::Yoyo);
    _float = {up, side};
}

void DailyRewardCardPresenter::OnEnable() {
    if (auto* b = button.Get()) _clickListener = b->OnClick().Add([this] { OnClick(); });
}

void DailyRewardCardPresenter::OnDisable() {
    if (auto* b = button.Get(); b && _clickListener) b->OnClick().Remove(_clickListener);
    _clickListener = 0;
}

void DailyRewardCardPresenter::OnDestroy() {
    // The list holds just the two drifting tweens; flips, gathering and spreading are sequences
    // that target the node, so KillTweens is what ends them.
    StopFloating();
    Tween::KillTweens(GetNode());
}

void DailyRewardCardPresenter::OnClick() {
    if (!IsClickable || !dailyRewardDialog) return;
    // The flags go down before the flip starts: this card stays off, and the others wait until
    // OnCardSelected turns them on again. Otherwise a second flip could start during the first.
    IsClickable = false;
    Tween::KillTweens(GetNode());
    _float.clear();
    dailyRewardDialog->SetCardsClickable(false);
    RotateCardToFront();
}

void DailyRewardCardPresenter::RotateCardToFront() {
    if (auto* grid = dailyRewardDialog->boardGrid.Get()) grid->SetEnabled(false);
    auto& node = GetNode();
    auto sequence = Tween::Sequence::Create();
    // At 70 degrees the card is seen almost edge-on, which hides the change of face made in the
    // callback.
    auto turn = Tween::DOLocalRotate(node, {70, 0, 0}, 0.125f);
    turn->SetEase(Tween::Ease::InOutQuad);
    sequence->Append(turn);
    sequence->Join(Tween::DOScale(node, 1.2f, 0.125f));
    ComponentRef<DailyRewardCardPresenter> self(*this);
    sequence->AppendCallback([self] {
        auto* card = self.Get();
        if (!card || !card->dailyRewardDialog) return;
        auto* dialog = card->dailyRewardDialog;
        // The face comes from the front of the dialog's list, not from this card. It has to be
        // read before RemoveFirstCardInSelectedList drops it, and set before OnCardSelected, which
        // looks up the winners by CardType.
        card->_cardType = dialog->NextCardType();
        card->ShowFace();
        dialog->RemoveFirstCardInSelectedList();
        card->_isSelected = true;
        card->StopFloating();
        dialog->OnCardSelected(card->_cardType, card->_index);
    });
    auto back = Tween::DOLocalRotate(node, {0, 0, 0}, 0.125f);
    back->SetEase(Tween::Ease::InOutQuad);
    sequence->Append(back);
    auto settle = Tween::DOScale(node, 1.0f, 0.125f);
    settle->SetEase(Tween::Ease::OutBack);
    sequence->Join(settle);
    sequence->AppendCallback([] { Platform::Log::Debug("Flip Completed"); });
    sequence->SetTarget(&node);
}

// ---- The dialog ----

void DailyRewardDialog::SetSequenceRandom(std::shared_ptr<Platform::Async::Random> random) {
    SequenceRandom() = std::move(random);
}

void DailyRewardDialog::Inject(Platform::DI::Context& c) {
    // TryResolve can leave these null, so the methods here test before use: texts fall back to
    // their defaults, and a claim without a server ends as an error.
    _dataContainer = c.TryResolve<Foundation::InitData::ClientInitDataContainer>();
    _dialogsController = c.TryResolve<Foundation::Dialogs::IDialogsController>();
    _localizationContainer = c.TryResolve<Foundation::Localization::ILocalizationContainer>();
    _serverServices = c.TryResolve<Network::Socket::IServerServices>();
    _iCoinAnimator = c.TryResolve<Foundation::TopBar::ICoinAnimator>();
}

std::string DailyRewardDialog::Text(const std::string& key, const std::string& fallback) const {
    return _localizationContainer ? _localizationContainer->GetLocalizedText(key, fallback)
                                  : fallback;
}

void DailyRewardDialog::OnEnable() {
    HideShadows();
    if (auto* close = closeButton.Get()) _closeListener = close->OnClick().Add([this] { Close(); });
    if (auto* claim = claimButton.Get())
        _claimListener =
            claim->OnClick().Add([this] { Platform::Async::Forget(OnClaimButtonClicked()); });
}

void DailyRewardDialog::OnDisable() {
    if (auto* close = closeButton.Get(); close && _closeListener)
        close->OnClick().Remove(_closeListener);
    if (auto* claim = claimButton.Get(); claim && _claimListener)
        claim->OnClick().Remove(_claimListener);
    _closeListener = _claimListener = 0;
}

void DailyRewardDialog::OnDestroy() {
    // Cancelling comes first so that Open, AnimateWinningCards and a claim in progress leave
    // through their catch blocks instead of reaching for cards that are gone.
    if (_cancellationTokenSource) _cancellationTokenSource->Cancel();
    // The cards are gone already (children go first); each killed its own tweens.
    Tween::KillTweens(GetNode());
    inBoardCards.clear();
    wonCards.clear();
    DialogContentDisplayHandler::OnDestroy();
}

void DailyRewardDialog::Initialize(std::shared_ptr<DailyRewardDialogModel> model) {
    // A cancelled source stays cancelled and would end each new wait at once, so it is replaced.
    if (!_cancellationTokenSource || _cancellationTokenSource->IsCancellationRequested())
        _cancellationTokenSource = std::make_shared<Platform::Async::CancellationTokenSource>();
    _dailyRewardDialogModel = std::move(model);
    // This is a copy, so the claim can replace the shared reward later without changing the prizes
    // shown here. With no reward in the container, the earlier value stays.
    if (_dataContainer && _dataContainer->DailyReward) _data = *_dataContainer->DailyReward;
    Platform::Async::Forget(Open());
}

Task<void> DailyRewardDialog::Open() {
    if (auto* header = cardsContainer.Get()) {
        for (const auto& reward : _data.CardTypeRewards) {
            auto& node = Platform::Scene::Instantiate(headerTemplate, *header, "Prize");
            if (auto* view = node.GetComponent<DailyRewardCardViewPresenter>()) {
                view->_cardTypeReward = reward;
                view->SetCardData();
            }
        }
        if (anarchistHeaderTemplate)
            Platform::Scene::Instantiate(anarchistHeaderTemplate, *header, "Anarchist");
    }
    if (auto* board = mainCardsContainer.Get())
        for (int i = 0; i < BoardCards; ++i) {
            auto& node = Platform::Scene::Instantiate(cardTemplate, *board, "Card");
            // The template has to carry a DailyRewardCardPresenter, and the back pointer must be
            // set before the card can react to a click.
            auto* card = node.GetComponent<DailyRewardCardPresenter>();
            card->dailyRewardDialog = this;
            card->Init(BoardOrder[i], i);
            inBoardCards.push_back(card);
        }
    try {
        auto wait = Platform::Async::Delay(std::chrono::milliseconds(OpeningWaitMs),
                                           _cancellationTokenSource->Token());
        co_await wait;
    } catch (const OperationCanceledException&) {
        co_return; // closed meanwhile
    }
    // ArrangeCardsOnBoard makes the cards clickable about 3.7 s after this call, with sixteen
    // cards, so the list built below is ready in time.
    CollectCards();
    auto random = SequenceRandom();
    if (!random) {
        const auto seed =
            std::chrono::duration_cast<std::chrono::nanoseconds>(
                Platform::Async::MainLoop::Current().Clock().UtcNow().time_since_epoch())
                .count();
        random = std::make_shared<Platform::Async::Random>(static_cast<uint64_t>(seed));
    }
    cardsListToSelect = GetRandomCardSequenceToWin(_data.UserReward, *random);
}

void DailyRewardDialog::HideShadows() {
    for (auto* image : {cardShadowImage.Get(), baseShadowImage.Get()})
        if (image) image->GetNode().SetActive(false);
}

Platform::Tween::TweenPtr DailyRewardDialog::HideCardShadow(float duration) {
    auto* image = cardShadowImage.Get();
    if (!image) return nullptr;
    auto fade = Tween::DOColor(*image, Platform::Render::Color(0, 0, 0, 0), duration);
    ComponentRef<Platform::UI::Image> ref(image);
    // Once invisible, the shadow is switched off and returned from the board to shadowViewParent,
    // undoing the move made by CollectCards.
    fade->OnComplete([ref, parent = shadowViewParent] {
        if (auto* shadow = ref.Get()) {
            shadow->GetNode().SetActive(false);
            if (auto* home = parent.Get()) shadow->GetNode().SetParent(home, true);
        }
    });
    return fade;
}

void DailyRewardDialog::ShowBaseShadow() {
    auto* image = baseShadowImage.Get();
    if (!image) return;
    // The target colour is the one CollectCards saved from the card shadow, so this has to run
    // after it.
    image->SetColor(Platform::Render::Color(0, 0, 0, 0));
    image->GetNode().SetActive(true);
    Tween::DOColor(*image, _initialShadowColor, 0.5f);
}

void DailyRewardDialog::CollectCards() {
    // An active grid would pull the cards back to their cells while the tweens move them.
    if (auto* grid = boardGrid.Get()) grid->SetEnabled(false);
    savedCardPositions.clear();
    if (auto* image = cardShadowImage.Get()) {
        // Saved before the colour is cleared, because both shadows fade up to it later.
        _initialShadowColor = image->GetColor();
        image->SetColor(Platform::Render::Color(0, 0, 0, 0));
        auto& shadow = image->GetNode();
        shadow.SetActive(true);
        // Among the cards: the last five gathered cover it, the others lie under it.
        if (auto* board = mainCardsContainer.Get()) {
            shadow.SetParent(board, true);
            // With sixteen cards, index 11 leaves cards 0 to 10 below the shadow and 11 to 15
            // above it. The delays below make the upper ones set off first.
            shadow.SetSiblingIndex(11);
        }
        Tween::DOColor(*image, _initialShadowColor, 0.5f);
    }
    const int n = static_cast<int>(inBoardCards.size());
    auto* point = collectPoint.Get();
    const auto target = point ? point->Transform().Position() : Platform::Render::Vector2{};
    for (int i = 0; i < n; ++i) {
        auto* card = inBoardCards[i];
        // The faces dealt from BoardOrder are just for show. Clearing them keeps
        // CheckSelectedCards from taking an unturned Duke for one of the three winners.
        card->SetCardType(DailyRewardCardType::None);
        auto& node = card->GetNode();
        savedCardPositions.push_back(node.Transform().Position());
        auto sequence = Tween::Sequence::Create();
        // The last card leaves first: of sixteen, card 15 starts at 0 s and card 0 at 15 * 0.07 =
        // 1.05 s.
        sequence->AppendInterval((n - 1 - i) * 0.07);
        auto grow = Tween::DOScale(node, 1.5f, 0.175f);
        grow->SetEase(Tween::Ease::OutQuad);
        sequence->Append(grow);
        ComponentRef<DailyRewardCardPresenter> ref(*card);
        // Runs 0.175 s after the card sets off, half the time of the 0.35 s turn, so the back
        // replaces the face in mid-turn.
        sequence->AppendCallback([ref] {
            if (auto* c = ref.Get()) c->SetCardToBack();
        });
        auto move = Tween::DOMove(node, target, 0.35f);
        move->SetEase(Tween::Ease::InOutQuad);
        // Insert takes a time from the start of the sequence, so move and turn begin together with
        // the growing instead of after it.
        sequence->Insert((n - 1 - i) * 0.07, move);
        sequence->Insert((n - 1 - i) * 0.07, Tween::DOLocalRotate(node, {180, 0, 0}, 0.35f));
        sequence->SetTarget(&node);
    }
    auto arrange = Tween::Sequence::Create();
    // For sixteen cards this is 1.0 + 1.12 + 0.35 = 2.47 s. The last card lands at 1.05 + 0.35 =
    // 1.40 s, which leaves the pile at rest for about a second.
    arrange->AppendInterval(1.0 + n * 0.07 + 0.35);
    ComponentRef<DailyRewardDialog> self(*this);
    arrange->AppendCallback([self] {
        if (auto* d = self.Get()) d->ArrangeCardsOnBoard();
    });
    arrange->SetTarget(&GetNode());
}

void DailyRewardDialog::ArrangeCardsOnBoard() {
    // Cards and saved places are paired by index. If the lists are out of step, as when OnDestroy
    // has emptied the cards, nothing moves.
    if (inBoardCards.size() != savedCardPositions.size()) return;
    const int n = static_cast<int>(inBoardCards.size());
    for (int i = 0; i < n; ++i) {
        auto& node = inBoardCards[i]->GetNode();
        auto sequence = Tween::Sequence::Create();
        sequence->AppendInterval(i * 0.07);
        auto move = Tween::DOMove(node, savedCardPositions[i], 0.095f);
        move->SetEase(Tween::Ease::InOutQuad);
        sequence->Append(move);
        sequence->Join(Tween::DOLocalRotate(node, {0, 0, 0}, 0.095f));
        auto scale = Tween::DOScale(node, 1.0f, 0.095f);
        scale->SetEase(Tween::Ease::OutQuad);
        sequence->Join(scale);
        // The shadow fades together with the last card to leave the pile.
        if (i == n - 1)
            if (auto fade = HideCardShadow(0.095f)) sequence->Join(fade);
        sequence->SetTarget(&node);
    }
    auto ready = Tween::Sequence::Create();
    // The last of sixteen cards lands at 1.05 + 0.095 = 1.145 s and this ends at 1.12 + 0.095 =
    // 1.215 s, so floating starts from the final places.
    ready->AppendInterval(n * 0.07 + 0.095);
    ComponentRef<DailyRewardDialog> self(*this);
    ready->AppendCallback([self] {
        auto* d = self.Get();
        if (!d) return;
        // The grid stays off: the cards keep their places and float around them.
        d->SetCardsClickable(true);
        for (auto* card : d->inBoardCards)
            card->PlayFloatingAnimation();
        d->ShowBaseShadow();
    });
    ready->SetTarget(&GetNode());
}

void DailyRewardDialog::SetCardsClickable(bool clickable) {
    // After a win no card can be turned on again, whatever the caller asks.
    if (_won) clickable = false;
    for (auto* card : inBoardCards)
        if (std::find(_selectedCardUniqueIds.begin(), _selectedCardUniqueIds.end(),
                      card->Index()) == _selectedCardUniqueIds.end())
            card->IsClickable = clickable;
}

DailyRewardCardType DailyRewardDialog::NextCardType() const {
    // None stands for an exhausted list; CheckSelectedCards does not count it as a win.
    return cardsListToSelect.empty() ? DailyRewardCardType::None : cardsListToSelect.front();
}

void DailyRewardDialog::RemoveFirstCardInSelectedList() {
    if (!cardsListToSelect.empty()) cardsListToSelect.erase(cardsListToSelect.begin());
}

void DailyRewardDialog::OnCardSelected(DailyRewardCardType type, int index) {
    _selectedCardIds.push_back(type);
    // The index must be stored before SetCardsClickable, or the card just turned would become
    // clickable again. CheckSelectedCards comes last so that a win can switch the remaining cards
    // off once more.
    _selectedCardUniqueIds.push_back(index);
    SetCardsClickable(true);
    CheckSelectedCards();
}

void DailyRewardDialog::CheckSelectedCards() {
    // Counts the types picked so far. Duke, Captain, Duke, Captain, Duke gives Duke 3 and Captain
    // 2, so Duke wins on the fifth pick.
    std::map<DailyRewardCardType, int> groups;
    for (auto type : _selectedCardIds)
        ++groups[type];
    for (const auto& [type, count] : groups) {
        if (count <= 2 || type == DailyRewardCardType::None) continue;
        _won = true;
        // From here the reward has to be claimed; the close button comes back if the claim fails.
        if (auto* close = closeButton.Get()) close->SetInteractable(false);
        SetCardsClickable(false);
        wonCards.clear();
        for (auto* card : inBoardCards)
            if (card->CardType() == type && wonCards.size() < 3) {
                wonCards.push_back(card);
                card->DisableDimImage();
            }
        for (auto* card : inBoardCards)
            if (auto* dim = card->cardDimImage.Get()) Tween::DOFade(*dim, 0.9f, 0.4f);
        Platform::Async::Forget(AnimateWinningCards(wonCards));
        return;
    }
}

// Takes its own copy of the list, because wonCards can be cleared while the coroutine sleeps.
Task<void> DailyRewardDialog::AnimateWinningCards(std::vector<DailyRewardCardPresenter*> cards) {
    if (auto* grid = boardGrid.Get()) grid->SetEnabled(false);
    for (auto* card : inBoardCards)
        if (auto* glow = card->cardGlow.Get()) glow->SetActive(true);
    try {
        auto wait = Platform::Async::Delay(std::chrono::milliseconds(800),
                                           _cancellationTokenSource->Token());
        co_await wait;
    } catch (const OperationCanceledException&) {
        co_return;
    }
    if (cards.size() != 3) {
        Platform::Log::Warning("Animation requires exactly 3 matching cards.");
        co_return;
    }
    auto* holder = winedCardsContainer.Get();
    auto* point = winCollectPoint.Get();
    const auto target = point ? point->Transform().Position() : Platform::Render::Vector2{};
    for (size_t i = 0; i < cards.size(); ++i) {
        auto& node = cards[i]->GetNode();
        if (i > 0)
            if (auto* glow = cards[i]->cardGlow.Get()) glow->SetActive(false);
        cards[i]->StopFloating();
        Tween::KillTweens(node);
        if (holder) node.SetParent(holder, true);
        node.Transform().SetLocalScale(1.0f);
        auto sequence = Tween::Sequence::Create();
        // Card i starts i * 0.2 s late and ends i * 0.15 higher, so the three do not cover each
        // other fully.
        sequence->AppendInterval(i * 0.2);
        auto move = Tween::DOMove(node, {target.x, target.y + i * 0.15f}, 0.65f);
        move->SetEase(Tween::Ease::InOutQuad);
        sequence->Append(move);
        auto grow = Tween::DOScale(node, 2.5f, 0.7f);
        grow->SetEase(Tween::Ease::InOutQuad);
        ComponentRef<DailyRewardDialog> self(*this);
        // Each of the three cards calls this, at 0.7, 0.9 and 1.1 s, so ShowWinDisplay has to bear
        // repeated calls.
        grow->OnComplete([self] {
            if (auto* d = self.Get()) d->ShowWinDisplay();
        });
        sequence->Join(grow);
        sequence->SetTarget(&node);
    }
}

void DailyRewardDialog::ShowWonPrize(int32_t prize) {
    if (auto* text = winPrizeText.Get()) {
        text->GetNode().SetActive(true);
        text->SetNumberText("<sprite=3> " + std::to_string(prize));
    }
}

void DailyRewardDialog::ShowWinDisplay() {
    if (auto* bg = winBg.Get()) {
        bg->GetNode().SetActive(true);
        Tween::DOFade(*bg, 0.95f, 0.4f);
    }
    std::optional<int32_t> prize;
    for (const auto& reward : _data.CardTypeRewards)
        if (reward.CardType == _data.UserReward) {
            prize = reward.Prize;
            break;
        }
    // A prize the server did not list shows no amount (never a coin of nothing); the claim's
    // answer shows what was paid.
    if (prize) ShowWonPrize(*prize);
    if (auto* group = closeButtonGroup.Get()) {
        ComponentRef<DailyRewardDialog> self(*this);
        auto fade = Tween::DOFade(*group, 0.0f, 0.7f);
        // The claim button takes the close button's place once that has faded out. The first of
        // the repeated calls shows it; later ones stop at ActiveSelf, or they would set its alpha
        // back to 0.
        fade->OnComplete([self] {
            auto* d = self.Get();
            if (!d || d->_claimed) return;
            if (auto* close = d->closeButton.Get()) close->GetNode().SetActive(false);
            if (auto* claim = d->claimButtonGroup.Get()) {
                if (claim->GetNode().ActiveSelf()) return; // already shown
                claim->SetAlpha(0);
                claim->GetNode().SetActive(true);
                Tween::DOFade(*claim, 1.0f, 0.7f);
            }
        });
    }
}

void DailyRewardDialog::SetCloseAvailable(bool available) {
    auto* close = closeButton.Get();
    if (!close) return;
    close->GetNode().SetActive(available);
    close->SetInteractable(available);
    if (auto* group = closeButtonGroup.Get()) {
        // A fade left from ShowWinDisplay would go on pulling the alpha down, so it is ended
        // before the alpha is set.
        Tween::KillTweens(*group);
        group->SetAlpha(available ? 1.0f : 0.0f);
    }
}

Task<void> DailyRewardDialog::OnClaimButtonClicked() {
    // The first flag turns away a second click while the call is out, the other turns away clicks
    // after a success.
    if (_claiming || _claimed) co_return;
    _claiming = true;
    if (auto* claim = claimButton.Get()) claim->SetInteractable(false);
    Network::Socket::Result<NetworkAdapter::Entities::DailyRewardClaimData> result;
    // Stays in place when there is no server service, so that case takes the same error path as a
    // refusal.
    result.Error = "no server";
    if (_serverServices) {
        try {
            auto call = Platform::Async::WithCancellation(
                _serverServices->ClaimAndGetNextDailyReward(10000),
                _cancellationTokenSource->Token());
            result = co_await call;
        } catch (const OperationCanceledException&) {
            co_return; // the dialog is gone
        }
    }
    // Cleared before the error is shown, so that Retry can enter again.
    _claiming = false;
    if (result.HasError()) {
        ShowClaimError();
        co_return;
    }
    _claimed = true;
    if (result.Data.Prize > 0) ShowWonPrize(result.Data.Prize);
    // Read before SetUser below, so that the animation runs from the old balance to the new one.
    const int32_t before =
        _dataContainer && _dataContainer->User() ? _dataContainer->User()->coins : 0;
    if (_iCoinAnimator) {
        const auto p = GetNode().Transform().Position();
        _iCoinAnimator->ShowCoinAnimation({p.x, p.y, 0}, before, result.Data.CoinsAfter, &GetNode(),
                                          Foundation::TopBar::RenderMode::ScreenSpaceCamera, 1.5f);
    }
    if (_dataContainer) {
        if (_dataContainer->User()) {
            auto user = *_dataContainer->User();
            user.coins = result.Data.CoinsAfter;
            _dataContainer->SetUser(user);
        }
        // Replaces the whole reward, so fields not set here, such as CardTypeRewards, fall back to
        // their defaults.
        UserDailyReward next;
        next.UserReward = DailyRewardCardType::Duke;
        next.IsAvailable = false;
        next.NextAvailableTime = result.Data.NextAvailableTime;
        _dataContainer->DailyReward = next;
    }
    // Raised before the wait, so listeners hear of the claim even if the dialog is destroyed
    // during that second.
    _claimedReward.Raise();
    try {
        auto wait = Platform::Async::Delay(std::chrono::milliseconds(1000),
                                           _cancellationTokenSource->Token());
        co_await wait;
    } catch (const OperationCanceledException&) {
        co_return;
    }
    Close();
}

// A claim the server keeps refusing must not trap the player: the message has a close button
// beside its retry, and the dialog's own close comes back; the reward stays available.
void DailyRewardDialog::ShowClaimError() {
    // Both buttons are restored before the controller is tested, so the player can go on even when
    // no message can be shown.
    SetCloseAvailable(true);
    if (auto* claim = claimButton.Get()) claim->SetInteractable(true);
    if (!_dialogsController) return;
    ComponentRef<DailyRewardDialog> self(*this);
    // The message may outlive the dialog, so Retry goes through self and does nothing once the
    // dialog is gone.
    auto retry =
        std::make_shared<NeutralButtonSet>(Text("Retry", "Retry"), true, false, false, [self] {
            if (auto* d = self.Get()) Platform::Async::Forget(d->OnClaimButtonClicked());
        });
    _dialogsController->ShowDialog(
        std::make_shared<MessageDialogModel>(
            Text("Error", "Error"), Text("DailyRewardClaimErrorDesc", "DailyRewardClaimErrorDesc"),
            retry, DialogSetting::Identity()),
        false);
}

void InstallDailyRewardDialog(Platform::DI::Context& context) {
    Scenes::MainMenu::MenuDialogTemplates::Of(context).Add(
        [](Foundation::Dialogs::DialogFactory& factory) {
            factory.RegisterInitialized<DailyRewardDialogModel, DailyRewardDialog>(
                DailyRewardDialog::MakeTemplate());
        });
}

} // namespace Dialogs::Concretes::DailyReward
