#pragma once
// A private temporary folder per test, set as XDG_DATA_HOME so nothing touches the user's data.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "testing/support/TempFolder.hpp"

struct StorageTestFolder : ::testing::Test {
    Testing::Support::TempFolder temp;
    const std::filesystem::path folder = temp.Path();

    void SetUp() override { ::setenv("XDG_DATA_HOME", folder.c_str(), 1); }
    void TearDown() override { ::unsetenv("XDG_DATA_HOME"); }
};
