/*
 * Works out the user's data folder from the environment and creates the app's folders below it
 * where they are missing. Each call resolves the path anew, so a changed XDG_DATA_HOME takes
 * effect at once.
 */
#include "platform/storage/DataFolder.hpp"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/storage/AtomicFile.hpp"

namespace Platform::Storage {

namespace {
std::filesystem::path UserDataHome() {
    // The XDG rules ignore a relative XDG_DATA_HOME.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/') return xdg;
    const char* home = std::getenv("HOME");
    if (!home || home[0] != '/') {
        if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir)
            home = entry->pw_dir;
    }
    // Reached when neither HOME nor the password database gives an absolute path; the data then
    // lives in the temporary folder.
    if (!home || home[0] != '/') return std::filesystem::temp_directory_path();
    return std::filesystem::path(home) / ".local" / "share";
}
} // namespace

std::filesystem::path DataFolder::Root() {
    auto root = UserDataHome() / "zelk";
    EnsurePrivateFolder(root);
    return root;
}

std::filesystem::path DataFolder::PersistentDataPath() {
    auto folder = Root() / "data";
    EnsurePrivateFolder(folder);
    return folder;
}

std::filesystem::path DataFolder::PreferencesFile() { return Root() / "preferences.json"; }

} // namespace Platform::Storage
