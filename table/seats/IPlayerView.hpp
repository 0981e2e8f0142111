#pragma once
// The one seat contract: the presenter, the seat countdowns, the speech boxes and the preset
// chat reach a seat only through it. The remote seat (PlayerView) and the local seat of the
// local controls implement it. The seat index everywhere is ZelkPlayer()->GetIndex().

#include <memory>
#include <string>
#include <vector>

#include "client/ai/IPlayerDecisionsHandler.hpp"
#include "foundation/audio/GameAudioManager.hpp"
#include "platform/core/Event.hpp"
#include "platform/render/Sprite.hpp"
#include "platform/scene/Node.hpp"
#include "platform/tween/Sequence.hpp"
#include "realtime/socketapi/SocketModels.hpp"
#include "rules/player/IZelkPlayer.hpp"
#include "table/cards/CardPanelPresenter.hpp"
#include "table/seats/PlayerBoxData.hpp"

namespace Scenes::Environment {

using Foundation::Audio::AudioLibrarySounds;
using GameLogic::AI::IPlayerDecisionsHandlerPtr;
using GameLogic::Player::IZelkPlayerPtr;
using ChatPackageDto = Network::Socket::ChatPackageDto;

class IPlayerView {
public:
    virtual ~IPlayerView() = default;

    virtual Platform::Core::Event<AudioLibrarySounds>& PlaySoundRequested() = 0;
    // Raised with the seat index when the seat's profile button is tapped (never by the local
    // seat).
    virtual Platform::Core::Event<int32_t>& ProfileButtonClicked() = 0;

    virtual const IZelkPlayerPtr& ZelkPlayer() const = 0;
    virtual const IPlayerDecisionsHandlerPtr& DecisionsHandler() const = 0;
    virtual IPlayerBox* PlayerBox() const = 0;
    virtual CardPanelPresenter* GetCardPanelPresenter() const = 0;

    // Binds the seat to the player and empties it.
    virtual void Initialize(IZelkPlayerPtr player) = 0;
    virtual void SetCardPanel(CardPanelPresenter* cardPanelPresenter) = 0;
    // The name is a user's text: shown as typed.
    virtual void SetProfileData(const std::string& username,
                                std::shared_ptr<Platform::Render::Sprite> avatar) = 0;
    virtual void SetDecisionHandler(IPlayerDecisionsHandlerPtr decisionsHandler) = 0;

    virtual void SetGems(int32_t gems) = 0;
    // Adds `amount` (negative takes) to the shown count, never below 0; at once, or in the
    // returned sequence with a short punch.
    virtual Platform::Tween::SequencePtr SumGems(int32_t amount, bool immediately) = 0;
    virtual int32_t ShownGems() const = 0;
    virtual void SetPlayerAsALoser() = 0;
    virtual Platform::Scene::Node& GetCoinContainerTransform() = 0;

    // The face-down hand: in the seat's slots (`immediately`) or at the table's centre for the
    // shuffle intro. The views in card order.
    virtual std::vector<BaseCardView*> SetCards(const std::vector<Card>& cards,
                                                bool immediately) = 0;
    virtual void SetupCardsAfterShuffle() = 0;
    virtual std::vector<Platform::Scene::Node*> GetCardContainers() = 0;
    virtual void SetBombStatus(bool status) = 0;
    virtual void SetBurnCards(const std::vector<Card>& cards, bool immediately) = 0;
    virtual void ChangeCard(const Card& challengedCard, const Card& replacedCard,
                            float seconds) = 0;
    virtual void ExchangeCards(const std::vector<Card>& chosenCards, float seconds) = 0;
    virtual void ExpireCard(const Card& card, float seconds) = 0;
    virtual Platform::Scene::Node& GetParticleContainerTransform() = 0;
    virtual Platform::Scene::Node& GetBombContainerTransform() = 0;

    virtual void SetTargetIndicatorActive(bool state) = 0;
    virtual void SetActiveTurnIndicator(bool status) = 0;
    virtual void SetTurnTimerActive(bool state) = 0;
    virtual void SetTurnTimerAmount(float fillAmount) = 0;
    virtual void SetSliderTimerActive(bool state) = 0;
    virtual void StartSliderAmount(float amount) = 0;

    // Back to the empty seat (cards, indicators, timers, colours) for a resynchronisation.
    virtual void Flush() = 0;
    virtual void ShowPresetMessage(const ChatPackageDto& chatDto,
                                   const std::string& localizedText) = 0;

    // The seat's object, and whether it is still there.
    virtual Platform::Scene::Node& ViewNode() = 0;
    virtual bool IsViewAlive() const = 0;
};

using IPlayerViewPtr = std::shared_ptr<IPlayerView>;

// A seat view's IPlayerView face that shares the component's lifetime.
template <typename T> IPlayerViewPtr AsPlayerView(T& component) {
    return IPlayerViewPtr(component.shared_from_this(), static_cast<IPlayerView*>(&component));
}

} // namespace Scenes::Environment
