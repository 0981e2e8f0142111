#pragma once
// A fresh private folder under the system's temporary folder, removed with everything in it
// when the object goes.

#include <filesystem>

namespace Testing::Support {

class TempFolder {
public:
    // Throws std::runtime_error when the folder cannot be made.
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return _path; }

private:
    std::filesystem::path _path;
};

} // namespace Testing::Support
