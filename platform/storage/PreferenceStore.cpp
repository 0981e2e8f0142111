#include "platform/storage/PreferenceStore.hpp"

#include <nlohmann/json.hpp>

#include <chrono>
#include <limits>

#include "platform/async/Log.hpp"
#include "platform/storage/DataFolder.hpp"

namespace Platform::Storage {

namespace {
constexpr int kFormatVersion = 1;
}

PreferenceStore::PreferenceStore(std::filesystem::path file)
    : _file(file.empty() ? DataFolder::PreferencesFile() : std::move(file)) {
    Load();
}

PreferenceStore::~PreferenceStore() {
    if (_dirty) Save();
}

void PreferenceStore::Load() {
    auto text = ReadWholeFile(_file);
    if (!text) return;
    auto fail = [&](const std::string& why) {
        _values.clear();
        auto aside = _file;
        aside += ".corrupt-" + std::to_string(std::chrono::system_clock::now().time_since_epoch() /
                                              std::chrono::seconds(1));
        std::error_code error;
        std::filesystem::rename(_file, aside, error);
        Log::Warning("preferences file {} is unreadable ({}); set aside as {}, using defaults",
                     _file.string(), why, error ? std::string("(rename failed)") : aside.string());
    };
    auto json = nlohmann::json::parse(*text, nullptr, false);
    if (json.is_discarded() || !json.is_object()) return fail("not a JSON object");
    auto ints = json.find("ints");
    auto strings = json.find("strings");
    if ((ints != json.end() && !ints->is_object()) ||
        (strings != json.end() && !strings->is_object()))
        return fail("wrong member types");
    if (ints != json.end()) {
        for (auto& [key, value] : ints->items()) {
            if (!value.is_number_integer() ||
                value.get<int64_t>() < std::numeric_limits<int32_t>::min() ||
                value.get<int64_t>() > std::numeric_limits<int32_t>::max())
                return fail("integer out of range under " + key);
            _values[key] = static_cast<int32_t>(value.get<int64_t>());
        }
    }
    if (strings != json.end()) {
        for (auto& [key, value] : strings->items()) {
            if (!value.is_string()) return fail("text expected under " + key);
            _values[key] = value.get<std::string>();
        }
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
    _values[key] = value;
    _dirty = true;
}

void PreferenceStore::SetString(const std::string& key, const std::string& value) {
    _values[key] = value;
    _dirty = true;
}

bool PreferenceStore::HasKey(const std::string& key) const { return _values.count(key) != 0; }

void PreferenceStore::DeleteKey(const std::string& key) {
    if (_values.erase(key) != 0) _dirty = true;
}

void PreferenceStore::DeleteAll() {
    _values.clear();
    _dirty = true;
}

bool PreferenceStore::Save() {
    nlohmann::json ints = nlohmann::json::object();
    nlohmann::json strings = nlohmann::json::object();
    for (auto& [key, value] : _values) {
        if (auto* number = std::get_if<int32_t>(&value))
            ints[key] = *number;
        else
            strings[key] = std::get<std::string>(value);
    }
    nlohmann::json document = {{"version", kFormatVersion}, {"ints", ints}, {"strings", strings}};
    try {
        EnsurePrivateFolder(_file.parent_path().empty() ? "." : _file.parent_path());
        // Texts that are not valid UTF-8 are stored with U+FFFD instead of failing the save.
        WriteFileAtomically(_file,
                            document.dump(2, ' ', false, nlohmann::json::error_handler_t::replace),
                            _faultHook);
    } catch (const std::exception& error) {
        Log::Error("preferences could not be saved to {}: {}", _file.string(), error.what());
        return false;
    }
    _dirty = false;
    return true;
}

} // namespace Platform::Storage
