/*
 * Picks the current language's sprite from a list of per-language entries and raises it to the
 * listeners that display it. Start does this only with auto-run on; otherwise the owner calls
 * Initialize once the entries are in place. It does not subscribe to language switches, so a new
 * language's picture appears after another Initialize.
 */
#include "foundation/localization/LocalizationImage.hpp"

#include "platform/scene/Node.hpp"

namespace Foundation::Localization {

void LocalizationImage::Start() {
    if (isAutoRun) Initialize();
}

void LocalizationImage::Initialize() {
    LangSpriteData data;
    if (_localizationContainer && GetData(_localizationContainer->GetLanguage(), data)) {
        GetNode().SetActive(true);
        spriteSetters.Raise(data.sprite);
    } else {
        GetNode().SetActive(false);
    }
}

// The first entry of the language wins, and on a miss `data` keeps what the caller put there.
bool LocalizationImage::GetData(Tavrosk::MultiBuild::LanguageType language,
                                LangSpriteData& data) const {
    for (const auto& entry : sprites) {
        if (entry.language == language) {
            data = entry;
            return true;
        }
    }
    return false;
}

bool LocalizationImage::SetData(Tavrosk::MultiBuild::LanguageType language,
                                std::shared_ptr<Platform::Render::Sprite> sprite) {
    bool added = true;
    for (auto& entry : sprites) {
        if (entry.language == language) {
            entry.sprite = sprite;
            added = false;
            break;
        }
    }
    if (added) sprites.push_back({language, sprite});
    // Storing another language's sprite leaves the picture shown as it is. The object's active
    // flag changes only in Initialize.
    if (_localizationContainer && _localizationContainer->GetLanguage() == language)
        spriteSetters.Raise(sprite);
    return added;
}

void LocalizationImage::SetData(const std::vector<LangSpriteData>& datas) {
    for (const auto& data : datas)
        SetData(data.language, data.sprite);
}

void LocalizationImage::CheckLanguageInsert() {
    for (auto language : Tavrosk::MultiBuild::AllLanguageTypes) {
        LangSpriteData data;
        // The added entry has a null sprite but counts as found, since GetData compares only the
        // language.
        if (!GetData(language, data)) sprites.push_back({language, nullptr});
    }
}

} // namespace Foundation::Localization
