#include "platform/storage/AtomicFile.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <sstream>
#include <system_error>

namespace Platform::Storage {

namespace {
[[noreturn]] void ThrowErrno(const std::string& what) {
    throw std::system_error(errno, std::generic_category(), what);
}

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : _fd(fd) {}
    ~FileDescriptor() {
        if (_fd >= 0) ::close(_fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int Get() const { return _fd; }
    void Close() {
        if (_fd >= 0 && ::close(_fd) != 0) {
            _fd = -1;
            ThrowErrno("close");
        }
        _fd = -1;
    }

private:
    int _fd;
};

void WriteAll(int fd, std::string_view bytes, const std::string& name) {
    while (!bytes.empty()) {
        ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            ThrowErrno("write " + name);
        }
        bytes.remove_prefix(static_cast<size_t>(written));
    }
}

// A rename is only durable once the folder entry itself reaches the disk.
void SyncFolder(const std::filesystem::path& folder) {
    FileDescriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.Get() >= 0) ::fsync(dir.Get());
}
} // namespace

void WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                         const WriteFaultHook& faultHook) {
    auto folder = path.parent_path();
    if (folder.empty()) folder = ".";
    auto temp = path;
    temp += ".tmp." + std::to_string(::getpid());

    FileDescriptor fd(::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
    if (fd.Get() < 0) ThrowErrno("open " + temp.string());
    bool renamed = false;
    try {
        // An existing temporary file of an earlier crash may carry looser bits.
        ::fchmod(fd.Get(), 0600);
        if (faultHook) {
            WriteAll(fd.Get(), bytes.substr(0, bytes.size() / 2), temp.string());
            faultHook(WriteStage::PartlyWritten);
            WriteAll(fd.Get(), bytes.substr(bytes.size() / 2), temp.string());
        } else {
            WriteAll(fd.Get(), bytes, temp.string());
        }
        if (::fsync(fd.Get()) != 0) ThrowErrno("fsync " + temp.string());
        fd.Close();
        if (faultHook) faultHook(WriteStage::BeforeRename);
        if (::rename(temp.c_str(), path.c_str()) != 0) ThrowErrno("rename " + path.string());
        renamed = true;
        if (faultHook) faultHook(WriteStage::AfterRename);
        SyncFolder(folder);
    } catch (...) {
        // A real crash would leave the temporary file; a failure we see cleans it up.
        if (!renamed) {
            std::error_code ignored;
            std::filesystem::remove(temp, ignored);
        }
        throw;
    }
}

std::optional<std::string> ReadWholeFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream content;
    content << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return content.str();
}

void EnsurePrivateFolder(const std::filesystem::path& folder) {
    std::error_code error;
    bool created = std::filesystem::create_directories(folder, error);
    if (error) throw std::system_error(error, "create " + folder.string());
    if (created) ::chmod(folder.c_str(), 0700);
}

} // namespace Platform::Storage
