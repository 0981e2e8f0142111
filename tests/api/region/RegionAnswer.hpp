#pragma once
// The region service's answer as a test sets it (the app's own region manager always says the
// player is not in the restricted region).

#include "api/region/RegionDetection.hpp"

namespace RegionTesting {

struct RegionAnswer final : SarvoGateway::IRegionDetection {
    bool paradise = false;
    Platform::Async::Task<std::optional<SarvoGateway::CheckRegionRespond>> CheckRegion() override {
        co_return std::nullopt;
    }
    bool SaveRegion(const std::optional<SarvoGateway::CheckRegionRespond>&) override { return true; }
    bool IsInParadise() const override { return paradise; }
    std::optional<std::string> Region() const override { return std::nullopt; }
};

} // namespace RegionTesting
