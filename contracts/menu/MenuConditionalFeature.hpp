#pragma once
// A prompt the main menu shows by itself when its moment has come (the name prompt, rate-us, the
// earn-coin prompt): it says whether it wants to be shown now, shows its dialog and counts as
// complete once the player has dealt with it. The menu's queue shows the qualifying ones one
// after another; the dialogs' folders implement them.

#include <string>

namespace Scenes::MainMenu::ConditionalFeatures {

class MenuConditionalFeature {
public:
    virtual ~MenuConditionalFeature() = default;

    // A name that identifies the feature in the queue.
    virtual std::string Type() const = 0;
    // Whether the queue waits for IsComplete after showing it.
    virtual bool IsAwaitable() const = 0;
    // Asked when the queue reaches the feature, not before.
    virtual bool MeetsRequirements() = 0;
    // Normally opens a dialog and arranges for Complete() when it closes.
    virtual void ShowConditionalFeature() = 0;

    bool IsComplete() const { return _isComplete; }
    void Complete() { _isComplete = true; }
    void UnComplete() { _isComplete = false; }

private:
    bool _isComplete = false;
};

} // namespace Scenes::MainMenu::ConditionalFeatures
