#pragma once
// Shared fixtures: a private preference file per test, and a term store with the app's terms.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "foundation/settings/ClientOfflineDataContainer.hpp"
#include "platform/storage/PreferenceStore.hpp"
#include "testing/support/TempFolder.hpp"

struct SettingsFolder : ::testing::Test {
    Testing::Support::TempFolder temp;
    const std::filesystem::path folder = temp.Path();
    std::shared_ptr<Platform::Storage::PreferenceStore> store;

    void SetUp() override {
        ::setenv("XDG_DATA_HOME", folder.c_str(), 1);
        OpenStore();
        Foundation::Settings::ClientOfflineDataContainer::ResetRunState();
    }
    void TearDown() override {
        Foundation::Settings::ClientOfflineDataContainer::UseStore(nullptr);
        store.reset();
        ::unsetenv("XDG_DATA_HOME");
    }
    // A fresh store over the same file, as the next run of the app would see it.
    void OpenStore() {
        Foundation::Settings::ClientOfflineDataContainer::UseStore(nullptr);
        store.reset();
        store = std::make_shared<Platform::Storage::PreferenceStore>(folder / "prefs.json");
        Foundation::Settings::ClientOfflineDataContainer::UseStore(store);
    }
};
