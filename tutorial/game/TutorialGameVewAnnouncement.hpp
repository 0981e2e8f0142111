#pragma once
// The table's announcement view in tutorial rooms: after the deal it shows the scenario's start
// message, and when a turn ends it shows that turn's message, each awaited by the rules engine
// so the game goes on only once the player has closed it.

#include <memory>

#include "table/announcement/GameViewAnnouncement.hpp"
#include "tutorial/game/InGameTutorialController.hpp"

namespace Tutorial {

class TutorialGameVewAnnouncement final : public Scenes::Environment::GameViewAnnouncement {
public:
    void Init(std::shared_ptr<Foundation::Dialogs::IDialogsController> dialogsController,
              std::shared_ptr<Foundation::Localization::ILocalizationContainer> localization);
    void Inject(Platform::DI::Context& container) override;

    GameLogic::Task<> AnnounceStartGame(const GameLogic::DataModel::GameData& gameData,
                                        int32_t turnHolderIndex,
                                        GameLogic::Announcement::StartMode startMode, float seconds,
                                        GameLogic::CtsPtr ct) override;
    GameLogic::Task<> AnnounceTurnChanged(int32_t playerIndex, float seconds,
                                          GameLogic::CtsPtr ct) override;

private:
    std::shared_ptr<InGameTutorialController> Controller();
    // The dialogs are the screen's, made after the view: looked up when first needed.
    Foundation::Dialogs::IDialogsController* Dialogs();

    Platform::DI::Context* _container = nullptr;
    std::weak_ptr<InGameTutorialController> _controller;
    std::shared_ptr<Foundation::Dialogs::IDialogsController> _dialogsController;
    std::shared_ptr<Foundation::Localization::ILocalizationContainer> _localizationContainer;
};

// The announcement view's template with the tutorial's view.
Platform::Scene::Template MakeTutorialAnnouncementTemplate();

} // namespace Tutorial
