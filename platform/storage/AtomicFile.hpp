#pragma once
// Whole-file writes that a crash cannot tear: the bytes go to a temporary file beside the
// target, which is flushed to disk and then renamed over it, so a reader sees the old file or
// the new one, never a mix. Files are created private to the user (mode 0600).

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace Platform::Storage {

// Points at which a test can stop a write as a crash would.
enum class WriteStage { PartlyWritten, BeforeRename, AfterRename };
using WriteFaultHook = std::function<void(WriteStage)>;

// Throws std::system_error on failure; the target is then unchanged.
void WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                         const WriteFaultHook& faultHook = {});

// The whole file, or none when it does not exist or cannot be read.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& path);

// Creates the folder and its parents, the last one private to the user (mode 0700).
void EnsurePrivateFolder(const std::filesystem::path& folder);

} // namespace Platform::Storage
