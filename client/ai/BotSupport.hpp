#pragma once
// Small facts the bots read off the table: what a seat holds, what has been burned, and the
// thinking pause every bot takes before it answers.

#include <algorithm>
#include <vector>

#include "platform/async/Awaitables.hpp"
#include "rules/AsyncTypes.hpp"
#include "rules/Errors.hpp"
#include "rules/agents/IGameManagerMediator.hpp"
#include "rules/datamodel/Card.hpp"
#include "rules/player/PlayerExtension.hpp"

#include <string>

namespace GameLogic::AI {

inline int32_t CountOf(const std::vector<DataModel::Card>& cards, DataModel::CardType type) {
    return static_cast<int32_t>(std::count_if(cards.begin(), cards.end(),
                                              [type](const auto& c) { return c.Type == type; }));
}

inline bool Holds(const Player::IZelkPlayer& player, DataModel::CardType type) {
    return CountOf(player.Cards(), type) > 0;
}

template <typename T> bool Contains(const std::vector<T>& list, const T& value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

// The in-game seats other than `self`, in the mediator's order.
inline std::vector<int32_t> Opponents(const Agents::IGameManagerMediator& mediator, int32_t self) {
    auto seats = mediator.GetInGamePlayersIndexes();
    std::erase(seats, self);
    return seats;
}

// The main action of `type` for `self`; `targetFor(type)` is asked only for an action that
// aims at a seat (each bot picks its targets its own way).
template <typename TargetFor>
GameActions::MainActions::MainActionPtr BuildMainAction(const Player::IZelkPlayer& self,
                                                        GameActions::MainActionType type,
                                                        TargetFor&& targetFor) {
    using GameActions::MainActionType;
    using Player::PlayerExtension;
    switch (type) {
    case MainActionType::None:
    case MainActionType::Income:
        return PlayerExtension::Income(self);
    case MainActionType::ForeignAid:
        return PlayerExtension::ForeignAid(self);
    case MainActionType::Tax:
        return PlayerExtension::Tax(self);
    case MainActionType::Exchange:
        return PlayerExtension::Exchange(self);
    case MainActionType::Zelk:
        return PlayerExtension::Zelk(self, targetFor(type));
    case MainActionType::Assassinate:
        return PlayerExtension::Assassinate(self, targetFor(type));
    case MainActionType::Anarchize:
        return PlayerExtension::Anarchize(self, targetFor(type));
    case MainActionType::Steal:
        return PlayerExtension::Steal(self, targetFor(type));
    }
    throw ArgumentOutOfRange("mainActionType", std::to_string(static_cast<int32_t>(type)));
}

// A thinking pause on the loop's clock, ended early (as cancelled) by the decision's source.
inline Task<> Think(float seconds, CtsPtr ct) {
    co_await Platform::Async::Delay(Platform::Async::Seconds(seconds), TokenOf(ct));
}

// The kept cards of an exchange: uniformly drawn positions of own cards then additional ones,
// each card kept once, until as many are kept as the seat holds.
template <typename DrawIndex>
std::vector<DataModel::Card> DrawKeptCards(const std::vector<DataModel::Card>& own,
                                           const std::vector<DataModel::Card>& additional,
                                           DrawIndex&& draw) {
    std::vector<DataModel::Card> pool = own;
    pool.insert(pool.end(), additional.begin(), additional.end());
    std::vector<DataModel::Card> kept;
    while (kept.size() < own.size()) {
        const auto& card = pool[draw(static_cast<int32_t>(pool.size()))];
        if (!Contains(kept, card)) kept.push_back(card);
    }
    return kept;
}

} // namespace GameLogic::AI
