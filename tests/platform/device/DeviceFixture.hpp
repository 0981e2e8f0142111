#pragma once
// A URL opener over a recording launcher and app links, on a manual loop, with the log captured.

#include <gtest/gtest.h>

#include <memory>

#include "platform/async/Log.hpp"
#include "platform/async/MainLoop.hpp"
#include "platform/device/AppLinks.hpp"
#include "platform/device/ProcessLauncher.hpp"
#include "platform/device/UrlOpener.hpp"

struct DeviceTest : ::testing::Test {
    Platform::Async::MainLoop loop{std::make_shared<Platform::Async::ManualGameClock>()};
    Platform::Device::AppLinks links;
    std::shared_ptr<Platform::Device::RecordingLauncher> launcher =
        std::make_shared<Platform::Device::RecordingLauncher>();
    Platform::Device::UrlOpener opener{launcher, &links};
    Platform::Log::ScopedCapture log;
};
