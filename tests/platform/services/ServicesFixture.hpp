#pragma once
// The services on a manual loop, with a fresh data folder, the global random seeded and the log
// captured down to debug lines.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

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
    std::filesystem::path folder;

    void SetUp() override {
        Platform::Async::Random::SeedGlobal(3);
        std::string pattern = (std::filesystem::temp_directory_path() / "zelk-services-XXXXXX");
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        Platform::Log::SetMinimumLevel(Platform::Log::Level::Debug);
    }
    void TearDown() override {
        Platform::Log::SetMinimumLevel(Platform::Log::Level::Info);
        std::filesystem::remove_all(folder);
    }
};
