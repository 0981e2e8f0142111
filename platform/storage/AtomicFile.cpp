/*
 * Replaces files whole, reads the app's own files up to a size limit, and puts damaged ones aside.
 * A write goes to a temporary file named after the process, which is flushed if asked, closed and
 * then renamed, in that order; a failure before the rename removes it and leaves the target alone.
 * Writing throws, while reading reports a state and the aside functions return a name or a reason.
 * Error texts come from errno, so it must be read before another call can change it.
 */
#include "platform/storage/AtomicFile.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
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
    // The number is given up before throwing, so that the destructor does not close it a second
    // time, when it may already belong to another file.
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

// write may take fewer bytes than asked: of 10 bytes it may take 4, and the loop goes on with the
// other 6. An interrupted call is repeated.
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
    // Failures are ignored here: the rename has already happened, and throwing would suggest an
    // unchanged target.
    if (dir.Get() >= 0) ::fsync(dir.Get());
}

const char kTempInfix[] = ".tmp.";

// Each process writes `<file>.tmp.<its pid>`; one killed during a write leaves its file
// behind. Those of processes still running (another copy of the app) are theirs.
void RemoveStaleTemporaries(const std::filesystem::path& folder, const std::string& name) {
    const std::string prefix = name + kTempInfix;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string candidate = entry.path().filename().string();
        if (candidate.size() <= prefix.size() || candidate.compare(0, prefix.size(), prefix) != 0)
            continue;
        const std::string digits = candidate.substr(prefix.size());
        // At most 9 digits, since 999999999 still fits a 32-bit pid_t and longer numbers may not.
        if (digits.find_first_not_of("0123456789") != std::string::npos || digits.size() > 9)
            continue;
        const auto pid = static_cast<pid_t>(std::stol(digits));
        // Signal 0 sends nothing and only asks whether the process exists. ESRCH says it does not;
        // EPERM means it runs under another user, so its file stays. A file with our own pid
        // counts as a leftover too, so one process must not write the same target twice at once.
        if (pid == ::getpid() || (::kill(pid, 0) != 0 && errno == ESRCH)) {
            std::error_code ignored;
            std::filesystem::remove(entry.path(), ignored);
        }
    }
}

// `<file>.corrupt-<seconds>`, then `.2`, `.3`... for the `attempt`-th try.
std::filesystem::path AsideName(const std::filesystem::path& path, int attempt) {
    auto aside = path;
    // Dividing the duration by one second gives whole seconds: at second 100 the names for x are
    // x.corrupt-100, then x.corrupt-100.2.
    aside += ".corrupt-" + std::to_string(std::chrono::system_clock::now().time_since_epoch() /
                                          std::chrono::seconds(1));
    if (attempt > 1) aside += "." + std::to_string(attempt);
    return aside;
}

constexpr int kAsideAttempts = 1000;

std::string ErrnoText() { return std::system_category().message(errno); }
} // namespace

void WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                         const WriteFaultHook& faultHook, Sync sync) {
    auto folder = path.parent_path();
    if (folder.empty()) folder = ".";
    RemoveStaleTemporaries(folder, path.filename().string());
    auto temp = path;
    temp += kTempInfix + std::to_string(::getpid());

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
        // Before the rename: otherwise the new name could reach the disk ahead of the data, and a
        // power cut could leave an empty or partial target.
        if (sync == Sync::ToDisk && ::fsync(fd.Get()) != 0) ThrowErrno("fsync " + temp.string());
        // Closed while the target is still the old file, so an error reported by close counts as a
        // failed write.
        fd.Close();
        if (faultHook) faultHook(WriteStage::BeforeRename);
        if (::rename(temp.c_str(), path.c_str()) != 0) ThrowErrno("rename " + path.string());
        renamed = true;
        if (faultHook) faultHook(WriteStage::AfterRename);
        if (sync == Sync::ToDisk) SyncFolder(folder);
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

LocalFile ReadLocalFile(const std::filesystem::path& path, size_t maxBytes) {
    LocalFile file;
    auto fail = [&](LocalFileState state, std::string why) {
        file.state = state;
        file.error = std::move(why);
        file.bytes.clear();
        return file;
    };
    // Not blocking: a pipe put in the file's place must not hang the start-up.
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (fd.Get() < 0) {
        if (errno == ENOENT || errno == ENOTDIR) return file;
        return fail(LocalFileState::Unreadable, ErrnoText());
    }
    struct stat info {};
    // Asks the open descriptor, not the path, so the checks hold for the very file that is read,
    // even if another file takes the name meanwhile.
    if (::fstat(fd.Get(), &info) != 0) return fail(LocalFileState::Unreadable, ErrnoText());
    if (!S_ISREG(info.st_mode)) return fail(LocalFileState::Unreadable, "not a regular file");
    auto tooLarge = [&] {
        return fail(LocalFileState::TooLarge, "larger than " + std::to_string(maxBytes) + " bytes");
    };
    if (static_cast<uintmax_t>(info.st_size) > maxBytes) return tooLarge();
    // The extra byte leaves room for the read that finds the end: 100 bytes fill 100 of 101, and
    // the next read returns 0.
    file.bytes.resize(static_cast<size_t>(info.st_size) + 1);
    size_t have = 0;
    for (;;) {
        // One byte more than the limit tells a file that grew since the size was read.
        if (have == file.bytes.size()) file.bytes.resize(std::min(have * 2, maxBytes + 1));
        // The resize stops at maxBytes + 1, so a full buffer that did not grow holds more than the
        // limit. With a limit of 10 and a file first seen as 3 bytes, the buffer goes 4, 8, 11,
        // and once 11 is full the file is too large.
        if (have == file.bytes.size()) return tooLarge();
        const ssize_t n = ::read(fd.Get(), file.bytes.data() + have, file.bytes.size() - have);
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail(LocalFileState::Unreadable, ErrnoText());
        }
        if (n == 0) break;
        have += static_cast<size_t>(n);
    }
    if (have > maxBytes) return tooLarge();
    file.bytes.resize(have);
    file.state = LocalFileState::Read;
    return file;
}

std::optional<std::filesystem::path> SetAside(const std::filesystem::path& path,
                                              std::string* error) {
    for (int attempt = 1; attempt <= kAsideAttempts; ++attempt) {
        const auto aside = AsideName(path, attempt);
        // A hard link never replaces an existing name; the original name goes afterwards.
        if (::link(path.c_str(), aside.c_str()) == 0) {
            ::unlink(path.c_str());
            return aside;
        }
        if (errno == EEXIST) continue;
        if (errno == EPERM || errno == EOPNOTSUPP || errno == EXDEV) {
            // A file system without hard links: a rename, to a name that is free now.
            if (std::filesystem::exists(aside)) continue;
            if (::rename(path.c_str(), aside.c_str()) == 0) return aside;
        }
        if (error) *error = ErrnoText();
        return std::nullopt;
    }
    if (error) *error = "no free name";
    return std::nullopt;
}

std::optional<std::filesystem::path> KeepCopyAside(const std::filesystem::path& path,
                                                   std::string_view bytes, std::string* error) {
    for (int attempt = 1; attempt <= kAsideAttempts; ++attempt) {
        const auto aside = AsideName(path, attempt);
        // O_EXCL fails with EEXIST rather than open a name already in use, so an earlier copy is
        // not truncated.
        FileDescriptor fd(::open(aside.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
        if (fd.Get() < 0) {
            if (errno == EEXIST) continue;
            if (error) *error = ErrnoText();
            return std::nullopt;
        }
        try {
            WriteAll(fd.Get(), bytes, aside.string());
            // Flushed before the name is returned, because the caller may then write over the
            // original, as LocalStoreBilling does.
            if (::fsync(fd.Get()) != 0) ThrowErrno("fsync " + aside.string());
            fd.Close();
        } catch (const std::system_error& e) {
            std::error_code ignored;
            std::filesystem::remove(aside, ignored);
            if (error) *error = e.what();
            return std::nullopt;
        }
        return aside;
    }
    if (error) *error = "no free name";
    return std::nullopt;
}

void EnsurePrivateFolder(const std::filesystem::path& folder) {
    std::error_code error;
    bool created = std::filesystem::create_directories(folder, error);
    if (error) throw std::system_error(error, "create " + folder.string());
    // Only a folder made by this call gets the mode; one that already existed keeps its own.
    if (created) ::chmod(folder.c_str(), 0700);
}

} // namespace Platform::Storage
