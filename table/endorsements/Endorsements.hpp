/*
 * Declares the parts of the card row: a view for one card, a handler that fills the cards and
 * holds the server services, and a small presenter that animates three items. The handler takes
 * EndMatchTagActionDto entries, while a card gets its content together with a callback for the
 * like button, so the card needs no room or server of its own. Likes are addressed by user id
 * rather than by card, because one user can hold several cards. The shared services on both sides
 * stay null until Init hands them over.
 */
#pragma once
// The end of an online match: the server's distinctions (most exchanges, most bluffs, ...)
// become endorsement cards, revealed one after another; the local player can like another
// player from that player's card. A like goes to the server over the event socket; only a like
// the server took is stored on the device and shown on every card of that user.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "contracts/rooms/IOnlineGameRoom.hpp"
#include "foundation/audio/GameAudioManager.hpp"
#include "foundation/localization/ILocalizationContainer.hpp"
#include "foundation/uikit/UiKit.hpp"
#include "platform/scene/Injection.hpp"
#include "platform/scene/SceneManager.hpp"
#include "platform/tween/Sequence.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/CanvasGroup.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Layout.hpp"
#include "platform/ui/Text.hpp"
#include "realtime/commands/RoomDataModel.hpp"
#include "realtime/socketapi/ServerServices.hpp"
#include "rules/room/RoomMode.hpp"

namespace Scenes::Environment {

using Platform::Scene::ComponentRef;
using Platform::Scene::NodeRef;
using EndMatchTagActionDto = Scenes::GameRoom::IOnlineGameRoom::EndMatchTagActionDto;

// One card. The scene parts are public references for whoever builds the node, the services come
// through Init and the player's data through Initialize, so a card needs both calls before it can
// be used.
class EndorsementView final : public Platform::Scene::Component {
public:
    // References, not pointers: Get() can return null, so a use has to test the result first.
    ComponentRef<Platform::UI::Image> avatarImage;
    ComponentRef<Platform::UI::Text> playerNameText, reasonText, scoreCountText;
    NodeRef likeButtonGo;
    ComponentRef<Platform::UI::Button> likeButton;
    NodeRef likedGo;
    NodeRef myCardGo;
    ComponentRef<Platform::UI::CanvasGroup> canvasGroup, contentCanvasGroup, mainCanvasGroup;
    NodeRef frameTransform, rootTransform;
    NodeRef glowGo, likeGlowGo;
    ComponentRef<Platform::UI::Image> glowImage, likeGlowImage;
    NodeRef vfxGo;

    std::string userId;
    bool canRunOnEnable = false;

    // The local user (own card) and the stored likes' reader.
    void Init(std::string localUserId,
              std::shared_ptr<Foundation::Localization::ILocalizationContainer> localization,
              std::shared_ptr<Foundation::Audio::IGameAudioPlayer> audio);
    // Takes the like as a callback, which keeps the room and the socket out of the view.
    void Initialize(std::shared_ptr<Platform::Render::Sprite> avatar, const std::string& playerName,
                    const std::string& reason, int32_t score, const std::string& cardUserId,
                    std::function<void()> likeAction);
    void UpdateAllCards(const std::string& cardUserId);
    // Static, so the question can be asked without a card and the answer cannot depend on one
    // card's fields.
    static bool IsAlreadyLiked(const std::string& cardUserId);
    // A member, unlike IsAlreadyLiked, because the local user's id is kept per card and arrives
    // with Init.
    bool IsMyCard(const std::string& cardUserId) const;
    void Like_OnClick();
    void SetLikeButtonStatus(bool status);
    void ActiveSameUserLikeView();
    void SetCanvasGroup(int value);
    void SetVfxGoActivation(bool value);
    void HideViews();
    Platform::Tween::SequencePtr DoPopSequence();
    Platform::Tween::SequencePtr DoClickSequence();

    bool LikeButtonShown() const;
    bool LikedShown() const;
    bool MyCardShown() const;

    void Awake() override;
    void OnEnable() override;

private:
    // Empty until a card is filled; calling an empty std::function throws std::bad_function_call.
    std::function<void()> _likeAction;
    Platform::Tween::SequencePtr _sequence;
    std::string _localUserId;
    std::shared_ptr<Foundation::Localization::ILocalizationContainer> _localization;
    std::shared_ptr<Foundation::Audio::IGameAudioPlayer> _audio;
};

class EndMatchUserFeedbackHandler final : public Platform::Scene::Component,
                                          public Platform::Scene::IInjectable {
public:
    NodeRef userFeedbackUserGroup;
    std::vector<ComponentRef<EndorsementView>> cards;
    std::vector<ComponentRef<EndorsementView>> activeUserFeedbackCards;

    // Toast and audio are optional and default to null, so code that uses them has to allow for
    // their absence.
    void Init(std::shared_ptr<Scenes::GameRoom::IOnlineGameRoom> onlineGameRoom,
              std::shared_ptr<Foundation::Localization::ILocalizationContainer> localization,
              std::shared_ptr<Foundation::UiKit::IIdSpriteGetter> idSpriteGetter,
              std::shared_ptr<Network::Socket::IServerServices> serverServices,
              Scenes::GameRoom::RoomType roomType, std::string localUserId,
              std::shared_ptr<Foundation::UiKit::TextToast> toast = nullptr,
              std::shared_ptr<Foundation::Audio::IGameAudioPlayer> audio = nullptr);
    void Inject(Platform::DI::Context& container) override;

    void SpawnCards(const std::vector<EndMatchTagActionDto>& data);
    void SetCardsPosition();
    void InitCards();
    // Takes the liked user's id, not a card, since a like concerns all cards of that user.
    void OnLikeUser(const std::string& userId);
    void SaveLikedUserId(const std::string& userId);
    void UpdateCardTags(const std::string& userId);
    std::string Localizer(const std::string& key) const;

    void Start() override;
    void OnDestroy() override;

private:
    // LikeFlow can reach the private members below, so a change to LikeFailed or to the services
    // touches it as well.
    friend struct LikeFlow;
    void LikeFailed(const std::string& userId);
    // Runs `step` after `seconds` of game time, unless the handler is gone by then.
    void After(float seconds, void (EndMatchUserFeedbackHandler::*step)());

    std::shared_ptr<Scenes::GameRoom::IOnlineGameRoom> _onlineGameRoom;
    std::shared_ptr<Foundation::Localization::ILocalizationContainer> _localizationContainer;
    std::shared_ptr<Foundation::UiKit::IIdSpriteGetter> _idSpriteGetter;
    std::shared_ptr<Network::Socket::IServerServices> _serverServices;
    // Counts as offline until Init gives the real mode.
    Scenes::GameRoom::RoomType _roomType = Scenes::GameRoom::RoomType::Offline;
    std::string _localUserId;
    std::shared_ptr<Foundation::UiKit::TextToast> _toast;
    std::shared_ptr<Foundation::Audio::IGameAudioPlayer> _audio;
    // Several tweens can be held at once here, unlike the single _sequence of a card.
    std::vector<Platform::Tween::TweenPtr> _steps;
};

class EndorsementsPresenter final : public Platform::Scene::Component {
public:
    NodeRef item1, item2, item3;
    Platform::Tween::SequencePtr DoAnimation();
    // The returned sequence is dropped here, so the animation has to run without a caller holding
    // on to it.
    void Start() override { DoAnimation(); }
};

// The cards' row at the bottom of the screen, with `slots` card slots.
Platform::Scene::Template MakeEndorsementsTemplate(int slots = 3);

} // namespace Scenes::Environment
