#pragma once
// The winning and losing panels over the table at the end of a match: the coins and trophies
// earned as two reward views, a name and an avatar, one button, and the trophy bonus
// animation (each trophy action of the result, at most three, as a card whose trophy flies
// into the counter, which counts up by its value).

#include <memory>
#include <string>
#include <vector>

#include "foundation/initdata/ClientInitDataContainer.hpp"
#include "foundation/localization/ILocalizationContainer.hpp"
#include "foundation/rewards/RewardView.hpp"
#include "foundation/rewards/RewardWidgets.hpp"
#include "foundation/uikit/UiKit.hpp"
#include "platform/core/Event.hpp"
#include "platform/scene/Injection.hpp"
#include "platform/scene/SceneManager.hpp"
#include "platform/tween/Sequence.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/CanvasGroup.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Text.hpp"
#include "wire/records/EndMatchRecords.hpp"

namespace Scenes::Environment {

using NetworkAdapter::Entities::EndGameTrophyData;
using NetworkAdapter::Entities::EndMatchUserResult;
using Platform::Scene::ComponentRef;
using Platform::Scene::NodeRef;

// One bonus card: its trophy value, title and description.
class TrophyRewardItem final : public Platform::Scene::Component,
                               public Platform::Scene::IInjectable {
public:
    ComponentRef<Platform::UI::Text> trophyText;
    ComponentRef<Platform::UI::Text> titleText;
    ComponentRef<Platform::UI::Text> descriptionText;
    NodeRef panelGo;

    void Init(std::shared_ptr<Foundation::Localization::ILocalizationContainer> localization) {
        _localizationContainer = std::move(localization);
    }
    void Inject(Platform::DI::Context& container) override;
    // A key missing from the localization shows itself.
    void Setup(int32_t trophyReward, const std::string& descriptionKey,
               const std::string& titleKey);
    void Disable();

private:
    std::shared_ptr<Foundation::Localization::ILocalizationContainer> _localizationContainer;
};

// One bonus slot: its card slides in, its trophy rises and then flies into the counter.
class BonusAnimator final : public Platform::Scene::Component {
public:
    NodeRef endTransform;
    NodeRef bonusTransform;
    NodeRef trophyIconTransform;
    ComponentRef<Platform::UI::CanvasGroup> trophyIconCanvasGroup;
    ComponentRef<Platform::UI::CanvasGroup> canvasGroup;
    NodeRef introParticleObject;
    NodeRef trophyTrailObject;
    NodeRef trophyGlowObject;
    NodeRef objectRoot;
    Platform::Core::Event<int32_t> RewardTransformHit;

    void Init(int32_t rewardValue, Foundation::Rewards::AnimatedRewardView* animatedRewardView);
    void SetEndTransform(Platform::Scene::Node& transform) { endTransform = NodeRef(transform); }
    void Hide();
    Platform::Tween::SequencePtr DoToastSequence();
    Platform::Tween::SequencePtr DoCoinsSequence();
    void DoMoveToTargetSequence();

    void OnDestroy() override;

private:
    void SetEffects(bool active);
    int32_t _rewardValue = 0;
    ComponentRef<Foundation::Rewards::AnimatedRewardView> _animatedRewardView;
    Platform::Tween::SequencePtr _flight;
};

class EndMatchBonusesAnimator final : public Platform::Scene::Component {
public:
    ComponentRef<BonusAnimator> bonus1, bonus2, bonus3;
    std::vector<ComponentRef<TrophyRewardItem>> items;
    std::vector<ComponentRef<BonusAnimator>> animatedItems;
    ComponentRef<Platform::Particles::ParticleSystem> trophyParticleSystem;
    ComponentRef<Foundation::Rewards::AnimatedRewardView> animatedRewardView;
    NodeRef shadowObject;
    ComponentRef<Platform::UI::Image> shadowImage;
    Platform::Render::Color shadowColor{0, 0, 0, 0.6f};
    ComponentRef<Platform::UI::Image> glowImage;

    void SetAnimatedRewardView(Foundation::Rewards::AnimatedRewardView& view);
    Platform::Tween::SequencePtr AnimateBonuses(const EndGameTrophyData& trophyData);
    void HideUnusedRewards(int count);
    void DisableItems();
    // Trophy hits so far (the tests read it).
    int Hits() const { return _counter; }
    int ParticlesEmitted() const { return _emitted; }

    void OnEnable() override;
    void OnDestroy() override;

private:
    void Bonus_OnRewardTransformHit(int32_t value);
    std::vector<ComponentRef<BonusAnimator>> Slots() const { return {bonus1, bonus2, bonus3}; }
    int _counter = 0;
    int _emitted = 0;
    bool _subscribed = false;
    std::vector<std::pair<ComponentRef<BonusAnimator>, uint64_t>> _hitListeners;
    Platform::Tween::SequencePtr _rewardSequence;
};

// What both panels share: the reward views, the button and the bonus animation.
class EndPanelBase : public Platform::Scene::Component, public Platform::Scene::IInjectable {
public:
    NodeRef _rewardContainer;
    ComponentRef<Platform::UI::Button> _button;
    ComponentRef<EndMatchBonusesAnimator> trophyRewardAnimator;
    Platform::Core::Event<> Clicked;

    void Awake() override;
    void OnDestroy() override;
    bool IsShown() const { return GetNode().ActiveSelf(); }
    // The reward views the panel made, in order (coins, trophies).
    const std::vector<ComponentRef<Foundation::Rewards::RewardView>>& RewardViews() const {
        return _views;
    }

protected:
    void Fill(int32_t earnedCoins, int32_t earnedTrophy, const EndMatchUserResult& result,
              const std::function<void()>& beforeBonuses);
    std::shared_ptr<Foundation::Rewards::RewardView::Factory> _factory;
    std::shared_ptr<Foundation::UiKit::IIdSpriteGetter> _idSpriteGetter;

private:
    std::vector<ComponentRef<Foundation::Rewards::RewardView>> _views;
    uint64_t _clickListener = 0;
};

class WinningView final : public EndPanelBase {
public:
    ComponentRef<Platform::UI::Image> avatarImg;
    ComponentRef<Platform::UI::Text> username;

    void Init(std::shared_ptr<Foundation::Rewards::RewardView::Factory> factory,
              std::shared_ptr<Foundation::InitData::ClientInitDataContainer> dataContainer,
              std::shared_ptr<Foundation::UiKit::IIdSpriteGetter> idSpriteGetter);
    void Inject(Platform::DI::Context& container) override;
    void Show(int32_t earnedCoins, int32_t earnedXp, int32_t earnedTrophy,
              const EndMatchUserResult& endMatchUserResult);

private:
    std::shared_ptr<Foundation::InitData::ClientInitDataContainer> _dataContainer;
};

class LosingView final : public EndPanelBase {
public:
    ComponentRef<Platform::UI::Text> _winnerText;
    ComponentRef<Platform::UI::Image> winnerAvatarImage;
    ComponentRef<Platform::UI::Text> _winnerCaption;
    bool isInitData = false;

    void Init(std::shared_ptr<Foundation::Rewards::RewardView::Factory> factory,
              std::shared_ptr<Foundation::UiKit::IIdSpriteGetter> idSpriteGetter);
    void Inject(Platform::DI::Context& container) override;
    // Fills and opens the panel the first time only. An empty name: the match has no winner
    // yet (the player left right after losing), and the panel names none.
    void Show(const std::string& winnerName, int32_t avatarId, int32_t earnedCoins,
              int32_t earnedXp, int32_t earnedTrophy, const EndMatchUserResult& endMatchUserResult);
};

// The reward views of the end panels: the run's coin label and a counting trophy counter.
std::vector<Foundation::Rewards::RewardViewTemplate> MakeEndPanelRewardTemplates();
Platform::Scene::Template MakeWinningViewTemplate();
Platform::Scene::Template MakeLosingViewTemplate();

// The end panels' reward factory, bound under this id in the table's context.
inline constexpr const char* kEndPanelRewards = "EndPanelRewards";
void InstallEndPanels(Platform::DI::Context& context);

} // namespace Scenes::Environment
