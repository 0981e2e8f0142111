/*
 * Turns the shop's JSON answer into a bounded list of items: a wrong overall shape throws, while a
 * single bad entry is logged and skipped.
 */
#include "platform/async/Log.hpp"
#include "wire/records/InitDataRecords.hpp"

namespace NetworkAdapter::Entities {

namespace {
// Store product ids are short; one longer than this names no product.
constexpr size_t kMaxSkuBytes = 128;
} // namespace

std::vector<StoreItemDto> ReadStoreItems(const Json::Value& list) {
    std::vector<StoreItemDto> items;
    // A null answer counts as an empty shop, not an error.
    if (list.is_null()) return items;
    if (!list.is_array()) throw Json::JsonReadError("The shop's answer is not a list of packs.");
    for (size_t i = 0; i < list.size(); ++i) {
        // Counts accepted items, so skipped entries don't use up places.
        if (items.size() == MaxStoreItems) {
            Platform::Log::Warning("shop: {} items listed, the first {} are shown", list.size(),
                                   MaxStoreItems);
            break;
        }
        // Made anew for each entry, so a half-read one leaves nothing behind in the next.
        StoreItemDto item;
        try {
            Json::FromJson(list[i], item);
        } catch (const Json::JsonReadError& e) {
            Platform::Log::Warning("shop: item {} is skipped: {}", i, e.what());
            continue;
        }
        if (item.Sku && item.Sku->size() > kMaxSkuBytes) {
            Platform::Log::Warning("shop: item {} is skipped: its product id is {} bytes long", i,
                                   item.Sku->size());
            continue;
        }
        items.push_back(std::move(item));
    }
    return items;
}

} // namespace NetworkAdapter::Entities
