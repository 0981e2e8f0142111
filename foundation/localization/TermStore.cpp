/*
 * Keeps every term's texts in memory and answers lookups for one current language. A term file is
 * parsed, checked as a whole and then passed to AddLanguage and SetTerm, which turn the short
 * codes used in files into the full language names that lookups compare. SetCurrentLanguage picks
 * the name that the one-argument TryTranslate and IsRtl read. Nothing here takes a lock, so loads
 * must not overlap with lookups on another thread.
 */
#include "foundation/localization/TermStore.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <stdexcept>

#include "platform/async/Log.hpp"
#include "platform/storage/AtomicFile.hpp"

namespace Foundation::Localization {

namespace {
// The slot is built on the first call, so it can be used even while other static objects are being
// constructed. It holds a null pointer until SetCurrent runs.
std::shared_ptr<TermStore>& CurrentSlot() {
    static std::shared_ptr<TermStore> current;
    return current;
}
} // namespace

TermStore::TermStore() {
    AddLanguage({"English (United States)", "en", false});
    AddLanguage({"Persian", "fa", true});
    // A new store starts in "English (United States)". Both built-in languages exist before any
    // file is read, so a file may use "en" and "fa" without a "languages" list.
    _current = _languages.front().name;
}

std::shared_ptr<TermStore> TermStore::Current() { return CurrentSlot(); }
void TermStore::SetCurrent(std::shared_ptr<TermStore> store) { CurrentSlot() = std::move(store); }

// Names are unique. Adding a known one replaces its code and direction in place, and its terms
// stay reachable because they are keyed by name.
void TermStore::AddLanguage(TermLanguage language) {
    for (auto& existing : _languages) {
        if (existing.name == language.name) {
            existing = std::move(language);
            return;
        }
    }
    _languages.push_back(std::move(language));
}

// The first match in insertion order wins. The pointer leads into _languages, so don't keep it
// across AddLanguage, which can move the elements.
const TermLanguage* TermStore::FindLanguage(const std::string& nameOrCode) const {
    for (const auto& language : _languages)
        if (language.name == nameOrCode || language.code == nameOrCode) return &language;
    return nullptr;
}

void TermStore::SetTerm(const std::string& key, const std::string& languageName,
                        const std::string& text) {
    const auto* language = FindLanguage(languageName);
    // A code is stored under its full name: "fa" lands under "Persian". An unknown language keeps
    // the given spelling as its key, and a language added later does not rename it.
    _terms[key][language ? language->name : languageName] = text;
}

std::vector<std::string> TermStore::Keys() const {
    std::vector<std::string> keys;
    keys.reserve(_terms.size());
    for (const auto& [key, texts] : _terms)
        keys.push_back(key);
    return keys;
}

namespace {
nlohmann::json ParseTermFile(const std::string& text) {
    try {
        return nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        throw std::runtime_error(std::string("malformed term file: ") + e.what());
    }
}
} // namespace

void TermStore::LoadText(const std::string& text) { LoadDocument(ParseTermFile(text)); }

void TermStore::LoadDocument(const nlohmann::json& j) {
    if (!j.is_object()) throw std::runtime_error("a term file must be a JSON object");
    // Validate everything first, so a broken file adds nothing.
    std::vector<TermLanguage> languages;
    if (auto it = j.find("languages"); it != j.end()) {
        if (!it->is_array()) throw std::runtime_error("\"languages\" must be a list");
        for (const auto& l : *it) {
            if (!l.is_object() || !l.contains("name") || !l["name"].is_string())
                throw std::runtime_error("a language needs a name");
            languages.push_back({l["name"].get<std::string>(), l.value("code", std::string()),
                                 l.value("rtl", false)});
        }
    }
    std::vector<std::tuple<std::string, std::string, std::string>> terms;
    if (auto it = j.find("terms"); it != j.end()) {
        if (!it->is_object()) throw std::runtime_error("\"terms\" must be an object");
        for (const auto& [key, texts] : it->items()) {
            if (!texts.is_object())
                throw std::runtime_error("term " + key + " must map languages to texts");
            for (const auto& [language, value] : texts.items()) {
                if (!value.is_string())
                    throw std::runtime_error("term " + key + " has a text that is not a string");
                terms.emplace_back(key, language, value.get<std::string>());
            }
        }
    }
    // Languages go in before terms because SetTerm resolves codes at once. In the other order, a
    // code this file introduces would be stored unresolved and lookups by name would miss it.
    for (auto& language : languages)
        AddLanguage(std::move(language));
    for (const auto& [key, language, value] : terms)
        SetTerm(key, language, value);
}

bool TermStore::LoadFile(const std::filesystem::path& file,
                         const std::function<void(const nlohmann::json&)>& alsoRead) {
    const auto text = Platform::Storage::ReadWholeFile(file);
    if (!text) {
        Platform::Log::Error("term file {} is missing", file.string());
        return false;
    }
    try {
        const auto document = ParseTermFile(*text);
        // The extra reader sees the document before its terms are checked, so it may receive a
        // file that LoadDocument then refuses. If it throws, this file's terms are not added
        // either.
        if (alsoRead) alsoRead(document);
        LoadDocument(document);
        return true;
    } catch (const std::exception& e) {
        Platform::Log::Error("term file {}: {}", file.string(), e.what());
        return false;
    }
}

size_t TermStore::LoadFolder(const std::filesystem::path& folder,
                             const std::function<void(const nlohmann::json&)>& alsoRead) {
    std::vector<std::filesystem::path> files;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        if (entry.is_regular_file() && entry.path().extension() == ".json")
            files.push_back(entry.path());
    if (error) Platform::Log::Error("term folder {}: {}", folder.string(), error.message());
    // Directory order is unspecified, so sorting decides which text wins: when a.json and b.json
    // both define "Ok" in "fa", the text of b.json stays.
    std::sort(files.begin(), files.end());
    size_t loaded = 0;
    for (const auto& file : files)
        loaded += LoadFile(file, alsoRead) ? 1 : 0;
    return loaded;
}

bool TermStore::SetCurrentLanguage(const std::string& languageName) {
    const auto* language = FindLanguage(languageName);
    if (!language) return false;
    // Stores the full name even when a code was passed, since TryTranslate compares _current with
    // the names used as keys.
    _current = language->name;
    return true;
}

bool TermStore::IsRtl() const {
    const auto* language = FindLanguage(_current);
    return language && language->rtl;
}

std::optional<std::string> TermStore::TryTranslate(const std::string& key) const {
    return TryTranslate(key, _current);
}

// Takes the full name, not a code: terms set with "fa" are found under "Persian". An unknown key
// and a missing language both give no value, with no fallback to another language.
std::optional<std::string> TermStore::TryTranslate(const std::string& key,
                                                   const std::string& languageName) const {
    auto term = _terms.find(key);
    if (term == _terms.end()) return std::nullopt;
    auto text = term->second.find(languageName);
    if (text == term->second.end()) return std::nullopt;
    return text->second;
}

} // namespace Foundation::Localization
