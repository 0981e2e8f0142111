#pragma once
// The findings known today, one a line, each naming exactly one finding:
//
//   stop | check | widget path | reason
//
// ("offline-menu/settings@fa | small-control | MainMenu/Dialogs/.../Close | the close button
// is 38 px"). A reason starting "on purpose:" says the look is meant so. No wildcards: a
// finding matches a line only when stop, check and path are the same. `#` starts a comment.

#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/tour/checks/ScreenChecks.hpp"

namespace Tour {

struct StopFinding {
    std::string stop; // "route/screen@language"
    Finding finding;
};

struct KnownFinding {
    std::string stop;
    std::string check;
    std::string path;
    std::string reason;
    int line = 0;
};

class KnownFindingsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Throws KnownFindingsError naming the line of a malformed entry or of an entry given twice.
std::vector<KnownFinding> ParseKnownFindings(const std::string& text);

struct Comparison {
    std::vector<StopFinding> unknown; // fail the walk
    std::vector<std::pair<StopFinding, KnownFinding>> known;
    std::vector<KnownFinding> gone; // listed for the walk's stops, found no more
};

// Sorts a walk's findings against the list. `visited` are the stops the walk made: an entry of
// a stop it did not make is another walk's business (the same walk started in the other
// language makes other stops after its language switch).
Comparison Compare(const std::vector<StopFinding>& findings,
                   const std::vector<KnownFinding>& list, const std::set<std::string>& visited);

std::string FormatEntry(const std::string& stop, const std::string& check, const std::string& path,
                        const std::string& reason);

} // namespace Tour
