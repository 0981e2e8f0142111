/*
 * Builds and plays the panels that close a match, one for the winner and one for the loser. The
 * templates create the node trees and wire the component references, and Inject hands a panel its
 * services. Show goes through the base class's Fill, which creates the coin and trophy views,
 * wakes the panel and, if there are bonuses, starts their animation. A slot's trophy flies to the
 * trophy counter and raises RewardTransformHit, which the animator turns into number, glow and
 * particle effects. Fill needs the reward factory and the row container to be set first.
 */
#include "table/endmatch/EndPanels.hpp"

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include "foundation/localization/NumbersLocalizationUtils.hpp"
#include "foundation/localization/RtlTmpLocalizer.hpp"
#include "foundation/uikit/ViewKit.hpp"
#include "platform/async/Random.hpp"
#include "platform/render/Art.hpp"
#include "platform/tween/Shortcuts.hpp"
#include "platform/ui/Layout.hpp"
#include "table/cards/TableText.hpp"

namespace Scenes::Environment {

using Foundation::Localization::NumbersLocalizationUtils;
using namespace Foundation::Rewards;
using namespace Platform::Render;
using Platform::Scene::Node;
using namespace Platform::UI;
namespace Tween = Platform::Tween;

// The bonus card ------------------------------------------------------------------------------

void TrophyRewardItem::Inject(Platform::DI::Context& c) {
    Init(c.TryResolve<Foundation::Localization::ILocalizationContainer>());
}

void TrophyRewardItem::Setup(int32_t trophyReward, const std::string& descriptionKey,
                             const std::string& titleKey) {
    // With no localization container the raw key is shown, so the card still has text when the
    // service was not bound.
    auto localized = [this](const std::string& key) {
        return _localizationContainer ? _localizationContainer->GetLocalizedText(key, key) : key;
    };
    if (auto* text = trophyText.Get())
        text->SetText(
            NumbersLocalizationUtils::ModifyNumbersBasedOnLanguage(std::to_string(trophyReward)));
    if (auto* text = titleText.Get()) text->SetText(localized(titleKey));
    if (auto* text = descriptionText.Get()) text->SetText(localized(descriptionKey));
}

void TrophyRewardItem::Disable() {
    if (auto* panel = panelGo.Get()) panel->SetActive(false);
}

// A bonus slot -------------------------------------------------------------------------------

void BonusAnimator::Init(int32_t rewardValue, AnimatedRewardView* animatedRewardView) {
    // Readies the slot for a new run: the card is invisible and the effects are off until the
    // sequences turn them on. A null counter leaves the flight's target as it was but empties the
    // view reference.
    if (animatedRewardView) endTransform = NodeRef(animatedRewardView->GetNode());
    if (auto* group = canvasGroup.Get()) group->SetAlpha(0);
    SetEffects(false);
    _animatedRewardView = animatedRewardView ? ComponentRef<AnimatedRewardView>(*animatedRewardView)
                                             : ComponentRef<AnimatedRewardView>();
    // Kept until the flight lands, when it is the value raised with RewardTransformHit.
    _rewardValue = rewardValue;
}

void BonusAnimator::SetEffects(bool active) {
    for (auto* effect : {&introParticleObject, &trophyTrailObject, &trophyGlowObject})
        if (auto* node = effect->Get()) node->SetActive(active);
}

void BonusAnimator::Hide() {
    if (auto* root = objectRoot.Get()) root->SetActive(false);
}

// Slides the card in from 100 units to the left while it fades in. A card resting at {0, 0} is put
// at {-100, 0} and is back at {0, 0} after 0.3 seconds.
Tween::SequencePtr BonusAnimator::DoToastSequence() {
    auto sequence = Tween::Sequence::Create();
    auto* card = bonusTransform.Get();
    auto* group = canvasGroup.Get();
    // An empty sequence instead of null lets AnimateBonuses insert the result without a check.
    if (!card || !group) return sequence;
    // The resting place is read while the sequence is being built, before the callback shifts the
    // card, so the card must be at rest when this is called.
    const Vector2 end = card->Transform().LocalPosition();
    ComponentRef<BonusAnimator> self(*this);
    // The start pose is set when the sequence plays, not when it is built. The callback finds the
    // slot through a reference, because the slot may be destroyed in between.
    sequence->AppendCallback([self, end] {
        auto* slot = self.Get();
        if (!slot) return;
        if (auto* c = slot->bonusTransform.Get())
            c->Transform().SetLocalPosition(end - Vector2{100, 0});
        if (auto* g = slot->canvasGroup.Get()) g->SetAlpha(0);
        slot->SetEffects(false);
    });
    sequence->Append(Tween::DOLocalMove(*card, end, 0.3f));
    sequence->Join(Tween::DOFade(*group, 1, 0.3f));
    sequence->SetLink([self] { return self.IsAlive(); });
    return sequence;
}

// Lets the trophy pop up out of the card. With the icon at {300, 0}, as the template places it, it
// starts at {300, -100} at a tenth of its size and ends at {200, 120} at one and a half times its
// size.
Tween::SequencePtr BonusAnimator::DoCoinsSequence() {
    auto sequence = Tween::Sequence::Create();
    auto* icon = trophyIconTransform.Get();
    if (!icon) return sequence;
    const Vector2 start = icon->Transform().LocalPosition();
    ComponentRef<BonusAnimator> self(*this);
    sequence->AppendCallback([self, start] {
        auto* slot = self.Get();
        if (!slot) return;
        slot->SetEffects(true);
        if (auto* i = slot->trophyIconTransform.Get()) {
            i->Transform().SetLocalScale(0.1f);
            i->Transform().SetLocalPosition(start - Vector2{0, 100});
        }
    });
    auto move = Tween::DOLocalMove(*icon, start + Vector2{-100, 120}, 0.8f);
    // OutBack runs a little past the end value and settles back, which gives both the rise and the
    // growth their bounce.
    move->SetEase(Tween::Ease::OutBack);
    auto grow = Tween::DOScale(*icon, 1.5f, 0.8f);
    grow->SetEase(Tween::Ease::OutBack);
    sequence->Append(move);
    sequence->Join(grow);
    sequence->SetLink([self] { return self.IsAlive(); });
    return sequence;
}

// Sends the trophy to the counter. It runs from a callback rather than being built with the other
// sequences, because it needs the positions the icon and the counter have at that moment.
void BonusAnimator::DoMoveToTargetSequence() {
    auto* icon = trophyIconTransform.Get();
    auto* end = endTransform.Get();
    if (!icon || !end) return;
    // An earlier flight still running would pull the same icon along another path and raise its
    // own hit.
    if (_flight) _flight->Kill();
    ComponentRef<BonusAnimator> self(*this);
    // World positions, since the icon and its target hang under different parents and their local
    // coordinates do not compare.
    const Vector2 from = icon->Transform().Position();
    const Vector2 to = end->Transform().Position();
    auto& random = Platform::Async::Random::Global();
    const Vector2 jitter{random.Range(-0.5f, 0.5f), random.Range(-0.5f, 0.5f)};
    // The path bends through the midpoint, shifted by up to half a unit on both axes so that
    // flights differ. From {0, 0} to {2, 4} with a jitter of {0.5, -0.5} it passes {1.5, 1.5}.
    const Vector2 middle = (from + to) * 0.5f + jitter;
    _flight = Tween::Sequence::Create();
    // The short pause before the flight belongs to the slot and ends with it.
    _flight->AppendInterval(0.1);
    _flight->Append(Tween::DOPath(*icon, {middle, to}, 0.3f));
    _flight->Join(Tween::DOScale(*icon, 1, 0.3f));
    // The hit is raised only when the flight completes, so the counter reacts as the trophy
    // arrives. The icon is hidden through its canvas group first, which takes the effects below it
    // along.
    _flight->OnComplete([self] {
        auto* slot = self.Get();
        if (!slot) return;
        if (auto* group = slot->trophyIconCanvasGroup.Get()) group->SetAlpha(0);
        slot->RewardTransformHit.Raise(slot->_rewardValue);
    });
    _flight->SetLink([self] { return self.IsAlive(); });
}

void BonusAnimator::OnDestroy() {
    if (_flight) _flight->Kill();
}

// The bonus animation ------------------------------------------------------------------------

void EndMatchBonusesAnimator::SetAnimatedRewardView(AnimatedRewardView& view) {
    animatedRewardView = ComponentRef<AnimatedRewardView>(view);
    trophyParticleSystem = view.trophyBlast;
    glowImage = view.iconGlowImage;
}

void EndMatchBonusesAnimator::OnEnable() {
    // Enabling the node again must not add a second listener, or one landing would be counted
    // twice. The flag also means that the slots have to be wired before the first call: an empty
    // reference is skipped and not tried again.
    if (_subscribed) return;
    _subscribed = true;
    ComponentRef<EndMatchBonusesAnimator> self(*this);
    for (auto& slot : Slots())
        if (auto* bonus = slot.Get())
            _hitListeners.emplace_back(slot, bonus->RewardTransformHit.Add([self](int32_t value) {
                if (auto* animator = self.Get()) animator->Bonus_OnRewardTransformHit(value);
            }));
}

void EndMatchBonusesAnimator::OnDestroy() {
    // The slots may be destroyed before the animator, so the listeners are removed through
    // references that come back empty in that case.
    for (auto& [slot, id] : _hitListeners)
        if (auto* bonus = slot.Get()) bonus->RewardTransformHit.Remove(id);
    _hitListeners.clear();
    if (_rewardSequence) _rewardSequence->Kill();
}

// Hides the slots from the end of the list: one bonus leaves only the first, two leave the first
// two. Three need no change. Zero hides nothing here, but Fill does not start the animation for an
// empty list.
void EndMatchBonusesAnimator::HideUnusedRewards(int count) {
    if (count == 1) {
        if (auto* slot = bonus3.Get()) slot->Hide();
        if (auto* slot = bonus2.Get()) slot->Hide();
    } else if (count == 2) {
        if (auto* slot = bonus3.Get()) slot->Hide();
    }
}

void EndMatchBonusesAnimator::DisableItems() {
    for (auto& item : items)
        if (auto* card = item.Get()) card->Disable();
}

Tween::SequencePtr EndMatchBonusesAnimator::AnimateBonuses(const EndGameTrophyData& trophyData) {
    // The panel has three slots: a longer list shows its first three actions.
    const int n = static_cast<int>(std::min<size_t>(trophyData.TrophyActions.size(), 3));
    HideUnusedRewards(n);
    auto* counter = animatedRewardView.Get();
    for (int i = 0; i < n; ++i) {
        const auto& action = trophyData.TrophyActions[static_cast<size_t>(i)];
        // The cards and the slots are filled by position, so the order in which the template added
        // them decides which card shows which action. A missing key leaves just the
        // "TrophyReward/" prefix to look up.
        if (i < static_cast<int>(items.size()))
            if (auto* item = items[static_cast<size_t>(i)].Get())
                item->Setup(action.TrophyValue,
                            "TrophyReward/" + action.DescriptionKey.value_or(""),
                            "TrophyReward/" + action.TitleKey.value_or(""));
        if (i < static_cast<int>(animatedItems.size()) && counter)
            if (auto* slot = animatedItems[static_cast<size_t>(i)].Get())
                if (auto* icon = counter->GetIconTransform()) slot->SetEndTransform(*icon);
    }
    // The old run is stopped before Init hides the cards, since its tweens would go on changing
    // the same cards. A flight already in the air is the slot's own sequence and is not part of
    // this one.
    if (_rewardSequence) _rewardSequence->Kill();
    const auto slots = Slots();
    for (int i = 0; i < n; ++i)
        if (auto* slot = slots[static_cast<size_t>(i)].Get())
            slot->Init(trophyData.TrophyActions[static_cast<size_t>(i)].TrophyValue, counter);

    _rewardSequence = Tween::Sequence::Create();
    ComponentRef<EndMatchBonusesAnimator> self(*this);
    // The shade starts to darken at 0.4 seconds, just ahead of the first card at 0.5. The fade is
    // a tween of its own and therefore needs its own link to the animator.
    _rewardSequence->InsertCallback(0.4, [self] {
        auto* animator = self.Get();
        if (!animator) return;
        if (auto* shadow = animator->shadowObject.Get()) shadow->SetActive(true);
        if (auto* image = animator->shadowImage.Get()) {
            image->SetColor(Color(0, 0, 0, 0));
            Tween::DOColor(*image, animator->shadowColor, 0.5f)->SetLink([self] {
                return self.IsAlive();
            });
        }
    });
    for (int i = 0; i < n; ++i) {
        auto* slot = slots[static_cast<size_t>(i)].Get();
        if (!slot) continue;
        // Times for slot i, in seconds: the card at 0.5 + 0.1i, the rise at 1.2 + 0.2i, the flight
        // at 2.2 + 0.4i. The third slot (i = 2) gets 0.7, 1.6 and 3.0; its rise takes 0.8 and ends
        // at 2.4, before its flight. Changing a duration inside a slot means checking these
        // offsets again.
        _rewardSequence->Insert(0.5 + 0.1 * i, slot->DoToastSequence());
        _rewardSequence->Insert(1.2 + 0.2 * i, slot->DoCoinsSequence());
        ComponentRef<BonusAnimator> ref(*slot);
        // A flight takes 0.4 seconds including its pause, so the three land at about 2.6, 3.0 and
        // 3.4, one after another.
        _rewardSequence->InsertCallback(2.2 + 0.4 * i, [ref] {
            if (auto* s = ref.Get()) s->DoMoveToTargetSequence();
        });
    }
    // Lies half a second after the third landing at 3.4. The time is fixed, so with one or two
    // bonuses the shade stays just as long.
    _rewardSequence->InsertCallback(3.9, [self] {
        auto* animator = self.Get();
        auto* image = animator ? animator->shadowImage.Get() : nullptr;
        if (!image) return;
        auto fade = Tween::DOColor(*image, Color(0, 0, 0, 0), 0.5f);
        // The shade is switched off only after it has faded out; doing it at once would cut the
        // fade short.
        fade->OnComplete([self] {
            auto* a = self.Get();
            if (!a) return;
            if (auto* shadow = a->shadowObject.Get()) shadow->SetActive(false);
            if (auto* i = a->shadowImage.Get()) i->SetColor(Color(0, 0, 0, 0));
        });
        fade->SetLink([self] { return self.IsAlive(); });
    });
    _rewardSequence->SetLink([self] { return self.IsAlive(); });
    return _rewardSequence;
}

// Plays the counter's reaction to one landed trophy. The effect index is the count before this
// hit, so the first three hits show effects 0, 1 and 2, matching the three rings the trophy
// template adds.
void EndMatchBonusesAnimator::Bonus_OnRewardTransformHit(int32_t value) {
    if (auto* counter = animatedRewardView.Get()) {
        counter->DoNumberSequence(value);
        counter->DoGlowSequence();
        counter->ShowFX(static_cast<size_t>(_counter));
    }
    ++_counter;
    // The third landing is the finale: the bursts are 2, 2 and 5 particles, 9 in all.
    const int burst = _counter == 3 ? 5 : 2;
    if (auto* particles = trophyParticleSystem.Get()) particles->Emit(burst);
    _emitted += burst;
    // With fewer than three landings the flash does not play. It blows the counter's glow up to 25
    // times its size while fading it out within a second.
    if (_counter == 3)
        if (auto* glow = glowImage.Get()) {
            auto flash = Tween::Sequence::Create();
            flash->Append(Tween::DOColor(*glow, Color(0, 0, 0, 0), 1));
            flash->Join(Tween::DOScale(glow->GetNode(), 25, 1));
            ComponentRef<EndMatchBonusesAnimator> self(*this);
            flash->SetLink([self] { return self.IsAlive(); });
        }
}

// The panels ---------------------------------------------------------------------------------

void EndPanelBase::Awake() {
    // The panel stays hidden until Fill wakes it. The button's click is passed on as the panel's
    // own Clicked event, so listeners need not know the button.
    GetNode().SetActive(false);
    if (auto* button = _button.Get()) {
        ComponentRef<EndPanelBase> self(*this);
        _clickListener = button->OnClick().Add([self] {
            if (auto* panel = self.Get()) panel->Clicked.Raise();
        });
    }
}

void EndPanelBase::OnDestroy() {
    if (auto* button = _button.Get()) button->OnClick().Remove(_clickListener);
}

// Shared by both panels. The beforeBonuses callback runs once the panel is awake but before the
// animation starts, which is where the winner's name and avatar are put in.
void EndPanelBase::Fill(int32_t earnedCoins, int32_t earnedTrophy, const EndMatchUserResult& result,
                        const std::function<void()>& beforeBonuses) {
    auto* container = _rewardContainer.Get();
    // Checked before any view is created, so a panel without its factory or row fails with nothing
    // added to it.
    if (!_factory || !container) throw std::logic_error("the end panel has no reward views");
    auto& coins = _factory->Create(RewardType::Coin, std::to_string(earnedCoins), *container);
    auto& trophyView =
        _factory->Create(RewardType::Trophy, std::to_string(earnedTrophy), *container);
    // The bonuses need the animated kind of view. The factory bound under kEndPanelRewards builds
    // one for trophies; a factory whose trophy template holds another view ends in bad_cast here.
    auto* trophies = dynamic_cast<AnimatedRewardView*>(&trophyView);
    if (!trophies) throw std::bad_cast();
    _views.emplace_back(coins);
    _views.emplace_back(trophyView);
    GetNode().SetActive(true);
    auto* animator = trophyRewardAnimator.Get();
    if (animator) animator->SetAnimatedRewardView(*trophies);
    if (beforeBonuses) beforeBonuses();
    if (animator && result.TrophyData && !result.TrophyData->TrophyActions.empty()) {
        // With bonuses the row starts at the default amount instead of the earned one, and the
        // landings bring the bonus values on top. The label and CurrentAmount are set together so
        // that the number animation starts from what is shown.
        trophies->SetAmount(std::to_string(result.TrophyData->DefaultTrophy));
        trophies->CurrentAmount = result.TrophyData->DefaultTrophy;
        animator->AnimateBonuses(*result.TrophyData);
    } else if (animator) {
        // Without bonuses the whole slot area is switched off, and the row keeps the earned amount
        // it was created with.
        animator->GetNode().SetActive(false);
    }
}

void WinningView::Init(std::shared_ptr<RewardView::Factory> factory,
                       std::shared_ptr<Foundation::InitData::ClientInitDataContainer> dataContainer,
                       std::shared_ptr<Foundation::UiKit::IIdSpriteGetter> idSpriteGetter) {
    _factory = std::move(factory);
    _dataContainer = std::move(dataContainer);
    _idSpriteGetter = std::move(idSpriteGetter);
}

void WinningView::Inject(Platform::DI::Context& c) {
    // The key selects the end panel's own reward views, with larger text and an animated trophy
    // counter. Fill cannot work without this factory, while the other two services are checked
    // before use.
    Init(c.TryResolve<RewardView::Factory>(kEndPanelRewards),
         c.TryResolve<Foundation::InitData::ClientInitDataContainer>(),
         c.TryResolve<Foundation::UiKit::IIdSpriteGetter>());
}

void WinningView::Show(int32_t earnedCoins, int32_t, int32_t earnedTrophy,
                       const EndMatchUserResult& endMatchUserResult) {
    Fill(earnedCoins, earnedTrophy, endMatchUserResult, [this] {
        // With no user data a default entry stands in, which leads to avatar 0 and an empty name.
        const auto user = _dataContainer && _dataContainer->User()
                              ? *_dataContainer->User()
                              : NetworkAdapter::Entities::UserDto{};
        if (auto* avatar = avatarImg.Get(); avatar && _idSpriteGetter)
            avatar->SetSprite(_idSpriteGetter->GetSprite(user.avatar_enum.value_or(0)));
        if (auto* name = username.Get()) {
            std::string shown = user.name.value_or("");
            // A player without a name is shown by the user id in capitals: "ab12" becomes "AB12".
            // With neither, the line stays empty.
            if (shown.empty()) {
                shown = user.user_id.value_or("");
                std::transform(shown.begin(), shown.end(), shown.begin(),
                               [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
            }
            name->SetText(shown);
        }
    });
}

void LosingView::Init(std::shared_ptr<RewardView::Factory> factory,
                      std::shared_ptr<Foundation::UiKit::IIdSpriteGetter> idSpriteGetter) {
    _factory = std::move(factory);
    _idSpriteGetter = std::move(idSpriteGetter);
}

void LosingView::Inject(Platform::DI::Context& c) {
    Init(c.TryResolve<RewardView::Factory>(kEndPanelRewards),
         c.TryResolve<Foundation::UiKit::IIdSpriteGetter>());
}

void LosingView::Show(const std::string& winnerName, int32_t avatarId, int32_t earnedCoins, int32_t,
                      int32_t earnedTrophy, const EndMatchUserResult& endMatchUserResult) {
    // Only the first successful call fills the panel; another would add a second pair of views to
    // the row. The flag is set at the very end, so a call that throws does not block a later one.
    if (isInitData) return;
    // An empty winner name hides everything about the winner, meaning the name, its caption and
    // the avatar, while the rewards are still shown.
    const bool named = !winnerName.empty();
    if (auto* text = _winnerText.Get()) {
        text->SetText(winnerName);
        text->GetNode().SetActive(named);
    }
    if (auto* caption = _winnerCaption.Get()) caption->GetNode().SetActive(named);
    if (auto* avatar = winnerAvatarImage.Get()) {
        // The avatar's round plate with it.
        if (auto* plate = avatar->GetNode().Parent()) plate->SetActive(named);
        if (named && _idSpriteGetter) avatar->SetSprite(_idSpriteGetter->GetSprite(avatarId));
    }
    Fill(earnedCoins, earnedTrophy, endMatchUserResult, {});
    isInitData = true;
}

// Templates ----------------------------------------------------------------------------------

namespace {

using Foundation::UiKit::Look::Centred;
using Foundation::UiKit::Look::PlaceTopWide;

// Read on the phone: never below the readable size, in a box a line of Persian fits.
Text& Label(Node& parent, const char* name, Vector2 centre, Vector2 size, float font, Color color) {
    font = std::max(font, TableText::kReadable);
    // Measured after the font has been raised; otherwise the box would be sized for the smaller
    // font's line.
    size.y = std::max(size.y, TableText::LineHeight(font));
    auto& text = Centred(parent, name, centre, size).AddComponent<Text>();
    text.SetFontSize(font);
    text.SetAutoSize(true, TableText::kSmallestName);
    TableText::FollowLanguage(text);
    text.SetAlignment(Platform::UI::HorizontalAlignment::Center);
    text.SetColor(color);
    return text;
}

// A player's name on its one line: a name too long for it ends in an ellipsis.
void OneLineName(Text& text) {
    text.SetWordWrap(false);
    text.SetEllipsis(true);
}

void Localized(Text& text, const char* key) {
    text.GetNode().AddComponent<Foundation::Localization::RtlTmpLocalizer>(
        Foundation::Localization::LocalizeTextMode::Constant, key);
}

// A radius of 0 leaves the image's own shape. The image is returned so that a caller can still
// change it, as the avatar plate does to become a circle. Unrelated to the panel's member function
// of the same name.
Image& Fill(Node& node, Color color, float radius = 0) {
    auto& image = node.AddComponent<Image>();
    if (radius > 0) image.SetShape(Platform::UI::ShapeKind::RoundedRectangle, radius);
    image.SetColor(color);
    return image;
}

Platform::Particles::ParticleSystem& Sparkles(Node& node, Color color) {
    Platform::Particles::EmitterSettings settings;
    settings.lifetime = 0.8f;
    settings.speedMin = 150;
    settings.speedMax = 420;
    settings.spreadDegrees = 360;
    settings.startSize = 16;
    settings.endSize = 4;
    settings.color = color;
    auto& system = node.AddComponent<Platform::Particles::ParticleSystem>(settings);
    // The particles are decoration and must not catch taps meant for what lies beneath them.
    system.SetRaycastTarget(false);
    return system;
}

// One bonus slot with its card; the trophy icon rises from the card and flies off.
BonusAnimator& Slot(Node& parent, int index, EndMatchBonusesAnimator& animator) {
    Node& root = Centred(parent,
                         index == 0   ? "Bonus1"
                         : index == 1 ? "Bonus2"
                                      : "Bonus3",
                         {0, 195.0f - 195.0f * static_cast<float>(index)}, {760, 190});
    auto& slot = root.AddComponent<BonusAnimator>();
    slot.objectRoot = NodeRef(root);
    Node& card = Centred(root, "Card", {0, 0}, {760, 190});
    slot.bonusTransform = NodeRef(card);
    slot.canvasGroup =
        ComponentRef<Platform::UI::CanvasGroup>(card.AddComponent<Platform::UI::CanvasGroup>());
    Fill(card, Color::Hex(0x263352), 22);
    auto& item = card.AddComponent<TrophyRewardItem>();
    item.panelGo = NodeRef(card);
    auto& title = Label(card, "Title", {-60, 45}, {560, 50}, 30, Color::Hex(0xF4C653));
    title.SetStyle(Platform::UI::FontStyle::Bold);
    item.titleText = ComponentRef<Text>(title);
    item.descriptionText =
        ComponentRef<Text>(Label(card, "Description", {-60, -45}, {560, 50}, 24, Color::White()));
    auto& value = Label(card, "Value", {300, 0}, {120, 70}, 40, Color::Hex(0xF4C653));
    value.SetStyle(Platform::UI::FontStyle::Bold);
    item.trophyText = ComponentRef<Text>(value);
    // The icon is a sibling of the card, not its child, so the card's slide and fade do not touch
    // it. Its own canvas group lets the flight hide it on landing.
    Node& icon = Centred(root, "TrophyIcon", {300, 0}, {64, 64});
    auto& iconImage = icon.AddComponent<Image>();
    iconImage.SetSprite(Platform::Render::Art::Icon("trophy"));
    iconImage.SetColor(Color::Hex(0xF4C653));
    slot.trophyIconTransform = NodeRef(icon);
    slot.trophyIconCanvasGroup =
        ComponentRef<Platform::UI::CanvasGroup>(icon.AddComponent<Platform::UI::CanvasGroup>());
    // The three effects hang under the icon and so travel, scale and disappear with it.
    Node& intro = Centred(icon, "Intro", {0, 0}, {0, 0});
    Sparkles(intro, Color::Hex(0xFFF3B0));
    slot.introParticleObject = NodeRef(intro);
    Node& trail = Centred(icon, "Trail", {0, 0}, {40, 40});
    Fill(trail, Color(1, 0.9f, 0.5f, 0.35f), 20);
    slot.trophyTrailObject = NodeRef(trail);
    Node& glow = Centred(icon, "Glow", {0, 0}, {96, 96});
    auto& glowImage = Fill(glow, Color(1, 0.95f, 0.6f, 0.3f));
    glowImage.SetShape(Platform::UI::ShapeKind::Circle);
    slot.trophyGlowObject = NodeRef(glow);
    // Appended in the order of the calls, so Frame has to build the slots from 0 to 2 for the
    // lists to match bonus1 to bonus3.
    animator.items.emplace_back(item);
    animator.animatedItems.emplace_back(slot);
    return slot;
}

// The panel's frame: the dimmed table, the card, the title, the reward row, the bonus slots
// and the button.
EndPanelBase& Frame(Node& root, EndPanelBase& panel, const char* titleKey, Color accent) {
    root.Transform().Stretch();
    Fill(root, Color(0, 0, 0, 0.72f));
    // Must remain the root's first child: both panel templates fetch the card with root.Child(0)
    // to add the avatar and the name.
    Node& card = Centred(root, "Card", {0, 40}, {900, 1360});
    Fill(card, Color::Hex(0x1C2337), 40);
    Node& band = card.CreateChild("Band");
    PlaceTopWide(band, 0, 150, 0);
    Fill(band, accent, 40);
    auto& title = Label(card, "Title", {0, 605}, {820, 110}, 64, Color::White());
    title.SetStyle(Platform::UI::FontStyle::Bold);
    Localized(title, titleKey);

    Node& rewards = Centred(card, "Rewards", {0, 110}, {600, 80});
    auto& row = rewards.AddComponent<Platform::UI::HorizontalLayoutGroup>();
    row.SetSpacing(60);
    row.SetChildForceExpand(false, false);
    row.SetChildAlignment(Platform::UI::TextAnchor::MiddleCenter);
    panel._rewardContainer = NodeRef(rewards);

    // Fits exactly between its neighbours: centred at -225 with a height of 590 it reaches from 70
    // down to -520, where the reward row ends and the button begins. Making one taller means
    // moving the others.
    Node& bonuses = Centred(card, "Bonuses", {0, -225}, {800, 590});
    auto& animator = bonuses.AddComponent<EndMatchBonusesAnimator>();
    animator.bonus1 = ComponentRef<BonusAnimator>(Slot(bonuses, 0, animator));
    animator.bonus2 = ComponentRef<BonusAnimator>(Slot(bonuses, 1, animator));
    animator.bonus3 = ComponentRef<BonusAnimator>(Slot(bonuses, 2, animator));
    Node& shadow = bonuses.CreateChild("Shadow");
    shadow.Transform().Stretch();
    animator.shadowImage = ComponentRef<Image>(Fill(shadow, Color(0, 0, 0, 0), 22));
    animator.shadowObject = NodeRef(shadow);
    shadow.SetActive(false);
    // Created after the slots but moved to the front of the sibling order, so it is drawn behind
    // them and darkens only the background of the cards.
    shadow.SetSiblingIndex(0);
    panel.trophyRewardAnimator = ComponentRef<EndMatchBonusesAnimator>(animator);

    Node& button = Centred(card, "Button", {0, -580}, {460, 120});
    Fill(button, accent, 60);
    panel._button = ComponentRef<Platform::UI::Button>(button.AddComponent<Platform::UI::Button>());
    auto& caption = Label(button, "Caption", {0, 0}, {420, 100}, 44, Color::White());
    caption.SetStyle(Platform::UI::FontStyle::Bold);
    Localized(caption, "EndPanelContinue");
    return panel;
}

// The image must stay a direct child of the plate, because the losing panel hides the plate
// through the image's parent. Avatar 0 is shown until Show sets another sprite.
Node& Avatar(Node& card, const char* name, Vector2 centre, ComponentRef<Image>& image) {
    Node& plate = Centred(card, name, centre, {180, 180});
    Fill(plate, Color::Hex(0xF5E6C8)).SetShape(Platform::UI::ShapeKind::Circle);
    auto& avatar = Centred(plate, "Image", {0, 0}, {166, 166}).AddComponent<Image>();
    avatar.SetSprite(Platform::Render::Art::Avatar(0));
    image = ComponentRef<Image>(avatar);
    return plate;
}

} // namespace

// Takes the shared templates, enlarges their amounts and swaps the trophy's for one that builds
// the AnimatedRewardView Fill asks for. The shared trophy template is removed first, so that the
// type has a single entry.
std::vector<Foundation::Rewards::RewardViewTemplate> MakeEndPanelRewardTemplates() {
    auto templates = Foundation::Rewards::MakeRewardViewTemplates();
    std::erase_if(templates, [](const auto& t) { return t.type == RewardType::Trophy; });
    // The panel's amounts are read at the table's readable size; the menu's labels are smaller.
    // A Persian line at that size is taller than the label: centred on the label, as the
    // trophies beside it are, its digits stay on their line.
    for (auto& t : templates)
        t.build = [shared = std::move(t.build)](Node& root) {
            shared(root);
            auto* amount = root.Find("Amount");
            auto* text = amount ? amount->GetComponent<Text>() : nullptr;
            if (!text) return;
            text->SetFontSize(TableText::kReadable);
            text->SetAlignment(text->Horizontal(), VerticalAlignment::Middle);
            auto& box = amount->Transform();
            // Half of what the line exceeds the label by is added above and below, so the centre
            // stays in place. A line of 50 in a label of 40 gives 5 on either side; a label that
            // is tall enough gives 0.
            const float spill = std::max(
                0.0f, (TableText::LineHeight(TableText::kReadable) - box.LocalRect().height) / 2);
            box.SetOffsetMin(box.OffsetMin() - Vector2{0, spill});
            box.SetOffsetMax(box.OffsetMax() + Vector2{0, spill});
        };
    templates.push_back(
        {RewardType::Trophy, [](Node& root) {
             root.Transform().SetSizeDelta({220, 72});
             auto& view = root.AddComponent<AnimatedRewardView>();
             view._rewardType = RewardType::Trophy;
             Node& glow = Centred(root, "Glow", {-80, 0}, {72, 72});
             auto& glowImage = glow.AddComponent<Image>();
             glowImage.SetShape(Platform::UI::ShapeKind::Circle);
             // Fully transparent at first; only the colour's alpha hides it, the node itself is
             // active.
             glowImage.SetColor(Color(0.5f, 0.8f, 0.9f, 0));
             view.iconGlowImage = ComponentRef<Image>(glowImage);
             Node& icon = Centred(root, "Icon", {-80, 0}, {60, 60});
             auto& iconImage = icon.AddComponent<Image>();
             iconImage.SetSprite(Platform::Render::Art::Icon("trophy"));
             iconImage.SetColor(Color::Hex(0xF4C653));
             view.iconTransform = NodeRef(icon);
             view._rewardIconImage2 = ComponentRef<Image>(iconImage);
             auto& amount =
                 Label(root, "Amount", {40, 0}, {150, 64}, TableText::kReadable, Color::White());
             amount.SetStyle(Platform::UI::FontStyle::Bold);
             view._rewardAmountText2 = ComponentRef<Text>(amount);
             Node& blast = Centred(root, "Blast", {-80, 0}, {0, 0});
             view.trophyBlast = ComponentRef(Sparkles(blast, Color::Hex(0xF4C653)));
             // Rings of 80, 96 and 112 units, one for each of the three bonus landings. As
             // children of the icon they stay centred on it.
             for (int i = 0; i < 3; ++i) {
                 Node& fx = Centred(icon, "FX", {0, 0}, {80.0f + 16 * i, 80.0f + 16 * i});
                 auto& ring = fx.AddComponent<Image>();
                 ring.SetShape(Platform::UI::ShapeKind::Ring);
                 ring.SetRingThickness(0.08f);
                 ring.SetColor(Color(1, 0.85f, 0.4f, 0.7f));
                 view.particles.emplace_back(fx);
             }
         }});
    return templates;
}

Platform::Scene::Template MakeWinningViewTemplate() {
    return [](Node& root) {
        auto& panel = root.AddComponent<WinningView>();
        Frame(root, panel, "EndPanelWon", Color::Hex(0x27AE60));
        Node& card = root.Child(0);
        Avatar(card, "Avatar", {0, 425}, panel.avatarImg);
        auto& name = Label(card, "Username", {0, 280}, {700, 70}, 40, Color::White());
        // Rich text is off so that markup characters in a player's name appear as typed instead of
        // changing the text.
        name.SetRichText(false);
        OneLineName(name);
        panel.username = ComponentRef<Text>(name);
    };
}

Platform::Scene::Template MakeLosingViewTemplate() {
    return [](Node& root) {
        auto& panel = root.AddComponent<LosingView>();
        // Frame comes first because the avatar, the caption and the name are added to the card it
        // creates.
        Frame(root, panel, "EndPanelLost", Color::Hex(0xC0392B));
        Node& card = root.Child(0);
        Avatar(card, "WinnerAvatar", {0, 425}, panel.winnerAvatarImage);
        auto& caption = Label(card, "WinnerCaption", {0, 285}, {700, 44}, 28, Color::Hex(0xAEB6BF));
        Localized(caption, "EndPanelWinner");
        panel._winnerCaption = ComponentRef<Text>(caption);
        auto& name = Label(card, "WinnerName", {0, 200}, {700, 64}, 40, Color::White());
        name.SetRichText(false);
        OneLineName(name);
        panel._winnerText = ComponentRef<Text>(name);
    };
}

void InstallEndPanels(Platform::DI::Context& context) {
    // A factory already bound under this key is kept, so a context may bring its own and a
    // repeated call changes nothing. The key keeps this factory apart from one bound for the same
    // type elsewhere.
    if (!context.HasBinding<RewardView::Factory>(kEndPanelRewards))
        context.BindSingle<RewardView::Factory>(
            [](Platform::DI::Context&) {
                return std::make_shared<RewardView::Factory>(MakeEndPanelRewardTemplates());
            },
            kEndPanelRewards);
}

} // namespace Scenes::Environment
