/*
 * Keeps integers and texts in one map and mirrors it to a JSON file. The constructor fills the map
 * through Put, the same path the setters use, so a running byte total stays in step with the
 * entries. That total is an upper bound of the file's size, which lets a text be refused before it
 * is stored. Changes raise a dirty flag; Save lowers it after a successful write, and the
 * destructor saves if it is still up. Once loading decides that the file must stay untouched, Save
 * refuses for the rest of the object's life, while memory keeps working.
 */
#include "platform/storage/PreferenceStore.hpp"

#include <nlohmann/json.hpp>

#include <limits>
#include <vector>

#include "platform/async/Log.hpp"
#include "platform/storage/DataFolder.hpp"

namespace Platform::Storage {

namespace {
constexpr int kFormatVersion = 1;
// The document around its entries: its braces, the version and the two sections' names.
constexpr size_t kFrameBytes = 64;

// As Save writes a text: invalid UTF-8 as U+FFFD.
size_t DumpedBytes(const nlohmann::json& value) {
    // The size includes the quotes and escapes: a text of one line break counts 4 bytes. The
    // default error handler would throw on invalid UTF-8.
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace).size();
}
} // namespace

// The total starts at the frame alone, because Load may return before any Put. An empty document
// as Save writes it takes 55 bytes, so the 64 cover it.
PreferenceStore::PreferenceStore(std::filesystem::path file)
    : _file(file.empty() ? DataFolder::PreferencesFile() : std::move(file)), _bytes(kFrameBytes) {
    Load();
}

// For the key "volume" with 80 this gives 4 + 8 + 2 + 2 + 2 = 18. The last member of a section has
// no comma, so the sum can be a byte too high but not too low.
size_t PreferenceStore::EntryBytes(const std::string& key, const Value& value) {
    // `    "key": value,` and its line break, as Save indents the sections' members.
    const size_t valueBytes = std::holds_alternative<int32_t>(value)
                                  ? std::to_string(std::get<int32_t>(value)).size()
                                  : DumpedBytes(std::get<std::string>(value));
    return 4 + DumpedBytes(key) + 2 + valueBytes + 2;
}

// Erases first because emplace leaves an existing key alone, and so that the old entry's bytes
// leave the total. Does not touch _dirty: Load uses it too, and reading a file is not a change.
void PreferenceStore::Put(const std::string& key, Value value) {
    Erase(key);
    _bytes += EntryBytes(key, value);
    _values.emplace(key, std::move(value));
}

void PreferenceStore::Erase(const std::string& key) {
    auto it = _values.find(key);
    if (it == _values.end()) return;
    // Must come before the erase, which ends the life of the entry being measured. It takes off
    // exactly what Put added, as stored values are not altered in between.
    _bytes -= EntryBytes(it->first, it->second);
    _values.erase(it);
}

PreferenceStore::~PreferenceStore() {
    if (_dirty) Save();
}

void PreferenceStore::Load() {
    const auto file = ReadLocalFile(_file, MaxFileBytes);
    // A first run: the store stays empty and not dirty, so no file appears until something is
    // changed.
    if (file.state == LocalFileState::Missing) return;
    if (file.state == LocalFileState::Unreadable) {
        // It may hold the user's settings: keep it as it is and do not save over it.
        _keepFile = true;
        Log::Error("preferences file {} cannot be read ({}); it is kept and not saved over, "
                   "using defaults",
                   _file.string(), file.error);
        return;
    }
    auto setAside = [&](const std::string& why) {
        _values.clear();
        _bytes = kFrameBytes;
        std::string error;
        const auto aside = SetAside(_file, &error);
        // A file that stays in place is not saved over either.
        if (!aside) _keepFile = true;
        Log::Warning("preferences file {} is unreadable ({}); set aside as {}, using defaults",
                     _file.string(), why,
                     aside ? aside->string() : "nothing (" + error + "), kept in place");
    };
    if (file.state == LocalFileState::TooLarge) return setAside(file.error);
    // With exceptions turned off, a syntax error comes back as a discarded value, tested on the
    // next line.
    auto json = nlohmann::json::parse(file.bytes, nullptr, false);
    if (json.is_discarded() || !json.is_object()) return setAside("not a JSON object");

    // A bad entry is skipped and the rest kept; the file as it was is kept beside it.
    std::vector<std::string> skipped;
    // An absent section is normal and leaves no trace; one of the wrong type is recorded in
    // skipped, which leads to the copy below.
    auto section = [&](const char* name) -> const nlohmann::json* {
        auto it = json.find(name);
        if (it == json.end()) return nullptr;
        if (it->is_object()) return &*it;
        skipped.push_back(std::string(name) + " skipped (not an object)");
        return nullptr;
    };
    if (const auto* ints = section("ints")) {
        for (auto& [key, value] : ints->items()) {
            // A number written as 3.0 parses as a float and is skipped as well.
            if (!value.is_number_integer() ||
                value.get<int64_t>() < std::numeric_limits<int32_t>::min() ||
                value.get<int64_t>() > std::numeric_limits<int32_t>::max()) {
                skipped.push_back("ints." + key + " skipped (not a 32-bit integer)");
                continue;
            }
            Put(key, static_cast<int32_t>(value.get<int64_t>()));
        }
    }
    // Read after the integers, so a key found in both sections ends up as the text: Put replaces
    // the integer.
    if (const auto* strings = section("strings")) {
        for (auto& [key, value] : strings->items()) {
            if (!value.is_string()) {
                skipped.push_back("strings." + key + " skipped (not a text)");
                continue;
            }
            Put(key, value.get<std::string>());
        }
    }
    if (skipped.empty()) return;
    std::string error;
    // The copy has to exist before saving is allowed, because the next Save writes only the
    // entries in the map and the skipped ones would be lost.
    const auto copy = KeepCopyAside(_file, file.bytes, &error);
    for (const auto& entry : skipped)
        Log::Warning("preferences file {}: entry {}", _file.string(), entry);
    if (copy) {
        Log::Warning("preferences file {}: kept as it was in {}", _file.string(), copy->string());
        // The next save writes the entries that were read.
        _dirty = true;
    } else {
        _keepFile = true;
        Log::Error("preferences file {}: no copy could be kept ({}); it is not saved over",
                   _file.string(), error);
    }
}

int32_t PreferenceStore::GetInt(const std::string& key, int32_t defaultValue) const {
    auto it = _values.find(key);
    if (it == _values.end()) return defaultValue;
    if (auto* value = std::get_if<int32_t>(&it->second)) return *value;
    return defaultValue;
}

std::string PreferenceStore::GetString(const std::string& key,
                                       const std::string& defaultValue) const {
    auto it = _values.find(key);
    if (it == _values.end()) return defaultValue;
    if (auto* value = std::get_if<std::string>(&it->second)) return *value;
    return defaultValue;
}

void PreferenceStore::SetInt(const std::string& key, int32_t value) {
    Put(key, value);
    _dirty = true;
}

// Works out the total as it would be after the replacement, before changing anything. With only
// "name" = "Al" stored the total is 64 + 18 = 82; setting "Alice" gives 82 - 18 + 21 = 85. An
// integer under the same key is taken off in the same way.
bool PreferenceStore::SetString(const std::string& key, const std::string& value) {
    auto it = _values.find(key);
    const size_t before = it == _values.end() ? 0 : EntryBytes(it->first, it->second);
    const size_t after = _bytes - before + EntryBytes(key, value);
    if (after > MaxFileBytes) {
        // The next start would set the whole file aside: one entry must not cost all the others.
        Log::Error("preference {} is not kept: its {} bytes would take {} past its {} bytes", key,
                   value.size(), _file.filename().string(), MaxFileBytes);
        return false;
    }
    Put(key, value);
    _dirty = true;
    return true;
}

// True for either kind: after SetString on a key, GetInt still returns its default for it.
bool PreferenceStore::HasKey(const std::string& key) const { return _values.count(key) != 0; }

void PreferenceStore::DeleteKey(const std::string& key) {
    // Leaves _dirty alone for an absent key, so that deleting nothing causes no write.
    if (!_values.count(key)) return;
    Erase(key);
    _dirty = true;
}

void PreferenceStore::DeleteAll() {
    _values.clear();
    _bytes = kFrameBytes;
    _dirty = true;
}

bool PreferenceStore::Save() {
    if (_keepFile) {
        Log::Error("preferences are not saved: {} could not be read and is kept as it is",
                   _file.string());
        return false;
    }
    nlohmann::json ints = nlohmann::json::object();
    nlohmann::json strings = nlohmann::json::object();
    for (auto& [key, value] : _values) {
        if (auto* number = std::get_if<int32_t>(&value))
            ints[key] = *number;
        else
            strings[key] = std::get<std::string>(value);
    }
    nlohmann::json document = {{"version", kFormatVersion}, {"ints", ints}, {"strings", strings}};
    // Texts that are not valid UTF-8 are stored with U+FFFD instead of failing the save.
    const std::string text = document.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
    // Still needed beside SetString's check: SetInt has none, and a compact file can grow when
    // indented. An entry "a":1, of 6 bytes there counts 12 here.
    if (text.size() > MaxFileBytes) {
        Log::Error("preferences are not saved: {} bytes would make {} larger than it may be; the "
                   "file is kept as it was",
                   text.size(), _file.string());
        return false;
    }
    // Failures are caught because the destructor calls Save, and an exception leaving a destructor
    // ends the program. A bare file name has an empty parent path, hence the current folder.
    try {
        EnsurePrivateFolder(_file.parent_path().empty() ? "." : _file.parent_path());
        WriteFileAtomically(_file, text, _faultHook);
    } catch (const std::exception& error) {
        Log::Error("preferences could not be saved to {}: {}", _file.string(), error.what());
        return false;
    }
    // Reached only after a successful write; after a failure the flag stays up, and a later Save
    // or the destructor tries again.
    _dirty = false;
    return true;
}

} // namespace Platform::Storage
