/*
 * Splits the chat's setup in two: one function registers templates and the row factory in the
 * context, the other later resolves those templates and places instances under the screen's root.
 * Building therefore needs installing to have run on the same context. The endorsements are placed
 * inactive, and a small host component switches them on after the end-of-game signal. That signal
 * counts only in an online room, and only when the match was played to its finish.
 */
#include "controls/chat/TableChat.hpp"

#include "contracts/rooms/RoomSignals.hpp"
#include "controls/chat/PresetChat.hpp"
#include "foundation/uikit/UiKit.hpp"
#include "platform/scene/SceneManager.hpp"
#include "platform/tween/Tweens.hpp"
#include "table/cards/TableLayers.hpp"
#include "controls/chat/InGameChatView.hpp"
#include "table/endorsements/Endorsements.hpp"
#include "table/endorsements/LikeNotifications.hpp"

namespace Scenes::Environment::LocalPlayer {

using Network::Game::Room::Commands::DataModel::Participant;
using Platform::DI::Context;
using namespace Platform::Scene;

namespace {

// Keeps a binding already made under this id, so a template bound earlier wins. The argument is
// built by the caller either way.
void BindTemplate(Context& context, const char* id, Template make) {
    if (!context.HasBinding<Template>(id))
        context.BindInstance(std::make_shared<Template>(std::move(make)), id);
}

// Activates the endorsements when an online match ends with its results.
class EndorsementsHost final : public Platform::Scene::Component,
                               public Platform::Scene::IInjectable {
public:
    // Set by BuildTableChat once the component exists, and read only when the end-of-game signal
    // arrives.
    Platform::Scene::NodeRef endorsements;

    void Inject(Context& c) override {
        _bus = c.TryResolve<Platform::DI::SignalBus>();
        auto type = c.TryResolve<Scenes::GameRoom::RoomType>();
        // A context with no room type bound counts as not online.
        _online = type && *type == Scenes::GameRoom::RoomType::Online;
    }
    void OnEnable() override {
        using Scenes::GameRoom::EndGameCommand;
        // Leaves without subscribing when there is no bus, the room is not online or the signal is
        // undeclared; _id then stays 0 and OnDisable has nothing to undo.
        if (!_bus || !_online || !_bus->IsDeclared<EndGameCommand>()) return;
        _id = _bus->Subscribe<EndGameCommand>([this](const EndGameCommand& command) {
            using Reason = Network::Game::Room::Commands::DataModel::EndGameReason;
            if (command.EndGameReason != Reason::GameFinished) return;
            // A moment for the end panel to open and the tags to arrive.
            auto wait = Platform::Tween::Tweens::Interval(1);
            // Links the wait to this host. The callback also captures a copy of the node reference
            // instead of `this`, and checks it, since the endorsements may be gone a second later.
            wait->SetLink(std::weak_ptr<const void>(weak_from_this()));
            Platform::Scene::NodeRef target = endorsements;
            wait->OnComplete([target] {
                if (auto* node = target.Get()) node->SetActive(true);
            });
        });
    }
    void OnDisable() override {
        if (_bus && _id) _bus->Unsubscribe<Scenes::GameRoom::EndGameCommand>(_id);
        // Cleared so that a second disable does not unsubscribe twice and a later enable starts
        // afresh.
        _id = 0;
    }

private:
    std::shared_ptr<Platform::DI::SignalBus> _bus;
    bool _online = false;
    uint64_t _id = 0;
};

} // namespace

void InstallTableChat(Context& context, Scenes::GameRoom::RoomType) {
    BindTemplate(context, ChatTemplateIds::ChatView, MakeInGameChatViewTemplate());
    BindTemplate(context, ChatTemplateIds::PresetChatPanel, MakePresetChatPanelTemplate());
    BindTemplate(context, ChatTemplateIds::LikeNotifications, MakeLikeNotificationsTemplate());
    BindTemplate(context, ChatTemplateIds::Endorsements, MakeEndorsementsTemplate());
    if (!context.HasBinding<IMessageRowFactory>())
        context.BindSingle<IMessageRowFactory>(
            [](Context& c) -> std::shared_ptr<IMessageRowFactory> {
                // Read when the factory is first resolved, not at installation. A missing
                // participant list becomes an empty one, and a missing local player a default
                // Participant.
                auto participants = c.TryResolve<std::vector<Participant>>();
                auto local = c.TryResolve<Participant>();
                return std::make_shared<OnlineRoomMessageRowFactory>(
                    MakePlayerMessageRowTemplate(), MakeActionMessageRowTemplate(),
                    c.TryResolve<Foundation::UiKit::IIdSpriteGetter>(),
                    local ? *local : Participant{},
                    participants ? *participants : std::vector<Participant>{},
                    c.TryResolve<Foundation::Localization::ILocalizationContainer>());
            });
}

void BuildTableChat(Platform::Scene::Screen& screen) {
    Context& c = screen.Context();
    Node& root = screen.Root();
    Node& likes = Platform::Scene::Instantiate(
        *c.Resolve<Template>(ChatTemplateIds::LikeNotifications), root, "LikeNotifications");
    TableLayers::PutOnLayer(likes, TableLayers::OverEndOfMatch);
    Node& endorsements = Platform::Scene::Instantiate(
        *c.Resolve<Template>(ChatTemplateIds::Endorsements), root, "Endorsements");
    TableLayers::PutOnLayer(endorsements, TableLayers::OverEndOfMatch);
    endorsements.SetActive(false);
    // The host gets a node of its own because the endorsements start inactive: a listener placed
    // on them could not be counted on to be enabled when the signal comes.
    auto& host = root.CreateChild("EndorsementsHost").AddComponent<EndorsementsHost>();
    host.endorsements = Platform::Scene::NodeRef(endorsements);
    // The chat at the screen's edges: above the table, below its modal overlays and end panels.
    TableLayers::PutOnLayer(Platform::Scene::Instantiate(
                                *c.Resolve<Template>(ChatTemplateIds::ChatView), root, "ChatView"),
                            TableLayers::Chat);
    TableLayers::PutOnLayer(
        Platform::Scene::Instantiate(*c.Resolve<Template>(ChatTemplateIds::PresetChatPanel), root,
                                     "PresetChat"),
        TableLayers::Chat);
}

} // namespace Scenes::Environment::LocalPlayer
