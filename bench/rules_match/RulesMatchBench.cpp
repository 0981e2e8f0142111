// Full matches with random legal decisions and zero announcement times on the manual clock.

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string_view>

#include "platform/async/Log.hpp"
#include "platform/async/MainLoop.hpp"
#include "rules/agents/announcement/RaisingAnnouncementBus.hpp"
#include "tests/rules/Harness.hpp"
#include "tests/rules/RandomSolver.hpp"

// Allocations made by this thread (a locked increment per allocation would cost a sixth of a
// match).
extern thread_local long g_news;
namespace {

using namespace GameLogic;
using namespace GameLogic::DataModel;

// Drops the text of each line and counts the Info ones, which BM_FullMatch reports as logs/match.
// Errors are not counted.
class QuietLogger final : public Agents::IGameLogger {
public:
    void Info(const std::string&, Agents::LogColor) override { ++lines; }
    long lines = 0;
    void Error(const std::string&, Agents::LogColor) override {}
};

// A view that shows nothing: every announcement is over at once (one finished task, shared).
class QuietBus final : public Announcement::RaisingAnnouncementBus<QuietBus> {
public:
    // Set by the EndGame announcement and never cleared, so each match needs a bus of its own;
    // PlayMatches polls until it is true.
    bool ended = false;

private:
    // The base calls Hold and Heard on this class, and both are private.
    friend class Announcement::RaisingAnnouncementBus<QuietBus>;
    // The duration is ignored: the manual clock is not advanced here, so a real wait would leave
    // the match stuck.
    static Task<> Hold(float, CtsPtr) { return CompletedStep(); }
    void Heard(const Announcement::Calls::EndGame&) { ended = true; }
};

// Shuffles a full deck and gives seat i the cards 2i and 2i + 1; the rest, from 2 * seats on,
// becomes the draw deck. With four seats, seat 3 holds cards 6 and 7 and the draw deck starts at
// card 8. The generator is taken by reference, so each deal carries on from the one before.
GameData Deal(int seats, std::mt19937& rng) {
    std::vector<Card> deck = RulesTest::FullDeck();
    std::shuffle(deck.begin(), deck.end(), rng);
    GameData data;
    for (int i = 0; i < seats; ++i) {
        PlayerData p;
        p.Index = i;
        p.Coins = 2;
        p.Cards = {deck[static_cast<size_t>(2 * i)], deck[static_cast<size_t>(2 * i + 1)]};
        data.Players.push_back(p);
    }
    data.DeckCards.assign(deck.begin() + 2 * seats, deck.end());
    return data;
}

// Totals over one PlayMatches call. allEnded starts true and a single unfinished match makes it
// false for good.
struct Played {
    int64_t matches = 0;
    int64_t decisions = 0;
    bool allEnded = true;
};

// Plays `count` seeded matches on `loop`; the instruction count script measures inside it.
__attribute__((noinline)) Played PlayMatches(Platform::Async::MainLoop& loop, int64_t count,
                                             int seats, Scenes::GameRoom::RoomMode mode,
                                             const std::shared_ptr<QuietLogger>& logger,
                                             std::mt19937& rng, uint32_t& seed) {
    // Six names cover the largest table; being static, they are allocated once and not for every
    // match.
    static const std::vector<std::string> names{"A", "B", "C", "D", "E", "F"};
    Played played;
    for (int64_t i = 0; i < count; ++i) {
        RulesTest::TestAgent agent(logger, mode);
        agent.SetPlayers(seats, names);
        agent.Deal(Deal(seats, rng));
        // The caller's seed moves on with every match, so matches differ from each other while a
        // whole run can be repeated.
        auto solver = std::make_shared<RulesTest::RandomSolver>(agent, seed++, false);
        auto bus = std::make_shared<QuietBus>();
        agent.SetGameRequirements(solver, bus, {}, {10, 8, 6}, true);
        auto token = std::make_shared<CancellationTokenSource>();
        auto start = agent.StartGame(0, Announcement::StartMode::NewGame, token);
        // Stops at the end of the game, or when a poll reports no work done. The second condition
        // keeps a stuck match from spinning forever; it then shows up as allEnded being false.
        while (!bus->ended && loop.Poll() > 0) {
        }
        played.allEnded = played.allEnded && bus->ended;
        ++played.matches;
        played.decisions += solver->decisions;
    }
    return played;
}

// The target for four seats with the log off.
constexpr double kTargetMatchesPerSecond = 20000;

// Arguments: seats, Plus room, log switched on (as in development; production switches it
// off, and then the engine builds no line).
void BM_FullMatch(benchmark::State& state) {
    const int seats = static_cast<int>(state.range(0));
    // The log switch is global, so the earlier setting is kept and put back at the end for the
    // benchmarks that follow.
    const bool wasLogging = Platform::Log::IsEnabled();
    Platform::Log::SetEnabled(state.range(2) != 0);
    const auto mode =
        state.range(1) ? Scenes::GameRoom::RoomMode::Plus : Scenes::GameRoom::RoomMode::Classic;
    Platform::Async::MainLoop loop(std::make_shared<Platform::Async::ManualGameClock>());
    auto logger = std::make_shared<QuietLogger>();
    // The generator and the seed start afresh on each call of this function, so every measurement
    // begins with the same deals and decisions.
    std::mt19937 rng(42);
    int64_t matches = 0, decisions = 0;
    // Read after the loop and the logger are made, so news/match leaves out their setup.
    const long newsBefore = g_news;
    uint32_t seed = 1;
    for (auto _ : state) {
        const auto played = PlayMatches(loop, 1, seats, mode, logger, rng, seed);
        if (!played.allEnded) state.SkipWithError("a match did not end");
        matches += played.matches;
        decisions += played.decisions;
    }
    state.counters["matches/s"] =
        benchmark::Counter(static_cast<double>(matches), benchmark::Counter::kIsRate);
    // Reported only where the target applies. As a rate, 1 means on target: 10000 matches per
    // second would give 0.5.
    if (seats == 4 && state.range(2) == 0)
        state.counters["vs_target"] = benchmark::Counter(
            static_cast<double>(matches) / kTargetMatchesPerSecond, benchmark::Counter::kIsRate);
    state.counters["decisions/s"] =
        benchmark::Counter(static_cast<double>(decisions), benchmark::Counter::kIsRate);
    state.counters["logs/match"] =
        static_cast<double>(logger->lines) / static_cast<double>(matches);
    state.counters["news/match"] =
        static_cast<double>(g_news - newsBefore) / static_cast<double>(matches);
    state.counters["decisions/match"] =
        static_cast<double>(decisions) / static_cast<double>(matches);
    Platform::Log::SetEnabled(wasLogging);
}

// What the async core costs per step, to compare with a match's steps.
Task<int> Leaf(int v) { co_return v + 1; }
// Awaits a new Leaf coroutine on each pass. The sum makes use of every result: a depth of 100
// gives 1 + 2 + ... + 100 = 5050.
Task<int> Chain(int depth) {
    int sum = 0;
    for (int i = 0; i < depth; ++i)
        sum += co_await Leaf(i);
    co_return sum;
}

// Needs no main loop, since nothing in the chain waits for one, so this is the bare cost of a call
// and its await.
void BM_CoroutineCallAndAwait(benchmark::State& state) {
    for (auto _ : state) {
        auto task = Chain(100);
        benchmark::DoNotOptimize(task.GetResult());
    }
    // Each iteration awaits 100 leaves, hence the factor; it must change together with the
    // argument of Chain.
    state.counters["awaits/s"] = benchmark::Counter(100.0 * static_cast<double>(state.iterations()),
                                                    benchmark::Counter::kIsRate);
}

Task<> Yields(int count) {
    for (int i = 0; i < count; ++i)
        co_await Platform::Async::Yield();
}

void BM_YieldStep(benchmark::State& state) {
    Platform::Async::MainLoop loop(std::make_shared<Platform::Async::ManualGameClock>());
    for (auto _ : state) {
        auto task = Yields(100);
        // A yielded coroutine goes on only when the loop is polled, so the task is driven here
        // until its 100 yields are through.
        while (!task.IsCompleted())
            loop.Poll();
    }
    state.counters["steps/s"] = benchmark::Counter(100.0 * static_cast<double>(state.iterations()),
                                                   benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK(BM_CoroutineCallAndAwait);
BENCHMARK(BM_YieldStep);
// The last two sets, four seats with the log off, are the ones that report vs_target.
BENCHMARK(BM_FullMatch)
    ->Args({4, 0, 1})
    ->Args({4, 1, 1})
    ->Args({2, 0, 1})
    ->Args({6, 1, 1})
    ->Args({4, 0, 0})
    ->Args({4, 1, 0})
    ->Unit(benchmark::kMicrosecond);

// `--matches N [--seats S] [--plus] [--log]` plays N matches outside the benchmark harness
// (for bench/instructions_per_match); anything else goes to Google Benchmark.
int main(int argc, char** argv) {
    // The switch must be the first argument; in any other place the whole command line goes to
    // Google Benchmark.
    if (argc >= 3 && std::string_view(argv[1]) == "--matches") {
        const int64_t count = std::atoll(argv[2]);
        int seats = 4;
        bool plus = false, log = false;
        for (int i = 3; i < argc; ++i) {
            const std::string_view arg = argv[i];
            if (arg == "--seats" && i + 1 < argc)
                seats = std::atoi(argv[++i]);
            else if (arg == "--plus")
                plus = true;
            else if (arg == "--log")
                log = true;
            else {
                std::fprintf(
                    stderr,
                    "usage: bench_rules_match --matches N [--seats 2-6] [--plus] [--log]\n");
                return 2;
            }
        }
        // Text that is not a number reads as 0 and is refused here as well. Six seats is also as
        // many as PlayMatches has names for.
        if (count < 1 || seats < 2 || seats > 6) return 2;
        Platform::Log::SetEnabled(log);
        Platform::Async::MainLoop loop(std::make_shared<Platform::Async::ManualGameClock>());
        auto logger = std::make_shared<QuietLogger>();
        std::mt19937 rng(42);
        uint32_t seed = 1;
        const long newsBefore = g_news;
        // All matches run in one call, with solver seeds 1 to count, so a tool that measures
        // inside PlayMatches sees only their work and not the setup above.
        const auto played = PlayMatches(loop, count, seats,
                                        plus ? Scenes::GameRoom::RoomMode::Plus
                                             : Scenes::GameRoom::RoomMode::Classic,
                                        logger, rng, seed);
        std::printf("matches: %lld\ndecisions/match: %.2f\nnews/match: %.1f\n",
                    static_cast<long long>(played.matches),
                    static_cast<double>(played.decisions) / static_cast<double>(played.matches),
                    static_cast<double>(g_news - newsBefore) / static_cast<double>(played.matches));
        // An unfinished match gives exit code 1, so a calling script can tell it from a full run;
        // bad arguments give 2.
        return played.allEnded ? 0 : 1;
    }
    benchmark::Initialize(&argc, argv);
    // Initialize has taken out the flags it knows, so whatever is left is a mistake and ends the
    // run.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
#include <atomic>
#include <cstdlib>
#include <new>
// One counter per thread, so a plain increment is enough, and allocations made on other threads do
// not appear in the figures.
thread_local long g_news = 0;
// Replaces the global operator for the whole program; the default array form calls it too, so
// arrays are counted as well.
void* operator new(std::size_t n) {
    ++g_news;
    if (void* p = std::malloc(n)) return p;
    throw std::bad_alloc();
}
// Memory comes from malloc above, so both forms must give it back with free.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
