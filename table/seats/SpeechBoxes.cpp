/*
 * Draws the speech bubbles of the seats and decides what each says as the game's announcements
 * arrive. The controller turns an announcement into a localized line, wraps it in box data and
 * hands it to the box of the player concerned, which it finds through the seat views given to
 * Start; before Start no box is found and nothing is said. The box picks its look from the data's
 * dynamic type, sizes itself to the text and then animates. The current action, the current
 * counteraction and the list of undecided players are shared between the handlers, so later
 * announcements are read against earlier ones. After a turn's result a delayed coroutine closes
 * the scene, and a new turn or a sync cancels it.
 */
#include "table/seats/SpeechBoxes.hpp"

#include <algorithm>

#include "foundation/localization/LocalizeArg.hpp"
#include "foundation/uikit/ViewKit.hpp"
#include "platform/async/Awaitables.hpp"
#include "platform/async/Forget.hpp"
#include "platform/async/Log.hpp"
#include "platform/core/Errors.hpp"
#include "platform/tween/Shortcuts.hpp"
#include "rules/gameactions/CounterActions.hpp"
#include "rules/gameactions/MainActions.hpp"
#include "rules/predicates/LogicalExtension.hpp"
#include "table/cards/TableText.hpp"

namespace Scenes::Environment {

using namespace GameLogic::GameActions;
using GameLogic::DataModel::ChallengeStat;
using GameLogic::Utils::LogicalExtension;
using namespace Platform::Scene;
using namespace Platform::UI;
namespace Look = Foundation::UiKit::Look;

// Colours ------------------------------------------------------------------------------------

Color PlayerBoxTopColors::TopColorForAction(MainActionType type) const {
    // An action type without a colour of its own gets the default colour, so a new type still
    // draws a usable strip.
    switch (type) {
    case MainActionType::Income:
        return _incomeBoxTopColor;
    case MainActionType::ForeignAid:
        return _foreignAidBoxTopColor;
    case MainActionType::Zelk:
        return _zelkBoxTopColor;
    case MainActionType::Tax:
        return _taxBoxTopColor;
    case MainActionType::Assassinate:
        return _assassinateBoxTopColor;
    case MainActionType::Exchange:
        return _exchangeBoxTopColor;
    case MainActionType::Steal:
        return _stealBoxTopColor;
    case MainActionType::Anarchize:
        return _anarchizeBoxTopColor;
    default:
        return _defaultColor;
    }
}

// Cards borrow the colour of the action they stand for: a Duke that blocks foreign aid gets the
// tax colour, and a Captain that blocks stealing gets the steal colour. The Contessa has a colour
// of her own.
Color PlayerBoxTopColors::TopColorForCard(CardType type) const {
    switch (type) {
    case CardType::Duke:
        return _taxBoxTopColor;
    case CardType::Assassin:
        return _assassinateBoxTopColor;
    case CardType::Ambassador:
        return _exchangeBoxTopColor;
    case CardType::Captain:
        return _stealBoxTopColor;
    case CardType::Contessa:
        return _countessaBoxTopColor;
    default:
        return _defaultColor;
    }
}

// The bubble ---------------------------------------------------------------------------------

void PlayerBox::Init(std::shared_ptr<MainActionBadge::Factory> actionBadgeFactory,
                     std::shared_ptr<CardBadge::Factory> cardBadgeFactory,
                     std::shared_ptr<IActionFailedBadgeFactory> failBadgeFactory) {
    _actionBadgeFactory = std::move(actionBadgeFactory);
    _cardBadgeFactory = std::move(cardBadgeFactory);
    _failBadgeFactory = std::move(failBadgeFactory);
}

// The factories are resolved with TryResolve and may be absent. The bubble then still shows its
// text, since each use of a factory checks it for null first and leaves the badge out.
void PlayerBox::Inject(Platform::DI::Context& c) {
    Init(c.TryResolve<MainActionBadge::Factory>(), c.TryResolve<CardBadge::Factory>(),
         c.TryResolve<IActionFailedBadgeFactory>());
}

// The bubble starts switched off, and Show is what switches it on.
void PlayerBox::Awake() { GetNode().SetActive(false); }

// Both kinds of badge go at once, because a bubble changes from one kind of line to another on the
// same node. Each reference is reset as well as its node destroyed: FitToText looks at the
// references to decide whether to leave room for a badge.
void PlayerBox::ClearBadges() {
    for (auto* badge : {&_actionBadge, &_failedBadge}) {
        if (auto* node = badge->Get()) node->Destroy();
        *badge = NodeRef();
    }
}

Node* PlayerBox::PlaceBadge(Node& badge) {
    auto* parent = _badgeParent.Get();
    // As tall as the badge parent, as wide as it is.
    badge.Transform().SetAnchors({0.5f, 0}, {0.5f, 1});
    // The parent's size delta is its real width only because its two horizontal anchors coincide,
    // as the template sets them. The badge's own vertical anchors are spread from 0 to 1, so a
    // height delta of 0 means the parent's full height.
    if (parent) badge.Transform().SetSizeDelta({parent->Transform().SizeDelta().x, 0});
    badge.Transform().SetAnchoredPosition({0, 0});
    return &badge;
}

void PlayerBox::ShowBadge(MainActionType type) {
    // The old badge is cleared before the checks, so that a missing parent or factory leaves no
    // badge at all rather than the badge of the previous line.
    ClearBadges();
    auto* parent = _badgeParent.Get();
    if (!parent || !_actionBadgeFactory) return;
    _actionBadge = NodeRef(*PlaceBadge(_actionBadgeFactory->Create(type, *parent).GetNode()));
}

void PlayerBox::ShowBadge(CardType type) {
    ClearBadges();
    auto* parent = _badgeParent.Get();
    if (!parent || !_cardBadgeFactory) return;
    // A card's badge is kept in the same reference as an action's: the two never stand together,
    // and ClearBadges and BadgeObject need not tell them apart.
    _actionBadge = NodeRef(*PlaceBadge(_cardBadgeFactory->Create(type, *parent).GetNode()));
}

void PlayerBox::SetActiveChallengeBackground(bool active) {
    if (auto* background = _challengeBackgroundObject.Get()) background->SetActive(active);
}

void PlayerBox::SetTopColor(const Color& color) {
    if (auto* strip = _topColorImage.Get()) strip->SetColor(color);
}

void PlayerBox::SetName(const std::string& name, bool shown) {
    auto* text = _topColoredUsernameText.Get();
    if (!text) return;
    // Hiding works on the name's node, and FitToText later reads that node's active state to
    // decide whether the name row takes up space. SetName must therefore run before FitToText.
    text->GetNode().SetActive(shown);
    // A player's name is shown as typed.
    text->SetText(shown ? name : std::string());
}

// Exactly one of the two groups is left active, and that state is the record of which layout is in
// use: ShownText, ShownName and FitToText all read it back. The text of the hidden group keeps its
// old words.
void PlayerBox::ShowLine(const std::string& line, bool topColored) {
    if (auto* group = _topColoredContent.Get()) group->SetActive(topColored);
    if (auto* group = _noTopColoredContent.Get()) group->SetActive(!topColored);
    auto* text = topColored ? _topColoredDescText.Get() : _noTopColoredDescText.Get();
    if (text) text->SetText(line);
}

void PlayerBox::Show(const PlayerBoxData& data, float duration) {
    // The node is switched on before anything else, since an earlier Hide or Awake left it
    // inactive. The rest has a fixed order: the branch sets texts, groups and badges, FitToText
    // measures what was set, and the animation starts last.
    GetNode().SetActive(true);
    auto* strip = _topColorImage.Get();
    auto* name = _topColoredUsernameText.Get();
    auto* line = _topColoredDescText.Get();
    auto colourTexts = [&](Color nameColor, Color lineColor) {
        if (name) name->SetColor(nameColor);
        if (line) line->SetColor(lineColor);
    };
    if (auto* action = dynamic_cast<const ActionPlayerBoxData*>(&data)) {
        if (strip) strip->GetNode().SetActive(true);
        // The name line is shown by the kind of action, not by whether a name was found, so a
        // targetable action whose target's name is unknown still keeps an empty name row.
        SetName(action->TargetName, LogicalExtension::IsTargetable(action->MainActionType));
        ShowLine(data.Text, true);
        colourTexts(_normalTextColor, _normalTextColor);
        SetTopColor(_playerBoxTopColors.TopColorForAction(action->MainActionType));
        SetActiveChallengeBackground(false);
        ShowBadge(action->MainActionType);
    } else if (auto* counter = dynamic_cast<const CounteractionPlayerBoxData*>(&data)) {
        if (strip) strip->GetNode().SetActive(true);
        SetName(counter->TargetName, counter->ShowTargetName);
        ShowLine(data.Text, true);
        colourTexts(_normalTextColor, _normalTextColor);
        SetTopColor(_playerBoxTopColors.TopColorForCard(counter->CardType));
        SetActiveChallengeBackground(false);
        ShowBadge(counter->CardType);
    } else if (auto* challenge = dynamic_cast<const ChallengePlayerBoxData*>(&data)) {
        if (strip) strip->GetNode().SetActive(false);
        SetName(challenge->Username, true);
        ShowLine(data.Text, true);
        // The two texts are shared with the action and counteraction looks. Each of these three
        // branches sets both colours, so the challenge's colours do not carry over into the next
        // line.
        colourTexts(_challengeUsernameTextColor, _challengeDescTextColor);
        // The strip is hidden in this look but still takes the challenge colour, which TopColor
        // reports.
        SetTopColor(_playerBoxTopColors.ChallengeTopColor());
        SetActiveChallengeBackground(true);
        ClearBadges();
        if (auto* parent = _badgeParent.Get(); parent && _failBadgeFactory)
            _failedBadge = NodeRef(*PlaceBadge(_failBadgeFactory->Create(*parent).GetNode()));
    } else {
        if (strip) strip->GetNode().SetActive(false);
        SetName({}, false);
        ShowLine(data.Text, false);
        SetActiveChallengeBackground(false);
        // A plain line has no badge row: the last line's badge goes with it.
        ClearBadges();
    }
    // The measure comes after the badges are settled: without a name, a badge alone adds its own
    // row to the height.
    FitToText();
    AnimateShowing(duration);
}

void PlayerBox::AnimateShowing(float duration) {
    // A shrink still running from Hide would squash the box again and switch it off at its end, so
    // it is stopped before the new growth begins.
    if (_sequence) _sequence->Kill();
    auto* box = _boxRectTransform.Get();
    if (!box) return;
    _sequence = Platform::Tween::Sequence::Create();
    const auto scale = box->Transform().LocalScale();
    // The growth starts from zero height even if the bubble was already open, so each new line
    // visibly pops up. Only the vertical scale changes; the horizontal one is kept as found.
    box->Transform().SetLocalScale({scale.x, 0});
    auto grow = Platform::Tween::DOScaleY(*box, 1, duration);
    // OutBack carries the scale a little past 1 before it settles there.
    grow->SetEase(Platform::Tween::Ease::OutBack);
    _sequence->Append(grow);
    Platform::Scene::ComponentRef<PlayerBox> self(*this);
    // The link asks a component reference instead of using a captured this, so the tween can tell
    // that the box has been destroyed.
    _sequence->SetLink([self] { return self.IsAlive(); });
}

void PlayerBox::Hide(float duration) {
    if (_sequence) _sequence->Kill();
    auto* box = _boxRectTransform.Get();
    Platform::Scene::ComponentRef<PlayerBox> self(*this);
    // Without a box to animate, or with no time to do it in, the bubble closes at once. The
    // controller's Synced handler takes this way with a duration of 0. The scale is still brought
    // to 0, so the box is left as a finished shrink would leave it.
    if (!box || duration <= 0) {
        if (box) box->Transform().SetLocalScale({box->Transform().LocalScale().x, 0});
        _sequence = nullptr;
        GetNode().SetActive(false);
        return;
    }
    _sequence = Platform::Tween::Sequence::Create();
    auto shrink = Platform::Tween::DOScaleY(*box, 0, duration);
    shrink->SetEase(Platform::Tween::Ease::InBack);
    _sequence->Append(shrink);
    // The node is switched off only when the shrink is over; doing it earlier would make the
    // bubble vanish without the animation. Show stops this sequence first, so a bubble reopened
    // halfway stays on.
    _sequence->OnComplete([self] {
        if (auto* box = self.Get()) box->GetNode().SetActive(false);
    });
    _sequence->SetLink([self] { return self.IsAlive(); });
}

std::string PlayerBox::ShownText() const {
    auto* group = _topColoredContent.Get();
    const bool top = group && group->ActiveSelf();
    auto* text = top ? _topColoredDescText.Get() : _noTopColoredDescText.Get();
    return text ? text->GetText() : std::string();
}

std::string PlayerBox::ShownName() const {
    auto* group = _topColoredContent.Get();
    auto* text = _topColoredUsernameText.Get();
    // A name counts as shown only if its group and its own node are both active: a plain line
    // hides the group, and an action without a target hides just the name.
    if (!group || !group->ActiveSelf() || !text || !text->GetNode().ActiveSelf()) return {};
    return text->GetText();
}

bool PlayerBox::TopStripShown() const {
    auto* strip = _topColorImage.Get();
    return strip && strip->GetNode().ActiveSelf();
}

Color PlayerBox::TopColor() const {
    auto* strip = _topColorImage.Get();
    return strip ? strip->GetColor() : Color();
}

bool PlayerBox::ChallengeBackgroundShown() const {
    auto* background = _challengeBackgroundObject.Get();
    return background && background->ActiveSelf();
}

Node* PlayerBox::BadgeObject() const { return _actionBadge.Get(); }
Node* PlayerBox::FailedBadgeObject() const { return _failedBadge.Get(); }

// 0 when closed and 1 when fully open; it can leave that range for a moment, as both easings
// overshoot. A missing box also reads as 0.
float PlayerBox::VerticalScale() const {
    auto* box = _boxRectTransform.Get();
    return box ? box->Transform().LocalScale().y : 0;
}

namespace {

// The bubble's measures: a row with the badge and the name line, then the line, wrapped.
constexpr float kPad = 12;
// This height is kept free at the top of every bubble, also when the coloured strip itself is
// hidden, so the text starts at the same inset in all looks.
constexpr float kStrip = 14;
// The badge is a square of this side. Beside a name it is centred on the name's row; without a
// name the line moves below it.
constexpr float kBadge = 96;
// A little over the readable size: the seats draw their boxes slightly scaled down.
constexpr float kFont = TableText::kReadable + 2;
constexpr float kRow = TableText::LineHeight(kFont);

} // namespace

void PlayerBox::FitToText() {
    auto* root = &GetNode();
    auto* group = _topColoredContent.Get();
    const bool top = group && group->ActiveSelf();
    auto* line = top ? _topColoredDescText.Get() : _noTopColoredDescText.Get();
    auto* name = _topColoredUsernameText.Get();
    const bool named = top && name && name->GetNode().ActiveSelf();
    const bool badged = top && (_actionBadge.Get() || _failedBadge.Get());
    // The line starts under the badge's row, or at the top of a plain bubble.
    const float row = named ? kRow : (badged ? kBadge + kPad : 0);
    float lineHeight = 0;
    if (line) {
        auto& node = line->GetNode().Transform();
        // Both margins before the measure: the line wraps at the width it is drawn at.
        node.SetOffsetMax({-kPad, -(kStrip + row)});
        // The top inset is the strip plus the row, the other three are the pad. The template gives
        // this text only its anchors, so these offsets are what places it.
        node.SetOffsetMin({kPad, kPad});
        lineHeight = line->PreferredSize().y;
    }
    const float height = kStrip + row + lineHeight + kPad;
    // Only the height follows the text. The width stays as the template set it, which is what the
    // line wraps against.
    root->Transform().SetSizeDelta({root->Transform().SizeDelta().x, height});
    // A remote seat's name stands above its bubble: a long line reaches down, not over it.
    const float below = _roomAbove > 0 ? std::max(0.0f, height - _roomAbove) : 0.0f;
    // The position is worked out from the stored bottom each time, so repeated calls do not add
    // up. With 200 units of room and a height of 230 the lower edge drops by 30 and the upper edge
    // stays 200 above the stored bottom. A room of 0 or less turns this off, and the bubble simply
    // grows upwards.
    root->Transform().SetAnchoredPosition({_bottom.x, _bottom.y - below});
}

Platform::Scene::Template MakePlayerBoxTemplate(Platform::Render::Vector2 bottom, float width,
                                                float roomAbove) {
    // The values are captured by copy, since the template may be run long after this function has
    // returned, and more than once.
    return [bottom, width, roomAbove](Node& root) {
        // The bubble stands on its lower edge and grows with its text; its badge and name
        // row read in the language's direction.
        const bool rtl = TableText::IsRtl();
        root.Transform().SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        root.Transform().SetPivot({0.5f, 0});
        root.Transform().SetAnchoredPosition(bottom);
        // A starting height for two lines of text; the first Show replaces it through FitToText.
        root.Transform().SetSizeDelta({width, kStrip + kRow + kRow + kPad});
        auto& box = root.AddComponent<PlayerBox>();
        box._bottom = bottom;
        box._roomAbove = roomAbove;
        Node& rect = root.CreateChild("Box");
        rect.Transform().Stretch();
        // The scale animation works on this node, so its pivot at the bottom edge makes the bubble
        // rise from its foot instead of opening from the middle.
        rect.Transform().SetPivot({0.5f, 0});
        box._boxRectTransform = NodeRef(rect);
        auto& body = Look::Panel(rect, Color::Hex(0xFBF6EC), 20);
        // The panels and the strip let touches through, so an open bubble does not take taps meant
        // for what lies under it.
        body.SetRaycastTarget(false);
        Node& challenge = rect.CreateChild("ChallengeBackground");
        challenge.Transform().Stretch();
        auto& red = Look::Panel(challenge, Color::Hex(0xC0392B), 20);
        red.SetRaycastTarget(false);
        challenge.SetActive(false);
        box._challengeBackgroundObject = NodeRef(challenge);
        Node& strip = rect.CreateChild("TopColor");
        Look::PlaceTopWide(strip, 0, kStrip, 0);
        auto& stripImage = strip.AddComponent<Image>();
        stripImage.SetShape(Platform::UI::ShapeKind::RoundedRectangle, 7);
        stripImage.SetRaycastTarget(false);
        box._topColorImage = Platform::Scene::ComponentRef<Image>(stripImage);
        Node& badges = rect.CreateChild("BadgeParent");
        const float corner = rtl ? 1.0f : 0.0f;
        badges.Transform().SetAnchors({corner, 1}, {corner, 1});
        // The badge's parent hangs from the corner where reading starts: the left one, or the
        // right one in a right-to-left language, with its horizontal offset mirrored to match.
        badges.Transform().SetPivot({corner, 1});
        badges.Transform().SetAnchoredPosition(
            {(rtl ? -1 : 1) * kPad, -(kStrip + (kRow - kBadge) / 2)});
        badges.Transform().SetSizeDelta({kBadge, kBadge});
        box._badgeParent = NodeRef(badges);

        // The shared look of the three texts. The returned pointer is only borrowed, as the text
        // belongs to its node in the tree.
        auto makeText = [](Node& parent, const char* name) {
            Node& node = parent.CreateChild(name);
            auto& text = node.AddComponent<Text>();
            text.SetFontSize(kFont);
            text.SetWordWrap(true);
            text.SetLineSpacing(TableText::TightLines(kFont));
            text.SetAlignment(Platform::UI::HorizontalAlignment::Center);
            text.SetColor(Color::Hex(0x1C2337));
            TableText::FollowLanguage(text);
            return &text;
        };
        Node& top = rect.CreateChild("TopColored");
        top.Transform().Stretch();
        box._topColoredContent = NodeRef(top);
        // The name line beside the badge, at the top.
        auto* name = makeText(top, "Username");
        auto& nameNode = name->GetNode().Transform();
        nameNode.SetAnchors({0, 1}, {1, 1});
        nameNode.SetPivot({0.5f, 1});
        // The name leaves room for the badge on the reading side: 12 + 96 + 12 = 120 units there
        // and 12 on the other. This space is kept even when no badge could be made.
        nameNode.SetOffsetMin({rtl ? kPad : kPad * 2 + kBadge, -(kStrip + kRow)});
        nameNode.SetOffsetMax({rtl ? -(kPad * 2 + kBadge) : -kPad, -kStrip});
        name->SetStyle(Platform::UI::FontStyle::Bold);
        // Markup typed into a name is shown as plain characters. The description lines do not get
        // this setting, as the challenge text carries a line-break tag.
        name->SetRichText(false);
        name->SetWordWrap(false);
        // A long name shrinks, and then ends in an ellipsis, rather than leave the bubble.
        name->SetAutoSize(true, TableText::kSmallestName);
        name->SetEllipsis(true);
        box._topColoredUsernameText = Platform::Scene::ComponentRef<Text>(*name);
        auto* line = makeText(top, "Desc");
        line->GetNode().Transform().SetAnchors({0, 0}, {1, 1});
        box._topColoredDescText = Platform::Scene::ComponentRef<Text>(*line);
        Node& plain = rect.CreateChild("NoTopColored");
        plain.Transform().Stretch();
        box._noTopColoredContent = NodeRef(plain);
        auto* plainLine = makeText(plain, "Desc");
        plainLine->GetNode().Transform().SetAnchors({0, 0}, {1, 1});
        box._noTopColoredDescText = Platform::Scene::ComponentRef<Text>(*plainLine);
        // The coloured group is the one active at first; ShowLine switches the pair together from
        // then on.
        plain.SetActive(false);
    };
}

// The controller -----------------------------------------------------------------------------

ChatBoxStatesController::ChatBoxStatesController(
    std::shared_ptr<GameLogic::Announcement::IGameAnnouncement> gameAnnouncement,
    std::shared_ptr<Foundation::Localization::ILocalizationContainer> localizationContainer,
    const GameLogic::Agents::IGameManagerMediator* gameManagerMediator,
    std::shared_ptr<Foundation::Localization::ChatBoxActionsLocalizationKeysContainer>
        localizationKeysContainer)
    : _gameAnnouncement(std::move(gameAnnouncement)), _gameManagerMediator(gameManagerMediator),
      _localizationContainer(std::move(localizationContainer)),
      _localizationKeysContainer(std::move(localizationKeysContainer)) {
    // Subscribing comes last, once the members the handlers use are in place. The mediator is held
    // as a bare pointer and not owned, so it has to outlive the controller.
    ListenToAnnouncements();
}

// The handlers capture this, so they must be removed before the members go. The announcement
// object is still held while this body runs, which keeps the event references used for the removal
// valid.
ChatBoxStatesController::~ChatBoxStatesController() {
    CancelClosingRemarks();
    UnListenToAnnouncements();
}

void ChatBoxStatesController::ListenToAnnouncements() {
    if (!_gameAnnouncement) return;
    auto& events = *_gameAnnouncement;
    // Events have different signatures, so each removal is stored as a closure that remembers its
    // event and the id it was given. Adding a subscription through this helper is enough to have
    // it undone later.
    auto add = [this](auto& event, auto handler) {
        const auto id = event.Add(std::move(handler));
        _unsubscribe.push_back([&event, id] { event.Remove(id); });
    };
    add(events.MainActionHappened(), [this](const MainActions::MainActionPtr& action,
                                            const GameLogic::Announcement::Effects&, float) {
        // The action is remembered because the challenge updates that follow name its doer and its
        // card. The fresh list lets each player in the game speak once about this action.
        _mainAction = action;
        CreateChallengeStatsForInGamePlayers();
        if (action) ShowMainAction(*action, false);
    });
    add(events.MainActionChallengeResult(), [this](const ChallengeResultPtr& result, float) {
        if (result) ShowChallengeResult(*result);
    });
    add(events.MainActionChallengeStatsUpdated(),
        [this](const GameLogic::Announcement::Stats& stats) {
            if (!_mainAction) return;
            // An action that claims no card is passed on as CardType::None, for which
            // GetChallengeText has a general line.
            auto* card = dynamic_cast<const ICardAction*>(_mainAction.get());
            ShowChallengeStats(stats, NameOf(_mainAction->PlayerIndex()),
                               card ? card->CardType() : CardType::None, true);
        });
    add(events.CounterActionHappened(), [this](const CounterActions::CounterActionPtr& counter,
                                               float) {
        _counterAction = counter;
        // A counteraction opens a second round of decisions, so players who already answered the
        // main action may speak again. This happens also for a counteraction of type None, which
        // then shows nothing.
        CreateChallengeStatsForInGamePlayers();
        if (!counter || counter->CounterActionType() == CounterActionType::None) return;
        // All bubbles are told to close, including the one about to speak; its Show stops that
        // shrink at once. The -1 exempts nobody.
        HideAllChatBoxes(_hidingChatBoxDuration, -1);
        auto* box = TryGetPlayerBox(counter->PlayerIndex());
        if (!box) return;
        const bool showTarget = counter->CounterActionType() != CounterActionType::BlockAnarchizing;
        // The name in a counteraction's bubble is that of the main action's doer, the one being
        // blocked. Blocking an anarchizing hides it, as that line can name the next holder in its
        // own text.
        const std::string actor = _mainAction ? NameOf(_mainAction->PlayerIndex()) : "";
        box->Show(CounteractionPlayerBoxData(counter->CardType(), actor, showTarget,
                                             GetCounterActionText(*counter)),
                  _showingChatBoxDuration);
    });
    add(events.CounterActionChallengeResult(), [this](const ChallengeResultPtr& result, float) {
        if (result) ShowChallengeResult(*result);
    });
    add(events.CounterActionChallengeStatsUpdated(),
        [this](const GameLogic::Announcement::Stats& stats) {
            if (!_counterAction || _counterAction->CounterActionType() == CounterActionType::None)
                return;
            ShowChallengeStats(stats, NameOf(_counterAction->PlayerIndex()),
                               _counterAction->CardType(), false);
        });
    add(events.Resulted(), [this](const GameLogic::DataModel::TurnResultPtr& result, float) {
        if (result) OnResulted(result);
    });
    add(events.TurnHolderChanged(), [this](int32_t, float) {
        // Closing remarks still waiting from the last turn are stopped first; otherwise they could
        // hide the new turn's bubbles or show the old action again.
        CancelClosingRemarks();
        HideAllChatBoxes(_hidingChatBoxDuration, -1);
        Reset();
    });
    add(events.Synced(), [this] {
        CancelClosingRemarks();
        // After a sync the bubbles belong to a state that no longer holds, so they close without
        // an animation.
        HideAllChatBoxes(0, -1);
        Reset();
    });
}

void ChatBoxStatesController::UnListenToAnnouncements() {
    for (auto& remove : _unsubscribe)
        remove();
    _unsubscribe.clear();
}

// With both actions forgotten, late challenge updates are ignored by their handlers. The list of
// decisions is left alone, since the next action or counteraction rebuilds it.
void ChatBoxStatesController::Reset() {
    _mainAction = nullptr;
    _counterAction = nullptr;
}

void ChatBoxStatesController::Start(const std::vector<IPlayerViewPtr>& playerViews) {
    // A new start forgets the former seats. Views without a player are skipped, and if two views
    // have the same player index the later one is kept. The views are stored rather than their
    // boxes, so a box set on a view afterwards is still found.
    _playerBoxes.clear();
    for (const auto& view : playerViews)
        if (view && view->ZelkPlayer()) _playerBoxes[view->ZelkPlayer()->GetIndex()] = view;
}

IPlayerBox* ChatBoxStatesController::TryGetPlayerBox(int32_t playerIndex) const {
    auto it = _playerBoxes.find(playerIndex);
    // The caller gets null for an unknown player, for a seat whose view is gone and for a seat
    // without a box, so one check covers them all.
    if (it == _playerBoxes.end() || !it->second || !it->second->IsViewAlive()) return nullptr;
    return it->second->PlayerBox();
}

void ChatBoxStatesController::HideAllChatBoxes(float duration, int32_t exceptForPlayerIndex) {
    for (const auto& [index, view] : _playerBoxes)
        if (index != exceptForPlayerIndex)
            if (auto* box = TryGetPlayerBox(index)) box->Hide(duration);
}

// One undecided entry for each player still in the game. ShowChallengeStats answers only players
// found here, so without a mediator the list is empty and no decision is spoken.
void ChatBoxStatesController::CreateChallengeStatsForInGamePlayers() {
    _challengeStats.clear();
    if (!_gameManagerMediator) return;
    for (auto index : _gameManagerMediator->GetInGamePlayersIndexes())
        _challengeStats.push_back(ChallengeStat{index, false, false, false});
}

std::string ChatBoxStatesController::NameOf(int32_t index) const {
    // A negative index stands for nobody and gives an empty name, as does a failed lookup: a
    // missing name should not stop the line from being shown.
    if (!_gameManagerMediator || index < 0) return {};
    try {
        auto player = _gameManagerMediator->GetIZelkPlayer(index);
        return player ? player->Name() : std::string();
    } catch (const std::exception&) {
        return {};
    }
}

std::string ChatBoxStatesController::Text(const std::string& key,
                                          const std::string& defaultText) const {
    return _localizationContainer ? _localizationContainer->GetLocalizedText(key, defaultText)
                                  : defaultText;
}

// Picks a key from the pool of this kind and localizes it, so repeated actions can sound
// different. The default is used when there are no pools and also when the chosen key has no text.
std::string ChatBoxStatesController::RandomText(KeyKind kind, const std::string& defaultText) {
    if (!_localizationKeysContainer) return defaultText;
    try {
        return Text(_localizationKeysContainer->GetRandomLocalizationKey(kind), defaultText);
    } catch (const std::exception&) {
        // A kind without a pool says its default line.
        return defaultText;
    }
}

std::string ChatBoxStatesController::WowText(const std::string& doneKey,
                                             const std::string& defaultText) {
    return RandomText(KeyKind::Wow, defaultText) + " " + Text(doneKey, "");
}

std::string ChatBoxStatesController::CardName(CardType type, const std::string& defaultText) const {
    // The card's key doubles as its fallback name when the caller gives no default, so the result
    // is readable even without a translation.
    const std::string key = type == CardType::None ? "None" : GameLogic::DataModel::ToString(type);
    return Text(key, defaultText.empty() ? key : defaultText);
}

namespace {

// A localized format that does not read keeps its text as it is.
std::string FormatOrRaw(const std::string& format, const std::vector<std::string>& args) {
    try {
        return Foundation::Localization::FormatComposite(format, args);
    } catch (const std::exception&) {
        return format;
    }
}

} // namespace

// The line for an action being claimed, or, with isDone, for one that went through. Income and
// Zelk have one line for both.
std::string ChatBoxStatesController::GetMainActionText(const MainActions::MainAction& action,
                                                       bool isDone) {
    switch (action.MainActionType()) {
    case MainActionType::Income:
        return Text("ChatBoxIncomeAction", "I take one coin.");
    case MainActionType::ForeignAid:
        return isDone ? WowText("ChatBoxForeignAidDone", "I take foreign aid.")
                      : Text("ChatBoxForeignAidAction", "I take foreign aid.");
    case MainActionType::Zelk:
        return Text("ChatBoxZelkAction", "I zelk against you.");
    case MainActionType::Tax:
        return isDone ? WowText("ChatBoxTaxDone", "I take tax.")
                      : RandomText(KeyKind::TaxAction, "I take tax.");
    case MainActionType::Assassinate:
        return RandomText(isDone ? KeyKind::AssassinateDone : KeyKind::AssassinateAction,
                          "I kill your mercenary.");
    case MainActionType::Exchange: {
        // Only a player with exactly one card gets the one-card wording. If the mediator or the
        // player is missing, the two-card lines are used.
        bool oneCard = false;
        if (_gameManagerMediator)
            if (auto actor = _gameManagerMediator->GetIZelkPlayer(action.PlayerIndex()))
                oneCard = actor->Cards().size() == 1;
        if (oneCard)
            return isDone ? WowText("ChatBoxExchangeOneCardActionDone", "I swap my cards.")
                          : RandomText(KeyKind::ExchangeOneCardAction, "I swap my cards.");
        return isDone ? WowText("ChatBoxExchangeActionDone", "I swap my cards.")
                      : RandomText(KeyKind::ExchangeTwoCardsAction, "I swap my cards.");
    }
    case MainActionType::Steal:
        return isDone ? WowText("ChatBoxStealDone", "Pay the ransom.")
                      : Text("ChatBoxStealAction", "Pay the ransom.");
    case MainActionType::Anarchize:
        return isDone ? Text("ChatBoxAnarchizeDone", "I gave you the bomb")
                      : Text("ChatBoxAnarchize", "I give you the bomb");
    default:
        // An action type without a line is an error here rather than an empty bubble, so a new
        // type needs a case before it can be announced.
        throw Platform::Core::ArgumentOutOfRange("mainAction");
    }
}

// A card alone does not tell what is being doubted. A Duke is claimed for tax as a main action but
// for blocking foreign aid as a counteraction, so the flag picks the pool; the same goes for the
// Ambassador and the Captain. A second line then names the card the speaker does not believe in.
std::string ChatBoxStatesController::GetChallengeText(CardType cardType,
                                                      bool isMainActionChallenged) {
    std::string first;
    switch (cardType) {
    case CardType::Duke:
        first = isMainActionChallenged
                    ? RandomText(KeyKind::TaxChallenge, "you can't get tax")
                    : RandomText(KeyKind::ForeignAidCounterChallenge, "you can't");
        break;
    case CardType::Assassin:
        first = RandomText(KeyKind::AssassinateChallenge, "you can't Assassinate");
        break;
    case CardType::Ambassador:
        first = isMainActionChallenged ? RandomText(KeyKind::ExchangeChallenge, "You can't swap")
                                       : RandomText(KeyKind::StealCounterChallenge, "you can't");
        break;
    case CardType::Captain:
        first = isMainActionChallenged ? RandomText(KeyKind::StealChallenge, "You can't steal")
                                       : RandomText(KeyKind::StealCounterChallenge, "you can't");
        break;
    case CardType::Contessa:
        first = RandomText(KeyKind::AssassinateCounterChallenge, "you can't");
        break;
    default:
        first = Text("ChatBoxYouCanNot", "you can't");
        break;
    }
    const std::string card = CardName(cardType, "");
    return first + "<br>" +
           FormatOrRaw(Text("ChatBoxNotHaveCard", "you don't have {0}"),
                       {Platform::UI::Text::EscapeMarkup(card)});
}

std::string
ChatBoxStatesController::GetCounterActionText(const CounterActions::CounterAction& counter) {
    const std::string card = CardName(counter.CardType(), "Card");
    switch (counter.CounterActionType()) {
    case CounterActionType::BlockForeignAid:
        return FormatOrRaw(RandomText(KeyKind::ForeignAidCounter, "No, I have duke."), {card});
    case CounterActionType::BlockStealing:
        // Stealing can be blocked with either of two cards, and each has its own line. Any card
        // other than the Ambassador takes the Captain's.
        return counter.CardType() == CardType::Ambassador
                   ? FormatOrRaw(Text("ChatBoxAmbassadorCountered", "No, I have ambassador."),
                                 {card})
                   : FormatOrRaw(Text("ChatBoxCaptainCountered", "No, I have captain."), {card});
    case CounterActionType::BlockAssassination:
        return FormatOrRaw(RandomText(KeyKind::AssassinateCounter, "No, I have contessa."), {card});
    case CounterActionType::BlockAnarchizing: {
        // The cast is unchecked and relies on the type value matching the class, so no other class
        // may report BlockAnarchizing.
        auto& block = static_cast<const CounterActions::BlockAnarchizing&>(counter);
        // An index of -1 means that the block ends the matter without a new holder. The two
        // formats number their arguments differently: here the card is argument 0, while in the
        // passing line the name is 0 and the card is 1.
        if (block.TargetIndex == -1)
            return FormatOrRaw(Text("ChatBoxAnarchistDefuseCountered", "No, I have contessa."),
                               {card});
        // The new holder's name is a user's text: its markup stays plain.
        return FormatOrRaw(Text("ChatBoxAnarchistPassCountered", "No, I have contessa."),
                           {Platform::UI::Text::EscapeMarkup(NameOf(block.TargetIndex)), card});
    }
    default:
        throw Platform::Core::ArgumentOutOfRange("counterAction");
    }
}

void ChatBoxStatesController::ShowMainAction(const MainActions::MainAction& action, bool isDone) {
    auto* box = TryGetPlayerBox(action.PlayerIndex());
    if (!box) return;
    std::string target;
    // Actions without a target keep an empty name, and Show then hides the name line for them.
    if (auto* targetable = dynamic_cast<const ITargetableAction*>(&action))
        target = NameOf(targetable->TargetPlayer());
    box->Show(
        ActionPlayerBoxData(action.MainActionType(), target, GetMainActionText(action, isDone)),
        _showingChatBoxDuration);
}

void ChatBoxStatesController::ShowChallengeStats(const GameLogic::Announcement::Stats& stats,
                                                 const std::string& actionDoerName,
                                                 CardType challengedCardType,
                                                 bool isMainActionChallenged) {
    for (const auto& stat : stats) {
        auto* box = TryGetPlayerBox(stat.PlayerIndex);
        // An update may list the same players again and again, so undecided ones are passed over
        // here and those already answered are passed over below. If player 1 decides first and the
        // next update holds players 1 and 2, only player 2 speaks the second time.
        if (!box || !stat.PlayerDecided) continue;
        auto it =
            std::find_if(_challengeStats.begin(), _challengeStats.end(),
                         [&](const ChallengeStat& s) { return s.PlayerIndex == stat.PlayerIndex; });
        if (it == _challengeStats.end() || it->PlayerDecided) continue;
        // The undecided entry is swapped for the decided one, which is what silences this player
        // for the rest of the round. The iterator is no longer valid after the erase.
        _challengeStats.erase(it);
        _challengeStats.push_back(stat);
        // Only the first challenge opens the red bubble with the doubted card. Every other
        // decision gets the ok line.
        if (stat.Challenged && stat.IsFirstChallenge)
            box->Show(
                ChallengePlayerBoxData(
                    actionDoerName, GetChallengeText(challengedCardType, isMainActionChallenged)),
                _showingChatBoxDuration);
        else
            box->Show(PlayerBoxData(RandomText(KeyKind::Ok, "I'm ok.")), _showingChatBoxDuration);
    }
}

void ChatBoxStatesController::ShowChallengeResult(const ChallengeResult& result) {
    // The player at ChallengePlayerIndex speaks as the one whose claim was tested: "Too bad."
    // after a bluff, a laugh when the card was there. The player at PlayerIndex gets the opposite
    // mood, a smile or "Too bad.".
    if (auto* box = TryGetPlayerBox(result.ChallengePlayerIndex))
        box->Show(PlayerBoxData(result.Bluff ? Text("ChatBoxBluff", "Too bad.")
                                             : Text("ChatBoxIHadIt", "Ha Ha Ha ...")),
                  _showingChatBoxDuration);
    if (auto* box = TryGetPlayerBox(result.PlayerIndex))
        box->Show(PlayerBoxData(result.Bluff ? Text("ChatBoxSmile", ":)")
                                             : Text("ChatBoxBluff", "Too bad.")),
                  _showingChatBoxDuration);
}

void ChatBoxStatesController::CancelClosingRemarks() {
    // The source is dropped after cancelling, so a second call does nothing and the next result
    // starts with a new one.
    if (_closing) _closing->Cancel();
    _closing = nullptr;
}

namespace {

Platform::Async::Task<void>
ClosingRemarks(std::weak_ptr<ChatBoxStatesController> controller,
               GameLogic::DataModel::TurnResultPtr turnResult,
               Platform::Async::CancellationToken token,
               std::function<void(ChatBoxStatesController&, double)> step) {
    // The coroutine outlives the call that started it, so its arguments are taken by value and the
    // controller only as a weak pointer. Both waits get the token, which lets a new turn stop
    // either of them.
    auto first = Platform::Async::DelaySeconds(1, token);
    co_await first;
    auto self = controller.lock();
    if (!self) co_return;
    const auto reason = turnResult->GetMainActionFailReason();
    if (reason == GameLogic::DataModel::MainActionFailReason::Bluff) {
        // The controller is let go during the extra wait, so that this coroutine does not keep it
        // alive, and is looked up again afterwards. A bluff thus stays on screen for 1 + 0.5 = 1.5
        // seconds, other results for 1.
        self = nullptr;
        auto more = Platform::Async::DelaySeconds(0.5, token);
        co_await more;
        self = controller.lock();
        if (!self) co_return;
    }
    step(*self, 0);
}

} // namespace

void ChatBoxStatesController::OnResulted(const GameLogic::DataModel::TurnResultPtr& turnResult) {
    // A result that arrives while an earlier one is still waiting replaces it, so two sets of
    // closing remarks do not overlap.
    CancelClosingRemarks();
    _closing = std::make_shared<Platform::Async::CancellationTokenSource>();
    auto step = [turnResult](ChatBoxStatesController& self, double) {
        using GameLogic::DataModel::MainActionFailReason;
        const auto reason = turnResult->GetMainActionFailReason();
        // After a bluff the action did not happen, so the bubbles just close and no closing line
        // is said.
        if (reason == MainActionFailReason::Bluff) {
            self.HideAllChatBoxes(_hidingChatBoxDuration, -1);
            return;
        }
        auto* action = turnResult->MainAction.get();
        // The closing line is for an action that succeeded although it could have been countered
        // or challenged. In the remaining cases the bubbles stay as they are until the turn
        // changes or a sync comes.
        if (reason == MainActionFailReason::None && action &&
            (LogicalExtension::CanMainActionCountered(action) ||
             LogicalExtension::CanMainActionChallenged(action))) {
            self.HideAllChatBoxes(_hidingChatBoxDuration, -1);
            self.ShowMainAction(*action, true);
        }
    };
    // The controller has to be owned by a shared pointer: otherwise the weak pointer is empty and
    // the remarks are silently dropped. Exceptions that leave the coroutine end in the empty
    // handler, so a failed closing line shows nothing and goes no further.
    Platform::Async::Forget(
        ClosingRemarks(weak_from_this(), turnResult, _closing->Token(), std::move(step)),
        [](std::exception_ptr) {});
}

} // namespace Scenes::Environment
