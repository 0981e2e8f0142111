#pragma once
// Whole-file writes that a crash cannot tear: the bytes go to a temporary file beside the
// target, which is flushed to disk and then renamed over it, so a reader sees the old file or
// the new one, never a mix. Files are created private to the user (mode 0600).

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace Platform::Storage {

// Points at which a test can stop a write as a crash would.
enum class WriteStage { PartlyWritten, BeforeRename, AfterRename };
using WriteFaultHook = std::function<void(WriteStage)>;

// Whether a write waits for the disk. Files that can be made again (caches, whose damage is
// found when they are read) need not: a reader still sees the old file or the new one.
enum class Sync { ToDisk, None };

// Throws std::system_error on failure; the target is then unchanged. Temporary files that
// writes of processes no longer running left beside the target are removed first.
void WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                         const WriteFaultHook& faultHook = {}, Sync sync = Sync::ToDisk);

// The whole file, or none when it does not exist or cannot be read.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& path);

// What reading one of the app's own files found. Only a file that does not exist is Missing:
// one that exists but cannot be read (no permission, a folder, a device, a read error) is
// Unreadable, and its owner keeps it and does not save over it; one larger than the owner's
// limit is TooLarge and is not read.
enum class LocalFileState { Read, Missing, Unreadable, TooLarge };
struct LocalFile {
    LocalFileState state = LocalFileState::Missing;
    std::string bytes; // when Read
    std::string error; // why, when Unreadable or TooLarge
};
LocalFile ReadLocalFile(const std::filesystem::path& path, size_t maxBytes);

// A damaged file is kept for the user beside the original as `<file>.corrupt-<seconds>`, with
// `.2`, `.3`... added when that name is taken, so one copy never replaces another.
// SetAside moves the file there, KeepCopyAside writes `bytes` there (mode 0600); each gives the
// name used, or none (and the reason in `error`) when that failed.
std::optional<std::filesystem::path> SetAside(const std::filesystem::path& path,
                                              std::string* error = nullptr);
std::optional<std::filesystem::path> KeepCopyAside(const std::filesystem::path& path,
                                                   std::string_view bytes,
                                                   std::string* error = nullptr);

// Creates the folder and its parents, the last one private to the user (mode 0700).
void EnsurePrivateFolder(const std::filesystem::path& folder);

} // namespace Platform::Storage
