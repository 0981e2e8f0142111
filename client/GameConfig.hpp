#pragma once
// The match screen's one build switch: the developer table instead of the normal table.

namespace ClientGame {

class GameConfig {
public:
    explicit GameConfig(bool guiGameView = false) : _guiGameView(guiGameView) {}
    // True selects the developer table (and, offline, announcements of zero seconds).
    bool GuiGameView() const { return _guiGameView; }

private:
    bool _guiGameView;
};

} // namespace ClientGame
