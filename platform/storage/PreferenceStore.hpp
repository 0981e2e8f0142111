#pragma once
// The key-value preference store: integers and texts under text keys, kept across runs in one
// JSON file. Setters change memory only; Save writes the file at once (atomically), and the
// store also writes pending changes when it is destroyed. A file that is not such a document
// (or is over 1 MiB) is set aside with a log line and the store starts empty; a bad entry is
// skipped with a log line and the rest kept (a copy of the file as it was is kept beside it);
// a file that exists but cannot be read is kept and never saved over. A bad file never stops
// the app. Every file it writes is one it reads back: a text that would take the file past its
// 1 MiB is refused (with a log line, the value before kept), and a save that would still write a
// larger file writes nothing.
// Used from the main thread only, so it needs no lock.

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <variant>

#include "platform/storage/AtomicFile.hpp"

namespace Platform::Storage {

class PreferenceStore {
public:
    // The store over `file`; without one, the user's preferences file.
    explicit PreferenceStore(std::filesystem::path file = {});
    ~PreferenceStore();
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    // A key of the other kind reads as absent for these getters.
    int32_t GetInt(const std::string& key, int32_t defaultValue = 0) const;
    std::string GetString(const std::string& key, const std::string& defaultValue = {}) const;
    void SetInt(const std::string& key, int32_t value);
    // False (with a log line, the value before kept) when the file could not hold the text.
    bool SetString(const std::string& key, const std::string& value);

    bool HasKey(const std::string& key) const;
    void DeleteKey(const std::string& key);
    void DeleteAll();

    // Writes to storage now; false (with a log line) when the write failed or the file could
    // not be read at the start (it is not saved over); memory is kept.
    bool Save();
    bool HasUnsavedChanges() const { return _dirty; }

    const std::filesystem::path& File() const { return _file; }
    // Tests stop a write part way through to check the file survives.
    void SetWriteFaultHookForTests(WriteFaultHook hook) { _faultHook = std::move(hook); }

    // The most a preferences file may hold: far more than the app's few settings; a larger
    // file is not ours to load whole.
    static constexpr size_t MaxFileBytes = 1 << 20;

private:
    using Value = std::variant<int32_t, std::string>;

    void Load();
    // The bytes an entry takes in the file, at most.
    static size_t EntryBytes(const std::string& key, const Value& value);
    void Put(const std::string& key, Value value);
    void Erase(const std::string& key);

    std::filesystem::path _file;
    std::map<std::string, Value> _values;
    // What the entries take in the file, at most (the document's frame included).
    size_t _bytes = 0;
    bool _dirty = false;
    // The file could not be read (or set aside): it may hold the user's settings.
    bool _keepFile = false;
    WriteFaultHook _faultHook;
};

} // namespace Platform::Storage
