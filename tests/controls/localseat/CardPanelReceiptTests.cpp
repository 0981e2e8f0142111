// The table's card panel under the local seat's card choices: an outcome handed back under an
// unknown receipt or one of the other kind changes nothing and is logged, a reset of no length
// clears the panel at once, and after a flush no receipt handed out before names a choice.

#include <gtest/gtest.h>

#include "platform/async/Log.hpp"
#include "tests/controls/LocalControlsFixture.hpp"

namespace {

using namespace ControlsTesting;

// Opens a card loss or an exchange at the local seat, reads back the receipt under which the panel
// keeps it, and then calls the panel directly with that receipt or a wrong one. Tests call
// StartOwnTurn before either opener, and end one question through its token before opening the
// next. The log sink lets a test tell a refusal for the expected reason from a call that merely
// returned false.
struct Receipts : LocalControls {
    std::shared_ptr<Platform::Log::CaptureSink> sink = std::make_shared<Platform::Log::CaptureSink>();
    void SetUp() override {
        LocalControls::SetUp();
        Platform::Log::AddSink(sink);
    }
    void TearDown() override {
        // The sink comes off before the base tear-down, the reverse of SetUp, so what that
        // tear-down logs is not captured.
        Platform::Log::RemoveSink(sink);
        LocalControls::TearDown();
    }
    // The local player's first turn: the match waits for the person.
    void StartOwnTurn() {
        Load({.seats = 3, .localIndex = 0, .seed = 5});
        UntilOwnTurn();
    }
    std::string OpenLoss(CtsPtr ct) {
        auto reason = std::make_shared<
            GameLogic::DataModel::ExpiringCardReason::AssassinateExpiringCardReason>();
        reason->assassinPlayerIndex = 1;
        // Held in the fixture so that the task object outlives this call: the question is still
        // open when its receipt is returned.
        _loss = std::make_unique<Task<Card>>(Seat().PickOneCardForExpiring(reason, ct));
        // The receipt is returned only once the panel knows it, so a test can use it at once.
        EXPECT_TRUE(RunUntil([&] { return Panel().TaskOf(Seat().Receipt()); }, 5));
        return Seat().Receipt();
    }
    std::string OpenExchange(CtsPtr ct) {
        _exchange = std::make_unique<Task<std::vector<Card>>>(
            Seat().ExchangeCardsWithAdditionalCards({deal.DeckCards.at(0), deal.DeckCards.at(1)},
                                                    ct));
        EXPECT_TRUE(RunUntil([&] { return Panel().TaskOf(Seat().Receipt()); }, 5));
        return Seat().Receipt();
    }

private:
    std::unique_ptr<Task<Card>> _loss;
    std::unique_ptr<Task<std::vector<Card>>> _exchange;
};

TEST_F(Receipts, AnOutcomeUnderAnUnknownOrOtherReceiptIsLoggedAndChangesNothing) {
    StartOwnTurn();
    auto lossCt = std::make_shared<GameLogic::CancellationTokenSource>();
    const auto loss = OpenLoss(lossCt);
    harness->StepSeconds(1);
    const auto& hand = agent->GetIZelkPlayer(0)->Cards();
    struct Case {
        const char* what;
        std::function<bool()> apply;
        const char* logged;
    };
    int completions = 0;
    const Case cases[] = {
        {"an exchange under no receipt",
         [&] { return Panel().ExchangeCards("no such receipt", hand, [&](const CardToggles&) {
                   ++completions;
               }); },
         "The receipt does not exist"},
        {"an exchange under a loss's receipt",
         [&] { return Panel().ExchangeCards(loss, hand, [&](const CardToggles&) { ++completions; }); },
         "The receipt does not belong to an exchange task"},
        {"a loss under no receipt",
         [&] {
             return Panel().ExpireCard("no such receipt", hand.front(),
                                       [&](const CardToggles&, CardToggle*) { ++completions; });
         },
         "The receipt does not exist"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The first and third cases expect the same text, so a line left over from the first would
        // let the third pass without logging anything.
        sink->Clear();
        EXPECT_FALSE(c.apply());
        EXPECT_TRUE(sink->Contains(c.logged));
    }
    EXPECT_EQ(completions, 0);
    EXPECT_TRUE(Panel().TaskOf(loss)) << "the loss still waits for its card";
    // Seat().Receipt() gives one current receipt, so the loss is ended before OpenExchange reads
    // the next one.
    lossCt->Cancel();
    harness->StepFrames(2);

    auto exchangeCt = std::make_shared<GameLogic::CancellationTokenSource>();
    const auto exchange = OpenExchange(exchangeCt);
    sink->Clear();
    // The mirror of the second case above: an exchange's receipt handed to the call for a loss.
    EXPECT_FALSE(Panel().ExpireCard(exchange, hand.front(),
                                    [&](const CardToggles&, CardToggle*) { ++completions; }));
    EXPECT_TRUE(sink->Contains("The receipt does not belong to an expire task"));
    EXPECT_EQ(completions, 0);
    exchangeCt->Cancel();
    harness->StepFrames(2);
}

TEST_F(Receipts, AResetOfNoLengthClearsThePanelAtOnceAndAFlushForgetsEveryReceipt) {
    StartOwnTurn();
    auto ct = std::make_shared<GameLogic::CancellationTokenSource>();
    const auto first = OpenExchange(ct);
    harness->StepSeconds(1.5);
    ASSERT_TRUE(Panel().IsMaximized()) << "the dimmed panel";
    auto reset = Panel().ResetCardPanel(0);
    ASSERT_TRUE(reset);
    EXPECT_DOUBLE_EQ(reset->FullDuration(), 0) << "nothing left to play";
    EXPECT_FALSE(Panel().IsMaximized()) << "gone at once";

    ct->Cancel();
    harness->StepFrames(2);
    auto lossCt = std::make_shared<GameLogic::CancellationTokenSource>();
    const auto second = OpenLoss(lossCt);
    // Two equal receipts would make the lookups after the flush test a single entry twice.
    ASSERT_NE(first, second);
    Panel().Flush();
    // The first receipt's question has already been cancelled and the second's is still open, so
    // the flush is checked against both states.
    EXPECT_EQ(Panel().TaskOf(first), nullptr);
    EXPECT_EQ(Panel().TaskOf(second), nullptr);
    // The panel has forgotten the receipt, but the token is still fired so that the question does
    // not stay open into the tear-down.
    lossCt->Cancel();
    harness->StepFrames(2);
}

} // namespace
