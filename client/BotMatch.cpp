/*
 * Builds and runs one bot-only match. The constructor turns a deal into seats, a rules agent and
 * one decision handler per seat, and hooks up the listeners that feed the turn count, the winner
 * and the ended and faulted flags. Play begins only in Start, which joins the handlers to the
 * agent through an offline solver and creates the cancellation source that Stop uses. Destruction
 * stops the match first, while the agent and the handlers still exist.
 */
#include "client/BotMatch.hpp"

#include <algorithm>

#include "client/OfflineGameRequirementSolver.hpp"
#include "client/players/DummyPlayerDecisionsHandler.hpp"
#include "client/players/FirstGenerationBot.hpp"
#include "client/players/SecondGenerationBot.hpp"
#include "client/players/ThirdGenerationBot.hpp"
#include "platform/async/MainLoop.hpp"

namespace ClientGame {

using namespace GameLogic;
using namespace GameLogic::DataModel;

GameData BotMatch::RandomDeal(int32_t seats, Platform::Async::Random& random) {
    std::vector<Card> deck;
    deck.reserve(15);
    const CardType order[] = {CardType::Duke, CardType::Ambassador, CardType::Assassin,
                              CardType::Captain, CardType::Contessa};
    int32_t number = 1;
    for (auto type : order)
        for (int i = 0; i < 3; ++i)
            deck.emplace_back(number++, type);
    // Shuffles from the last card down, swapping each with one at or below it. The first step asks
    // for Range(0, 15), so the index stays inside the deck because the upper bound is excluded.
    for (int32_t i = static_cast<int32_t>(deck.size()) - 1; i > 0; --i)
        std::swap(deck[i], deck[random.Range(0, i + 1)]);
    GameData deal;
    // A negative count would become a huge size_t here. With zero or fewer seats the deal has no
    // players and all 15 cards stay in the deck.
    deal.Players.reserve(static_cast<size_t>(std::max(seats, 0)));
    size_t next = 0;
    for (int32_t seat = 0; seat < seats; ++seat) {
        PlayerData player;
        player.Index = seat;
        player.Coins = 2;
        // Two cards a seat means 15 cards serve at most seven seats. With four seats, next ends at
        // 8 and the last seven cards form the deck.
        player.Cards = {deck[next], deck[next + 1]};
        next += 2;
        deal.Players.push_back(std::move(player));
    }
    deal.DeckCards.assign(deck.begin() + static_cast<std::ptrdiff_t>(next), deck.end());
    return deal;
}

BotMatch::BotMatch(BotMatchOptions options, GameData deal)
    : _options(std::move(options)), _deal(std::move(deal)) {
    if (!_options.logger) _options.logger = std::make_shared<SilentLogger>();
    _agent = std::make_shared<ClientGameAgent>(_options.logger, _options.mode);
    _bus = std::make_shared<HeadlessAnnouncementBus>(_options.observer);
    // The deal decides the number of seats; the seats option is not read here.
    const int32_t seats = static_cast<int32_t>(_deal.Players.size());
    std::vector<std::string> names;
    names.reserve(static_cast<size_t>(seats));
    _participants.reserve(static_cast<size_t>(seats));
    _handlers.reserve(static_cast<size_t>(seats));
    for (int32_t seat = 0; seat < seats; ++seat) {
        names.push_back("Bot " + std::to_string(seat + 1));
        _participants.push_back(
            {true, "bot-" + std::to_string(seat), names.back(), seat, seat, 0, 0, 0});
    }
    // Must come before the loop below, which asks the agent for each seat's player.
    _agent->InitPlayersCount(seats, names);
    for (int32_t seat = 0; seat < seats; ++seat) {
        auto player = _agent->GetIZelkPlayer(seat);
        switch (_options.bots) {
        case BotKind::First:
            _handlers.push_back(std::make_shared<Players::FirstGenerationBot>(player, *_agent));
            break;
        case BotKind::Second:
            _handlers.push_back(
                std::make_shared<Players::SecondGenerationBot>(player, *_agent, *_bus));
            break;
        case BotKind::Third:
            // The participant list was completed in the first loop, so this bot is given every
            // seat, including those whose handlers are not made yet.
            _handlers.push_back(std::make_shared<Players::ThirdGenerationBot>(
                player, *_agent, *_bus, _participants));
            break;
        case BotKind::Random:
            _handlers.push_back(
                std::make_shared<Players::DummyPlayerDecisionsHandler>(player, *_agent));
            break;
        }
    }
    // These listeners capture this, so the match must stay at one address while the agent can
    // raise events.
    _agent->Resulted.Add([this](const TurnResultPtr&, float) { ++_turns; });
    _agent->GameEnded.Add([this](const PlayerData& winner, float) {
        _ended = true;
        _winner = winner;
    });
    _agent->PhaseStepFailed.Add([this](std::exception_ptr) { _faulted = true; });
}

BotMatch::~BotMatch() {
    // The steps of a match still running end, cancelled, before the agent and the bots go.
    Stop();
    if (auto* loop = Platform::Async::MainLoop::TryCurrent()) loop->Poll();
}

void BotMatch::Stop() {
    // The source is null before Start, and a second call finds it already cancelled, so Stop can
    // be called at either time without effect.
    if (_operation && !_operation->IsCancellationRequested()) _operation->Cancel();
}

Task<> BotMatch::Start() {
    _operation = std::make_shared<CancellationTokenSource>();
    // The agent goes in as a bare pointer, so the solver does not keep it alive.
    Phase::IGameRequirementSolverPtr solver = std::make_shared<OfflineGameRequirementSolver>(
        _handlers, _options.timerController, _agent.get(), _options.logger);
    if (_options.wrapSolver) solver = _options.wrapSolver(std::move(solver));
    // The literal true turns the safety valve on, and the final false selects a new game rather
    // than a room recovery.
    co_await _agent->Start(_deal, _options.starter, solver, _bus, _options.announcementTimes,
                           _options.decisionTimes, true, _operation, false);
}

} // namespace ClientGame
