/*
 * Builds the seat in two stages, because its parts exist only once the screen is loaded. SetUp
 * registers a screen whose builder makes the card pool, the panel and the seat, and loading it
 * fills the fixture's pointers. Only then is the seat given its player and its panel. The sounds
 * it requests are collected in a list that tests read or clear.
 */
#pragma once
// One remote seat on a headless screen, with the table's card panel and card view pool.

#include <gtest/gtest.h>

#include <memory>

#include "platform/testing/ScreenHarness.hpp"
#include "rules/Errors.hpp"
#include "rules/player/ZelkPlayer.hpp"
#include "table/cards/CardPanelPresenter.hpp"
#include "table/seats/PlayerView.hpp"
#include "table/seats/SeatLayout.hpp"
#include "table/seats/TimerController.hpp"

namespace SeatTesting {

using namespace Scenes::Environment;
using GameLogic::DataModel::Card;
using GameLogic::DataModel::CardType;

// The view and panel pointers are borrowed from nodes of the harness's screen, so tests must not
// delete them. The player's index 3 is the seat number that tests expect.
struct Seat : ::testing::Test {
    Platform::Testing::ScreenHarness harness;
    std::shared_ptr<GameLogic::Player::ZelkPlayer> player =
        std::make_shared<GameLogic::Player::ZelkPlayer>(3, "Bob");
    std::shared_ptr<CardView::Factory> pool;
    PlayerView* view = nullptr;
    CardPanelPresenter* panel = nullptr;
    std::vector<AudioLibrarySounds> sounds;

    void SetUp() override {
        harness.Scenes().Register(
            0, Platform::Scene::ScreenDefinition{
                   "Seat", {}, [this](Platform::Scene::Screen& s) {
                       Node& holder = s.Root().CreateChild("Holder");
                       // The pool's holder is inactive, so views kept under it stay off the
                       // screen.
                       holder.SetActive(false);
                       pool = std::make_shared<CardView::Factory>(
                           MakeCardViewTemplate(std::make_shared<CardSpriteContainer>()), holder,
                           MakeCardSlotTemplate(), CharacterVisualContainer::MakeGenerated(),
                           nullptr);
                       pool->Prepare();
                       // The pool is bound before the seat is created, because the seat is not
                       // handed it directly as the panel is.
                       s.Context().BindInstance(pool);
                       auto& panelNode =
                           Platform::Scene::Instantiate(MakeCardPanelTemplate(), s.Root(), "Panel");
                       panel = panelNode.GetComponent<CardPanelPresenter>();
                       panel->Init(pool);
                       auto& seat = Platform::Scene::Instantiate(
                           MakePlayerViewTemplate(SeatLook::Remote()), s.Root(), "Seat");
                       view = seat.GetComponent<PlayerView>();
                   }});
        harness.Load(0);
        view->Initialize(player);
        view->SetCardPanel(panel);
        // Sounds requested before this subscription are not recorded.
        view->PlaySoundRequested().Add([this](AudioLibrarySounds s) { sounds.push_back(s); });
        harness.StepFrames(1);
    }
};

} // namespace SeatTesting
