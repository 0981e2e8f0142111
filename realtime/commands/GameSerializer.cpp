#include "realtime/commands/GameSerializer.hpp"

#include <cctype>
#include <chrono>
#include <cmath>
#include <limits>
#include <string>

#include <fmt/core.h>

#include "realtime/commands/ChatCommands.hpp"
#include "realtime/commands/ClientCommands.hpp"
#include "realtime/commands/InteractionCommands.hpp"
#include "realtime/commands/KnownTypesBinder.hpp"
#include "realtime/commands/RecordJson.hpp"
#include "realtime/commands/ServerCommands.hpp"

namespace Network::Game::Room::Commands::Serializer {

using namespace GameLogic::DataModel;
using namespace GameLogic::GameActions;
using namespace GameLogic::GameActions::MainActions;
using namespace GameLogic::GameActions::CounterActions;
using namespace GameLogic::GameActions::ActionEffects;
using namespace Network::Game::Room::Commands::ClientCommands;
using namespace Network::Game::Room::Commands::ServerCommands;
using namespace Network::Game::Room::Commands::Chat::ServerCommands;
using namespace Network::Game::Room::Commands::Chat::ClientCommands;
using Network::Game::Room::Commands::DataModel::EndMatchUserFeedbackDTO;
using UtcTimePoint = Platform::Async::UtcTimePoint;

namespace {

// ---- date-times: ISO 8601, written in UTC with up to seven fraction digits ----

std::string FormatUtc(UtcTimePoint time) {
    using namespace std::chrono;
    auto ticks =
        duration_cast<duration<int64_t, std::ratio<1, 10'000'000>>>(time.time_since_epoch());
    auto days = floor<std::chrono::days>(ticks);
    year_month_day ymd{sys_days{days}};
    auto rest = ticks - days;
    int64_t inDay = rest.count();
    int64_t secondsOfDay = inDay / 10'000'000;
    int64_t fraction = inDay % 10'000'000;
    std::string text = fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}", int(ymd.year()),
                                   unsigned(ymd.month()), unsigned(ymd.day()), secondsOfDay / 3600,
                                   secondsOfDay / 60 % 60, secondsOfDay % 60);
    if (fraction) {
        std::string digits = fmt::format("{:07}", fraction);
        while (!digits.empty() && digits.back() == '0')
            digits.pop_back();
        text += "." + digits;
    }
    return text + "Z";
}

// The root error of one read, with where in the text it happened.
[[noreturn]] void Fail(const std::string& path, const std::string& what) {
    throw CommandReadError("Cannot read the room command: " + (path.empty() ? "" : path + ": ") +
                           what + ".");
}

UtcTimePoint ParseUtc(const std::string& text, const std::string& path) {
    using namespace std::chrono;
    auto digits = [&](size_t at, size_t count) {
        if (at + count > text.size()) Fail(path, "not an ISO 8601 date-time");
        int value = 0;
        for (size_t i = at; i < at + count; ++i) {
            if (!std::isdigit(static_cast<unsigned char>(text[i])))
                Fail(path, "not an ISO 8601 date-time");
            value = value * 10 + (text[i] - '0');
        }
        return value;
    };
    auto expect = [&](size_t at, char c) {
        if (at >= text.size() || text[at] != c) Fail(path, "not an ISO 8601 date-time");
    };
    int year = digits(0, 4);
    expect(4, '-');
    int month = digits(5, 2);
    expect(7, '-');
    int day = digits(8, 2);
    expect(10, 'T');
    int hour = digits(11, 2);
    expect(13, ':');
    int minute = digits(14, 2);
    expect(16, ':');
    int second = digits(17, 2);
    size_t at = 19;
    int64_t ticks = 0;
    if (at < text.size() && text[at] == '.') {
        ++at;
        size_t start = at;
        int64_t scale = 1'000'000;
        while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) {
            if (at - start < 7) ticks += (text[at] - '0') * scale, scale /= 10;
            ++at;
        }
        if (at == start) Fail(path, "not an ISO 8601 date-time");
    }
    int offsetMinutes = 0;
    if (at < text.size()) {
        if (text[at] == 'Z' && at + 1 == text.size()) {
        } else if ((text[at] == '+' || text[at] == '-') && at + 6 == text.size()) {
            int sign = text[at] == '-' ? -1 : 1;
            int oh = digits(at + 1, 2);
            expect(at + 3, ':');
            int om = digits(at + 4, 2);
            if (oh > 14 || om > 59) Fail(path, "not an ISO 8601 date-time");
            offsetMinutes = sign * (oh * 60 + om);
        } else {
            Fail(path, "not an ISO 8601 date-time");
        }
    }
    year_month_day ymd{std::chrono::year{year}, std::chrono::month{unsigned(month)},
                       std::chrono::day{unsigned(day)}};
    if (!ymd.ok() || hour > 23 || minute > 59 || second > 59)
        Fail(path, "not an ISO 8601 date-time");
    auto time = sys_days{ymd} + hours{hour} + minutes{minute - offsetMinutes} + seconds{second} +
                duration<int64_t, std::ratio<1, 10'000'000>>{ticks};
    return UtcTimePoint{duration_cast<UtcTimePoint::duration>(time.time_since_epoch())};
}

// ---- writing commands ----

Json Object(std::string_view type) {
    Json json = Json::object();
    json["$type"] = type;
    return json;
}

Json ClientCommandJson(const ClientGameCommand& command) {
    Json json = Object(command.TypeName());
    if (auto* c = dynamic_cast<const PickMainActionGameCommand*>(&command))
        json["Data"] = ToJson(static_cast<const GameAction*>(c->Data.get()));
    else if (auto* c = dynamic_cast<const PickCounterActionGameCommand*>(&command))
        json["Data"] = ToJson(static_cast<const GameAction*>(c->Data.get()));
    else if (auto* c = dynamic_cast<const ChallengeGameCommand*>(&command))
        json["Data"] = ToJson(static_cast<const GameAction*>(c->Data.get()));
    else if (auto* c = dynamic_cast<const PickCounterActGameCommand*>(&command))
        json["Data"] = CounterActToJson(c->Data.get());
    else if (auto* c = dynamic_cast<const ExchangeCardsGameCommand*>(&command))
        json["Data"] = ToJson(c->Data);
    else if (auto* c = dynamic_cast<const ExpireCardGameCommand*>(&command))
        json["Data"] = ToJson(c->Data);
    else if (!dynamic_cast<const SyncRequestCommand*>(&command))
        throw std::invalid_argument("A client game command of no known kind cannot be written.");
    json["UserId"] = command.UserId;
    return json;
}

Json ServerCommandJson(const Command& command) {
    Json json = Object(command.TypeName());
    if (auto* c = dynamic_cast<const StartGameCommand*>(&command)) {
        Json participants = Json::array();
        for (const auto& p : c->Participants)
            participants.push_back(ToJson(p));
        json["Participants"] = std::move(participants);
        json["DecisionTimesConfig"] = ToJson(c->DecisionTimesConfig);
        json["AnnouncementTimesConfig"] = ToJson(c->AnnouncementTimesConfig);
        json["DelayTime"] = FloatJson(c->DelayTime);
        Json match = Object("MatchConfig");
        match["ActiveChat"] = c->MatchConfig.ActiveChat;
        json["MatchConfig"] = std::move(match);
        json["Data"] = ToJson(c->Data);
    } else if (auto* c = dynamic_cast<const ClientEventCommand*>(&command)) {
        json["ClientGameCommand"] =
            c->ClientGameCommand ? ClientCommandJson(*c->ClientGameCommand) : Json();
    } else if (auto* c = dynamic_cast<const SyncCommand*>(&command)) {
        json["GamePhasesData"] = ToJson(c->GamePhasesData);
    } else if (auto* c = dynamic_cast<const TimeoutWarningCommand*>(&command)) {
        json["MaxTimeoutCount"] = FloatJson(c->MaxTimeoutCount);
        json["TimedOutCount"] = c->TimedOutCount;
    } else if (auto* c = dynamic_cast<const EndGameCommand*>(&command)) {
        json["EndGameReason"] = static_cast<int32_t>(c->EndGameReason);
        json["Data"] = c->Data ? ToJson(*c->Data) : Json();
    } else if (auto* c = dynamic_cast<const UserTrophyCommand*>(&command)) {
        json["Data"] = c->Data ? TrophyDataToJson(*c->Data) : Json();
    } else if (auto* c = dynamic_cast<const EndMatchTagCommand*>(&command)) {
        Json tags = Json::array();
        for (const auto& tag : c->Data)
            tags.push_back(TagToJson(tag));
        json["Data"] = std::move(tags);
    } else {
        throw std::invalid_argument("A server game command of no known kind cannot be written.");
    }
    return json;
}

Json ChatCommandJson(const Command& command) {
    Json json = Object(command.TypeName());
    if (auto* c = dynamic_cast<const PushMessageServerCommand*>(&command)) {
        if (auto* p = dynamic_cast<const PushPlayerMessageServerCommand*>(c)) {
            json["SenderId"] = p->SenderId;
        } else if (auto* a = dynamic_cast<const PushActionMessageServerCommand*>(c)) {
            json["ActionType"] = a->ActionType;
            json["ActionDoerName"] = a->ActionDoerName ? Json(*a->ActionDoerName) : Json();
            json["ActionReceiverName"] =
                a->ActionReceiverName ? Json(*a->ActionReceiverName) : Json();
        }
        json["MessageId"] = c->MessageId;
        json["Content"] = c->Content;
        json["CreatedAt"] = FormatUtc(c->CreatedAt);
    } else if (auto* c = dynamic_cast<const EditMessageServerCommand*>(&command)) {
        json["MessageId"] = c->MessageId;
        json["Content"] = c->Content;
    } else if (auto* c = dynamic_cast<const DeleteMessageServerCommand*>(&command)) {
        json["MessageId"] = c->MessageId;
    } else if (auto* c = dynamic_cast<const DefaultChatMessageServerCommand*>(&command)) {
        json["Id"] = c->Id;
        json["UserId"] = c->UserId;
    } else if (auto* c = dynamic_cast<const ClientChatCommand*>(&command)) {
        if (auto* p = dynamic_cast<const PushMessageClientCommand*>(c)) {
            json["Content"] = p->Content;
        } else if (auto* e = dynamic_cast<const EditMessageClientCommand*>(c)) {
            json["MessageId"] = e->MessageId;
            json["Content"] = e->Content;
        } else if (auto* d = dynamic_cast<const DeleteMessageClientCommand*>(c)) {
            json["MessageId"] = d->MessageId;
        } else if (auto* p = dynamic_cast<const DefaultChatCommand*>(c)) {
            json["ChatId"] = p->ChatId;
        } else {
            throw std::invalid_argument("A chat command of no known kind cannot be written.");
        }
        json["UserId"] = c->UserId;
    } else {
        throw std::invalid_argument("A chat command of no known kind cannot be written.");
    }
    return json;
}

// ---- reading ----

// One JSON object being read, with its path for error messages.
class ObjectReader {
public:
    ObjectReader(const Json& json, std::string path) : _json(json), _path(std::move(path)) {
        if (!_json.is_object()) Fail(_path, "expected an object");
    }

    const std::string& Path() const { return _path; }
    std::string PathOf(std::string_view member) const {
        return _path.empty() ? std::string(member) : _path + "." + std::string(member);
    }

    // The member of that name: exactly, else without regard to letter case; null when absent.
    const Json* Find(std::string_view name) const {
        auto it = _json.find(std::string(name));
        if (it != _json.end()) return &*it;
        for (auto i = _json.begin(); i != _json.end(); ++i) {
            const std::string& key = i.key();
            if (key.size() != name.size()) continue;
            bool same = true;
            for (size_t k = 0; k < key.size() && same; ++k)
                same = std::tolower(static_cast<unsigned char>(key[k])) ==
                       std::tolower(static_cast<unsigned char>(name[k]));
            if (same) return &i.value();
        }
        return nullptr;
    }

    // The "$type" of the object, which must come first when present; `declared` when absent
    // and the declared type is concrete.
    std::string TypeName(std::string_view declared, bool isAbstract) const {
        auto first = _json.begin();
        if (first != _json.end() && first.key() == "$type") {
            if (!first.value().is_string()) Fail(_path, "\"$type\" must be a string");
            return std::string(KnownTypesBinder::BindToType(first.value().get<std::string>()));
        }
        if (_json.contains("$type")) Fail(_path, "\"$type\" must be the first member");
        if (isAbstract) Fail(_path, "the object has no \"$type\"");
        return std::string(declared);
    }

    int32_t Int(std::string_view name) const {
        const Json* value = Find(name);
        if (!value) return 0;
        return IntOf(*value, PathOf(name));
    }
    static int32_t IntOf(const Json& value, const std::string& path) {
        if (value.is_number_unsigned()) {
            auto v = value.get<uint64_t>();
            if (v > static_cast<uint64_t>(std::numeric_limits<int32_t>::max()))
                Fail(path, "the number is out of the range of a 32-bit integer");
            return static_cast<int32_t>(v);
        }
        if (value.is_number_integer()) {
            auto v = value.get<int64_t>();
            if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
                Fail(path, "the number is out of the range of a 32-bit integer");
            return static_cast<int32_t>(v);
        }
        Fail(path, "expected a 32-bit integer");
    }

    float Float(std::string_view name) const {
        const Json* value = Find(name);
        if (!value) return 0;
        if (!value->is_number()) Fail(PathOf(name), "expected a number");
        double v = value->get<double>();
        if (!std::isfinite(v) || std::fabs(v) > std::numeric_limits<float>::max())
            Fail(PathOf(name), "the number is out of the range of a 32-bit float");
        return static_cast<float>(v);
    }

    bool Bool(std::string_view name) const {
        const Json* value = Find(name);
        if (!value) return false;
        if (!value->is_boolean()) Fail(PathOf(name), "expected true or false");
        return value->get<bool>();
    }

    std::string String(std::string_view name) const {
        auto text = OptionalString(name);
        return text ? *text : std::string();
    }
    std::optional<std::string> OptionalString(std::string_view name) const {
        const Json* value = Find(name);
        if (!value || value->is_null()) return std::nullopt;
        if (!value->is_string()) Fail(PathOf(name), "expected a string");
        return value->get<std::string>();
    }

    // An enumeration member: an integer that names one of its values.
    template <typename E> E Enum(std::string_view name, int32_t lowest, int32_t highest) const {
        const Json* value = Find(name);
        if (!value) return static_cast<E>(0);
        int32_t v = IntOf(*value, PathOf(name));
        if (v < lowest || v > highest) Fail(PathOf(name), fmt::format("{} names no value", v));
        return static_cast<E>(v);
    }

    // A member that must hold an array, or null when `nullable`.
    const Json* Array(std::string_view name, bool nullable) const {
        const Json* value = Find(name);
        if (!value || value->is_null()) {
            if (nullable) return nullptr;
            return &EmptyArray();
        }
        if (!value->is_array()) Fail(PathOf(name), "expected an array");
        return value;
    }
    // A member that holds an object, or null (absent counts as null).
    const Json* NullableObject(std::string_view name) const {
        const Json* value = Find(name);
        if (!value || value->is_null()) return nullptr;
        if (!value->is_object()) Fail(PathOf(name), "expected an object");
        return value;
    }
    // A member of a value type: an object; absent gives the default, null is an error.
    const Json* ValueObject(std::string_view name) const {
        const Json* value = Find(name);
        if (!value) return nullptr;
        if (!value->is_object()) Fail(PathOf(name), "expected an object");
        return value;
    }

private:
    static const Json& EmptyArray() {
        static const Json empty = Json::array();
        return empty;
    }

    const Json& _json;
    std::string _path;
};

std::string Indexed(const std::string& path, size_t index) {
    return fmt::format("{}[{}]", path, index);
}

[[noreturn]] void WrongType(const std::string& path, const std::string& name,
                            std::string_view expected) {
    Fail(path, fmt::format("a {} is not a {}", name, expected));
}

Card ReadCard(const Json& json, const std::string& path) {
    ObjectReader r(json, path);
    auto name = r.TypeName("Card", false);
    if (name != "Card") WrongType(path, name, "Card");
    return Card(r.Int("Number"), r.Enum<CardType>("Type", -1, 4));
}

std::vector<Card> ReadCards(const Json* array, const std::string& path) {
    std::vector<Card> cards;
    if (!array) return cards;
    for (size_t i = 0; i < array->size(); ++i)
        cards.push_back(ReadCard((*array)[i], Indexed(path, i)));
    return cards;
}

Card ReadCardMember(const ObjectReader& r, std::string_view name) {
    const Json* value = r.ValueObject(name);
    return value ? ReadCard(*value, r.PathOf(name)) : Card();
}

PlayerData ReadPlayerData(const Json& json, const std::string& path) {
    ObjectReader r(json, path);
    auto name = r.TypeName("PlayerData", false);
    if (name != "PlayerData") WrongType(path, name, "PlayerData");
    PlayerData player;
    player.Index = r.Int("Index");
    player.Coins = r.Int("Coins");
    player.Cards = ReadCards(r.Array("Cards", false), r.PathOf("Cards"));
    player.BurnedCard = ReadCards(r.Array("BurnedCard", false), r.PathOf("BurnedCard"));
    player.Fired = r.Bool("Fired");
    return player;
}

GameData ReadGameData(const Json& json, const std::string& path) {
    ObjectReader r(json, path);
    auto name = r.TypeName("GameData", false);
    if (name != "GameData") WrongType(path, name, "GameData");
    GameData data;
    const Json* players = r.Array("Players", false);
    for (size_t i = 0; i < players->size(); ++i)
        data.Players.push_back(ReadPlayerData((*players)[i], Indexed(r.PathOf("Players"), i)));
    data.DeckCards = ReadCards(r.Array("DeckCards", false), r.PathOf("DeckCards"));
    return data;
}

std::shared_ptr<MainAction> ReadMainAction(const Json* json, const std::string& path) {
    if (!json || json->is_null()) return nullptr;
    ObjectReader r(*json, path);
    auto name = r.TypeName("MainAction", true);
    int32_t player = r.Int("PlayerIndex");
    if (name == "Income") return std::make_shared<Income>(player);
    if (name == "ForeignAid") return std::make_shared<ForeignAid>(player);
    if (name == "Zelk") return std::make_shared<Zelk>(player, r.Int("TargetPlayer"));
    if (name == "Tax") return std::make_shared<Tax>(player, r.Bool("IsBluff"));
    if (name == "Exchange") return std::make_shared<Exchange>(player, r.Bool("IsBluff"));
    if (name == "Assassinate")
        return std::make_shared<Assassinate>(player, r.Int("TargetPlayer"), r.Bool("IsBluff"));
    if (name == "Steal")
        return std::make_shared<Steal>(player, r.Int("TargetPlayer"), r.Bool("IsBluff"));
    if (name == "Anarchize") {
        auto action = std::make_shared<Anarchize>(player, r.Int("TargetPlayer"));
        if (r.Find("PreviousTargetPlayer"))
            action->SetPreviousTargetPlayer(r.Int("PreviousTargetPlayer"));
        if (const Json* previous = r.Array("PreviousTargetPlayers", true))
            for (size_t i = 0; i < previous->size(); ++i)
                action->PreviousTargetPlayers.push_back(ObjectReader::IntOf(
                    (*previous)[i], Indexed(r.PathOf("PreviousTargetPlayers"), i)));
        action->PreviousTargetBluffed = r.Bool("PreviousTargetBluffed");
        return action;
    }
    WrongType(path, name, "MainAction");
}

std::shared_ptr<CounterAction> ReadCounterActionOf(const ObjectReader& r, const std::string& name) {
    int32_t player = r.Int("PlayerIndex");
    bool bluff = r.Bool("IsBluff");
    if (name == "BlockForeignAid") return std::make_shared<BlockForeignAid>(player, bluff);
    if (name == "BlockStealingAmbassador")
        return std::make_shared<BlockStealingAmbassador>(player, bluff);
    if (name == "BlockStealingCaptain")
        return std::make_shared<BlockStealingCaptain>(player, bluff);
    if (name == "BlockAssassination") return std::make_shared<BlockAssassination>(player, bluff);
    if (name == "BlockAnarchizing")
        return std::make_shared<BlockAnarchizing>(player, r.Int("TargetIndex"), bluff);
    if (name == "NoneCounterAction") return std::make_shared<NoneCounterAction>(player);
    return nullptr;
}

std::shared_ptr<CounterAction> ReadCounterAction(const Json* json, const std::string& path) {
    if (!json || json->is_null()) return nullptr;
    ObjectReader r(*json, path);
    auto name = r.TypeName("CounterAction", true);
    if (auto action = ReadCounterActionOf(r, name)) return action;
    WrongType(path, name, "CounterAction");
}

std::shared_ptr<Challenge> ReadChallenge(const Json* json, const std::string& path) {
    if (!json || json->is_null()) return nullptr;
    ObjectReader r(*json, path);
    auto name = r.TypeName("Challenge", false);
    if (name != "Challenge") WrongType(path, name, "Challenge");
    return std::make_shared<Challenge>(r.Int("PlayerIndex"), r.Bool("Challenged"));
}

std::shared_ptr<ICounterAct> ReadCounterAct(const Json* json, const std::string& path) {
    if (!json || json->is_null()) return nullptr;
    ObjectReader r(*json, path);
    auto name = r.TypeName("ICounterAct", true);
    if (name == "Challenge")
        return std::make_shared<Challenge>(r.Int("PlayerIndex"), r.Bool("Challenged"));
    if (auto action = ReadCounterActionOf(r, name)) return action;
    WrongType(path, name, "ICounterAct");
}

ActionEffectPtr ReadEffect(const Json& json, const std::string& path) {
    if (json.is_null()) return nullptr;
    ObjectReader r(json, path);
    auto name = r.TypeName("ActionEffect", true);
    int32_t player = r.Int("PlayerIndex");
    if (name == "AddCoinEffect") return std::make_shared<AddCoinEffect>(player, r.Int("Amount"));
    if (name == "LoseCoinEffect") return std::make_shared<LoseCoinEffect>(player, r.Int("Amount"));
    if (name == "StealCoinEffect")
        return std::make_shared<StealCoinEffect>(player, r.Int("TargetPlayerIndex"),
                                                 r.Int("CoinToAddAmount"));
    if (name == "ChangeCardEffect")
        return std::make_shared<ChangeCardEffect>(player, ReadCardMember(r, "ChallengedCard"),
                                                  ReadCardMember(r, "ReplacedCard"));
    if (name == "ExchangeCardEffect")
        return std::make_shared<ExchangeCardEffect>(
            player, ReadCards(r.Array("ChosenCards", false), r.PathOf("ChosenCards")));
    if (name == "ExpireCardEffect")
        return std::make_shared<ExpireCardEffect>(
            player, ReadCardMember(r, "ExpiredCard"),
            r.Enum<ExpiringCardReasonType>("ExpiredCardReason", 0, 3));
    WrongType(path, name, "ActionEffect");
}

std::vector<ActionEffectPtr> ReadEffects(const Json* array, const std::string& path) {
    std::vector<ActionEffectPtr> effects;
    if (!array) return effects;
    for (size_t i = 0; i < array->size(); ++i)
        effects.push_back(ReadEffect((*array)[i], Indexed(path, i)));
    return effects;
}

ChallengeResultPtr ReadChallengeResult(const Json* json, const std::string& path) {
    if (!json || json->is_null()) return nullptr;
    ObjectReader r(*json, path);
    auto name = r.TypeName("ChallengeResult", false);
    if (name != "ChallengeResult") WrongType(path, name, "ChallengeResult");
    return std::make_shared<ChallengeResult>(
        r.Int("PlayerIndex"), r.Int("ChallengePlayerIndex"),
        r.Enum<CardType>("ChallengedCardType", -1, 4), r.Bool("Bluff"),
        ReadEffects(r.Array("EffectActions", false), r.PathOf("EffectActions")));
}

std::vector<ChallengeStat> ReadStats(const Json* array, const std::string& path) {
    std::vector<ChallengeStat> stats;
    if (!array) return stats;
    for (size_t i = 0; i < array->size(); ++i) {
        std::string at = Indexed(path, i);
        ObjectReader r((*array)[i], at);
        auto name = r.TypeName("ChallengeStat", false);
        if (name != "ChallengeStat") WrongType(at, name, "ChallengeStat");
        stats.emplace_back(r.Int("PlayerIndex"), r.Bool("PlayerDecided"), r.Bool("Challenged"),
                           r.Bool("IsFirstChallenge"));
    }
    return stats;
}

MainActionResultPtr ReadMainActionResult(const Json* json, const std::string& path) {
    if (!json || json->is_null()) return nullptr;
    ObjectReader r(*json, path);
    auto name = r.TypeName("MainActionResult", false);
    if (name != "MainActionResult") WrongType(path, name, "MainActionResult");
    return std::make_shared<MainActionResult>(
        ReadMainAction(r.NullableObject("MainAction"), r.PathOf("MainAction")),
        ReadEffects(r.Array("MainActionInitialEffects", false),
                    r.PathOf("MainActionInitialEffects")));
}

TurnResultPtr ReadTurnResult(const Json* json, const std::string& path) {
    if (!json || json->is_null()) return nullptr;
    ObjectReader r(*json, path);
    auto name = r.TypeName("TurnResult", false);
    if (name != "TurnResult") WrongType(path, name, "TurnResult");
    return std::make_shared<TurnResult>(
        ReadMainAction(r.NullableObject("MainAction"), r.PathOf("MainAction")),
        ReadChallenge(r.NullableObject("MainActionChallenge"), r.PathOf("MainActionChallenge")),
        ReadChallengeResult(r.NullableObject("MainActionChallengeResult"),
                            r.PathOf("MainActionChallengeResult")),
        ReadCounterAction(r.NullableObject("CounterAction"), r.PathOf("CounterAction")),
        ReadChallenge(r.NullableObject("CounterActionChallenge"),
                      r.PathOf("CounterActionChallenge")),
        ReadChallengeResult(r.NullableObject("CounterActionChallengeResult"),
                            r.PathOf("CounterActionChallengeResult")),
        ReadEffects(r.Array("MainActionFinalEffects", false), r.PathOf("MainActionFinalEffects")));
}

CounterActionPhaseModelPtr ReadPhaseModel(const Json* json, const std::string& path) {
    if (!json || json->is_null()) return nullptr;
    ObjectReader r(*json, path);
    auto name = r.TypeName("CounterActionPhaseModel", false);
    if (name != "CounterActionPhaseModel") WrongType(path, name, "CounterActionPhaseModel");
    return std::make_shared<CounterActionPhaseModel>(
        ReadCounterAction(r.NullableObject("CounterAction"), r.PathOf("CounterAction")),
        ReadStats(r.Array("CounterActionChallengingStats", false),
                  r.PathOf("CounterActionChallengingStats")),
        ReadChallenge(r.NullableObject("CounterActionChallenge"),
                      r.PathOf("CounterActionChallenge")),
        ReadChallengeResult(r.NullableObject("CounterActionChallengeResult"),
                            r.PathOf("CounterActionChallengeResult")));
}

GamePhasesData ReadGamePhasesData(const Json& json, const std::string& path) {
    ObjectReader r(json, path);
    auto name = r.TypeName("GamePhasesData", false);
    if (name != "GamePhasesData") WrongType(path, name, "GamePhasesData");
    GamePhasesData data;
    data.Phase = r.Enum<GamePhase>("Phase", 0, 9);
    if (const Json* start = r.ValueObject("StartingTurnGameData"))
        data.StartingTurnGameData = ReadGameData(*start, r.PathOf("StartingTurnGameData"));
    data.TurnHolderIndex = r.Int("TurnHolderIndex");
    data.MainActionResult =
        ReadMainActionResult(r.NullableObject("MainActionResult"), r.PathOf("MainActionResult"));
    data.MainActionChallengingStats = ReadStats(r.Array("MainActionChallengingStats", false),
                                                r.PathOf("MainActionChallengingStats"));
    data.MainActionChallenge =
        ReadChallenge(r.NullableObject("MainActionChallenge"), r.PathOf("MainActionChallenge"));
    data.MainActionChallengeResult = ReadChallengeResult(
        r.NullableObject("MainActionChallengeResult"), r.PathOf("MainActionChallengeResult"));
    data.CounterAction =
        ReadCounterAction(r.NullableObject("CounterAction"), r.PathOf("CounterAction"));
    if (const Json* stats = r.Array("CounterActionChallengingStats", true))
        data.CounterActionChallengingStats =
            ReadStats(stats, r.PathOf("CounterActionChallengingStats"));
    data.CounterActionChallenge = ReadChallenge(r.NullableObject("CounterActionChallenge"),
                                                r.PathOf("CounterActionChallenge"));
    data.CounterActionChallengeResult = ReadChallengeResult(
        r.NullableObject("CounterActionChallengeResult"), r.PathOf("CounterActionChallengeResult"));
    data.CurrentCounterActionPhaseModel =
        ReadPhaseModel(r.NullableObject("CurrentCounterActionPhaseModel"),
                       r.PathOf("CurrentCounterActionPhaseModel"));
    data.TurnResult = ReadTurnResult(r.NullableObject("TurnResult"), r.PathOf("TurnResult"));
    if (const Json* winner = r.ValueObject("WinnerPlayer"))
        data.WinnerPlayer = ReadPlayerData(*winner, r.PathOf("WinnerPlayer"));
    data.AnnouncementPhase = r.Bool("AnnouncementPhase");
    data.AnnouncementRemainingTime = r.Float("AnnouncementRemainingTime");
    data.DecisionRemainingTime = r.Float("DecisionRemainingTime");
    return data;
}

void RequireName(const ObjectReader& r, std::string_view expected) {
    auto name = r.TypeName(expected, false);
    if (name != expected) WrongType(r.Path(), name, expected);
}

DataModel::Participant ReadParticipant(const Json& json, const std::string& path) {
    ObjectReader r(json, path);
    RequireName(r, "Participant");
    DataModel::Participant p;
    p.Bot = r.Bool("Bot");
    p.UserId = r.String("UserId");
    p.Username = r.String("Username");
    p.AvatarId = r.Int("AvatarId");
    p.Index = r.Int("Index");
    p.Trophy = r.Int("Trophy");
    p.Wins = r.Int("Wins");
    p.Loses = r.Int("Loses");
    return p;
}

NetworkAdapter::Entities::EndGameTrophyData ReadTrophyData(const Json& json,
                                                           const std::string& path) {
    using namespace NetworkAdapter::Entities;
    ObjectReader r(json, path);
    RequireName(r, "EndGameTrophyData");
    EndGameTrophyData data;
    data.DefaultTrophy = r.Int("DefaultTrophy");
    const Json* actions = r.Array("TrophyActions", false);
    for (size_t i = 0; i < actions->size(); ++i) {
        ObjectReader a((*actions)[i], Indexed(r.PathOf("TrophyActions"), i));
        RequireName(a, "TrophyAction");
        TrophyAction action;
        action.ActionTier = a.Enum<TrophyActionTier>("ActionTier", -1, 2);
        action.TrophyValue = a.Int("TrophyValue");
        action.DescriptionKey = a.OptionalString("DescriptionKey");
        action.TitleKey = a.OptionalString("TitleKey");
        data.TrophyActions.push_back(std::move(action));
    }
    data.FinalTrophyToAdd = r.Int("FinalTrophyToAdd");
    return data;
}

NetworkAdapter::Entities::EndMatchResult ReadEndMatchResult(const Json& json,
                                                            const std::string& path) {
    using namespace NetworkAdapter::Entities;
    ObjectReader r(json, path);
    RequireName(r, "EndMatchResult");
    EndMatchResult result;
    const Json* users = r.Array("EndUsersResult", false);
    for (size_t i = 0; i < users->size(); ++i) {
        ObjectReader u((*users)[i], Indexed(r.PathOf("EndUsersResult"), i));
        RequireName(u, "EndMatchUserResult");
        EndMatchUserResult user;
        user.UserId = u.OptionalString("UserId");
        user.MatchResult = u.Enum<MatchResult>("MatchResult", 0, 1);
        user.Name = u.OptionalString("Name");
        user.AvatarId = u.Int("AvatarId");
        user.CoinsBefor = u.Int("CoinsBefor");
        user.CoinsAfter = u.Int("CoinsAfter");
        user.TrophyBefor = u.Int("TrophyBefor");
        user.TrophyAfter = u.Int("TrophyAfter");
        if (const Json* trophy = u.NullableObject("TrophyData"))
            user.TrophyData = ReadTrophyData(*trophy, u.PathOf("TrophyData"));
        user.XpBefor = u.Int("XpBefor");
        user.XpAfter = u.Int("XpAfter");
        user.Wins = u.Int("Wins");
        user.Loses = u.Int("Loses");
        result.EndUsersResult.push_back(std::move(user));
    }
    result.TotalPlayedMinuts = r.Int("TotalPlayedMinuts");
    return result;
}

template <typename T> void RequireData(const T& data, const ObjectReader& r) {
    if (!data) Fail(r.PathOf("Data"), "a decision must not be null");
}

ClientGameCommandPtr ReadClientCommand(const ObjectReader& r, const std::string& name) {
    std::string user = r.String("UserId");
    const Json* data = r.Find("Data");
    std::string dataPath = r.PathOf("Data");
    if (name == "PickMainActionGameCommand") {
        auto action = ReadMainAction(data, dataPath);
        RequireData(action, r);
        return std::make_shared<PickMainActionGameCommand>(user, action);
    }
    if (name == "PickCounterActionGameCommand") {
        auto action = ReadCounterAction(data, dataPath);
        RequireData(action, r);
        return std::make_shared<PickCounterActionGameCommand>(user, action);
    }
    if (name == "ChallengeGameCommand") {
        auto challenge = ReadChallenge(data, dataPath);
        RequireData(challenge, r);
        return std::make_shared<ChallengeGameCommand>(user, challenge);
    }
    if (name == "PickCounterActGameCommand") {
        auto act = ReadCounterAct(data, dataPath);
        RequireData(act, r);
        return std::make_shared<PickCounterActGameCommand>(user, act);
    }
    if (name == "ExchangeCardsGameCommand") {
        if (!data || !data->is_array()) Fail(dataPath, "expected an array of cards");
        return std::make_shared<ExchangeCardsGameCommand>(user, ReadCards(data, dataPath));
    }
    if (name == "ExpireCardGameCommand") {
        if (!data || !data->is_object()) Fail(dataPath, "expected a card");
        return std::make_shared<ExpireCardGameCommand>(user, ReadCard(*data, dataPath));
    }
    if (name == "SyncRequestCommand") return std::make_shared<SyncRequestCommand>(user);
    return nullptr;
}

CommandPtr ReadCommand(const Json& json, const std::string& path, bool onlyClientGame) {
    ObjectReader r(json, path);
    auto name = r.TypeName("Command", true);
    if (auto command = ReadClientCommand(r, name)) return command;
    if (onlyClientGame) WrongType(path, name, "ClientGameCommand");

    if (name == "StartGameCommand") {
        std::vector<DataModel::Participant> participants;
        const Json* list = r.Array("Participants", false);
        for (size_t i = 0; i < list->size(); ++i)
            participants.push_back(
                ReadParticipant((*list)[i], Indexed(r.PathOf("Participants"), i)));
        DecisionTimesConfig decision;
        if (const Json* d = r.ValueObject("DecisionTimesConfig")) {
            ObjectReader dr(*d, r.PathOf("DecisionTimesConfig"));
            RequireName(dr, "DecisionTimesConfig");
            decision.PickingMainActionTime = dr.Int("PickingMainActionTime");
            decision.PickingCounterActTime = dr.Int("PickingCounterActTime");
            decision.ResolveOtherRequirementsTime = dr.Int("ResolveOtherRequirementsTime");
        }
        AnnouncementTimesConfig announcement;
        if (const Json* a = r.ValueObject("AnnouncementTimesConfig")) {
            ObjectReader ar(*a, r.PathOf("AnnouncementTimesConfig"));
            RequireName(ar, "AnnouncementTimesConfig");
            announcement.StartGame = ar.Float("StartGame");
            announcement.MainAction = ar.Float("MainAction");
            announcement.CounterAction = ar.Float("CounterAction");
            announcement.Challenged = ar.Float("Challenged");
            announcement.Result = ar.Float("Result");
            announcement.EndTurn = ar.Float("EndTurn");
            announcement.EndGame = ar.Float("EndGame");
        }
        DataModel::MatchConfig match;
        if (const Json* m = r.ValueObject("MatchConfig")) {
            ObjectReader mr(*m, r.PathOf("MatchConfig"));
            RequireName(mr, "MatchConfig");
            match.ActiveChat = mr.Bool("ActiveChat");
        }
        GameData data;
        if (const Json* d = r.ValueObject("Data")) data = ReadGameData(*d, r.PathOf("Data"));
        return std::make_shared<StartGameCommand>(std::move(data), std::move(participants),
                                                  decision, announcement, r.Float("DelayTime"),
                                                  match);
    }
    if (name == "ClientEventCommand") {
        const Json* inner = r.NullableObject("ClientGameCommand");
        if (!inner) Fail(r.PathOf("ClientGameCommand"), "a relayed command must not be null");
        auto command = std::static_pointer_cast<ClientGameCommand>(
            ReadCommand(*inner, r.PathOf("ClientGameCommand"), true));
        return std::make_shared<ClientEventCommand>(std::move(command));
    }
    if (name == "SyncCommand") {
        const Json* data = r.ValueObject("GamePhasesData");
        if (!data) Fail(r.PathOf("GamePhasesData"), "the snapshot is missing");
        return std::make_shared<SyncCommand>(ReadGamePhasesData(*data, r.PathOf("GamePhasesData")));
    }
    if (name == "TimeoutWarningCommand")
        return std::make_shared<TimeoutWarningCommand>(r.Float("MaxTimeoutCount"),
                                                       r.Int("TimedOutCount"));
    if (name == "EndGameCommand") {
        std::optional<NetworkAdapter::Entities::EndMatchResult> data;
        if (const Json* d = r.NullableObject("Data"))
            data = ReadEndMatchResult(*d, r.PathOf("Data"));
        return std::make_shared<EndGameCommand>(
            r.Enum<DataModel::EndGameReason>("EndGameReason", 0, 4), std::move(data));
    }
    if (name == "UserTrophyCommand") {
        std::optional<NetworkAdapter::Entities::EndGameTrophyData> data;
        if (const Json* d = r.NullableObject("Data")) data = ReadTrophyData(*d, r.PathOf("Data"));
        return std::make_shared<UserTrophyCommand>(std::move(data));
    }
    if (name == "EndMatchTagCommand") {
        std::vector<EndMatchUserFeedbackDTO::EndMatchTagActionDto> tags;
        const Json* list = r.Array("Data", false);
        for (size_t i = 0; i < list->size(); ++i) {
            ObjectReader t((*list)[i], Indexed(r.PathOf("Data"), i));
            RequireName(t, "EndMatchTagActionDto");
            EndMatchUserFeedbackDTO::EndMatchTagActionDto tag;
            tag.ActionType = t.Enum<DataModel::EndMatchTagActionType>("ActionType", 0, 4);
            tag.ActionCount = t.Int("ActionCount");
            tag.AvatarId = t.Int("AvatarId");
            tag.TitleKey = t.OptionalString("TitleKey");
            tag.DescriptionKey = t.OptionalString("DescriptionKey");
            tag.Username = t.OptionalString("Username");
            tag.UserId = t.OptionalString("UserId");
            tag.Weight = t.Int("Weight");
            tags.push_back(std::move(tag));
        }
        return std::make_shared<EndMatchTagCommand>(std::move(tags));
    }
    auto createdAt = [&] {
        auto text = r.OptionalString("CreatedAt");
        return text ? ParseUtc(*text, r.PathOf("CreatedAt")) : UtcTimePoint{};
    };
    if (name == "PushMessageServerCommand")
        return std::make_shared<PushMessageServerCommand>(r.String("MessageId"),
                                                          r.String("Content"), createdAt());
    if (name == "PushPlayerMessageServerCommand")
        return std::make_shared<PushPlayerMessageServerCommand>(
            r.String("MessageId"), r.String("SenderId"), r.String("Content"), createdAt());
    if (name == "PushActionMessageServerCommand")
        return std::make_shared<PushActionMessageServerCommand>(
            r.String("MessageId"), r.Enum<int32_t>("ActionType", 0, 8), r.String("Content"),
            createdAt(), r.OptionalString("ActionDoerName"),
            r.OptionalString("ActionReceiverName"));
    if (name == "EditMessageServerCommand")
        return std::make_shared<EditMessageServerCommand>(r.String("MessageId"),
                                                          r.String("Content"));
    if (name == "DeleteMessageServerCommand")
        return std::make_shared<DeleteMessageServerCommand>(r.String("MessageId"));
    if (name == "DefaultChatMessageServerCommand")
        return std::make_shared<DefaultChatMessageServerCommand>(r.Int("Id"), r.String("UserId"));
    if (name == "PushMessageClientCommand")
        return std::make_shared<PushMessageClientCommand>(r.String("UserId"), r.String("Content"));
    if (name == "EditMessageClientCommand")
        return std::make_shared<EditMessageClientCommand>(r.String("UserId"), r.String("MessageId"),
                                                          r.String("Content"));
    if (name == "DeleteMessageClientCommand")
        return std::make_shared<DeleteMessageClientCommand>(r.String("UserId"),
                                                            r.String("MessageId"));
    if (name == "DefaultChatCommand")
        return std::make_shared<DefaultChatCommand>(r.String("UserId"), r.Int("ChatId"));
    if (name == "ClientLikeCommand")
        return std::make_shared<ClientLikeCommand>(r.String("UserId"), r.String("LikeeUserId"));
    if (name == "ServerLikeCommand")
        return std::make_shared<ServerLikeCommand>(r.String("UserId"), r.String("LikeeUserId"));
    WrongType(path, name, "Command");
}

// Bytes that are not UTF-8 become U+FFFD, as the socket's text decoding does on every peer.
std::string ValidUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        auto c = static_cast<unsigned char>(text[i]);
        size_t length = c < 0x80           ? 1
                        : (c >> 5) == 0x6  ? 2
                        : (c >> 4) == 0xE  ? 3
                        : (c >> 3) == 0x1E ? 4
                                           : 0;
        bool ok = length > 0 && i + length <= text.size();
        uint32_t code = 0;
        if (ok) {
            code = length == 1 ? c : c & (0x7F >> length);
            for (size_t k = 1; k < length && ok; ++k) {
                auto next = static_cast<unsigned char>(text[i + k]);
                ok = (next & 0xC0) == 0x80;
                code = (code << 6) | (next & 0x3F);
            }
        }
        if (ok) {
            static constexpr uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
            ok =
                code >= smallest[length] && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF);
        }
        if (ok) {
            out.append(text.substr(i, length));
            i += length;
        } else {
            out += "\xEF\xBF\xBD";
            ++i;
        }
    }
    return out;
}

} // namespace

Json GameSerializer::ToJson(const Command& command) {
    if (auto* client = dynamic_cast<const ClientGameCommand*>(&command))
        return ClientCommandJson(*client);
    if (dynamic_cast<const ServerGameCommand*>(&command)) return ServerCommandJson(command);
    if (dynamic_cast<const Chat::ChatCommand*>(&command)) return ChatCommandJson(command);
    if (auto* like = dynamic_cast<const LikeCommand*>(&command)) {
        Json json = Object(command.TypeName());
        json["LikeeUserId"] = like->LikeeUserId;
        json["UserId"] = like->UserId;
        return json;
    }
    throw std::invalid_argument("A room command of no known kind cannot be written.");
}

std::string GameSerializer::Serialize(const Command& command) {
    return ToJson(command).dump(2, ' ', false, Json::error_handler_t::replace);
}

CommandPtr GameSerializer::FromJson(const Json& json) {
    if (!json.is_object()) Fail("", "a room command must be a JSON object");
    if (json.empty() || json.begin().key() != "$type")
        Fail("", "a room command must begin with \"$type\"");
    return ReadCommand(json, "", false);
}

CommandPtr GameSerializer::DeserializeCommand(std::string_view text) {
    Json json;
    try {
        json = Json::parse(ValidUtf8(text));
    } catch (const Json::exception& error) {
        throw CommandReadError(std::string("Cannot read the room command: malformed JSON (") +
                               error.what() + ").");
    }
    return FromJson(json);
}

} // namespace Network::Game::Room::Commands::Serializer
