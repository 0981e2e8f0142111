/*
 * Puts the marks of a main action under the tokens: coin texts, cards, the bomb icon, "Pass" and
 * "Defuse". Each mark goes into a container hung under a token, and these containers are
 * recognised by their name alone, which also carries a number. Adding a container, or dropping an
 * emptied one, lays the token's rows out again from the top. ShowMainActionEffects turns rule
 * effects into such marks at the start of a sequence, while the bomb methods move a single icon
 * from link to link and look up where it hangs.
 */
#include "table/overlay/MainActionResults.hpp"

#include <algorithm>
#include <cstdlib>

#include "foundation/localization/LocalizeArg.hpp"
#include "foundation/localization/NumbersLocalizationUtils.hpp"
#include "foundation/localization/RtlTmpLocalizer.hpp"
#include "foundation/uikit/UiExtension.hpp"
#include "platform/render/Art.hpp"
#include "platform/tween/Shortcuts.hpp"
#include "platform/ui/Layout.hpp"
#include "rules/Errors.hpp"
#include "table/cards/TableText.hpp"

namespace Scenes::Environment {

using namespace Platform;
using Platform::Tween::Sequence;
using namespace GameLogic::GameActions;
using namespace Foundation::Localization;

namespace {

// Rows go down from the token: row 0 lies at -6, row 1 at -136, row 2 at -266.
constexpr float kResultRowHeight = 130;
constexpr float kResultRowTop = -6;
constexpr float kResultTextWidth = 160;
// The name is how a container is told from a token's other children; renaming one takes it out of
// the layout.
constexpr const char* kResultContainerName = "ResultContainer";

// The row a new result container takes under its token: the first free one, so that marks
// under one token never lie on each other.
int FreeResultRow(const Node& parent) {
    std::vector<int> taken;
    for (const auto& child : parent.Children()) {
        const auto& name = child->Name();
        // "ResultContainer2" counts as row 2; the digits after the prefix are the number.
        if (name.rfind(kResultContainerName, 0) == 0)
            taken.push_back(
                std::atoi(name.c_str() + std::char_traits<char>::length(kResultContainerName)));
    }
    // With 0 and 2 taken this gives 1. The number only keeps names apart; LayResultRows sets the
    // place by child order.
    int row = 0;
    while (std::find(taken.begin(), taken.end(), row) != taken.end())
        ++row;
    return row;
}

bool IsResultContainer(const Node& node) { return node.Name().rfind(kResultContainerName, 0) == 0; }

// A token's rows in the order they were made, from its top one down: a row that was emptied
// and dropped leaves no gap, so later marks never slide down onto the local panel.
void LayResultRows(Node& token) {
    int row = 0;
    for (const auto& child : token.Children()) {
        if (!IsResultContainer(*child)) continue;
        auto& t = child->Transform();
        // Only containers count as rows, so a token's other children leave no gap; x is kept as it
        // was.
        t.SetAnchoredPosition({t.AnchoredPosition().x, kResultRowTop - row++ * kResultRowHeight});
    }
}

// Drops `node` and the result containers holding it that it leaves empty; the token they hung
// under closes its rows up.
void DropEmptyResultContainers(Node* node) {
    // Containers can be nested, so emptying an inner one may empty the outer one too, and the loop
    // climbs until a parent still holds something or is no container.
    while (node && IsResultContainer(*node) && node->ChildCount() == 0) {
        // Read before Destroy, since the node can't be asked afterwards.
        Node* parent = node->Parent();
        node->Destroy();
        if (parent && !IsResultContainer(*parent)) LayResultRows(*parent);
        node = parent;
    }
}

// The token whose rows hold `node`, or none.
const Node* TokenOfResult(const Node& node) {
    const Node* at = &node;
    // Climbs to the outermost container, whose parent is the token. A node outside any container
    // stays where it is and yields none.
    while (at->Parent() && IsResultContainer(*at->Parent()))
        at = at->Parent();
    return IsResultContainer(*at) ? at->Parent() : nullptr;
}

} // namespace

// All results appear at time 0 and the sequence lasts as long as the tick. An unknown effect
// throws while the sequence is being built, before any mark is shown.
SequencePtr MainActionResults::ShowMainActionEffects(int32_t mainActionDoerIndex,
                                                     const Effects& mainActionEffects,
                                                     bool forFirstTarget) {
    using namespace ActionEffects;
    auto sequence = Sequence::Create();
    for (const auto& effect : mainActionEffects) {
        const ActionEffect* e = effect.get();
        std::function<void(MainActionResults&)> show;
        if (auto* add = dynamic_cast<const AddCoinEffect*>(e)) {
            // The callbacks copy plain values out of the effects, as the list may be gone by the
            // time the sequence plays.
            const int32_t amount = add->Amount;
            show = [amount](MainActionResults& s) { s.ShowCoinForPlayer(amount, false); };
        } else if (auto* exchange = dynamic_cast<const ExchangeCardEffect*>(e)) {
            const auto count = static_cast<int32_t>(exchange->ChosenCards.size());
            show = [count](MainActionResults& s) { s.ShowCardsForExchange(count); };
        } else if (auto* expire = dynamic_cast<const ExpireCardEffect*>(e)) {
            const auto card = expire->ExpiredCard;
            show = [card, forFirstTarget](MainActionResults& s) {
                s.BurnedCardForTargetPlayerView(card, forFirstTarget);
            };
        } else if (auto* lose = dynamic_cast<const LoseCoinEffect*>(e)) {
            const int32_t amount = lose->Amount;
            // A loss is shown under the target unless the doer is the one who loses.
            const bool isTarget = lose->PlayerIndex != mainActionDoerIndex;
            show = [amount, isTarget](MainActionResults& s) {
                s.ShowCoinForPlayer(-amount, isTarget);
            };
        } else if (auto* steal = dynamic_cast<const StealCoinEffect*>(e)) {
            // One amount serves both sides: stealing 2 shows "+2" under the player and "-2" under
            // the target.
            const int32_t amount = steal->CoinToAddAmount;
            show = [amount](MainActionResults& s) {
                s.ShowCoinForPlayer(amount, false);
                s.ShowCoinForPlayer(-amount, true);
            };
        } else {
            throw GameLogic::InvalidOperation("Every effects except these statements are invalid.");
        }
        sequence->InsertCallback(0, WhileThere([this, show] { show(*this); }));
    }
    // Callbacks at 0 add no length, so without a claim an interval keeps the sequence at the same
    // 0.5 s.
    if (auto* claim = _actionClaimView.Get())
        sequence->Insert(0, claim->AnimateShowingTick(0.5f));
    else
        sequence->AppendInterval(0.5);
    return sequence;
}

// Results under the tokens --------------------------------------------------------------------

Node& MainActionResults::MakeResultContainer(Node& parent) {
    const int row = FreeResultRow(parent);
    Node& container =
        Scene::Instantiate(_resultContainer, parent, kResultContainerName + std::to_string(row));
    // The template puts every container in the top row; this moves the new one to its own.
    LayResultRows(parent);
    return container;
}

Node& MainActionResults::GetPlayerResultContainer() {
    return MakeResultContainer(_playerTokenView->GetNode());
}

Node& MainActionResults::TargetTokenNode() {
    // A target button taken over as the token wins over the template's token.
    Node* target = _targetPlayerTokenTransform.Get();
    return target ? *target : _targetPlayerTokenView->GetNode();
}

Node& MainActionResults::GetTargetResultContainer() {
    return MakeResultContainer(TargetTokenNode());
}

Node* MainActionResults::BombRowUnder(const Node& token) const {
    auto* icon = _instantiatedBombIcon.Get();
    // A hidden bomb, as after a defuse, holds no row for others to share.
    if (!icon || !icon->GetNode().ActiveSelf()) return nullptr;
    Node* row = icon->GetNode().Parent();
    return row && TokenOfResult(icon->GetNode()) == &token ? row : nullptr;
}

Node& MainActionResults::GetArrowPackResultContainer(bool previousPack) {
    const auto used = UsedArrowPacks();
    // With no link in use the mark hangs under the target, in a container inside another one.
    if (used.empty()) return MakeResultContainer(GetTargetResultContainer());
    TokenArrowPack* pack = used.back();
    // With links A, B, C the previous one is B; with a single link the last one stands in for it.
    if (previousPack && used.size() >= 2) pack = used[used.size() - 2];
    return MakeResultContainer(pack->GetPlayerTokenTransform());
}

void MainActionResults::ResultText(Node& container, const std::string& text, const Color* color) {
    Node& node = Scene::Instantiate(_rtlTmpPrefab, container, "ResultText");
    // The localizer is preferred when the template has one; a null colour keeps the template's
    // own.
    if (auto* localizer = node.GetComponent<RtlTmpLocalizer>()) {
        localizer->SetTextWithoutLocalization(text);
        if (color) localizer->SetColor(*color);
    } else if (auto* label = node.GetComponent<UI::Text>()) {
        label->SetText(text);
        if (color) label->SetColor(*color);
    }
}

void MainActionResults::ShowCoinForPlayer(int32_t amount, bool isTarget) {
    Node& container = isTarget ? GetTargetResultContainer() : GetPlayerResultContainer();
    const std::string format =
        _localizationContainer ? Foundation::Localization::GetCountedText(
                                     *_localizationContainer, "CoinRow", "CoinRow",
                                     std::to_string(amount))
                               : std::string("CoinRow");
    // Nothing taken (a steal from an empty purse) reads 0, with no sign.
    std::string text = amount > 0 ? "+" : amount < 0 ? "-" : "";
    // The sign is already in the text, so only the size is formatted: -3 becomes "-" followed by
    // the row for 3.
    if (amount < 0) amount = -amount;
    text += NumbersLocalizationUtils::ModifyNumbersBasedOnLanguage(
        Foundation::Localization::FormatComposite(format, {std::to_string(amount)}));
    ResultText(container, text, nullptr);
}

void MainActionResults::ShowCardsForExchange(int32_t cardCount) {
    Node& container = GetPlayerResultContainer();
    auto sequence = Sequence::Create();
    const Vector2 outside =
        _outsideCardTransform ? _outsideCardTransform->Transform().Position() : Vector2{540, 1920};
    for (int32_t i = 0; i < cardCount; ++i) {
        // Each prepended interval pushes back the cards already placed. For three cards the first
        // starts at 0.3 s, the second at 0.2 s and the last at 0, so all have landed at 1.3 s.
        sequence->PrependInterval(0.1 * i);
        Node& slot = _cardFactory->CreateCardInContainer(container);
        slot.Transform().SetSizeDelta({90, 126});
        CardView& card = _cardFactory->Create(slot);
        card.SetBackView(CardBackType::Normal);
        card.HideImmediately();
        card.SetPosition(outside);
        card.SetSizeDelta(slot.Transform().SizeDelta());
        // The card starts at the outside position set above and flies to the centre of its slot,
        // local zero.
        sequence->Insert(0, Tween::DOLocalMove(card.GetNode(), {0, 0}, 1));
    }
}

void MainActionResults::BurnedCardForTargetPlayerView(const GameLogic::DataModel::Card& card,
                                                      bool forFirstTarget) {
    // The card the bomb cost its holder lies beside the bomb, in the row the bomb already takes.
    const auto used = UsedArrowPacks();
    // Picks the same token that the container choice below leads to, so the bomb is looked for
    // where the card would go.
    Node& token =
        forFirstTarget || used.empty() ? TargetTokenNode() : used.back()->GetPlayerTokenTransform();
    Node* bombRow = BombRowUnder(token);
    // Only the chosen branch runs, so no empty row is made when the bomb's row is used.
    Node& container = bombRow          ? *bombRow
                      : forFirstTarget ? GetTargetResultContainer()
                                       : GetArrowPackResultContainer(false);
    CardView& view = _cardFactory->Create(card, container);
    // Beside the bomb, a little smaller, so that the pair stays inside the chain's edge.
    view.SetSizeDelta(bombRow ? Vector2{76, 106} : Vector2{90, 126});
    view.SetBackView(CardBackType::Question);
    view.HideImmediately();
    view.Show();
}

TweenPtr MainActionResults::ShowBombIconForPlayer(bool forPreviousTarget) {
    Node& container = GetArrowPackResultContainer(forPreviousTarget);
    // Relies on Destroy lowering the child count at once; otherwise the loop would not end.
    while (container.ChildCount() > 0)
        container.Child(container.ChildCount() - 1).Destroy();
    WtfBombIcon* icon = _instantiatedBombIcon.Get();
    if (icon) {
        // The old parent must be read before SetParent replaces it.
        Node* old = icon->GetNode().Parent();
        icon->GetNode().SetParent(&container);
        // The mark's old place under its token is empty now, and so may be the row holding it.
        if (old && old != &container) DropEmptyResultContainers(old);
    } else {
        Node& made = Scene::Instantiate(_bombIcon, container, "BombIcon");
        icon = made.GetComponent<WtfBombIcon>();
        _instantiatedBombIcon = ComponentRef<WtfBombIcon>(*icon);
    }
    // The icon may have been hidden by ShowDefuseText, and it starts at opacity 0 so that the fade
    // has something to show.
    icon->GetNode().SetActive(true);
    Foundation::UiKit::UiExtension::SetImageOpacity(icon->GetImage(), 0);
    // Read after the old row is dropped, which can lift this container from -136 to -6 when both
    // hang under one token.
    icon->GetNode().Transform().SetPosition(container.Transform().Position());
    return Tween::DOFade(icon->GetImage(), 1, 0.25f);
}

void MainActionResults::ShowPassText() {
    // With one link the passer is the first target, who has no link; with three, the passer is the
    // second link.
    Node& container = UsedArrowPacks().size() == 1 ? GetTargetResultContainer()
                                                   : GetArrowPackResultContainer(true);
    const std::string text = _localizationContainer
                                 ? _localizationContainer->GetLocalizedText("PassBomb", "Pass")
                                 : std::string("Pass");
    ResultText(container, text, &_aggressiveColor);
}

void MainActionResults::ShowDefuseText(bool firstTarget) {
    // Hidden, not destroyed, so the next bomb can reuse it. It still fills its old row, so the
    // text gets a row of its own below.
    if (auto* icon = _instantiatedBombIcon.Get()) icon->GetNode().SetActive(false);
    Node& container = firstTarget ? GetTargetResultContainer() : GetArrowPackResultContainer(false);
    const std::string text = _localizationContainer
                                 ? _localizationContainer->GetLocalizedText("DefuseBomb", "Defuse")
                                 : std::string("Defuse");
    ResultText(container, text, &_positiveColor);
}

Scene::Template MakeResultContainerTemplate() {
    return [](Node& root) {
        // Anchored to the token's bottom edge and pivoted at its own top, so a negative y hangs
        // the row below the token.
        root.Transform().SetAnchors({0.5f, 0}, {0.5f, 0});
        root.Transform().SetPivot({0.5f, 1});
        root.Transform().SetAnchoredPosition({0, kResultRowTop});
        // 126 high in a step of 130 leaves 4 between rows, and a card of 90 by 126 just fits.
        root.Transform().SetSizeDelta({260, kResultRowHeight - 4});
        auto& row = root.AddComponent<UI::HorizontalLayoutGroup>();
        row.SetSpacing(8);
        row.SetChildAlignment(UI::TextAnchor::MiddleCenter);
        // Children keep the sizes they set themselves, which the cards and texts depend on.
        row.SetChildControl(false, false);
        row.SetChildForceExpand(false, false);
    };
}

Scene::Template MakeResultTextTemplate() {
    return [](Node& root) {
        // No wider than a chain link's token: the first of two links shown in the chain keeps
        // its text inside the chain's edge. A longer Latin text takes a second line; Persian
        // lines are too tall for two in a row, so its text shrinks to the readable size.
        root.Transform().SetSizeDelta({kResultTextWidth, TableText::LineHeight(50)});
        auto& text = root.AddComponent<UI::Text>();
        text.SetFontSize(50);
        text.SetWordWrap(!TableText::IsRtl());
        text.SetStyle(UI::FontStyle::Bold);
        text.SetColor(Color::Hex(0xF7DC6F));
        text.SetAutoSize(true, TableText::kReadable);
        text.SetAlignment(UI::HorizontalAlignment::Center);
        text.SetRaycastTarget(false);
        text.SetSprites({Render::Art::Coin()});
        // ResultText looks for this component first, so texts made from this template are set
        // through it.
        root.AddComponent<RtlTmpLocalizer>();
    };
}

} // namespace Scenes::Environment
