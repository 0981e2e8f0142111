/*
 * Pins down the JSON text that the wire records are written to and read from, because the server
 * and the stored session depend on its exact form. Dates and durations are parsed and written
 * back, whole records are compared with literal text, and malformed input must end in a
 * JsonReadError. The last test checks small calculations and copies that the records do
 * themselves. Nothing here needs a server, a loop or a fixture.
 */
#include <gtest/gtest.h>

#include "api/account/AuthRecords.hpp"
#include "wire/records/AccountRecords.hpp"
#include "wire/records/InitDataRecords.hpp"
#include "wire/records/MatchRecords.hpp"
#include "wire/records/UserInfo.hpp"

using namespace NetworkAdapter;
using namespace NetworkAdapter::Entities;
using Json::DateTime;
using Json::TimeSpan;

// Each text is checked twice: as a moment in UTC and as the text written back. 03:30+03:30 and
// 20:00-04:00 on the day before are both midnight UTC, yet each keeps its own offset when written.
// A text without a zone counts here with its clock reading unchanged and gets no Z.
TEST(Json, DateTimesRoundTripWithTheirKind) {
    struct Case {
        const char* text;
        int64_t utcTicksFromEpochSeconds; // seconds since 1970 in UTC
        const char* written;
    };
    for (const Case& c : {
             Case{"2026-01-01T00:00:00Z", 1767225600, "2026-01-01T00:00:00Z"},
             Case{"2026-01-01T03:30:00+03:30", 1767225600, "2026-01-01T03:30:00+03:30"},
             Case{"2025-12-31T20:00:00-04:00", 1767225600, "2025-12-31T20:00:00-04:00"},
             Case{"2026-01-01T00:00:00", 1767225600, "2026-01-01T00:00:00"},
             Case{"2026-01-01T00:00:00.1200000Z", 1767225600, "2026-01-01T00:00:00.12Z"},
         }) {
        const auto parsed = DateTime::Parse(c.text);
        const auto utc = DateTime::FromUtc(std::chrono::system_clock::time_point(
            std::chrono::seconds(c.utcTicksFromEpochSeconds)));
        // Dividing by TicksPerSecond drops the fraction, so the case with .12 seconds can share
        // the whole second of the others. Its fraction is checked through the written text, where
        // trailing zeros are gone.
        EXPECT_EQ(parsed.UtcTicks() / DateTime::TicksPerSecond,
                  utc.UtcTicks() / DateTime::TicksPerSecond)
            << c.text;
        EXPECT_EQ(parsed.ToIsoString(), c.written);
    }
    // Seven fraction digits are kept in full.
    EXPECT_EQ(DateTime::Parse("2026-01-01T00:00:00.1234567Z").ToIsoString(),
              "2026-01-01T00:00:00.1234567Z");
    // The smallest date is written without a Z, which is also how an unset `validUntil` appears in
    // a serialized UserInfo.
    EXPECT_EQ(DateTime::MinValue().ToIsoString(), "0001-01-01T00:00:00");
    // 2024 is a leap year, so 29 February is valid here, while the same day in 2025 is among the
    // rejected texts below.
    EXPECT_EQ(DateTime::Utc(2024, 2, 29, 23, 59, 59).ToIsoString(), "2024-02-29T23:59:59Z");
    // Rejected rather than repaired: month 13, a day that does not exist, hour 24, a space in
    // place of the T, and text after a complete date.
    for (const char* bad :
         {"", "2026-13-01T00:00:00Z", "2025-02-29T00:00:00Z", "2026-01-01T24:00:00Z",
          "2026-01-01 00:00:00", "2026-01-01T00:00:00Zjunk", "yesterday"})
        EXPECT_THROW(DateTime::Parse(bad), Json::JsonReadError) << bad;
}

// The part before the dot is days: 1.02:03:04 is 86400 + 7200 + 180 + 4 = 93784 seconds. A leading
// minus applies to the whole duration. Unlike a date, a duration with a fraction is written with
// all seven digits, so .5 becomes .5000000.
TEST(Json, DurationsUseTheDayDotHourForm) {
    struct Case {
        const char* text;
        double seconds;
        const char* written;
    };
    for (const Case& c :
         {Case{"00:00:30", 30, "00:00:30"}, Case{"1.02:03:04", 93784, "1.02:03:04"},
          Case{"-00:01:00", -60, "-00:01:00"}, Case{"00:00:00.5", 0.5, "00:00:00.5000000"}}) {
        const auto span = TimeSpan::Parse(c.text);
        EXPECT_EQ(span, TimeSpan::FromSeconds(c.seconds)) << c.text;
        EXPECT_EQ(span.ToString(), c.written);
    }
    // A bare number, minutes of 60 and an eighth fraction digit are errors, not values to round or
    // carry over.
    for (const char* bad : {"", "10", "00:60:00", "1.2.3", "00:00:00.12345678"})
        EXPECT_THROW(TimeSpan::Parse(bad), Json::JsonReadError) << bad;
}

// The whole text is compared, so renaming, reordering or adding a member of these records breaks
// the test. Unset members are written as null and not left out.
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
    EXPECT_EQ(Json::Serialize(params),
              R"({"Platform":"Linux","App":"zelk","Uuid":"u","UserId":"id","ClientVersionNum":3,)"
              R"("Catalogversion":2,"Language":"persian","SegmentId":null,"Region":null,)"
              R"("UserDeviceInfo":{"OSVersion":"os","DeviceModel":"pc","GPS_AdId":null}})");

    IAPBuyRequest request;
    request.UserId = "u1";
    request.PackageId = 4;
    // This enum is written as its number, 1, whereas `type` in FreeCoins is read from a name in
    // the next test.
    request.IAPGatewayType = IAPGatewayType::myket;
    request.Receipt = PurchaseReceipt{"myket", "u1", "app", "sku", "tok", nullptr, 0, 0};
    EXPECT_EQ(Json::Serialize(request),
              R"({"UserId":"u1","PackageId":4,"IAPGatewayType":1,"Receipt":{"market":"myket",)"
              R"("userId":"u1","appPackage":"app","sku":"sku","token":"tok","metaData":null,)"
              R"("toman":0,"cents":0}})");

    // A default record shows which members start as null and which start as a value: the numbers
    // as 0 and the date as the smallest one.
    UserInfo empty;
    EXPECT_EQ(Json::Serialize(empty),
              R"({"Uuid":null,"userId":null,"lang":null,"clientVersion":null,"token":null,)"
              R"("gameCenterToken":null,"validUntil":"0001-01-01T00:00:00","name":null,)"
              R"("avatar":0,"email":null,"tutorial_step":0,"userTokenExpiry":null})");
}

// The keys `notices`, `user` and `userinboxs` differ from their members in case only and still
// fill them, and the unknown key in `user` is skipped without an error.
TEST(Json, ReadingMatchesKeysExactlyThenIgnoringCaseAndKeepsDefaults) {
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
    // An empty array gives a list that is present but empty, which differs from the null that an
    // absent key leaves in OwnedItems.
    EXPECT_TRUE(init.UserInboxs);

    // An exact key wins over one that differs only in case.
    const auto user = Json::Deserialize<UserInfo>(R"({"Token":"wrong","token":"right"})");
    // The key in the wrong case comes first in the text, so a reader that took the first match
    // ignoring case would fail here.
    EXPECT_EQ(user.token, "right");
    // A JSON null in place of the record gives a default record and does not throw.
    EXPECT_EQ(Json::Deserialize<UserInfo>("null").token, std::nullopt);
}

// The avatar must be a whole number in range: 1.5 is not truncated, and 4294967296 is 2^32, which
// would wrap to 0 in 32 bits. The last two cases fail before any member is reached, so their
// messages describe the text as a whole.
TEST(Json, WrongShapesFailWithTheMemberNamed) {
    struct Case {
        const char* text;
        const char* fragment;
    };
    for (const Case& c : {Case{R"({"avatar":"x"})", "avatar"}, Case{R"({"avatar":1.5})", "avatar"},
                          Case{R"({"avatar":4294967296})", "avatar"},
                          Case{R"({"validUntil":"soon"})", "validUntil"}, Case{"[1]", "object"},
                          Case{"{", "not valid JSON"}}) {
        // Caught by hand because EXPECT_THROW would not give access to the message. The
        // ADD_FAILURE is reached only when nothing was thrown.
        try {
            (void)Json::Deserialize<UserInfo>(c.text);
            ADD_FAILURE() << c.text;
        } catch (const Json::JsonReadError& e) {
            EXPECT_NE(std::string(e.what()).find(c.fragment), std::string::npos) << e.what();
        }
    }
    // An unknown enum name is an error and does not fall back to the default.
    EXPECT_THROW(Json::Deserialize<RoomsDTO>(R"({"room_mode":"Sideways"})"), Json::JsonReadError);
    // The reader's error never quotes the text, which may hold a token.
    try {
        (void)Json::Deserialize<UserInfo>(R"({"token":"secret-value" "x"})");
        ADD_FAILURE();
    } catch (const Json::JsonReadError& e) {
        EXPECT_EQ(std::string(e.what()).find("secret"), std::string::npos) << e.what();
    }
}

TEST(Json, SmallRecordOperations) {
    // With offset 9 the results fit groups of ten numbers, cut toward zero: 57 gives 50, and -57
    // gives -50, not -60. An offset of -1 would make the group size zero, and the answer is then
    // 0.
    MatchMakingOptions options;
    options.offset = 9;
    EXPECT_EQ(options.GetGroupNumber(57), 50);
    EXPECT_EQ(options.GetGroupNumber(-57), -50);
    EXPECT_EQ(options.GetGroupNumber(9), 0);
    options.offset = -1;
    EXPECT_EQ(options.GetGroupNumber(57), 0);

    // Both conditions must hold. The number 4 is refused although the time is long past, and the
    // number 3 is refused one second early; the planned moment itself already counts.
    PlannedBot bot{DateTime::Utc(2026, 1, 1, 12), 3, "b"};
    EXPECT_FALSE(bot.CanApply(4, DateTime::Utc(2027, 1, 1)));
    EXPECT_FALSE(bot.CanApply(3, DateTime::Utc(2026, 1, 1, 11, 59, 59)));
    EXPECT_TRUE(bot.CanApply(3, DateTime::Utc(2026, 1, 1, 12)));

    PrivateMatchMakingTracker tracker;
    tracker.id = "t";
    tracker.botUserIds = {"b1"};
    tracker.options.timeout = TimeSpan::FromSeconds(20);
    const auto clone = tracker.GetMatchMakingTrackerClone();
    EXPECT_EQ(clone.id, "t");
    EXPECT_EQ(clone.options.timeout, TimeSpan::FromSeconds(20));
    // The duration inside the nested options is written in the same text form as a duration on its
    // own.
    EXPECT_EQ(Json::Serialize(tracker).find("\"timeout\":\"00:00:20\"") != std::string::npos, true);

    EXPECT_EQ(Json::Deserialize<PackageDto>(R"({"type":3})").type, 3);
    EXPECT_EQ(Json::EnumToName(Services::RecoveryMethod::Phone), "Phone");
}
