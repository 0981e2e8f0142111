#pragma once
// The one owner of the user-info file "Phone": the session record, enciphered with
// AES-256-GCM under a key that lives outside the data folder in a file only the user can
// read. Saves are atomic (temporary file, fsync, rename); a failed save keeps the previous
// file and the record in memory and says why. An unreadable or tampered file, or one over
// 64 KiB (refused before it is read, as is a wrong header before the rest), is deleted and
// the session starts empty. So a save never writes what a load refuses: the record's name and
// address are cut to their lengths first (the record in memory with them), and a record that
// would still seal past 64 KiB is not written.

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "wire/records/UserInfo.hpp"

namespace Network::Game::Api::Login {

class UserInfoHandler {
public:
    struct Paths {
        // The persistent-data folder that holds "Phone".
        std::filesystem::path dataFolder;
        // The key file, private to the user; never inside the data folder.
        std::filesystem::path keyFile;
    };

    explicit UserInfoHandler(Paths paths);

    // The process-wide handler on the default folders.
    static UserInfoHandler& Instance();
    // $ZELK_DATA_DIR or $XDG_DATA_HOME/zelk for the data, $XDG_CONFIG_HOME/zelk for the key.
    static Paths DefaultPaths();

    // The cached record, loaded from the file on first use (an empty record when none).
    std::shared_ptr<NetworkAdapter::Entities::UserInfo> CurrentUserInfo();

    // Writes the current record; on failure returns the reason and leaves the previous file.
    std::optional<std::string> SaveUserInfo();
    std::optional<std::string>
    UpdateUserInfo(std::shared_ptr<NetworkAdapter::Entities::UserInfo> userInfo);
    // Drops the cached record and deletes the file.
    void Clear();
    // Empties both tokens and saves, so that the next login starts at the account service.
    std::optional<std::string> ClearGameCenterToken();

    std::filesystem::path GetPath() const;
    const Paths& GetPaths() const { return _paths; }

    // Tests: the next save fails after writing `bytes` of its temporary file; with
    // `asCrash` it stops there as a crash would, leaving the temporary file behind.
    void FailNextSaveAfter(size_t bytes, bool asCrash = false);

private:
    void FillUserInfo();

    Paths _paths;
    std::shared_ptr<NetworkAdapter::Entities::UserInfo> _currentUserInfo;
    std::optional<size_t> _failAfter;
    bool _failAsCrash = false;
};

} // namespace Network::Game::Api::Login
