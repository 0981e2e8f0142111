#pragma once
// While the table is open in an online room, every like another player gives shows as a short
// notification that slides into a stack, glows, stays 3 s and fades out: "you were liked" when
// the local user is the one liked, else a text naming the liked player. The local player's own
// likes show nothing here.

#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "contracts/rooms/IOnlineGameRoom.hpp"
#include "foundation/audio/GameAudioManager.hpp"
#include "foundation/localization/ILocalizationContainer.hpp"
#include "platform/scene/Injection.hpp"
#include "platform/scene/SceneManager.hpp"
#include "platform/tween/Sequence.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/CanvasGroup.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Text.hpp"
#include "rules/agents/IGameManagerMediator.hpp"

namespace Scenes::Environment {

using Platform::Scene::ComponentRef;
using Platform::Scene::NodeRef;

class EndorsementNotification final : public Platform::Scene::Component {
public:
    NodeRef contentRectTransform;
    ComponentRef<Platform::UI::CanvasGroup> canvasGroup;
    NodeRef glowObject;
    NodeRef glowTransform;
    ComponentRef<Platform::UI::Image> glowImage;
    NodeRef shineTransform;
    float shineStartOffset = -420, shineEndOffset = 420;
    ComponentRef<Platform::UI::Text> notificationTextComponent;
    // How far to the right a new one starts (design units).
    float slideInFrom = 600;

    void Initialize(Platform::Scene::Node& container, const std::string& notificationText,
                    std::function<void()> onComplete);
    void AnimatePosition();
    void DoGlowSequence();
    void FixGlowRect();
    Platform::Scene::Node* GetParent() const { return _containerTransform.Get(); }
    std::string ShownText() const;

    void Start() override;
    void Update(const Platform::Scene::FrameInfo& frame) override;

private:
    Platform::Tween::TweenPtr _tween;
    Platform::Tween::SequencePtr _life;
    NodeRef _containerTransform;
    int _framesToReturn = -1;
};

class AnimatedVerticalGroup final : public Platform::Scene::Component {
public:
    Platform::Scene::Template notificationContainerPrefab;
    Platform::Scene::Template notificationPrefab;
    Platform::Scene::Template selfNotificationContainerPrefab;
    NodeRef parentTransform;
    float creationDelay = 0.5f;
    std::shared_ptr<Foundation::Audio::IGameAudioPlayer> audio;

    // Queues one notification; created one per creation delay from the frame loop.
    void AddNotification(const std::string& notificationText, bool isOwner);
    EndorsementNotification* CreateItem(const std::string& text, bool isOwner);
    void RemoveLastItem();
    void ClearItems();

    const std::deque<ComponentRef<EndorsementNotification>>& Items() const { return _items; }
    size_t PendingCount() const { return _tasks.size(); }

    void Awake() override { ClearItems(); }
    void Update(const Platform::Scene::FrameInfo& frame) override;

private:
    struct Pending {
        std::string text;
        bool isOwner;
    };
    float _creationTimer = 0;
    std::deque<ComponentRef<EndorsementNotification>> _items;
    // Everything runs on the main loop, so a plain queue stands for the thread-safe one.
    std::deque<Pending> _tasks;
};

class ToastNotificationHandler final : public Platform::Scene::Component,
                                       public Platform::Scene::IInjectable {
public:
    ComponentRef<AnimatedVerticalGroup> notificationContainer;

    void Init(std::shared_ptr<Scenes::GameRoom::IOnlineGameRoom> onlineGameRoom,
              std::shared_ptr<Foundation::Localization::ILocalizationContainer> localization,
              std::string localUserId,
              std::shared_ptr<GameLogic::Agents::IGameManagerMediator> gameManagerMediator);
    void Inject(Platform::DI::Context& container) override;

    void OnServerLikeRecieved(const std::string& liker, const std::string& likee);
    void ShowNotification(const std::string& notificationText, bool isOwner);
    std::string GenerateLocalizedText(const std::string& likee) const;
    std::string GetUsername(const std::string& userId) const;
    bool IsOwner(const std::string& likeeId) const;

    void OnEnable() override;
    void OnDisable() override;

private:
    std::shared_ptr<Scenes::GameRoom::IOnlineGameRoom> _onlineGameRoom;
    std::shared_ptr<Foundation::Localization::ILocalizationContainer> _localizationContainer;
    std::string _localUserId;
    std::shared_ptr<GameLogic::Agents::IGameManagerMediator> _gameManagerMediator;
    uint64_t _listener = 0;
};

// The stack at the top of the table.
Platform::Scene::Template MakeLikeNotificationsTemplate();

} // namespace Scenes::Environment
