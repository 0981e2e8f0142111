#pragma once
// The small reward label of the room cards and the end-of-match panels (an icon and an
// amount), its factory over one template per reward type, and the installer that binds the
// factory for the whole run.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/di/Context.hpp"
#include "platform/scene/Component.hpp"
#include "platform/scene/Node.hpp"
#include "platform/scene/SceneManager.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Text.hpp"

namespace Foundation::Rewards {

enum class RewardType : int32_t { Coin = 0, Xp = 1, Trophy = 2 };

class RewardView : public Platform::Scene::Component {
public:
    RewardType _rewardType = RewardType::Coin;
    Platform::Scene::ComponentRef<Platform::UI::Image> _rewardIconImage;
    Platform::Scene::ComponentRef<Platform::UI::Text> _rewardAmountText;

    // The text in the current language's digits.
    void SetAmount(const std::string& amount);
    // Converts the shown text's digits again (after a language switch).
    void ModifyRewardTextByLanguage();

    class Factory;

protected:
    // Where the amount is shown.
    virtual Platform::UI::Text* AmountText() const { return _rewardAmountText.Get(); }
};

// A reward-view template and the reward type its view carries.
struct RewardViewTemplate {
    RewardType type = RewardType::Coin;
    Platform::Scene::Template build;
};

class RewardView::Factory {
public:
    explicit Factory(std::vector<RewardViewTemplate> rewardViews)
        : _rewardViews(std::move(rewardViews)) {}
    // A view from the first template of that type under `parent`, showing `amount`; a type
    // with no template is an invalid operation (std::logic_error).
    RewardView& Create(RewardType rewardType, const std::string& amount,
                       Platform::Scene::Node& parent) const;

private:
    std::vector<RewardViewTemplate> _rewardViews;
};

// The run's three labels: a coin, a star for experience and a trophy, each with its amount.
std::vector<RewardViewTemplate> MakeRewardViewTemplates();

// Binds the templates and the factory (one for the whole run) in `context`.
void InstallRewards(Platform::DI::Context& context, std::vector<RewardViewTemplate> templates);

} // namespace Foundation::Rewards
