#pragma once
// The fixture answers of the REST endpoints, written out by hand in the wire form.

#include <string>

namespace Testing::FakeServer::Rest::Fixtures {

// Init data with two notices (a start-up popup with buttons and blank-button news), one
// inbox message, two rooms (other settings given and absent) and the other parts.
extern const char* const InitData;
extern const char* const Leaderboard;
extern const char* const Tracker;
extern const char* const FriendlyMatch; // {0}: the match token
extern const char* const Invitations;
extern const char* const FriendsList;
extern const char* const ReferralPrizes;
extern const char* const WheelOfFortune;

} // namespace Testing::FakeServer::Rest::Fixtures
