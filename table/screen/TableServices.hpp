#pragma once
// What the table's presenter and its collaborators are handed: the match's rules engine, the
// seats' factory, the room's participants and the table's services. One object, kept by the
// presenter; its collaborators read it by reference, so a new Init reaches them all.

#include <functional>
#include <memory>
#include <vector>

#include "client/ClientGameAgent.hpp"
#include "client/GameRequirementSolverFactory.hpp"
#include "contracts/menudialogs/IMiniProfileDialogPresenter.hpp"
#include "foundation/audio/GameAudioManager.hpp"
#include "foundation/dialogs/DialogsController.hpp"
#include "foundation/initdata/ClientInitDataContainer.hpp"
#include "foundation/localization/ILocalizationContainer.hpp"
#include "foundation/uikit/UiKit.hpp"
#include "platform/di/SignalBus.hpp"
#include "table/announcement/GameViewAnnouncement.hpp"
#include "table/intro/ShuffleIntro.hpp"
#include "table/screen/FullscreenMessageView.hpp"
#include "table/screen/SeatFactories.hpp"
#include "table/seats/SpeechBoxes.hpp"
#include "table/seats/TimerController.hpp"

namespace Scenes::Environment {

struct TableServices {
    std::shared_ptr<ClientGame::ClientGameAgent> clientGameAgent;
    std::shared_ptr<GameViewAnnouncement> gameAnnouncement;
    std::shared_ptr<PlayerViewFactory> playerViewFactory;
    std::shared_ptr<TimerController> timerController;
    GameLogic::DataModel::AnnouncementTimesConfig announcementTimesConfig;
    GameLogic::DataModel::DecisionTimesConfig decisionTimesConfig;
    std::shared_ptr<ClientGame::GameRequirementSolverFactory> requirementSolverFactory;
    std::vector<Participant> participants;
    Participant localParticipant;
    std::shared_ptr<Platform::DI::SignalBus> signalBus;
    std::shared_ptr<Foundation::Audio::IGameAudioPlayer> gameAudioPlayer;
    std::shared_ptr<Foundation::Audio::IGameAudioSetting> gameAudioSetting;
    std::shared_ptr<Foundation::Localization::ILocalizationContainer> localizationContainer;
    std::shared_ptr<FullscreenMessageView> fullscreenMessageView;
    std::shared_ptr<CardPanelPresenter::Factory> cardPanelFactory;
    Scenes::GameRoom::RoomType roomType = Scenes::GameRoom::RoomType::Offline;
    Scenes::GameRoom::RoomMode roomMode = Scenes::GameRoom::RoomMode::Classic;
    std::shared_ptr<Dialogs::Concretes::IMiniProfileDialogPresenter> miniProfileDialogPresenter;
    // Makes the shuffle intro of a new match; none lays the deal out at once.
    std::function<std::shared_ptr<IShuffleIntro>()> shuffleIntro;
    std::shared_ptr<Foundation::UiKit::ParticleManager> particleManager;
    std::shared_ptr<ChatBoxStatesController> chatBoxStates;
    std::shared_ptr<Foundation::Dialogs::IDialogsController> dialogsController;
    std::shared_ptr<Foundation::InitData::ILeagueDataHandler> leagueDataHandler;

    // The participant of a seat, or none.
    const Participant* ParticipantAt(int32_t index) const {
        for (const auto& participant : participants)
            if (participant.Index == index) return &participant;
        return nullptr;
    }
};

} // namespace Scenes::Environment
