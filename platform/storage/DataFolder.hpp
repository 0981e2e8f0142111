#pragma once
// Where the app keeps what it stores on this machine: $XDG_DATA_HOME/zelk, or
// ~/.local/share/zelk when that is unset. Tests point XDG_DATA_HOME at a temporary folder.

#include <filesystem>

namespace Platform::Storage {

class DataFolder {
public:
    // The app's own folder under the user's data folder (created, mode 0700).
    static std::filesystem::path Root();
    // The persistent-data folder for the app's own files (the user-info file lives here).
    static std::filesystem::path PersistentDataPath();
    // The preference store's file.
    static std::filesystem::path PreferencesFile();
};

} // namespace Platform::Storage
