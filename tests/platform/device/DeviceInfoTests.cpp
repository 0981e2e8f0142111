/*
 * Checks that the device identifier is 40 lowercase hex characters and the same on a second call,
 * and that the machine facts come back filled; a processor frequency of 0 passes, a memory size of
 * 0 does not.
 */
#include <gtest/gtest.h>

#include "platform/device/DeviceInfo.hpp"

using namespace Platform::Device;

TEST(DeviceInfoTest, IdentifierIsStableHexAndTheMachineFactsAreFilled) {
    auto id = DeviceInfo::DeviceUniqueIdentifier();
    EXPECT_EQ(id.size(), 40u);
    EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(id, DeviceInfo::DeviceUniqueIdentifier());
    EXPECT_FALSE(DeviceInfo::DeviceModel().empty());
    EXPECT_EQ(DeviceInfo::OperatingSystem().rfind("Linux", 0), 0u);
    EXPECT_GT(DeviceInfo::SystemMemorySize(), 0);
    EXPECT_GE(DeviceInfo::ProcessorFrequency(), 0);
    EXPECT_EQ(AppInfo::UrlScheme(), "zelk");
}
