#pragma once
// The services on a manual loop, with a fresh data folder, the global random seeded and the log
// captured down to debug lines.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "testing/support/TempFolder.hpp"
#include "platform/async/Log.hpp"
#include "platform/async/MainLoop.hpp"
#include "platform/async/Random.hpp"

using namespace std::chrono_literals;
using Platform::Async::MainLoop;
using Platform::Async::ManualGameClock;

struct ServicesTest : ::testing::Test {
    std::shared_ptr<ManualGameClock> clock = std::make_shared<ManualGameClock>();
    MainLoop loop{clock};
    Platform::Log::ScopedCapture log;
    Testing::Support::TempFolder temp;
    const std::filesystem::path folder = temp.Path();

    void SetUp() override {
        Platform::Async::Random::SeedGlobal(3);
        Platform::Log::SetMinimumLevel(Platform::Log::Level::Debug);
    }
    void TearDown() override { Platform::Log::SetMinimumLevel(Platform::Log::Level::Info); }
};
