#pragma once
// The local seat as a seat view: the profile (avatar, name, turn and target marks, timer, the
// loser's skull), the coins and the hand, which live in the action bar, and the card moves
// between the bar and the table's card panel.

#include <memory>
#include <string>
#include <vector>

#include "controls/chat/PresetChat.hpp"
#include "controls/localseat/LocalSeatParts.hpp"
#include "table/seats/SeatViewBase.hpp"

namespace Scenes::Environment::LocalPlayer {

// The player and the card panel belong to the parts the decisions and the menu share too. The
// speech box sits above the panel's profile: it follows the panel as it rises.
class LocalSeatView : public virtual LocalSeatParts, public SeatViewBase, public IPresetChatSeat {
public:
    const IZelkPlayerPtr& ZelkPlayer() const override { return _zelkPlayer; }
    CardPanelPresenter* GetCardPanelPresenter() const override { return _cardPanel.Get(); }
    void Initialize(IZelkPlayerPtr player) override { _zelkPlayer = std::move(player); }
    void SetCardPanel(CardPanelPresenter* cardPanelPresenter) override;
    void SetProfileData(const std::string& username,
                        std::shared_ptr<Platform::Render::Sprite> avatar) override;
    void SetGems(int32_t gems) override;
    Platform::Tween::SequencePtr SumGems(int32_t amount, bool immediately) override;
    int32_t ShownGems() const override;
    void SetPlayerAsALoser() override;
    Node& GetCoinContainerTransform() override;
    std::vector<BaseCardView*> SetCards(const std::vector<Card>& cards, bool immediately) override;
    void SetupCardsAfterShuffle() override;
    std::vector<Node*> GetCardContainers() override;
    void SetBombStatus(bool) override {}
    void SetBurnCards(const std::vector<Card>& cards, bool immediately) override;
    void ChangeCard(const Card& challengedCard, const Card& replacedCard, float seconds) override;
    void ExchangeCards(const std::vector<Card>& chosenCards, float seconds) override;
    void ExpireCard(const Card& card, float seconds) override;
    Node& GetParticleContainerTransform() override;
    Node& GetBombContainerTransform() override;
    void SetTargetIndicatorActive(bool state) override;
    void SetActiveTurnIndicator(bool status) override;
    void SetTurnTimerActive(bool active) override;
    void SetTurnTimerAmount(float fillAmount) override;
    void SetSliderTimerActive(bool state) override;
    void StartSliderAmount(float amount) override;
    void Flush() override;
    void ShowPresetMessage(const ChatPackageDto& chatDto,
                           const std::string& localizedText) override;
    Node& ViewNode() override { return SeatNode(); }
    bool IsViewAlive() const override { return !SeatGone(); }

    // The preset chat's bubble of this seat.
    void SetChatMessagePresenter(std::shared_ptr<IChatMessagePresenter> presenter) override {
        _chatMessagePresenter = std::move(presenter);
    }

    // Template references and values.
    ComponentRef<Platform::UI::Image> _avatarImage;
    NodeRef _redSkull;
    ComponentRef<Platform::UI::Text> _nameText;
    NodeRef _timer;
    ComponentRef<Platform::UI::Image> _timerImage;
    NodeRef _turnIndicator;
    NodeRef _targetIndicator;
    NodeRef _particleContainer;
    NodeRef _profile;
    Color _dimColor{0.5f, 0.5f, 0.5f, 1};
    // Builds the card information panel on the table's card panel.
    Platform::Scene::Template _cardInfoPanelTemplate;

protected:
    // The coins join the profile's colour section once the seat has started.
    void StartView();
    // The view's colours and moves go.
    void EndView();

private:
    std::shared_ptr<IChatMessagePresenter> _chatMessagePresenter;
    bool _loserShown = false;
};

} // namespace Scenes::Environment::LocalPlayer
