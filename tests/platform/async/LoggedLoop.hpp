#pragma once
// A main loop on a manual clock, with what it logs kept for the test to read.

#include <gtest/gtest.h>

#include <memory>

#include "platform/async/Log.hpp"
#include "platform/async/MainLoop.hpp"

struct LoggedLoop : ::testing::Test {
    std::shared_ptr<Platform::Async::ManualGameClock> clock =
        std::make_shared<Platform::Async::ManualGameClock>();
    Platform::Async::MainLoop loop{clock};
    Platform::Log::ScopedCapture log;
};
