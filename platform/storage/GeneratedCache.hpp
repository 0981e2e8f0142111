#pragma once
// What the app makes from code (painted pictures, synthesised sounds), kept in one file between
// runs so that a start reads it instead of making it again. The file names the build it was
// made by: a file of another build (the code that makes an entry may have changed), or a
// damaged one (a wrong header, an index that does not fit the file), is not used, and the next
// Save writes it afresh; an entry whose bytes do not match their checksum when read is made
// again. A cache file never stops the app: at worst everything is made as if there were none.
// Entries are read when asked for, not at the start. Main thread only.

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Platform::Storage {

class GeneratedCache {
public:
    struct Entry {
        // Two numbers the maker keeps with the bytes (a picture's width and height).
        uint32_t dims[2] = {0, 0};
        std::vector<uint8_t> bytes;
    };

    // Over `file`, valid for `build` (GeneratedCache::ProgramBuild(), with whatever else the
    // entries depend on).
    GeneratedCache(std::filesystem::path file, std::string build);
    ~GeneratedCache();
    GeneratedCache(const GeneratedCache&) = delete;
    GeneratedCache& operator=(const GeneratedCache&) = delete;

    // The entry stored under `key`, if the file holds it and it is sound.
    std::optional<Entry> Get(const std::string& key);
    // Keeps `entry` for the next Save (and for Get until then).
    void Put(const std::string& key, Entry entry);
    // Writes the file when something was put since it was read (atomically, not synced: a
    // file torn by a crash is found out by its checksums); false, with a log line, when the
    // write failed.
    bool Save();
    bool HasUnsavedEntries() const { return _dirty; }
    // Entries the file held when it was opened (0 when it was absent, stale or damaged).
    size_t StoredEntries() const { return _stored; }

    const std::filesystem::path& File() const { return _file; }

    // The build of the running program: its GNU build id, else the size and time of its file.
    static std::string ProgramBuild();
    // The app's cache folder: $XDG_CACHE_HOME/zelk, or ~/.cache/zelk (created, mode 0700).
    static std::filesystem::path Folder();

    // The process's cache, which the app's makers consult (none until the app sets one: tests
    // and tools make everything every time).
    static GeneratedCache* Process() { return ProcessSlot().get(); }
    static void UseForProcess(std::shared_ptr<GeneratedCache> cache) {
        ProcessSlot() = std::move(cache);
    }

private:
    struct Stored {
        uint32_t dims[2] = {0, 0};
        uint64_t offset = 0;
        uint64_t length = 0;
        uint64_t checksum = 0;
    };
    static std::shared_ptr<GeneratedCache>& ProcessSlot();
    void Open();
    std::optional<Entry> ReadStored(const Stored& stored);

    std::filesystem::path _file;
    std::string _build;
    int _fd = -1;
    std::map<std::string, Stored> _index;
    std::map<std::string, Entry> _pending;
    size_t _stored = 0;
    bool _dirty = false;
};

// The checksum the file keeps for each entry.
uint64_t GeneratedChecksum(const uint8_t* bytes, size_t length);

} // namespace Platform::Storage
