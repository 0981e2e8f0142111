/*
 * Keeps generated byte blocks in one file, found by key and valid for one program build only. Open
 * reads and checks the index and leaves the entries on disk; Get then reads an entry through the
 * open descriptor and verifies its checksum. Put collects new entries in memory until Save, which
 * merges them with the stored ones, writes a whole new file and calls Open again. Damage counts as
 * a miss, after which the caller makes the content again.
 */
#include "platform/storage/GeneratedCache.hpp"

#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>

#include "platform/async/Log.hpp"
#include "platform/storage/AtomicFile.hpp"

namespace Platform::Storage {

namespace {

constexpr char kMagic[8] = {'Z', 'E', 'L', 'K', 'G', 'E', 'N', 1};
// The header and index are read in one go; a file whose index claims more is damaged.
constexpr size_t kMaxHeaderBytes = 4 << 20;
constexpr uint32_t kMaxEntries = 1 << 16;
constexpr uint32_t kMaxKeyBytes = 4096;

// Reads the header fields in order; any read past the end fails the whole header.
class HeaderReader {
public:
    HeaderReader(const uint8_t* data, size_t size) : _data(data), _size(size) {}
    template <typename T> bool Read(T& value) {
        if (_size - _at < sizeof(T)) return false;
        std::memcpy(&value, _data + _at, sizeof(T));
        _at += sizeof(T);
        return true;
    }
    bool Read(std::string& text, size_t length) {
        // Compared as a subtraction, which cannot wrap since _at never exceeds _size; adding a
        // huge length to _at could.
        if (_size - _at < length) return false;
        text.assign(reinterpret_cast<const char*>(_data + _at), length);
        _at += length;
        return true;
    }
    size_t At() const { return _at; }

private:
    const uint8_t* _data;
    size_t _size;
    size_t _at = 0;
};

template <typename T> void Append(std::string& out, const T& value) {
    out.append(reinterpret_cast<const char*>(&value), sizeof(T));
}

// True only when all bytes were read. pread may return fewer, so the loop goes on; 0 is the end of
// the file and counts as failure.
bool ReadAt(int fd, uint8_t* into, size_t length, uint64_t offset) {
    while (length > 0) {
        const ssize_t got = ::pread(fd, into, length, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        into += got;
        length -= static_cast<size_t>(got);
        offset += static_cast<uint64_t>(got);
    }
    return true;
}

std::filesystem::path UserCacheHome() {
    // The XDG rules ignore a relative XDG_CACHE_HOME.
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && xdg[0] == '/') return xdg;
    if (const char* home = std::getenv("HOME"); home && home[0] == '/')
        return std::filesystem::path(home) / ".cache";
    return std::filesystem::temp_directory_path();
}

struct BuildId {
    std::string hex;
};

// A non-zero result ends dl_iterate_phdr, so returning 1 on both paths keeps it from going on to
// the shared libraries. Without a matching note the id stays empty and ProgramBuild falls back to
// the file's size and time.
int FindBuildId(dl_phdr_info* info, size_t, void* out) {
    // The first object is the program itself.
    auto& id = static_cast<BuildId*>(out)->hex;
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const auto& ph = info->dlpi_phdr[i];
        if (ph.p_type != PT_NOTE) continue;
        const auto* at = reinterpret_cast<const uint8_t*>(info->dlpi_addr + ph.p_vaddr);
        const auto* end = at + ph.p_memsz;
        while (end - at >= static_cast<ptrdiff_t>(sizeof(ElfW(Nhdr)))) {
            ElfW(Nhdr) note;
            std::memcpy(&note, at, sizeof(note));
            // Name and descriptor are padded to 4 bytes, while the note's header gives their plain
            // sizes: 5 becomes 8, and 20 stays 20.
            const size_t name = (note.n_namesz + 3) & ~size_t{3};
            const size_t desc = (note.n_descsz + 3) & ~size_t{3};
            const auto* payload = at + sizeof(note);
            if (static_cast<size_t>(end - payload) < name + desc) break;
            if (note.n_type == NT_GNU_BUILD_ID && note.n_namesz == 4 &&
                std::memcmp(payload, "GNU", 4) == 0) {
                static const char digits[] = "0123456789abcdef";
                for (size_t b = 0; b < note.n_descsz; ++b) {
                    id.push_back(digits[payload[name + b] >> 4]);
                    id.push_back(digits[payload[name + b] & 15]);
                }
                return 1;
            }
            at = payload + name + desc;
        }
    }
    return 1;
}

} // namespace

// Whole 32-byte blocks go through the lanes and the rest byte by byte: of 70 bytes, 64 make two
// blocks and 6 follow singly. The length is part of the start values, so inputs that differ only
// in trailing zeros start differently. A change to the arithmetic makes existing files read as
// damaged.
uint64_t GeneratedChecksum(const uint8_t* bytes, size_t length) {
    // Four independent lanes over 32-byte blocks, so that the multiplies overlap.
    constexpr uint64_t kMul = 0x9E3779B97F4A7C15ull;
    uint64_t lanes[4] = {length, kMul, ~length, kMul >> 1};
    size_t i = 0;
    for (; i + 32 <= length; i += 32)
        for (int l = 0; l < 4; ++l) {
            uint64_t word;
            std::memcpy(&word, bytes + i + 8 * l, 8);
            lanes[l] = (lanes[l] ^ word) * kMul;
            lanes[l] ^= lanes[l] >> 29;
        }
    uint64_t h = lanes[0] ^ (lanes[1] << 1) ^ (lanes[2] << 2) ^ (lanes[3] << 3);
    for (; i < length; ++i)
        h = (h ^ bytes[i]) * 0x100000001B3ull;
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    return h;
}

std::shared_ptr<GeneratedCache>& GeneratedCache::ProcessSlot() {
    static std::shared_ptr<GeneratedCache> slot;
    return slot;
}

GeneratedCache::GeneratedCache(std::filesystem::path file, std::string build)
    : _file(std::move(file)), _build(std::move(build)) {
    Open();
}

GeneratedCache::~GeneratedCache() {
    if (_fd >= 0) ::close(_fd);
}

// Rebuilds the index from the file, at construction and after a successful write in Save. On
// damage it leaves no index and no descriptor, so stored entries are not found until a new file is
// written.
void GeneratedCache::Open() {
    _index.clear();
    _stored = 0;
    if (_fd >= 0) ::close(_fd);
    _fd = ::open(_file.c_str(), O_RDONLY | O_CLOEXEC);
    if (_fd < 0) return; // none yet
    auto damaged = [this](const char* why) {
        Log::Info("cache {} is not used ({}); it is made again", _file.string(), why);
        _index.clear();
        ::close(_fd);
        _fd = -1;
    };
    struct stat info {};
    if (::fstat(_fd, &info) != 0 || !S_ISREG(info.st_mode)) return damaged("not a file");
    const auto fileSize = static_cast<uint64_t>(info.st_size);
    // The magic and the header's length, then the header (the index) alone.
    uint8_t lead[sizeof kMagic + sizeof(uint64_t)];
    uint64_t headerLength = 0;
    if (fileSize < sizeof lead || !ReadAt(_fd, lead, sizeof lead, 0) ||
        std::memcmp(lead, kMagic, sizeof kMagic) != 0)
        return damaged("not a cache file");
    std::memcpy(&headerLength, lead + sizeof kMagic, sizeof headerLength);
    // Checked before the length is used for an allocation, so a damaged file cannot ask for more
    // than 4 MiB.
    if (headerLength < sizeof lead || headerLength > kMaxHeaderBytes || headerLength > fileSize)
        return damaged("bad header");
    // Read again from the start, lead included, so that the checksum covers it and positions count
    // from the start of the file.
    std::vector<uint8_t> head(static_cast<size_t>(headerLength));
    if (!ReadAt(_fd, head.data(), head.size(), 0)) return damaged("unreadable");
    HeaderReader in(head.data(), head.size());
    std::string magic, build;
    uint32_t buildLength = 0, count = 0;
    in.Read(magic, sizeof kMagic);
    in.Read(headerLength);
    if (!in.Read(buildLength) || buildLength > kMaxKeyBytes || !in.Read(build, buildLength))
        return damaged("bad header");
    if (build != _build) return damaged("made by another build");
    if (!in.Read(count) || count > kMaxEntries) return damaged("bad header");
    std::map<std::string, Stored> index;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t keyLength = 0;
        std::string key;
        Stored s;
        if (!in.Read(keyLength) || keyLength > kMaxKeyBytes || !in.Read(key, keyLength) ||
            !in.Read(s.dims[0]) || !in.Read(s.dims[1]) || !in.Read(s.offset) ||
            !in.Read(s.length) || !in.Read(s.checksum))
            return damaged("bad index");
        index[key] = s;
    }
    // The checksum covers everything before itself, and it must be the last thing in the header.
    const size_t indexEnd = in.At();
    uint64_t headerChecksum = 0;
    if (!in.Read(headerChecksum) || in.At() != head.size() ||
        headerChecksum != GeneratedChecksum(head.data(), indexEnd))
        return damaged("bad index");
    // The offset is bounded first, so the subtraction cannot wrap: in a file of 1000 bytes an
    // entry at 900 may have up to 100.
    for (const auto& [key, s] : index)
        if (s.offset < in.At() || s.offset > fileSize || s.length > fileSize - s.offset)
            return damaged("an entry lies outside the file");
    _index = std::move(index);
    _stored = _index.size();
}

std::optional<GeneratedCache::Entry> GeneratedCache::ReadStored(const Stored& s) {
    Entry entry;
    entry.dims[0] = s.dims[0];
    entry.dims[1] = s.dims[1];
    try {
        entry.bytes.resize(static_cast<size_t>(s.length));
    } catch (const std::exception&) {
        return std::nullopt;
    }
    if (_fd < 0 || !ReadAt(_fd, entry.bytes.data(), entry.bytes.size(), s.offset)) return {};
    if (GeneratedChecksum(entry.bytes.data(), entry.bytes.size()) != s.checksum) return {};
    return entry;
}

// Pending entries come first, so a Put hides the stored entry of the same key even before it is
// saved.
std::optional<GeneratedCache::Entry> GeneratedCache::Get(const std::string& key) {
    if (auto it = _pending.find(key); it != _pending.end()) return it->second;
    auto it = _index.find(key);
    if (it == _index.end()) return std::nullopt;
    auto entry = ReadStored(it->second);
    if (!entry) {
        Log::Info("cache {}: entry {} is damaged; it is made again", _file.string(), key);
        // Forgotten, so later calls miss without reading it again; the dirty mark makes Save write
        // a file without it even if nothing was put.
        _index.erase(it);
        _dirty = true;
    }
    return entry;
}

void GeneratedCache::Put(const std::string& key, Entry entry) {
    _pending[key] = std::move(entry);
    _dirty = true;
}

bool GeneratedCache::Save() {
    if (!_dirty) return true;
    // What the file holds and this run did not replace is carried over (if still sound).
    std::map<std::string, Entry> all;
    // Read now, while _fd still refers to the old file; an entry that fails its checksum is
    // dropped.
    for (const auto& [key, stored] : _index)
        if (!_pending.count(key))
            if (auto entry = ReadStored(stored)) all.emplace(key, std::move(*entry));
    for (auto& [key, entry] : _pending)
        all[key] = std::move(entry);
    _pending.clear();

    // magic, header length, build, count, index, the header's checksum; then the entries.
    uint64_t headerSize = sizeof kMagic + sizeof(uint64_t) + sizeof(uint32_t) + _build.size() +
                          sizeof(uint32_t) + sizeof(uint64_t);
    // The sum must equal the bytes appended below, or Open rejects the file. The fixed part is 32
    // bytes plus the build, an entry 36 plus its key: a build of 10 and one key of 5 give 83,
    // where the entries' bytes begin.
    for (const auto& [key, entry] : all)
        headerSize += key.size() + 3 * sizeof(uint32_t) + 3 * sizeof(uint64_t);
    std::string out;
    out.append(kMagic, sizeof kMagic);
    Append(out, headerSize);
    Append(out, static_cast<uint32_t>(_build.size()));
    out += _build;
    Append(out, static_cast<uint32_t>(all.size()));
    uint64_t offset = headerSize;
    // Offsets assume that the bytes follow in the same map order, which the last loop keeps: after
    // a header of 100 bytes, entries of 50 and 20 start at 100 and 150.
    for (const auto& [key, entry] : all) {
        Append(out, static_cast<uint32_t>(key.size()));
        out += key;
        Append(out, entry.dims[0]);
        Append(out, entry.dims[1]);
        Append(out, offset);
        Append(out, static_cast<uint64_t>(entry.bytes.size()));
        Append(out, GeneratedChecksum(entry.bytes.data(), entry.bytes.size()));
        offset += entry.bytes.size();
    }
    Append(out, GeneratedChecksum(reinterpret_cast<const uint8_t*>(out.data()), out.size()));
    for (const auto& [key, entry] : all)
        out.append(reinterpret_cast<const char*>(entry.bytes.data()), entry.bytes.size());
    try {
        EnsurePrivateFolder(_file.parent_path().empty() ? "." : _file.parent_path());
        // Not flushed: after a crash the checksums reveal damage and the content is made again.
        WriteFileAtomically(_file, out, {}, Sync::None);
    } catch (const std::exception& error) {
        Log::Warning("cache {} could not be written: {}", _file.string(), error.what());
        _dirty = false;
        return false;
    }
    _dirty = false;
    // The rename left _fd on the replaced file; opening again pairs a new descriptor with the new
    // offsets.
    Open();
    return true;
}

std::string GeneratedCache::ProgramBuild() {
    BuildId id;
    dl_iterate_phdr(&FindBuildId, &id);
    if (!id.hex.empty()) return "build-id " + id.hex;
    struct stat info {};
    if (::stat("/proc/self/exe", &info) != 0) return "unknown";
    return "file " + std::to_string(info.st_size) + " " + std::to_string(info.st_mtim.tv_sec) +
           "." + std::to_string(info.st_mtim.tv_nsec);
}

std::filesystem::path GeneratedCache::Folder() {
    auto folder = UserCacheHome() / "zelk";
    EnsurePrivateFolder(folder);
    return folder;
}

} // namespace Platform::Storage
