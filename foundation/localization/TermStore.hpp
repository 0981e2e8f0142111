#pragma once
// The localization term store: terms (a key with one text per language) loaded from the
// app's term files, the current language chosen by its name ("English (United States)",
// "Persian") and each language's right-to-left flag. Text shaping is the text widget's.
//
// Term files are JSON:
//   {"languages": [{"name": "Persian", "code": "fa", "rtl": true}, ...],
//    "terms": {"Ok": {"en": "OK", "fa": "..."}, ...}}
// A folder of term files is read in file-name order; a later file's text for a key and
// language replaces an earlier one, so each screen's issue can ship a file of its own.

#include <nlohmann/json_fwd.hpp>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Foundation::Localization {

struct TermLanguage {
    std::string name; // the store's name of the language
    std::string code; // the short code used in term files
    bool rtl = false;
};

class TermStore {
public:
    TermStore();

    // Reads one term file; false (with a log line) when it is missing or malformed, and then
    // nothing of that file is kept.
    bool LoadFile(const std::filesystem::path& file,
                  const std::function<void(const nlohmann::json&)>& alsoRead = {});
    // Reads every *.json file of a folder in name order; returns how many were read. Each file
    // that is JSON is also handed to `alsoRead`, so that other readers of term files (the
    // chat-box pools) need not parse them again.
    size_t LoadFolder(const std::filesystem::path& folder,
                      const std::function<void(const nlohmann::json&)>& alsoRead = {});
    // Throws std::runtime_error on malformed text.
    void LoadText(const std::string& text);

    void AddLanguage(TermLanguage language);
    const std::vector<TermLanguage>& Languages() const { return _languages; }
    // Sets the term's text in one language (adding the term when new).
    void SetTerm(const std::string& key, const std::string& languageName, const std::string& text);
    bool HasTerm(const std::string& key) const { return _terms.count(key) != 0; }
    std::vector<std::string> Keys() const;

    // False, changing nothing, for a language the store does not know.
    bool SetCurrentLanguage(const std::string& languageName);
    const std::string& CurrentLanguage() const { return _current; }
    bool IsRtl() const;

    // The key's text in the current language; none when missing.
    std::optional<std::string> TryTranslate(const std::string& key) const;
    std::optional<std::string> TryTranslate(const std::string& key,
                                            const std::string& languageName) const;

    // The store the app's digit conversion reads (the one the localization container owns).
    static std::shared_ptr<TermStore> Current();
    static void SetCurrent(std::shared_ptr<TermStore> store);

private:
    void LoadDocument(const nlohmann::json& document);
    const TermLanguage* FindLanguage(const std::string& nameOrCode) const;

    std::vector<TermLanguage> _languages;
    // key -> language name -> text
    std::map<std::string, std::map<std::string, std::string>> _terms;
    std::string _current;
};

} // namespace Foundation::Localization
