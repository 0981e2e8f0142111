/*
 * Turns the record of a finished turn into a panel of rows, one for each player it touched.
 * ShowTurnResult drives this: it removes the earlier rows, splits a steal into its parts, hands
 * each effect to the row of its player and finally writes the main action's verdict on the turn
 * holder's row. Rows come from OutcomeRow::Factory, which injects the card factory and the
 * participants they look names up in. The two template functions at the end build the nodes and
 * fill the references that the rows and the view rely on.
 */
#include "table/overlay/OutcomeView.hpp"

#include "foundation/localization/LocalizeArg.hpp"
#include "foundation/uikit/ViewKit.hpp"
#include "platform/core/Errors.hpp"
#include "platform/render/Art.hpp"
#include "platform/tween/Shortcuts.hpp"
#include "platform/ui/Layout.hpp"
#include "rules/Errors.hpp"
#include "table/overlay/OverlayArt.hpp"
#include "table/overlay/OverlayLayout.hpp"
#include "table/overlay/OverlayTweens.hpp"

namespace Scenes::Environment {

using namespace Platform;
using namespace GameLogic::GameActions;
using Foundation::Localization::LocalizeArg;
namespace Look = Foundation::UiKit::Look;

// OutcomeRow ----------------------------------------------------------------------------------

void OutcomeRow::Init(std::shared_ptr<CardView::Factory> factory,
                      std::shared_ptr<FailedActionBadgeMaker> failedActionBadgeFactory,
                      std::vector<Participant> participants,
                      std::shared_ptr<Foundation::UiKit::IIdSpriteGetter> idSpriteGetter) {
    _cardFactory = std::move(factory);
    _failedActionBadgeFactory = std::move(failedActionBadgeFactory);
    _participants = std::move(participants);
    _idSpriteGetter = std::move(idSpriteGetter);
}

// Only the card factory is looked up with Resolve. Without a badge maker or a sprite getter the
// row falls back to its own drawing; without participants the list is empty, and ShowPlayer then
// throws for any index.
void OutcomeRow::Inject(DI::Context& container) {
    auto participants = container.TryResolve<std::vector<Participant>>();
    Init(container.Resolve<CardView::Factory>(), container.TryResolve<FailedActionBadgeMaker>(),
         participants ? *participants : std::vector<Participant>{},
         container.TryResolve<Foundation::UiKit::IIdSpriteGetter>());
}

// Both sections start hidden, and the Show and Add methods switch on the ones they fill. Awake
// therefore has to run before the first effect is applied.
void OutcomeRow::Awake() {
    if (auto* top = _topSection.Get()) top->SetActive(false);
    if (auto* bottom = _bottomSection.Get()) bottom->SetActive(false);
}

// Finds the participant by its Index field, not by its place in the list, and the first match
// wins. An index that is not in the list throws, so the injected participants must cover every
// player named by an effect.
void OutcomeRow::ShowPlayer(int32_t playerIndex) {
    for (const auto& participant : _participants) {
        if (participant.Index != playerIndex) continue;
        SetPlayerName(participant.Username);
        SetAvatar(_idSpriteGetter ? _idSpriteGetter->GetSprite(participant.AvatarId)
                                  : Render::Art::Avatar(participant.AvatarId));
        return;
    }
    throw GameLogic::InvalidOperation("Sequence contains no matching element");
}

void OutcomeRow::ShowGemSection(int32_t playerIndex, int32_t amount, bool positive) {
    _topSection->SetActive(true);
    ShowPlayer(playerIndex);
    SetTopSign(positive);
    _gemText->GetNode().SetActive(true);
    // A loss reads without a sign on its negative colour; only a gain takes "+".
    const std::string number = (positive && amount > 0 ? "+" : "") + std::to_string(amount);
    _gemText->SetDynamicText("CoinRow", std::vector<LocalizeArg>{LocalizeArg(number, false)});
}

// Appends one card to the row, so repeated calls build up a hand. The section's colour is left to
// the caller, which knows whether the effect is good or bad for the player.
void OutcomeRow::AddCard(int32_t playerIndex, const Card& card, bool show,
                         EffectBadge effectBadge) {
    _bottomSection->SetActive(true);
    ShowPlayer(playerIndex);
    CardView& view = _cardFactory->Create(card, *_bottomContainer);
    view.SetSizeDelta({80, 112});
    // Each card starts hidden, whatever state its view arrives in, and is turned up only on
    // request.
    view.HideImmediately();
    if (show) view.Show();
    view.ActivateEffectBadge(effectBadge);
    // The layout is rebuilt at once, so the new card takes its place beside the earlier ones
    // without waiting for a later layout pass.
    if (auto* row = _bottomContainer->GetComponent<UI::HorizontalLayoutGroup>()) row->RebuildNow();
}

// Differs from AddCard in the ending: the hidden card is rotated and burned instead of being shown
// or left face down.
void OutcomeRow::AddBurnedCard(int32_t playerIndex, const Card& card, EffectBadge effectBadge) {
    _bottomSection->SetActive(true);
    ShowPlayer(playerIndex);
    CardView& view = _cardFactory->Create(card, *_bottomContainer);
    view.SetSizeDelta({80, 112});
    view.HideImmediately();
    view.RotateAndBurn();
    view.ActivateEffectBadge(effectBadge);
    if (auto* row = _bottomContainer->GetComponent<UI::HorizontalLayoutGroup>()) row->RebuildNow();
}

// Shared by the bluffed and countered outcomes: both sections turn negative, the action text names
// the failed action, and a badge joins whatever cards the row already holds.
void OutcomeRow::ShowFailed(int32_t playerIndex, MainActionType type, MainActionFailReason reason) {
    _topSection->SetActive(true);
    _bottomSection->SetActive(true);
    _actionText->GetNode().SetActive(true);
    _actionText->SetDynamicText("OutcomeUnsuccessfulMainAction",
                                std::vector<LocalizeArg>{LocalizeArg(ToString(type), true)});
    ShowPlayer(playerIndex);
    SetTopSign(false);
    SetBottomSign(false);
    // Both the maker and its function are tested, since calling an empty std::function throws.
    // When the maker exists it does the whole badge, and the drawing below is skipped.
    if (_failedActionBadgeFactory && _failedActionBadgeFactory->create) {
        _failedActionBadgeFactory->create(type, reason, *_bottomContainer);
        return;
    }
    Node& badge = _bottomContainer->CreateChild("ActionFailedBadge");
    badge.Transform().SetSizeDelta({90, 90});
    auto& emblem = badge.AddComponent<UI::Image>();
    emblem.SetSprite(OverlayArt::ActionEmblem(type));
    emblem.SetPreserveAspect(true);
    Node& sign = badge.CreateChild(reason == MainActionFailReason::Countered ? "BlockSign"
                                                                             : "ChallengeSign");
    // The sign is a child stretched over the emblem, so it follows the badge's size and draws on
    // top of it.
    sign.Transform().Stretch();
    sign.AddComponent<UI::Image>().SetSprite(OverlayArt::BlockMark());
}

void OutcomeRow::ShowMainActionBluffed(int32_t playerIndex,
                                       const MainActions::CardMainAction& action, int32_t) {
    ShowFailed(playerIndex, action.MainActionType(), MainActionFailReason::Bluff);
}

// ShowTurnResult calls this after the effects have been applied, so these two colours replace the
// ones the effects chose.
void OutcomeRow::ShowMainActionSuccess(MainActionType mainActionType) {
    _topSection->SetActive(true);
    _bottomSection->SetActive(true);
    _actionText->GetNode().SetActive(true);
    _actionText->SetDynamicText(
        "OutcomeSuccessfulMainAction",
        std::vector<LocalizeArg>{LocalizeArg(ToString(mainActionType), true)});
    SetTopSign(true);
    SetBottomSign(true);
}

void OutcomeRow::ShowMainActionCountered(int32_t playerIndex, MainActionType mainActionType,
                                         int32_t, CardType) {
    ShowFailed(playerIndex, mainActionType, MainActionFailReason::Countered);
}

void OutcomeRow::SetPlayerName(const std::string& playerName) {
    if (auto* name = _playerNameText.Get()) name->SetText(playerName);
}

void OutcomeRow::SetAvatar(std::shared_ptr<Render::Sprite> sprite) {
    if (auto* image = _avatarImage.Get()) image->SetSprite(std::move(sprite));
}

void OutcomeRow::SetTopSign(bool positive) {
    if (auto* image = _topBackgroundImage.Get())
        image->SetColor(positive ? _positiveSignColor : _negativeSignColor);
}

void OutcomeRow::SetBottomSign(bool positive) {
    if (auto* image = _bottomBackgroundImage.Get())
        image->SetColor(positive ? _positiveSignColor : _negativeSignColor);
}

// Picks the presentation from the effect's runtime type. It may run several times on one row:
// cards accumulate, while the section colour is that of the latest call. A null effect changes
// nothing, which lets the factory make an empty row.
void OutcomeRow::InitializeRow(const ActionEffects::ActionEffect* effect) {
    using namespace ActionEffects;
    if (!effect) return;
    if (auto* lose = dynamic_cast<const LoseCoinEffect*>(effect)) {
        ShowGemSection(lose->PlayerIndex, lose->Amount, false);
    } else if (auto* add = dynamic_cast<const AddCoinEffect*>(effect)) {
        ShowGemSection(add->PlayerIndex, add->Amount, true);
    } else if (auto* expire = dynamic_cast<const ExpireCardEffect*>(effect)) {
        EffectBadge badge = EffectBadge::Nothing;
        // Translates the reason a card was lost into the badge on it. A reason without a badge
        // throws instead of showing an unmarked card, so a new reason needs a case here.
        switch (expire->ExpiredCardReason) {
        case GameLogic::DataModel::ExpiringCardReasonType::Assassinate:
            badge = EffectBadge::Assassinate;
            break;
        case GameLogic::DataModel::ExpiringCardReasonType::Challenge:
            badge = EffectBadge::WrongChallenge;
            break;
        case GameLogic::DataModel::ExpiringCardReasonType::Zelk:
            badge = EffectBadge::Zelk;
            break;
        default:
            throw Platform::Core::ArgumentOutOfRange("ExpiredCardReason");
        }
        AddBurnedCard(expire->PlayerIndex, expire->ExpiredCard, badge);
        SetBottomSign(false);
    } else if (auto* change = dynamic_cast<const ChangeCardEffect*>(effect)) {
        // The challenged card was revealed to the table, so it is shown; its replacement stays
        // face down, and both carry the same badge.
        AddCard(change->PlayerIndex, change->ChallengedCard, true, EffectBadge::ProperChallenge);
        AddCard(change->PlayerIndex, change->ReplacedCard, false, EffectBadge::ProperChallenge);
        SetBottomSign(true);
    } else if (auto* exchange = dynamic_cast<const ExchangeCardEffect*>(effect)) {
        // The chosen cards stay face down. With an empty list no card is added and the bottom
        // section is not switched on; only its colour is set.
        for (const auto& card : exchange->ChosenCards)
            AddCard(exchange->PlayerIndex, card, false, EffectBadge::Exchange);
        SetBottomSign(true);
    } else if (dynamic_cast<const StealCoinEffect*>(effect)) {
        // A steal concerns more than one row, so it cannot be drawn here. ShowTurnResult replaces
        // it with its sub-effects beforehand.
        throw std::logic_error("The method or operation is not implemented.");
    }
}

// The effect is applied only after instantiation, because InitializeRow needs the injected card
// factory and participants. The factory keeps the container by reference, so the container must
// outlive it.
OutcomeRow& OutcomeRow::Factory::Create(const ActionEffects::ActionEffect* effect, Node& parent) {
    Node& node = Scene::InstantiateInjected(_row, parent, "OutcomeRow", _container);
    auto* row = node.GetComponent<OutcomeRow>();
    if (!row) throw std::logic_error("the outcome row's template has no row");
    row->InitializeRow(effect);
    return *row;
}

// OutcomeView ---------------------------------------------------------------------------------

void OutcomeView::Init(std::shared_ptr<OutcomeRow::Factory> factory) {
    _rowFactory = std::move(factory);
    _rows.clear();
}

void OutcomeView::Inject(DI::Context& container) { Init(container.Resolve<OutcomeRow::Factory>()); }

// Remembers the resting X, to which AnimateShowing returns. It has to run before SetXPosition
// moves the panel: resting at 400 and moved to 1200, the panel slides back to 400.
void OutcomeView::Awake() { _initialXPosition = GetNode().Transform().Position().x; }

void OutcomeView::SetXPosition(float targetXPosition) {
    auto& t = GetNode().Transform();
    t.SetPosition({targetXPosition, t.Position().y});
}

TweenPtr OutcomeView::AnimateShowing() {
    return OverlayTweens::MoveX(GetNode(), _initialXPosition, 0.25f);
}

void OutcomeView::SetTurnHolderName(const std::string& playerName) {
    _turnHolderNameText->SetDynamicText(TurnTextKey,
                                        std::vector<LocalizeArg>{LocalizeArg(playerName, false)});
}

namespace {

// Pooled card views go back to their pool, never down with the row.
void DestroyRow(Node& row) {
    // The search includes inactive nodes, so cards in a hidden section are returned as well. Cards
    // that are not pooled are destroyed with the row.
    for (auto* card : row.GetComponentsInChildren<BaseCardView>(true))
        if (card->IsPooled()) card->Dispose();
    row.Destroy();
}

} // namespace

// The order matters: old rows go first, effects then create or fill rows, and the verdict comes
// last because it looks for the turn holder's row among them. The result must hold a main action,
// which is dereferenced without a check.
void OutcomeView::ShowTurnResult(const GameLogic::DataModel::TurnResult& turnResult) {
    for (auto& [index, row] : _rows)
        if (auto* r = row.Get()) DestroyRow(r->GetNode());
    _rows.clear();
    // The turn holder's row made without an effect goes too: it would stay beside the new rows.
    for (auto& ref : _unstoredRows)
        if (auto* node = ref.Get()) DestroyRow(*node);
    _unstoredRows.clear();

    // Works on a copy of the list, so splitting the steal leaves the turn's record unchanged.
    std::vector<ActionEffects::ActionEffectPtr> effects = turnResult.MainActionFinalEffects;
    for (auto it = effects.begin(); it != effects.end(); ++it) {
        if (auto* steal = dynamic_cast<const ActionEffects::StealCoinEffect*>(it->get())) {
            // The parts are fetched before the erase, which drops this list's pointer to the
            // steal. They go to the end: A, steal, B becomes A, B, part 1, part 2.
            const auto parts = steal->GetSubEffects();
            effects.erase(it);
            effects.insert(effects.end(), parts.begin(), parts.end());
            // The erase and insert invalidate the iterator, so the loop must stop here. It
            // therefore handles one steal per turn; a second would reach InitializeRow and throw.
            break;
        }
    }
    for (const auto& effect : effects) {
        // Effects are merged by player: for players 1, 3, 1 two rows are made, and the third
        // effect goes into the first row. A stored reference whose row has died counts as missing
        // and is replaced.
        auto found = _rows.find(effect->PlayerIndex);
        if (found != _rows.end() && found->second) {
            found->second->InitializeRow(effect.get());
        } else {
            auto& row = _rowFactory->Create(effect.get(), *_rowsContainer);
            _rows[effect->PlayerIndex] = ComponentRef<OutcomeRow>(row);
        }
    }
    const auto reason = turnResult.GetMainActionFailReason();
    const auto& action = *turnResult.MainAction;
    OutcomeRow* holder = nullptr;
    auto found = _rows.find(action.PlayerIndex());
    if (found != _rows.end()) holder = found->second.Get();
    // No effect touched the turn holder, so an empty row is made for the verdict. It is kept apart
    // from _rows, so Rows() lists only players with effects, and is remembered so that the next
    // call can remove it.
    if (!holder) {
        holder = &_rowFactory->Create(nullptr, *_rowsContainer);
        _unstoredRows.emplace_back(holder->GetNode());
    }
    switch (reason) {
    case MainActionFailReason::Countered:
        holder->ShowMainActionCountered(
            action.PlayerIndex(), action.MainActionType(),
            turnResult.CounterAction ? turnResult.CounterAction->PlayerIndex() : -1,
            turnResult.CounterAction ? turnResult.CounterAction->CardType() : CardType::None);
        break;
    case MainActionFailReason::None:
        holder->ShowMainActionSuccess(action.MainActionType());
        break;
    case MainActionFailReason::Bluff: {
        // Only a card action claims a card, so a bluff on any other kind means an inconsistent
        // record and throws.
        auto* cardAction = dynamic_cast<const MainActions::CardMainAction*>(&action);
        if (!cardAction) throw GameLogic::InvalidOperation("A bluff needs a card action.");
        holder->ShowMainActionBluffed(
            action.PlayerIndex(), *cardAction,
            turnResult.MainActionChallenge ? turnResult.MainActionChallenge->PlayerIndex() : -1);
        break;
    }
    }
}

// Templates -----------------------------------------------------------------------------------

namespace {

// The panel's captions are white.
UI::Text& Label(Node& node, float size) {
    return OverlayLayout::BoldCaption(node, size, Color::Hex(0xFDFEFE));
}

// Builds a coloured band that hangs from the row's top edge, with y counted downwards as negative.
// In a row 640 wide, the -120 makes it 520 wide and the shift of 50 puts it from x = 110 to 630,
// which leaves the left side to the avatar and name.
UI::Image& RowSection(Node& row, const char* name, float y, float height) {
    Node& section = row.CreateChild(name);
    section.Transform().SetAnchors({0, 1}, {1, 1});
    section.Transform().SetPivot({0.5f, 1});
    section.Transform().SetAnchoredPosition({50, y});
    section.Transform().SetSizeDelta({-120, height});
    auto& image = section.AddComponent<UI::Image>();
    image.SetShape(UI::ShapeKind::RoundedRectangle, 14);
    return image;
}

} // namespace

Scene::Template MakeOutcomeRowTemplate() {
    return [](Node& root) {
        root.Transform().SetSizeDelta({640, 220});
        auto& row = root.AddComponent<OutcomeRow>();
        Node& avatar = Look::Box(root, "Avatar", {0, 1}, {56, -56}, {96, 96});
        auto& avatarImage = avatar.AddComponent<UI::Image>();
        // A placeholder until ShowPlayer sets the participant's picture.
        avatarImage.SetSprite(Render::Art::Avatar(0));
        Node& name = Look::Box(root, "PlayerName", {0, 1}, {56, -128}, {110, 40});
        auto& nameText = Label(name, 26);
        // Player names are free text, so markup in them is shown as typed instead of being
        // interpreted.
        nameText.SetRichText(false);
        auto& top = RowSection(root, "TopSection", -4, 70);
        Node& action = top.GetNode().CreateChild("ActionText");
        // The action text takes the left 62% of the band and the coin text the rest, so a row can
        // show both at once. Both start inactive and are switched on when they are filled.
        action.Transform().SetAnchors({0, 0}, {0.62f, 1});
        action.Transform().SetSizeDelta({0, 0});
        Label(action, 30);
        auto& actionText = action.AddComponent<Foundation::Localization::RtlTmpLocalizer>();
        action.SetActive(false);
        Node& gem = top.GetNode().CreateChild("GemText");
        gem.Transform().SetAnchors({0.62f, 0}, {1, 1});
        gem.Transform().SetSizeDelta({0, 0});
        Label(gem, 34).SetSprites({Render::Art::Coin()});
        auto& gemText = gem.AddComponent<Foundation::Localization::RtlTmpLocalizer>();
        gem.SetActive(false);
        // The top band ends 74 below the row's top and this one runs from 82 to 216, which fits
        // the row's height of 220.
        auto& bottom = RowSection(root, "BottomSection", -82, 134);
        Node& cards = bottom.GetNode().CreateChild("Cards");
        cards.Transform().Stretch();
        auto& layout = cards.AddComponent<UI::HorizontalLayoutGroup>();
        layout.SetSpacing(8);
        layout.SetChildAlignment(UI::TextAnchor::MiddleCenter);
        // Without forced expansion the cards stay together in the middle: three cards of 80 with
        // gaps of 8 take 256 of the 520 available.
        layout.SetChildForceExpand(false, false);
        row._avatarImage = ComponentRef<UI::Image>(avatarImage);
        row._playerNameText = ComponentRef<UI::Text>(nameText);
        row._topSection = NodeRef(top.GetNode());
        row._bottomSection = NodeRef(bottom.GetNode());
        row._topBackgroundImage = ComponentRef<UI::Image>(top);
        row._bottomBackgroundImage = ComponentRef<UI::Image>(bottom);
        row._actionText = ComponentRef<Foundation::Localization::RtlTmpLocalizer>(actionText);
        row._gemText = ComponentRef<Foundation::Localization::RtlTmpLocalizer>(gemText);
        row._bottomContainer = NodeRef(cards);
    };
}

Scene::Template MakeOutcomeViewTemplate() {
    return [](Node& root) {
        root.Transform().SetSizeDelta({680, 900});
        auto& view = root.AddComponent<OutcomeView>();
        Look::Panel(root, Color(0.05f, 0.07f, 0.12f, 0.94f), 30);
        Node& header = root.CreateChild("TurnHolderName");
        Look::PlaceTopWide(header, 16, 64, 20);
        Label(header, 40).SetRichText(false);
        auto& headerText = header.AddComponent<Foundation::Localization::RtlTmpLocalizer>();
        Node& rows = root.CreateChild("Rows");
        rows.Transform().Stretch();
        // The margins leave 640 by 784 of the 680 by 900 panel, exactly a row's width, with the
        // top 96 kept for the header. Three rows of 220 with gaps of 12 take 684 of that height.
        rows.Transform().SetOffsetMax({-20, -96});
        rows.Transform().SetOffsetMin({20, 20});
        auto& list = rows.AddComponent<UI::VerticalLayoutGroup>();
        list.SetSpacing(12);
        list.SetChildAlignment(UI::TextAnchor::UpperCenter);
        list.SetChildForceExpand(false, false);
        view._rowsContainer = NodeRef(rows);
        view._turnHolderNameText =
            ComponentRef<Foundation::Localization::RtlTmpLocalizer>(headerText);
    };
}

} // namespace Scenes::Environment
