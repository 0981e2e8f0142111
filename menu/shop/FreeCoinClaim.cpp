/*
 * Finds the follow offer, tells whether a player has taken it, and claims an offer on the server.
 * The two lookups are plain scans of data already loaded; the claim is a coroutine that turns each
 * way of failing into an empty result, so callers check the optional instead of catching.
 */
#include "menu/shop/FreeCoinClaim.hpp"

#include <algorithm>
#include <chrono>

#include "platform/async/Awaitables.hpp"
#include "platform/async/Log.hpp"
#include "platform/async/WithCancellation.hpp"

namespace Scenes::MainMenu::Shop {

std::optional<int32_t> FollowOfferId(const Foundation::InitData::ClientInitDataContainer& data) {
    const auto& offers = data.FreeCoins;
    // The first offer of the type wins; later ones of the same type are ignored.
    const auto offer = std::find_if(offers.begin(), offers.end(), [](const auto& o) {
        return o.type == NetworkAdapter::Entities::FreeCoinType::Instagram;
    });
    if (offer == offers.end()) return std::nullopt;
    return offer->id;
}

bool HasTakenFreeCoins(const NetworkAdapter::Entities::UserDto& user, int32_t id) {
    const auto& taken = user.UserFreeCoins;
    return std::find(taken.begin(), taken.end(), id) != taken.end();
}

Platform::Async::Task<std::optional<NetworkAdapter::Entities::FreeCoinConsumResult>>
ClaimFreeCoinOffer(Network::Game::GameApi* api, int32_t id, int waitMs,
                   Platform::Async::CancellationToken token,
                   std::function<void(const std::string&)> showError, std::string what) {
    if (!api) {
        showError({});
        co_return std::nullopt;
    }
    std::optional<NetworkAdapter::Entities::FreeCoinConsumResult> answer;
    try {
        auto call = Platform::Async::WithCancellation(api->ConsumeFreeCoinAsync(id), token);
        answer = co_await call;
        auto wait = Platform::Async::Delay(std::chrono::milliseconds(waitMs), token);
        co_await wait;
    } catch (const Platform::Async::OperationCanceledException&) {
        // Caught ahead of the general handler, so leaving the screen neither logs an error nor
        // shows one.
        co_return std::nullopt;
    } catch (const std::exception& e) {
        Platform::Log::Error("{}: {}", what, e.what());
        // An answer may already be held if the wait was what failed; clearing it sends this case
        // through the shared failure path below.
        answer.reset();
    }
    if (!answer) {
        showError({});
        co_return std::nullopt;
    }
    // A refusal is no claim, and nor is one that would take coins away.
    if (!answer->IsSuccess || answer->CoinAfter < answer->CoinBefor) {
        showError(answer->Message.value_or(""));
        co_return std::nullopt;
    }
    // Equal balances pass: only a lower CoinAfter was refused.
    co_return answer;
}

} // namespace Scenes::MainMenu::Shop
