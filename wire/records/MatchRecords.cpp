#include "wire/records/MatchRecords.hpp"

namespace NetworkAdapter::Entities {

int32_t MatchMakingOptions::GetGroupNumber(int32_t mmr) const {
    // An offset of -1 would divide by zero; it has no groups.
    const int64_t width = static_cast<int64_t>(offset) + 1;
    if (width == 0) return 0;
    return static_cast<int32_t>((mmr / width) * width);
}

MatchMakingTracker MatchMakingTracker::GetMatchMakingTrackerClone() const {
    MatchMakingTracker copy;
    Json::FromJson(Json::ToJson(static_cast<const MatchMakingTracker&>(*this)), copy);
    return copy;
}

} // namespace NetworkAdapter::Entities
