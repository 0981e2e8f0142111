#pragma once
// Canned answers of the shop and the daily rewards for local play: three coin packs (the second
// on sale for a day, the third on sale without an end), the daily advert's record and claim (one
// advert left), and the daily reward's claim (method numbers of the socket API).

#include <string>

#include "testing/fakeserver/event/EventServer.hpp"

namespace Testing::FakeServer::Event {

inline void InstallShopAnswers(EventServer& events, const std::string& saleEndsUtc) {
    events.SetReply(
        12, ApiReply::Data(R"([{"Id":10,"Sku":"coins_100","Amount":100,"Price":5000,"Active":true,)"
                           R"("Name":"Handful","IconId":0,"Promoted":false},)"
                           R"({"Id":11,"Sku":"coins_500","Amount":500,"Price":20000,"Active":true,)"
                           R"("Name":"Bag","IconId":1,"Promoted":true,"PromotionAmount":625,)"
                           R"("PromotionEndDate":")" +
                           saleEndsUtc +
                           R"("},{"Id":12,"Sku":"coins_1500","Amount":1500,"Price":50000,)"
                           R"("Active":true,"Name":"Chest","IconId":2,"Promoted":true,)"
                           R"("PromotionAmount":1800}])"));
    events.SetReply(14, ApiReply::Data(R"({"IsActive":true,"Remained":1,)"
                                       R"("NextAvailable":"2026-01-01T00:00:00Z","Reward":25})"));
    events.SetReply(15, ApiReply::Data(R"({"IsActive":true,"Remained":1,)"
                                       R"("NextAvailable":"2026-01-01T00:00:00Z","Reward":25})"));
    // The init data's reward: three Ambassadors, 110 coins.
    events.SetReply(6, ApiReply::Data(R"({"NextAvailableTime":"2030-01-01T00:00:00Z",)"
                                      R"("CoinsBefore":500,"CoinsAfter":610,"Prize":110})"));
}

} // namespace Testing::FakeServer::Event
