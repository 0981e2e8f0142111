// Plays offline matches between third-generation bots on the manual clock, with zero
// announcement times, and prints matches per second, mean turns per match and wins per seat.
//
//   bot_match [--seats N] [--matches M] [--seed S] [--mode Classic|Plus] [--trace FILE]
//
// With --trace every announcement of every match is written as one JSON line: the bus
// operation, the phase and turn holder, its arguments and the table after its outcome.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include <fmt/core.h>

#include "client/BotMatch.hpp"
#include "platform/async/MainLoop.hpp"
#include "platform/async/Random.hpp"
#include "realtime/commands/RecordJson.hpp"

namespace {

struct Options {
    int seats = 4;
    long matches = 1000;
    uint64_t seed = 1;
    Scenes::GameRoom::RoomMode mode = Scenes::GameRoom::RoomMode::Classic;
    std::string trace;
};

void Usage() {
    std::fprintf(stderr,
                 "usage: bot_match [--seats 2-6] [--matches M] [--seed S] [--mode Classic|Plus] "
                 "[--trace FILE]\n");
}

// Gives nullopt for an unknown option and for a missing, malformed or out-of-range value alike;
// main then prints the usage and exits with 2.
std::optional<Options> Parse(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Advances i, so the loop continues after the value.
        auto value = [&]() -> std::optional<std::string> {
            if (i + 1 >= argc) return std::nullopt;
            return std::string(argv[++i]);
        };
        auto number = [&](long low, long high) -> std::optional<long> {
            auto text = value();
            if (!text) return std::nullopt;
            char* end = nullptr;
            long n = std::strtol(text->c_str(), &end, 10);
            // The end pointer equals the start when there are no digits, and points at the
            // leftover in text such as "12x". An overflowing --matches comes back as the largest
            // long, which the upper limit refuses.
            if (end == text->c_str() || *end || n < low || n > high) return std::nullopt;
            return n;
        };
        if (arg == "--seats") {
            auto n = number(2, 6);
            if (!n) return std::nullopt;
            options.seats = static_cast<int>(*n);
        } else if (arg == "--matches") {
            auto n = number(1, 1'000'000'000);
            if (!n) return std::nullopt;
            options.matches = *n;
        } else if (arg == "--seed") {
            auto n = number(0, 0x7FFFFFFF);
            if (!n) return std::nullopt;
            options.seed = static_cast<uint64_t>(*n);
        } else if (arg == "--mode") {
            auto text = value();
            // Comparing an empty optional with a string is false, so a missing mode falls through
            // to the last branch and is refused like an unknown one.
            if (text == "Classic")
                options.mode = Scenes::GameRoom::RoomMode::Classic;
            else if (text == "Plus")
                options.mode = Scenes::GameRoom::RoomMode::Plus;
            else
                return std::nullopt;
        } else if (arg == "--trace") {
            auto text = value();
            if (!text) return std::nullopt;
            options.trace = *text;
        } else {
            return std::nullopt;
        }
    }
    return options;
}

// Wins are indexed by seat. An unfinished match adds to neither wins nor turns, so the wins of all
// seats plus the unfinished matches equal the matches played.
struct Played {
    std::vector<long> wins;
    long turns = 0;
    long unfinished = 0;
};

// Plays the matches (bench/instructions_per_match counts inside this function only).
__attribute__((noinline)) Played PlayMatches(Platform::Async::MainLoop& loop,
                                             const Options& options, Platform::Async::Random& deals,
                                             std::ofstream& trace) {
    using namespace ClientGame;
    namespace Serializer = Network::Game::Room::Commands::Serializer;
    Played played;
    played.wins.assign(static_cast<size_t>(options.seats), 0);
    for (long n = 0; n < options.matches; ++n) {
        BotMatchOptions matchOptions;
        matchOptions.seats = options.seats;
        matchOptions.mode = options.mode;
        // The observer has to be in the options before the match made from them exists, so it
        // captures this pointer by reference and finds the match through it later.
        BotMatch* current = nullptr;
        if (trace.is_open())
            matchOptions.observer = [&](std::string_view operation, Serializer::Json args) {
                auto& agent = current->Agent();
                Serializer::Json line = Serializer::Json::object();
                line["announcement"] = operation;
                line["phase"] = static_cast<int32_t>(agent.GetGamePhaseHandler().Phase());
                line["turnHolder"] = agent.TurnHolderIndex();
                line["args"] = std::move(args);
                line["GameData"] = Serializer::ToJson(agent.GetGameData());
                // An indent of -1 keeps the record on one line, and the replace handler
                // substitutes invalid UTF-8 instead of throwing in the middle of a match.
                trace << line.dump(-1, ' ', false, Serializer::Json::error_handler_t::replace)
                      << '\n';
            };
        BotMatch match(std::move(matchOptions), BotMatch::RandomDeal(options.seats, deals));
        // Must come before Start: the observer dereferences the pointer without a check.
        current = &match;
        // The match is not awaited; advancing the loop below drives it.
        auto start = match.Start();
        // Bots think for seconds of game time; a match lasts minutes of it.
        for (int step = 0; step < 100000 && !match.Ended() && !match.Faulted(); ++step)
            loop.Advance(Platform::Async::Seconds(30));
        // The loop above also ends on a fault or after 100000 steps of 30 seconds, which is
        // 3,000,000 seconds of game time. Both cases count as unfinished.
        if (!match.Ended()) {
            ++played.unfinished;
            match.Stop();
            // Gives the loop a turn after Stop while the match still exists; continue destroys it.
            loop.Poll();
            continue;
        }
        played.turns += match.Turns();
        ++played.wins[static_cast<size_t>(match.Winner().Index)];
    }
    return played;
}

} // namespace

// Opens the trace before any match is played, so a path that cannot be written ends the run at
// once. The exit code is 2 for bad arguments, and 1 for an unwritable trace or when any match did
// not finish.
int main(int argc, char** argv) {
    auto parsed = Parse(argc, argv);
    if (!parsed) {
        Usage();
        return 2;
    }
    const Options options = *parsed;

    std::ofstream trace;
    // Without --trace the stream stays closed, and PlayMatches then installs no observer and
    // builds no JSON.
    if (!options.trace.empty()) {
        trace.open(options.trace, std::ios::out | std::ios::trunc);
        if (!trace) {
            std::fprintf(stderr, "bot_match: cannot write %s\n", options.trace.c_str());
            return 1;
        }
    }

    auto clock = std::make_shared<Platform::Async::ManualGameClock>();
    Platform::Async::MainLoop loop(clock);
    Platform::Async::Random::SeedGlobal(options.seed);
    // A generator apart from the global one, so draws from the global one do not shift the deals.
    // The XOR gives it a different seed, though both follow from --seed.
    Platform::Async::Random deals(options.seed ^ 0x9E3779B97F4A7C15ull);

    // Real time, unlike the loop's manual clock. Writing the trace falls inside the measured span,
    // so a traced run shows a lower rate.
    auto started = std::chrono::steady_clock::now();
    const Played played = PlayMatches(loop, options, deals, trace);
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    const long unfinished = played.unfinished;
    const long finished = options.matches - unfinished;
    const auto& wins = played.wins;
    const long turns = played.turns;

    fmt::print("{} matches of {} seats ({}), seed {}\n", options.matches, options.seats,
               options.mode == Scenes::GameRoom::RoomMode::Plus ? "Plus" : "Classic", options.seed);
    // The rate counts every match asked for, while the mean below divides by the finished ones.
    // With 1000 matches in 0.125 seconds, 2 of them unfinished, and 11976 turns, the rate is 8000,
    // or 0.80 of the target, and the mean is 11976 / 998 = 12.00.
    const double rate = seconds > 0 ? static_cast<double>(options.matches) / seconds : 0.0;
    // The target for four seats of third-generation bots.
    constexpr double kTarget = 10000;
    fmt::print("matches per second: {:.0f} ({:.2f} of the target {:.0f})\n", rate, rate / kTarget,
               kTarget);
    // When no match finished, the mean is printed as 0 instead of dividing by zero.
    fmt::print("mean turns per match: {:.2f}\n", finished ? double(turns) / finished : 0.0);
    for (int seat = 0; seat < options.seats; ++seat)
        fmt::print("wins of seat {}: {}\n", seat, wins[seat]);
    if (unfinished) fmt::print("matches that did not finish: {}\n", unfinished);
    return unfinished ? 1 : 0;
}
