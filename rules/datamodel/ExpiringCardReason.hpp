#pragma once
// Why a seat must give up a card. The rule logic builds one and hands it, with the request
// to choose the card, to the seat's decision maker, which reads it to choose and to explain.

#include <cstdint>
#include <memory>

#include "rules/datamodel/Enums.hpp"

namespace GameLogic::DataModel::ExpiringCardReason {

class ExpiringCardReason {
public:
    virtual ~ExpiringCardReason() = default;
    virtual ExpiringCardReasonType GetReasonType() const = 0;
};

class AssassinateExpiringCardReason final : public ExpiringCardReason {
public:
    int32_t assassinPlayerIndex = 0;
    ExpiringCardReasonType GetReasonType() const override {
        return ExpiringCardReasonType::Assassinate;
    }
};

class ChallengeExpiringCardReason final : public ExpiringCardReason {
public:
    bool isChallengedPlayerExpiringACard = false; // true: the challenged seat bluffed and loses it
    int32_t challengedPlayerIndex = 0;
    int32_t challengerPlayerIndex = 0;
    CardType challengedCardType = CardType::None;
    ExpiringCardReasonType GetReasonType() const override {
        return ExpiringCardReasonType::Challenge;
    }
};

class ZelkExpiringCardReason final : public ExpiringCardReason {
public:
    int32_t zelkPlayerIndex = 0;
    ExpiringCardReasonType GetReasonType() const override { return ExpiringCardReasonType::Zelk; }
};

class AnarchizeExpiringCardReason final : public ExpiringCardReason {
public:
    int32_t anarchizePlayerIndex = 0;
    ExpiringCardReasonType GetReasonType() const override {
        return ExpiringCardReasonType::Anarchize;
    }
};

using ExpiringCardReasonPtr = std::shared_ptr<const ExpiringCardReason>;

} // namespace GameLogic::DataModel::ExpiringCardReason
