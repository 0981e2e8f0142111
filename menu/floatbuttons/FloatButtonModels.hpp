#pragma once
// What a float button is made for: its click, the side of the main page it floats at, its kind,
// and whether it is to be made at all. The model's class chooses the button's view.

#include <cstdint>
#include <functional>

namespace Scenes::MainMenu::FloatButtons {

enum class FloatButtonSide : int32_t { None = 0, Right = 1, Left = 2, UpRight = 3 };
enum class FloatButtonType : int32_t {
    Referral = 0,
    DailyReward = 1,
    DailyAdReward = 2,
    LeagueLeaderboard = 3
};

class FloatButtonModelBase {
public:
    FloatButtonModelBase(std::function<void()> onClick, FloatButtonSide side,
                         FloatButtonType floatButtonType, bool conditions)
        : OnClick(std::move(onClick)), Side(side), FloatButtonType(floatButtonType),
          Conditions(conditions) {}
    virtual ~FloatButtonModelBase() = default;

    std::function<void()> OnClick;
    FloatButtonSide Side;
    FloatButtons::FloatButtonType FloatButtonType;
    bool Conditions;
};

class ReferralFloatButtonModel final : public FloatButtonModelBase {
public:
    using FloatButtonModelBase::FloatButtonModelBase;
};
class DailyRewardFloatButtonModel final : public FloatButtonModelBase {
public:
    using FloatButtonModelBase::FloatButtonModelBase;
};
class DailyAdRewardFloatButtonModel final : public FloatButtonModelBase {
public:
    using FloatButtonModelBase::FloatButtonModelBase;
};
class LeagueLeaderboardFloatButtonModel final : public FloatButtonModelBase {
public:
    using FloatButtonModelBase::FloatButtonModelBase;
};

} // namespace Scenes::MainMenu::FloatButtons
