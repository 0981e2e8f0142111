#pragma once
// The waiting view of a friendly match: the match's room, and for its creator the join code
// with a share button and, once somebody has joined, a quick-start button.

#include <memory>
#include <string>

#include "contracts/rooms/PwfRoomConfig.hpp"
#include "foundation/topbar/TextBasedButton.hpp"
#include "rooms/waiting/MatchMakingViewBase.hpp"

namespace Scenes::GameRoom {

class PwfMatchMakingView final : public MatchMakingViewBase {
public:
    struct PwfWidgets {
        Platform::Scene::NodeRef shareTokenPanel;
        Platform::Scene::ComponentRef<Foundation::TopBar::TextBasedButton> shareTokenButton;
        Platform::Scene::ComponentRef<Platform::UI::Button> quickStartButton;
    };
    void SetPwfWidgets(PwfWidgets widgets) { _pw = std::move(widgets); }

    void Show(int32_t participantsCount) override;
    int32_t GetRoomEntry() const override;
    void AUserJoined() override;
    void AllUsersLeft() override;
    void ShareTokenButtonOnClicked(const std::string& creatorUserName);

    // (creator's user name, match token)
    Platform::Core::Event<std::string, std::string>& ShareTokenButtonClicked() {
        return _shareTokenButtonClicked;
    }
    // (match token)
    Platform::Core::Event<std::string>& QuickStartClicked() { return _quickStartClicked; }

    void Awake() override;
    void OnDestroy() override;

protected:
    void InjectConfig(Platform::DI::Context& container) override;

private:
    bool IsCreator() const { return _roomConfig && _roomConfig->IsCreator; }
    std::string UserName() const;
    void ShowQuickStart(bool shown);

    PwfWidgets _pw;
    std::shared_ptr<PwfRoomConfig> _roomConfig;
    PwfMatchConfig _matchConfig;
    Platform::Core::Event<std::string, std::string> _shareTokenButtonClicked;
    Platform::Core::Event<std::string> _quickStartClicked;
    uint64_t _shareListener = 0, _quickStartListener = 0;
};

} // namespace Scenes::GameRoom
