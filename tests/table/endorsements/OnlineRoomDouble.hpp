#pragma once
// The online room as the end-of-match views reach it (the room itself lives above the table):
// its tags, its participants and its like event, set by the test.

#include "contracts/rooms/IOnlineGameRoom.hpp"

namespace ChatTesting {

struct OnlineRoomDouble final : Scenes::GameRoom::IOnlineGameRoom {
    std::optional<std::vector<EndMatchTagActionDto>> tags;
    std::vector<NetworkAdapter::Entities::MatchParticipant> participants;
    Platform::Core::Event<std::string, std::string> likes;
    int32_t roomId = 7;

    void SetMatchMakingView(Scenes::GameRoom::MatchMakingViewBase*) override {}
    GameLogic::DataModel::GamePhasesData GetGamePhaseData() override { return {}; }
    bool IsStartingRecoveryRoom() const override { return false; }
    void SendRoomRecoveryResetUserReceiveSequenceId() override {}
    void SendSyncRequest() override {}
    void LeaveGame() override {}
    void BackToMenu() override {}
    int32_t GetRoomId() const override { return roomId; }
    std::optional<std::vector<EndMatchTagActionDto>> GetEndMatchTagActions() const override {
        return tags;
    }
    std::vector<NetworkAdapter::Entities::MatchParticipant> GetMatchParticipants() const override {
        return participants;
    }
    Platform::Core::Event<std::string, std::string>& OnServerLikeRecievedAction() override {
        return likes;
    }
    void SendClientLikeCommand(const std::string&) override {}
};

} // namespace ChatTesting
