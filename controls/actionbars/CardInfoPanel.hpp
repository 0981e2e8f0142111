#pragma once
// The character's information page shown while a card is held: one page per character (its
// picture, its title in the current language, what it does), at most one open at a time.

#include <memory>
#include <vector>

#include "foundation/localization/LocalizationImage.hpp"
#include "foundation/uikit/Fadable.hpp"
#include "platform/scene/SceneManager.hpp"
#include "platform/tween/Sequence.hpp"
#include "platform/ui/Button.hpp"
#include "table/cards/CardPanelPresenter.hpp"
#include "table/cards/CardVisuals.hpp"

namespace Scenes::Environment::LocalPlayer {

using GameLogic::DataModel::CardType;
using Platform::Scene::ComponentRef;
using Platform::Scene::Node;
using Platform::Scene::NodeRef;

class CardInfo final : public Foundation::UiKit::DoTweenFadable {
public:
    CardType _cardType = CardType::Duke;
    ComponentRef<Foundation::Localization::LocalizationImage> titleLocalization;
    std::shared_ptr<CharacterVisualContainer> _characterVisualContainer;

    CardType GetCardType() const { return _cardType; }
    // The alpha to 1 / to 0 over 0.25 s, whatever the duration asked for.
    Platform::Tween::TweenPtr FadeIn(float duration, std::function<void()> onComplete) override;
    Platform::Tween::TweenPtr FadeOut(float duration, std::function<void()> onComplete) override;
    void Awake() override;
};

class CardInfoPanel final : public Platform::Scene::Component, public ICardInfoPanel {
public:
    std::vector<ComponentRef<CardInfo>> _cardsInfo;
    ComponentRef<Platform::UI::Button> _closeButton;

    void ShowCardInfo(CardType cardType) override;
    void HideCardInfo() override;
    CardInfo* OpenCardInfo() const { return _openCardInfo.Get(); }
    bool IsOpen() const;

    void Awake() override;
    void OnDestroy() override;

private:
    ComponentRef<CardInfo> _openCardInfo;
    Platform::Tween::SequencePtr _animationSequence;
    uint64_t _closeListener = 0;
};

// The panel with its five pages, drawn over the whole screen; the pages' pictures come from
// the character visuals.
Platform::Scene::Template
MakeCardInfoPanelTemplate(std::shared_ptr<CharacterVisualContainer> characterVisuals);

} // namespace Scenes::Environment::LocalPlayer
