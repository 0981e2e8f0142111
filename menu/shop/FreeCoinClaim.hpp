#pragma once
// The follow offer's free coins, which the side menu and the shop's follow gift both claim: the
// offer in the init data, whether the player took it, and its one claim on the server.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "api/facade/GameApi.hpp"
#include "foundation/initdata/ClientInitDataContainer.hpp"
#include "platform/async/CancellationToken.hpp"
#include "platform/async/Task.hpp"

namespace Scenes::MainMenu::Shop {

// The follow offer's id, none where the init data offers none.
std::optional<int32_t> FollowOfferId(const Foundation::InitData::ClientInitDataContainer& data);
// Whether the player has taken the offer `id` already.
bool HasTakenFreeCoins(const NetworkAdapter::Entities::UserDto& user, int32_t id);

// Claims the offer `id`, then waits `waitMs` so the claim shows a moment. A failed or refused
// claim (or none that pays) is told through `showError` (the server's message, or empty) and
// gives none; the failure is logged under `what`. A cancelled wait ends quietly.
Platform::Async::Task<std::optional<NetworkAdapter::Entities::FreeCoinConsumResult>>
ClaimFreeCoinOffer(Network::Game::GameApi* api, int32_t id, int waitMs,
                   Platform::Async::CancellationToken token,
                   std::function<void(const std::string&)> showError, std::string what);

} // namespace Scenes::MainMenu::Shop
