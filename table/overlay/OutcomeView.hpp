#pragma once
// The turn outcome panel: a header with the turn holder's name and one row per player the turn
// touched (coins, cards burned, swapped or exchanged with their badges, and for the turn holder
// whether the main action went through, was countered or was a caught bluff). The table binds
// it; nothing in a match shows it.

#include <map>
#include <memory>
#include <vector>

#include "foundation/localization/RtlTmpLocalizer.hpp"
#include "foundation/uikit/AvatarView.hpp"
#include "foundation/uikit/UiKit.hpp"
#include "platform/scene/Injection.hpp"
#include "realtime/commands/RoomDataModel.hpp"
#include "rules/datamodel/turn/TurnRecords.hpp"
#include "table/cards/CardView.hpp"
#include "table/overlay/InjectedFactory.hpp"

namespace Scenes::Environment {

using GameLogic::DataModel::MainActionFailReason;
using GameLogic::GameActions::MainActionType;
using Network::Game::Room::Commands::DataModel::Participant;

// What makes a failed-action badge (the badges' factory binds it). Without it the row shows
// the action's emblem with the failure's sign.
struct FailedActionBadgeMaker {
    std::function<void(MainActionType, MainActionFailReason, Node& parent)> create;
};

class OutcomeRow final : public Platform::Scene::Component,
                         public Foundation::UiKit::IAvatarView,
                         public Platform::Scene::IInjectable {
public:
    void Init(std::shared_ptr<CardView::Factory> factory,
              std::shared_ptr<FailedActionBadgeMaker> failedActionBadgeFactory,
              std::vector<Participant> participants,
              std::shared_ptr<Foundation::UiKit::IIdSpriteGetter> idSpriteGetter);
    void Inject(Platform::DI::Context& container) override;

    void ShowGemSection(int32_t playerIndex, int32_t amount, bool positive);
    void AddCard(int32_t playerIndex, const Card& card, bool show, EffectBadge effectBadge);
    void AddBurnedCard(int32_t playerIndex, const Card& card, EffectBadge effectBadge);
    void ShowMainActionBluffed(int32_t playerIndex,
                               const GameLogic::GameActions::MainActions::CardMainAction& action,
                               int32_t challengerIndex);
    void ShowMainActionSuccess(MainActionType mainActionType);
    void ShowMainActionCountered(int32_t playerIndex, MainActionType mainActionType,
                                 int32_t counterActionPlayerIndex, CardType counterActionCardType);
    void SetPlayerName(const std::string& playerName);
    void SetAvatar(std::shared_ptr<Platform::Render::Sprite> sprite) override;
    void SetTopSign(bool positive);
    void SetBottomSign(bool positive);
    // Fills the row from one effect; none leaves it as it is. A steal must be split first.
    void InitializeRow(const GameLogic::GameActions::ActionEffects::ActionEffect* effect);

    // Template references.
    ComponentRef<Platform::UI::Image> _avatarImage;
    ComponentRef<Platform::UI::Text> _playerNameText;
    NodeRef _topSection;
    NodeRef _bottomSection;
    ComponentRef<Platform::UI::Image> _topBackgroundImage;
    ComponentRef<Platform::UI::Image> _bottomBackgroundImage;
    ComponentRef<Foundation::Localization::RtlTmpLocalizer> _actionText;
    ComponentRef<Foundation::Localization::RtlTmpLocalizer> _gemText;
    NodeRef _bottomContainer;
    Color _positiveSignColor = Color::Hex(0x1E8449);
    Color _negativeSignColor = Color::Hex(0x922B21);

    void Awake() override;

    class Factory;

private:
    void ShowPlayer(int32_t playerIndex);
    void ShowFailed(int32_t playerIndex, MainActionType type, MainActionFailReason reason);

    std::shared_ptr<CardView::Factory> _cardFactory;
    std::vector<Participant> _participants;
    std::shared_ptr<Foundation::UiKit::IIdSpriteGetter> _idSpriteGetter;
    std::shared_ptr<FailedActionBadgeMaker> _failedActionBadgeFactory;
};

class OutcomeRow::Factory {
public:
    Factory(Platform::DI::Context& container, Platform::Scene::Template row)
        : _container(container), _row(std::move(row)) {}
    OutcomeRow& Create(const GameLogic::GameActions::ActionEffects::ActionEffect* effect,
                       Node& parent);

private:
    Platform::DI::Context& _container;
    Platform::Scene::Template _row;
};

class OutcomeView final : public Platform::Scene::Component, public Platform::Scene::IInjectable {
public:
    static constexpr const char* TurnTextKey = "OutcomeTurn";

    void Init(std::shared_ptr<OutcomeRow::Factory> factory);
    void Inject(Platform::DI::Context& container) override;

    void SetXPosition(float targetXPosition);
    // 0.25 s back to the panel's own X.
    TweenPtr AnimateShowing();
    void SetTurnHolderName(const std::string& playerName);
    void ShowTurnResult(const GameLogic::DataModel::TurnResult& turnResult);
    const std::map<int32_t, ComponentRef<OutcomeRow>>& Rows() const { return _rows; }

    NodeRef _rowsContainer;
    ComponentRef<Foundation::Localization::RtlTmpLocalizer> _turnHolderNameText;

    void Awake() override;

    static constexpr const char* kObjectName = "OutcomeView";
    using Factory = InjectedFactory<OutcomeView>;

private:
    std::map<int32_t, ComponentRef<OutcomeRow>> _rows;
    std::vector<NodeRef> _unstoredRows;
    std::shared_ptr<OutcomeRow::Factory> _rowFactory;
    float _initialXPosition = 0;
};

Platform::Scene::Template MakeOutcomeViewTemplate();
Platform::Scene::Template MakeOutcomeRowTemplate();

} // namespace Scenes::Environment
