/*
 * Answers text lookups from a term store and switches the language for the whole app. Constructing
 * a container makes its store the current one, which layout code such as LanguageBaseRect reads
 * for the direction. A switch goes through the settings and the store before listeners hear of it.
 * The language switcher's entries are found by walking AllLanguageTypes as a ring.
 */
#include "foundation/localization/LocalizationFilesContainer.hpp"

#include "foundation/common/AssetPaths.hpp"
#include "foundation/settings/ClientOfflineDataContainer.hpp"

namespace Foundation::Localization {

using Common::AssetPaths;
using Settings::ClientOfflineDataContainer;

using namespace Tavrosk::MultiBuild;

// A null store is replaced by a new one. A container constructed later takes over as the source of
// the current store.
LocalizationFilesContainer::LocalizationFilesContainer(
    std::shared_ptr<TermStore> store, std::vector<LanguageInfo> languageInfos,
    std::vector<LocalizationTextContainer> textContainers)
    : _textContainers(std::move(textContainers)), _languageInfos(std::move(languageInfos)),
      _store(store ? std::move(store) : std::make_shared<TermStore>()) {
    TermStore::SetCurrent(_store);
}

std::shared_ptr<LocalizationFilesContainer> LocalizationFilesContainer::LoadDefault(
    const std::function<void(const nlohmann::json&)>& alsoRead) {
    auto store = std::make_shared<TermStore>();
    store->LoadFolder(AssetPaths::Resolve("localization"), alsoRead);
    return std::make_shared<LocalizationFilesContainer>(std::move(store));
}

std::vector<LanguageInfo> LocalizationFilesContainer::DefaultLanguageInfos() {
    return {{LanguageType::En, "flag_en"}, {LanguageType::Fa, "flag_fa"}};
}

void LocalizationFilesContainer::ChangeLanguage(LanguageType languageType) {
    // Validated first: a bad value must not leave an unreadable language in the settings.
    const auto storeName = GameLanguage::GetLanguage(languageType);
    _languageType = languageType;
    ClientOfflineDataContainer::SetCurrentLanguageType(
        Tavrosk::MultiBuild::LanguageTypeName(languageType));
    // The store must change before the event, because listeners such as LanguageBaseRect ask it
    // for the new direction. Choosing the current language again still raises the event.
    _store->SetCurrentLanguage(storeName);
    if (_languageChanged.HasListeners()) _languageChanged.Raise(languageType);
}

std::string LocalizationFilesContainer::GetLocalizedText(const std::string& key,
                                                         const std::string& defaultValue) const {
    const auto text = _store->TryTranslate(key);
    // An empty translation counts as missing. The default given out is noted with its key under
    // the current language; if two keys share a default, the later one replaces the earlier. Empty
    // defaults, such as the probe in GetCountedText, are not noted.
    if (!text || text->empty()) {
        if (!defaultValue.empty()) _defaultsGiven[_store->CurrentLanguage()][defaultValue] = key;
        return defaultValue;
    }
    return *text;
}

bool LocalizationFilesContainer::IsRtl() const { return _store->IsRtl(); }

std::optional<LanguageInfo> LocalizationFilesContainer::GetLanguageInfo(LanguageType type) const {
    for (const auto& info : _languageInfos)
        if (info.LanguageType == type) return info;
    return std::nullopt;
}

std::optional<LanguageInfo>
LocalizationFilesContainer::GetNextLanguageInfo(LanguageType type) const {
    constexpr int count = static_cast<int>(std::size(AllLanguageTypes));
    // The type's number serves as its index, so the enum's values must match the array's order.
    // Adding count before the second remainder keeps the index from going negative. With three
    // languages, type 2 gives 3 % 3 = 0, the first.
    const int index = ((static_cast<int>(type) + 1) % count + count) % count;
    return GetLanguageInfo(AllLanguageTypes[index]);
}

std::optional<LanguageInfo>
LocalizationFilesContainer::GetPreviousLanguageInfo(LanguageType type) const {
    constexpr int count = static_cast<int>(std::size(AllLanguageTypes));
    const int index = ((static_cast<int>(type) + count - 1) % count + count) % count;
    // Gives nothing if that language has no entry in the list; it does not step on to another one.
    return GetLanguageInfo(AllLanguageTypes[index]);
}

void LocalizationFilesContainer::AddTermsToStore() {
    const auto& languages = _store->Languages();
    if (languages.size() < 2) return;
    for (const auto& container : _textContainers) {
        for (const auto& entry : container.LocalizationPairTexts()) {
            if (entry.LanguageTexts.size() < 2) continue;
            // The pairs are stored crosswise: the second text goes to the store's first language
            // and the first text to its second. Further languages get nothing from here.
            _store->SetTerm(entry.key, languages[0].name, entry.LanguageTexts[1].value);
            _store->SetTerm(entry.key, languages[1].name, entry.LanguageTexts[0].value);
        }
    }
}

} // namespace Foundation::Localization
