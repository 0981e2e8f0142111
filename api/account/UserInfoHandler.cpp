/*
 * Keeps one session record in memory and mirrors it to an enciphered file whose key sits in a file
 * of its own. A load goes from ReadWhole through LoadKey and Decrypt to the JSON parser; a save
 * goes from the serializer through LoadKey and Encrypt to WriteAtomically. Failures travel as
 * exceptions up to FillUserInfo, which logs them and starts empty, or SaveUserInfo, which returns
 * their text. The cached pointer decides when the file is read: while it is null, the next
 * CurrentUserInfo call loads.
 */
#include "api/account/UserInfoHandler.hpp"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <vector>

#include "platform/async/Log.hpp"

namespace Network::Game::Api::Login {
namespace {

using NetworkAdapter::Entities::UserInfo;
using Bytes = std::vector<unsigned char>;

constexpr char FileName[] = "Phone";
constexpr unsigned char Magic[] = {'Z', 'U', 'I', '2'};
constexpr unsigned char Version = 1;
// Four magic bytes and one version byte make 5. With the 12-byte nonce and the 16-byte tag, a
// sealed record is 33 bytes longer than its text.
constexpr size_t HeaderSize = sizeof(Magic) + 1;
constexpr size_t NonceSize = 12;
constexpr size_t TagSize = 16;
constexpr size_t KeySize = 32;
// The sealed record is a few kilobytes; a larger file is not one.
constexpr size_t MaxFileSize = 64 * 1024;

class FileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads errno, so it has to run before any cleanup call that could overwrite it.
std::string Errno(const std::string& what) { return what + ": " + std::strerror(errno); }

// The allocation can give null; Encrypt and Decrypt test for that before their first EVP call, and
// EVP_CIPHER_CTX_free accepts null.
struct CipherContext {
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    ~CipherContext() { EVP_CIPHER_CTX_free(ctx); }
};

// Lays the record out as header, nonce, enciphered text, tag: a 5-byte text gives 5 + 12 + 5 + 16
// = 38 bytes. The key must hold KeySize bytes, because AES-256 reads 32 from the pointer whatever
// the vector's size.
Bytes Encrypt(const Bytes& key, const std::string& plain) {
    Bytes out(HeaderSize + NonceSize + plain.size() + TagSize);
    std::memcpy(out.data(), Magic, sizeof(Magic));
    out[sizeof(Magic)] = Version;
    unsigned char* nonce = out.data() + HeaderSize;
    // GCM loses its protection when a nonce repeats under one key, and the key stays the same
    // between saves, so each call draws a new nonce.
    if (RAND_bytes(nonce, NonceSize) != 1) throw FileError("no random bytes for the nonce");
    CipherContext c;
    int len = 0;
    unsigned char* body = nonce + NonceSize;
    // The cipher is chosen first and the key and nonce are given later, because the nonce length
    // has to be set in between. The update with a null output feeds in the header as authenticated
    // data: it stays readable, but changing it breaks the tag. GCM output is as long as its input,
    // so the tag belongs at body + plain.size().
    if (!c.ctx || EVP_EncryptInit_ex(c.ctx, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
        EVP_CIPHER_CTX_ctrl(c.ctx, EVP_CTRL_GCM_SET_IVLEN, NonceSize, nullptr) != 1 ||
        EVP_EncryptInit_ex(c.ctx, nullptr, nullptr, key.data(), nonce) != 1 ||
        EVP_EncryptUpdate(c.ctx, nullptr, &len, out.data(), HeaderSize) != 1 ||
        EVP_EncryptUpdate(c.ctx, body, &len, reinterpret_cast<const unsigned char*>(plain.data()),
                          static_cast<int>(plain.size())) != 1 ||
        EVP_EncryptFinal_ex(c.ctx, body + len, &len) != 1 ||
        EVP_CIPHER_CTX_ctrl(c.ctx, EVP_CTRL_GCM_GET_TAG, TagSize, body + plain.size()) != 1)
        throw FileError("the record could not be enciphered");
    return out;
}

// Reads the first five bytes without a size test. Decrypt checks the length beforehand, and
// ReadWhole calls this only once the requested head has been read in full.
void CheckHeader(const Bytes& file) {
    if (std::memcmp(file.data(), Magic, sizeof(Magic)) != 0 || file[sizeof(Magic)] != Version)
        throw FileError("the file is not a user-info file of this version");
}

std::string Decrypt(const Bytes& key, const Bytes& file) {
    // This also keeps the subtraction for bodySize from wrapping below zero. A file of exactly 33
    // bytes passes and holds an empty text.
    if (file.size() < HeaderSize + NonceSize + TagSize) throw FileError("the file is too short");
    CheckHeader(file);
    const unsigned char* nonce = file.data() + HeaderSize;
    const unsigned char* body = nonce + NonceSize;
    const size_t bodySize = file.size() - HeaderSize - NonceSize - TagSize;
    // A copy, because the control call that sets the tag takes a pointer to non-const data.
    std::array<unsigned char, TagSize> tag;
    std::memcpy(tag.data(), body + bodySize, TagSize);
    std::string plain(bodySize, '\0');
    CipherContext c;
    int len = 0;
    // Mirrors the order in Encrypt, with the same header as authenticated data. The text is
    // already written to plain before the tag is compared in the final call, so plain must not be
    // used unless the whole chain succeeds.
    if (!c.ctx || EVP_DecryptInit_ex(c.ctx, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
        EVP_CIPHER_CTX_ctrl(c.ctx, EVP_CTRL_GCM_SET_IVLEN, NonceSize, nullptr) != 1 ||
        EVP_DecryptInit_ex(c.ctx, nullptr, nullptr, key.data(), nonce) != 1 ||
        EVP_DecryptUpdate(c.ctx, nullptr, &len, file.data(), HeaderSize) != 1 ||
        EVP_DecryptUpdate(c.ctx, reinterpret_cast<unsigned char*>(plain.data()), &len, body,
                          static_cast<int>(bodySize)) != 1 ||
        EVP_CIPHER_CTX_ctrl(c.ctx, EVP_CTRL_GCM_SET_TAG, TagSize, tag.data()) != 1 ||
        EVP_DecryptFinal_ex(c.ctx, reinterpret_cast<unsigned char*>(plain.data()) + len, &len) != 1)
        throw FileError("the record does not verify (wrong key or altered file)");
    return plain;
}

class Descriptor {
public:
    explicit Descriptor(int fd) : _fd(fd) {}
    ~Descriptor() {
        if (_fd >= 0) ::close(_fd);
    }
    // A copy would close the same descriptor a second time.
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Get() const { return _fd; }

private:
    int _fd;
};

// Reads into `buffer` from `offset` until it is full or the file ends; the bytes now held.
size_t ReadInto(int fd, Bytes& buffer, size_t offset, const std::string& name) {
    // A single read may return fewer bytes than asked for, so the loop goes on until the buffer is
    // full or read gives 0.
    while (offset < buffer.size()) {
        const ssize_t n = ::read(fd, buffer.data() + offset, buffer.size() - offset);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw FileError(Errno("could not read " + name));
        }
        if (n == 0) break;
        offset += static_cast<size_t>(n);
    }
    return offset;
}

// The file, when it exists, of at most `maxBytes`; a longer one is refused without being
// read whole. With `head`, its first `head` bytes are checked by `checkHead` before the rest
// is read.
std::optional<Bytes> ReadWhole(const std::filesystem::path& path, size_t maxBytes, size_t head = 0,
                               const std::function<void(const Bytes&)>& checkHead = {}) {
    const std::string name = path.filename().string();
    // Not blocking: a pipe in the file's place must not hang the start-up.
    Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (fd.Get() < 0) {
        // An absent file, or a path whose parent is not a folder, is an ordinary first run and not
        // an error.
        if (errno == ENOENT || errno == ENOTDIR) return std::nullopt;
        throw FileError(Errno("could not open " + name));
    }
    struct stat info {};
    if (::fstat(fd.Get(), &info) != 0) throw FileError(Errno("could not read " + name));
    // Tested on the open descriptor, so the answer concerns the very file that is read below.
    if (!S_ISREG(info.st_mode)) throw FileError(name + " is not a regular file");
    if (static_cast<uintmax_t>(info.st_size) > maxBytes) throw FileError(name + " is too large");
    // With head 0 the buffer is empty, both comparisons below hold and the read starts at offset
    // 0.
    Bytes data(std::min<size_t>(head, maxBytes));
    size_t have = ReadInto(fd.Get(), data, 0, name);
    if (checkHead && have == data.size()) checkHead(data);
    // A file shorter than the head has ended already: 3 bytes against a head of 5 skip both the
    // check and the second read, and the 3 bytes are returned for the caller to judge.
    if (have == data.size()) {
        // One byte past the limit tells a file that grew since its size was read.
        data.resize(maxBytes + 1);
        have = ReadInto(fd.Get(), data, have, name);
        if (have > maxBytes) throw FileError(name + " is too large");
    }
    data.resize(have);
    return data;
}

// Flushes the folder entry, so that a finished rename survives a power loss. Failure is ignored
// because the new file is already in place.
void FsyncFolder(const std::filesystem::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// An existing folder keeps its permissions; the private mode is set only on a folder missing until
// now.
void MakePrivateFolder(const std::filesystem::path& folder) {
    std::error_code ec;
    if (std::filesystem::exists(folder, ec)) return;
    std::filesystem::create_directories(folder, ec);
    if (ec) throw FileError("could not create " + folder.string() + ": " + ec.message());
    ::chmod(folder.c_str(), 0700);
}

// Writes `data` to `target` through a private temporary file beside it, so that a reader
// sees either the old or the new content.
void WriteAtomically(const std::filesystem::path& target, const Bytes& data,
                     std::optional<size_t> failAfter, bool asCrash) {
    // The temporary file shares the target's folder because rename cannot cross file systems. For
    // the record the name starts with "Phone.tmp-", the prefix FillUserInfo sweeps up.
    std::string pattern = (target.parent_path() / (target.filename().string() + ".tmp-XXXXXX"));
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) throw FileError(Errno("could not create a temporary file"));
    const std::filesystem::path temp = pattern;
    // Callers build the reason before entering, so the close and unlink here cannot change the
    // errno it was made from.
    auto fail = [&](const std::string& why) {
        ::close(fd);
        ::unlink(temp.c_str());
        throw FileError(why);
    };
    // The mode stays with the file through the rename, so the target ends up readable by its owner
    // only.
    if (::fchmod(fd, 0600) != 0) fail(Errno("could not restrict the temporary file"));
    size_t toWrite = data.size();
    // For 200 bytes of data, a limit of 50 writes 50 and a limit of 500 writes all 200; both then
    // fail below.
    if (failAfter) toWrite = std::min(toWrite, *failAfter);
    size_t written = 0;
    while (written < toWrite) {
        const ssize_t n = ::write(fd, data.data() + written, toWrite - written);
        if (n < 0) {
            if (errno == EINTR) continue;
            fail(Errno("could not write the temporary file"));
        }
        written += static_cast<size_t>(n);
    }
    if (failAfter) {
        if (asCrash) {
            ::close(fd);
            throw FileError("simulated crash while saving");
        }
        fail("simulated failure while saving");
    }
    // The data must reach the disk before the rename, or a power loss could leave the new name on
    // an incomplete file.
    if (::fsync(fd) != 0) fail(Errno("could not flush the temporary file"));
    if (::close(fd) != 0) {
        ::unlink(temp.c_str());
        throw FileError(Errno("could not close the temporary file"));
    }
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        const std::string why = Errno("could not replace " + target.filename().string());
        ::unlink(temp.c_str());
        throw FileError(why);
    }
    FsyncFolder(target.parent_path());
}

// The key of this user; made once, when the first record is saved.
Bytes LoadKey(const std::filesystem::path& keyFile, bool create) {
    std::optional<Bytes> existing;
    bool damaged = false;
    try {
        // A key file of 33 bytes is refused here; a shorter one is returned and fails the size
        // test below.
        existing = ReadWhole(keyFile, KeySize);
    } catch (const FileError&) {
        damaged = true; // too large, or not a file: a save replaces it as before
    }
    if (existing && existing->size() == KeySize) return *existing;
    // A load must not make a key, since a new one could not open the record already on disk.
    if (!create)
        throw FileError(existing || damaged ? "the key file is damaged"
                                            : "the key file is missing");
    Bytes key(KeySize);
    if (RAND_bytes(key.data(), KeySize) != 1) throw FileError("no random bytes for the key");
    MakePrivateFolder(keyFile.parent_path());
    // The key is stored before it is returned, so no record is sealed with a key that failed to
    // reach its file. The simulated failure is not passed on to this write.
    WriteAtomically(keyFile, key, std::nullopt, false);
    return key;
}

// An unset variable and an empty one both give an empty path, which callers take as "not set".
std::filesystem::path EnvPath(const char* name) {
    const char* value = std::getenv(name);
    return value && *value ? std::filesystem::path(value) : std::filesystem::path();
}

std::filesystem::path HomeFolder() {
    auto home = EnvPath("HOME");
    return home.empty() ? std::filesystem::temp_directory_path() : home;
}

} // namespace

UserInfoHandler::UserInfoHandler(Paths paths) : _paths(std::move(paths)) {}

// With only HOME=/home/u set, this gives /home/u/.local/share/zelk and
// /home/u/.config/zelk/userinfo.key. ZELK_DATA_DIR is used as it stands, without "zelk" appended,
// and does not move the key.
UserInfoHandler::Paths UserInfoHandler::DefaultPaths() {
    Paths paths;
    paths.dataFolder = EnvPath("ZELK_DATA_DIR");
    if (paths.dataFolder.empty()) {
        auto data = EnvPath("XDG_DATA_HOME");
        paths.dataFolder = (data.empty() ? HomeFolder() / ".local" / "share" : data) / "zelk";
    }
    auto config = EnvPath("XDG_CONFIG_HOME");
    paths.keyFile = (config.empty() ? HomeFolder() / ".config" : config) / "zelk" / "userinfo.key";
    return paths;
}

UserInfoHandler& UserInfoHandler::Instance() {
    static UserInfoHandler instance(DefaultPaths());
    return instance;
}

std::filesystem::path UserInfoHandler::GetPath() const { return _paths.dataFolder / FileName; }

// Callers share the cached object, so their changes to it go out with the next save.
std::shared_ptr<UserInfo> UserInfoHandler::CurrentUserInfo() {
    if (!_currentUserInfo) FillUserInfo();
    return _currentUserInfo;
}

void UserInfoHandler::FillUserInfo() {
    // Set before anything can return early, so the record is empty rather than null when there is
    // no file.
    _currentUserInfo = std::make_shared<UserInfo>();
    const auto path = GetPath();
    std::error_code ec;
    // Leftovers of a save that was cut short.
    for (const auto& entry : std::filesystem::directory_iterator(_paths.dataFolder, ec)) {
        const auto name = entry.path().filename().string();
        // rfind from position 0 is a prefix test: "Phone.tmp-a1B2c3" matches, "Phone" does not.
        if (name.rfind(std::string(FileName) + ".tmp-", 0) == 0)
            std::filesystem::remove(entry.path(), ec);
    }
    try {
        // The header is checked before the file is read whole.
        auto data = ReadWhole(path, MaxFileSize, HeaderSize, CheckHeader);
        if (!data) return;
        const Bytes key = LoadKey(_paths.keyFile, false);
        const std::string text = Decrypt(key, *data);
        *_currentUserInfo = NetworkAdapter::Json::Deserialize<UserInfo>(text);
    } catch (const std::exception& e) {
        // A missing key, a failed tag and text that does not parse all end here, and each costs
        // the stored record.
        Platform::Log::Warning(">>>>>> Load data error: {}", e.what());
        std::filesystem::remove(path, ec);
        _currentUserInfo = std::make_shared<UserInfo>();
    }
}

std::optional<std::string> UserInfoHandler::SaveUserInfo() {
    auto record = CurrentUserInfo();
    // Taken before the try block, so a requested failure is used up by this save even if it stops
    // before writing.
    const auto failAfter = std::exchange(_failAfter, std::nullopt);
    try {
        // What is saved reads back: the server's texts go in at their lengths, and a record that
        // still seals larger than a load accepts is not written (the previous file stays).
        NetworkAdapter::Entities::LimitTexts(*record);
        const std::string text = NetworkAdapter::Json::Serialize(*record);
        // The text may have at most 65536 - 33 = 65503 bytes; one more is refused.
        if (HeaderSize + NonceSize + text.size() + TagSize > MaxFileSize)
            throw FileError("the record would seal to more than " + std::to_string(MaxFileSize) +
                            " bytes, more than a load reads; the file is kept as it was");
        const Bytes key = LoadKey(_paths.keyFile, true);
        const Bytes sealed = Encrypt(key, text);
        MakePrivateFolder(_paths.dataFolder);
        WriteAtomically(GetPath(), sealed, failAfter, _failAsCrash);
        return std::nullopt;
    } catch (const std::exception& e) {
        return std::string(e.what());
    }
}

std::optional<std::string> UserInfoHandler::UpdateUserInfo(std::shared_ptr<UserInfo> userInfo) {
    // The cache changes before the save, so a failed save leaves the new record in memory and the
    // old one on disk. With a null argument, the save first loads the stored record again.
    _currentUserInfo = std::move(userInfo);
    return SaveUserInfo();
}

// The key file stays and serves the next save. Holders of the old record keep their object, while
// the next CurrentUserInfo call makes a new one.
void UserInfoHandler::Clear() {
    _currentUserInfo.reset();
    std::error_code ec;
    std::filesystem::remove(GetPath(), ec);
}

std::optional<std::string> UserInfoHandler::ClearGameCenterToken() {
    auto record = CurrentUserInfo();
    // The change is made in the shared record, so the tokens are empty in memory even when the
    // save fails.
    record->gameCenterToken = std::string();
    record->token = std::string();
    return SaveUserInfo();
}

void UserInfoHandler::FailNextSaveAfter(size_t bytes, bool asCrash) {
    _failAfter = bytes;
    _failAsCrash = asCrash;
}

} // namespace Network::Game::Api::Login
