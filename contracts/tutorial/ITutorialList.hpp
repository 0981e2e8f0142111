#pragma once
// The tutorial list as the menu's side menu opens it: with fewer than two scripted games it
// replays the whole tutorial at once, otherwise it shows a row per game and a last row for the
// whole tutorial. Bound in the main menu's context by the tutorial's menu part.

namespace Tutorial {

class ITutorialList {
public:
    virtual ~ITutorialList() = default;
    virtual void ShowTutorialList() = 0;
};

} // namespace Tutorial
