#pragma once
// The remote seat's profile: name, avatar, coins, the loser's skull and grey-out, the preset
// chat message and the profile button.

#include "table/seats/PlayerViewParts.hpp"

namespace Scenes::Environment {

class PlayerViewProfile : public virtual PlayerViewParts {
public:
    void SetProfileData(const std::string& username,
                        std::shared_ptr<Platform::Render::Sprite> avatar) override;
    void SetGems(int32_t gems) override;
    Platform::Tween::SequencePtr SumGems(int32_t amount, bool immediately) override;
    int32_t ShownGems() const override { return _viewCoinsCount; }
    Node& GetCoinContainerTransform() override { return *_gemContainerTransform; }
    void SetPlayerAsALoser() override;
    void ShowPresetMessage(const ChatPackageDto& chatDto,
                           const std::string& localizedText) override;
    void SetChatMessagePresenter(std::shared_ptr<IChatMessagePresenter> presenter) {
        _chatMessagePresenter = std::move(presenter);
    }
    // The upper panel drawn above the card panel's dimmed background (or not).
    void SetUpperPanelOnTop(bool onTop);
    void OnButtonClick();

    bool LoserShown() const;
    const std::string& ShownName() const;
    float GreyOut() const;

protected:
    TweenPtr _messageFdeOutTween;
    TweenPtr _greyTween;

private:
    void ApplyGreyOut(float amount);
    void WriteGems();

    std::shared_ptr<IChatMessagePresenter> _chatMessagePresenter;
    int32_t _viewCoinsCount = 0;
};

} // namespace Scenes::Environment
