/*
 * Fixes the exact JSON of the wire records in both directions. Writing is compared as whole
 * strings, so member order, spelling and nulls all count. Reading is checked for key matching,
 * defaults and the content of error messages.
 */
#include <gtest/gtest.h>

#include "wire/records/InitDataRecords.hpp"
#include "wire/records/MatchRecords.hpp"
#include "wire/records/UserInfo.hpp"

using namespace NetworkAdapter;
using namespace NetworkAdapter::Entities;

TEST(Json, RecordsAreWrittenCompactInDeclarationOrderWithNulls) {
    GameInitParams params;
    params.Platform = "Linux";
    params.App = "zelk";
    params.Uuid = "u";
    params.UserId = "id";
    params.ClientVersionNum = 3;
    params.Catalogversion = 2;
    params.Language = "persian";
    params.UserDeviceInfo.OSVersion = "os";
    params.UserDeviceInfo.DeviceModel = "pc";
    // Members that were not set are written as null rather than left out, nested records included.
    // Renaming or reordering a member changes this text.
    EXPECT_EQ(Json::Serialize(params),
              R"({"Platform":"Linux","App":"zelk","Uuid":"u","UserId":"id","ClientVersionNum":3,)"
              R"("Catalogversion":2,"Language":"persian","SegmentId":null,"Region":null,)"
              R"("UserDeviceInfo":{"OSVersion":"os","DeviceModel":"pc","GPS_AdId":null}})");

    IAPBuyRequest request;
    request.UserId = "u1";
    request.PackageId = 4;
    // Written as its number, 1, and not as its name.
    request.IAPGatewayType = IAPGatewayType::myket;
    request.Receipt = PurchaseReceipt{"myket", "u1", "app", "sku", "tok", nullptr, 0, 0};
    EXPECT_EQ(Json::Serialize(request),
              R"({"UserId":"u1","PackageId":4,"IAPGatewayType":1,"Receipt":{"market":"myket",)"
              R"("userId":"u1","appPackage":"app","sku":"sku","token":"tok","metaData":null,)"
              R"("toman":0,"cents":0}})");

    // An untouched record shows the defaults: optional members are null, numbers are 0, and
    // validUntil is the minimum date and not null.
    UserInfo empty;
    EXPECT_EQ(Json::Serialize(empty),
              R"({"Uuid":null,"userId":null,"lang":null,"clientVersion":null,"token":null,)"
              R"("gameCenterToken":null,"validUntil":"0001-01-01T00:00:00","name":null,)"
              R"("avatar":0,"email":null,"tutorial_step":0,"userTokenExpiry":null})");
}

TEST(Json, ReadingMatchesKeysExactlyThenIgnoringCaseAndKeepsDefaults) {
    // The lower-case "notices" and "user" reach Notices and User through the match that ignores
    // case, and the unknown key is skipped. The spelling segmetn_id is the key itself, so it has
    // to stay as it is.
    const auto init = Json::Deserialize<GameInitDataVM>(
        R"({"notices":[{"id":5,"Buttons":"[]"}],"user":{"coins":9,"UNKNOWN":1},)"
        R"("Rooms":[],"userinboxs":[],"FreeCoins":[{"segmetn_id":3,"type":"GiftCode"}]})");
    ASSERT_TRUE(init.Notices);
    EXPECT_EQ(init.Notices->at(0).id, 5);
    EXPECT_EQ(init.Notices->at(0).notice_type, 1); // absent: news
    ASSERT_TRUE(init.User);
    EXPECT_EQ(init.User->coins, 9);
    EXPECT_EQ(init.User->name, std::string()); // default "", not null
    EXPECT_FALSE(init.User->OwnedItems);       // default null
    EXPECT_EQ(init.FreeCoins.at(0).segmetn_id, 3);
    EXPECT_EQ(init.FreeCoins.at(0).type, FreeCoinType::GiftCode);
    // An empty array still counts as present, unlike OwnedItems, whose key is absent.
    EXPECT_TRUE(init.UserInboxs);

    // An exact key wins over one that differs only in case.
    const auto user = Json::Deserialize<UserInfo>(R"({"Token":"wrong","token":"right"})");
    EXPECT_EQ(user.token, "right");
    // A JSON null yields a record with its defaults instead of an error.
    EXPECT_EQ(Json::Deserialize<UserInfo>("null").token, std::nullopt);
}

// Each text breaks one rule, and the message has to contain the member's name or, when the text as
// a whole is wrong, the kind of problem.
TEST(Json, WrongShapesFailWithTheMemberNamed) {
    struct Case {
        const char* text;
        const char* fragment;
    };
    // 4294967296 is 2 to the power of 32, which does not fit a 32-bit number: cut to 32 bits it
    // would silently become 0.
    for (const Case& c : {Case{R"({"avatar":"x"})", "avatar"}, Case{R"({"avatar":1.5})", "avatar"},
                          Case{R"({"avatar":4294967296})", "avatar"},
                          Case{R"({"validUntil":"soon"})", "validUntil"}, Case{"[1]", "object"},
                          Case{"{", "not valid JSON"}}) {
        try {
            (void)Json::Deserialize<UserInfo>(c.text);
            // Reached only when reading succeeded, which would otherwise let the case pass
            // unnoticed.
            ADD_FAILURE() << c.text;
        } catch (const Json::JsonReadError& e) {
            EXPECT_NE(std::string(e.what()).find(c.fragment), std::string::npos) << e.what();
        }
    }
    // An unknown enum name is an error and does not fall back to a default.
    EXPECT_THROW(Json::Deserialize<RoomsDTO>(R"({"room_mode":"Sideways"})"), Json::JsonReadError);
    // The reader's error never quotes the text, which may hold a token.
    try {
        (void)Json::Deserialize<UserInfo>(R"({"token":"secret-value" "x"})");
        ADD_FAILURE();
    } catch (const Json::JsonReadError& e) {
        // The syntax error stands right behind the token's value, where a message that quotes
        // nearby text would reveal it.
        EXPECT_EQ(std::string(e.what()).find("secret"), std::string::npos) << e.what();
    }
}
