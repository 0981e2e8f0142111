#pragma once
// The app's one localization service over the term store: lookups with the caller's
// default, the current language (English until the first ChangeLanguage), and the switch,
// which validates the language, stores its name under "CurrentLanguage", moves the store to
// it and raises LanguageChanged.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "api/facade/GameLanguage.hpp"
#include "foundation/localization/ILocalizationContainer.hpp"
#include "foundation/localization/LocalizationTextContainer.hpp"
#include "foundation/localization/TermStore.hpp"

namespace Foundation::Localization {

// Also the language source the server API follows (its account-service client speaks the
// current language).
class LocalizationFilesContainer final : public ILocalizationContainer,
                                         public Network::Game::ILanguageSource {
public:
    // The store becomes the one the digit conversion reads.
    explicit LocalizationFilesContainer(
        std::shared_ptr<TermStore> store,
        std::vector<LanguageInfo> languageInfos = DefaultLanguageInfos(),
        std::vector<LocalizationTextContainer> textContainers = {});
    // Over the app's term files (assets/localization/*.json), each also handed to `alsoRead`
    // once parsed (TermStore::LoadFolder).
    static std::shared_ptr<LocalizationFilesContainer>
    LoadDefault(const std::function<void(const nlohmann::json&)>& alsoRead = {});
    static std::vector<LanguageInfo> DefaultLanguageInfos();

    Platform::Core::Event<LanguageType>& LanguageChanged() override { return _languageChanged; }
    LanguageType GetLanguage() const override { return _languageType; }
    void SubscribeLanguageChanged(std::function<void(LanguageType)> handler) override {
        _languageChanged.Add(std::move(handler));
    }
    // A value outside the enumeration is an ArgumentOutOfRange naming "type"; nothing is
    // stored then.
    void ChangeLanguage(LanguageType languageType) override;
    std::string GetLocalizedText(const std::string& key,
                                 const std::string& defaultValue) const override;
    bool IsRtl() const override;
    std::optional<LanguageInfo> GetLanguageInfo(LanguageType type) const override;
    std::optional<LanguageInfo> GetNextLanguageInfo(LanguageType type) const override;
    std::optional<LanguageInfo> GetPreviousLanguageInfo(LanguageType type) const override;

    // Imports the text containers' terms into the store (first language text ↔ second, by
    // position, as the containers were authored).
    void AddTermsToStore();

    // The defaults handed out for keys without a text, per language name of the store (default
    // -> key): what a screen shows in place of a missing term.
    const std::map<std::string, std::map<std::string, std::string>>& DefaultsGiven() const {
        return _defaultsGiven;
    }

    TermStore& Store() const { return *_store; }

private:
    std::vector<LocalizationTextContainer> _textContainers;
    std::vector<LanguageInfo> _languageInfos;
    Platform::Core::Event<LanguageType> _languageChanged;
    LanguageType _languageType = LanguageType::En;
    std::shared_ptr<TermStore> _store;
    mutable std::map<std::string, std::map<std::string, std::string>> _defaultsGiven;
};

} // namespace Foundation::Localization
