#pragma once
// The pictures the card widgets show: per character its card face, its picture and its title
// per language (CharacterVisualContainer, also read by the card information), and the card
// backs and effect badges (CardSpriteContainer). The table makes both from generated art.

#include <memory>
#include <vector>

#include "foundation/localization/ILocalizationContainer.hpp"
#include "platform/render/Sprite.hpp"
#include "rules/datamodel/Enums.hpp"
#include "table/cards/CardArt.hpp"

namespace Scenes::Environment {

using GameLogic::DataModel::CardType;
using GameLogic::DataModel::CharacterType;
using SpritePtr = std::shared_ptr<Platform::Render::Sprite>;

struct LangSprite {
    Tavrosk::MultiBuild::LanguageType language = Tavrosk::MultiBuild::LanguageType::En;
    SpritePtr sprite;
};

struct CharacterVisualData {
    GameLogic::DataModel::CharacterType CharacterType = GameLogic::DataModel::CharacterType::Duke;
    SpritePtr CharacterCardVisual;
    SpritePtr CharacterVisual;
    std::vector<LangSprite> titleImage;

    // The title of the container's current language; none when that language has no title.
    SpritePtr GetTitle(const Foundation::Localization::ILocalizationContainer& localization) const;
};

class CharacterVisualContainer {
public:
    explicit CharacterVisualContainer(std::vector<CharacterVisualData> datas = {})
        : _datas(std::move(datas)) {}

    bool ContainsCharacterType(CharacterType type) const;
    void AddCharacterVisualData(CharacterVisualData data) { _datas.push_back(std::move(data)); }
    std::vector<CharacterType> GetAllCharacterTypes() const;
    // The first entry of the type; none (and an error line) when there is none.
    const CharacterVisualData* GetData(CharacterType type) const;

    // The five characters and the Anarchist from generated art, titled with the terms
    // "Duke", "Assassin", ... "Anarchist" in English and Persian.
    static std::shared_ptr<CharacterVisualContainer> MakeGenerated();

private:
    std::vector<CharacterVisualData> _datas;
};

class CardSpriteContainer {
public:
    // Generated faces, backs and badges.
    CardSpriteContainer();
    // Faces of the five card characters; anything else is an ArgumentOutOfRange ("cardType").
    SpritePtr GetCardFrontSpriteByType(CardType cardType) const;
    SpritePtr GetCardBackSpriteByType(CardBackType backType) const;
    // None for Nothing.
    SpritePtr GetEffectCardSpriteByType(EffectBadge effectBadge) const;

private:
    SpritePtr _dukeSprite, _assassinSprite, _contessaSprite, _captainSprite, _ambassadorSprite;
    SpritePtr _normalBack, _questionBack;
    SpritePtr _assassinateEffectBadge, _zelkEffectBadge, _exchangeEffectBadge,
        _properChallengeEffectBadge, _wrongChallengeEffectBadge;
};

} // namespace Scenes::Environment
