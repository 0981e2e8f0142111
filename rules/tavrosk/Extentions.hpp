#pragma once
// Conversions between card and character types, and reusing or cancelling a cancellation
// source (countdowns restart without leaking an old source).

#include "rules/AsyncTypes.hpp"
#include "rules/datamodel/Enums.hpp"

namespace ThirdParty::Tavrosk {

struct Extentions {
    static GameLogic::DataModel::CardType ToCardType(GameLogic::DataModel::CharacterType type) {
        return static_cast<GameLogic::DataModel::CardType>(static_cast<int32_t>(type));
    }
    static GameLogic::DataModel::CharacterType
    ToCharacterType(GameLogic::DataModel::CardType type) {
        return static_cast<GameLogic::DataModel::CharacterType>(static_cast<int32_t>(type));
    }
    // Cancels the source when it is present and not yet cancelled.
    static void CancelCancellationTokenSource(const GameLogic::CtsPtr& cancellationTokenSource) {
        if (cancellationTokenSource && !cancellationTokenSource->IsCancellationRequested())
            cancellationTokenSource->Cancel();
    }
    // The given source when it is live, otherwise a new one.
    static GameLogic::CtsPtr
    CreateCancellationTokenSource(const GameLogic::CtsPtr& cancellationTokenSource) {
        if (cancellationTokenSource && !cancellationTokenSource->IsCancellationRequested())
            return cancellationTokenSource;
        return Platform::Async::MakePooled<GameLogic::CancellationTokenSource>();
    }
};

} // namespace ThirdParty::Tavrosk
