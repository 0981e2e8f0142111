/*
 * Builds the sprites for characters and cards, then hands them out by type. MakeGenerated fills a
 * CharacterVisualContainer with one entry per character, its titles worded by TitleText; GetData
 * scans those entries, and GetTitle picks from an entry by the current language.
 * CardSpriteContainer gets its sprites on construction, and its getters choose among them by
 * switch. The two differ on a miss: the character lookup logs and returns null, while the card
 * getters throw.
 */
#include "table/cards/CardVisuals.hpp"

#include "foundation/localization/TermStore.hpp"
#include "platform/async/Log.hpp"
#include "platform/core/Errors.hpp"

namespace Scenes::Environment {

using Tavrosk::MultiBuild::LanguageType;

namespace {

// The returned names are also the keys TitleText looks up, so a changed spelling would change
// which term is found.
const char* CharacterName(CharacterType type) {
    switch (type) {
    case CharacterType::Duke:
        return "Duke";
    case CharacterType::Assassin:
        return "Assassin";
    case CharacterType::Ambassador:
        return "Ambassador";
    case CharacterType::Captain:
        return "Captain";
    case CharacterType::Contessa:
        return "Contessa";
    case CharacterType::Anarchist:
        return "Anarchist";
    default:
        return "None";
    }
}

// Falls back to the key itself when no term store is current or the store has no translation. The
// text is resolved when the title is made, so a store that becomes current later does not alter
// existing titles.
std::string TitleText(CharacterType type, LanguageType language) {
    const std::string key = CharacterName(type);
    if (auto store = Foundation::Localization::TermStore::Current())
        if (auto text = store->TryTranslate(key, Tavrosk::MultiBuild::GetLanguage(language)))
            return *text;
    return key;
}

} // namespace

SpritePtr CharacterVisualData::GetTitle(
    const Foundation::Localization::ILocalizationContainer& localization) const {
    const auto language = localization.GetLanguage();
    for (const auto& entry : titleImage)
        if (entry.language == language) return entry.sprite;
    return nullptr;
}

// Asks through GetData, so a negative answer also writes its error line.
bool CharacterVisualContainer::ContainsCharacterType(CharacterType type) const {
    return GetData(type) != nullptr;
}

// Keeps insertion order and repeats a type that was added twice, since adding only appends.
std::vector<CharacterType> CharacterVisualContainer::GetAllCharacterTypes() const {
    std::vector<CharacterType> types;
    for (const auto& data : _datas)
        types.push_back(data.CharacterType);
    return types;
}

// The pointer leads into _datas: adding another entry may reallocate the vector, so it must not be
// held across AddCharacterVisualData.
const CharacterVisualData* CharacterVisualContainer::GetData(CharacterType type) const {
    for (const auto& data : _datas)
        if (data.CharacterType == type) return &data;
    Platform::Log::Error("No Character visual data found with type {}", CharacterName(type));
    return nullptr;
}

std::shared_ptr<CharacterVisualContainer> CharacterVisualContainer::MakeGenerated() {
    auto container = std::make_shared<CharacterVisualContainer>();
    for (auto type : {CharacterType::Duke, CharacterType::Assassin, CharacterType::Ambassador,
                      CharacterType::Captain, CharacterType::Contessa, CharacterType::Anarchist}) {
        CharacterVisualData data;
        data.CharacterType = type;
        data.CharacterCardVisual = CardArt::Face(type);
        data.CharacterVisual = CardArt::Picture(type);
        // Only these two languages get a title; under any other, GetTitle returns null for these
        // entries.
        for (auto language : {LanguageType::En, LanguageType::Fa})
            data.titleImage.push_back({language, CardArt::Title(type, TitleText(type, language))});
        container->AddCharacterVisualData(std::move(data));
    }
    return container;
}

// Each sprite is obtained a single time here, so repeated getter calls share one object instead of
// asking CardArt again.
CardSpriteContainer::CardSpriteContainer()
    : _dukeSprite(CardArt::Face(CharacterType::Duke)),
      _assassinSprite(CardArt::Face(CharacterType::Assassin)),
      _contessaSprite(CardArt::Face(CharacterType::Contessa)),
      _captainSprite(CardArt::Face(CharacterType::Captain)),
      _ambassadorSprite(CardArt::Face(CharacterType::Ambassador)),
      _normalBack(CardArt::Back(CardBackType::Normal)),
      _questionBack(CardArt::Back(CardBackType::Question)),
      _assassinateEffectBadge(CardArt::Badge(EffectBadge::Assassinate)),
      _zelkEffectBadge(CardArt::Badge(EffectBadge::Zelk)),
      _exchangeEffectBadge(CardArt::Badge(EffectBadge::Exchange)),
      _properChallengeEffectBadge(CardArt::Badge(EffectBadge::ProperChallenge)),
      _wrongChallengeEffectBadge(CardArt::Badge(EffectBadge::WrongChallenge)) {}

SpritePtr CardSpriteContainer::GetCardFrontSpriteByType(CardType cardType) const {
    switch (cardType) {
    case CardType::Duke:
        return _dukeSprite;
    case CardType::Assassin:
        return _assassinSprite;
    case CardType::Ambassador:
        return _ambassadorSprite;
    case CardType::Captain:
        return _captainSprite;
    case CardType::Contessa:
        return _contessaSprite;
    default:
        throw Platform::Core::ArgumentOutOfRange("cardType");
    }
}

SpritePtr CardSpriteContainer::GetCardBackSpriteByType(CardBackType backType) const {
    switch (backType) {
    case CardBackType::Normal:
        return _normalBack;
    case CardBackType::Question:
        return _questionBack;
    default:
        throw Platform::Core::ArgumentOutOfRange("backType");
    }
}

SpritePtr CardSpriteContainer::GetEffectCardSpriteByType(EffectBadge effectBadge) const {
    switch (effectBadge) {
    // Null is a valid answer here, meaning no badge; only a value outside the listed cases reaches
    // the throw.
    case EffectBadge::Nothing:
        return nullptr;
    case EffectBadge::Assassinate:
        return _assassinateEffectBadge;
    case EffectBadge::Zelk:
        return _zelkEffectBadge;
    case EffectBadge::Exchange:
        return _exchangeEffectBadge;
    case EffectBadge::ProperChallenge:
        return _properChallengeEffectBadge;
    case EffectBadge::WrongChallenge:
        return _wrongChallengeEffectBadge;
    default:
        throw Platform::Core::ArgumentOutOfRange("effectBadge");
    }
}

} // namespace Scenes::Environment
