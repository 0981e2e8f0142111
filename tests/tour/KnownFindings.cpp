/*
 * Turns the text of known findings into entries and sorts a walk's findings against them. Parsing
 * throws at the first bad line, so a caller gets the whole list or none of it. Parsing and
 * comparison build the same joined key from stop, check and path, so the reason plays no part in
 * matching.
 */
#include "tests/tour/KnownFindings.hpp"

#include <fmt/core.h>

#include <map>
#include <sstream>

namespace Tour {

namespace {

std::string Trim(const std::string& s) {
    const auto begin = s.find_first_not_of(" \t\r");
    if (begin == std::string::npos) return {};
    const auto end = s.find_last_not_of(" \t\r");
    return s.substr(begin, end - begin + 1);
}

// A line break cannot occur inside a parsed field, since getline splits there, so two different
// listed triples never join to the same key.
std::string Key(const std::string& stop, const std::string& check, const std::string& path) {
    return stop + '\n' + check + '\n' + path;
}

} // namespace

std::vector<KnownFinding> ParseKnownFindings(const std::string& text) {
    std::vector<KnownFinding> list;
    std::map<std::string, int> seen;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        const std::string trimmed = Trim(line);
        if (trimmed.empty() || trimmed[0] == '#') continue;
        std::vector<std::string> fields;
        size_t from = 0;
        // Only the first three bars split, so a reason may hold " | " itself: "a@fa | b | c | d |
        // e" gives the reason "d | e". With fewer bars the loop stops early and the count below is
        // not 4.
        for (int i = 0; i < 3; ++i) {
            const auto bar = trimmed.find(" | ", from);
            if (bar == std::string::npos) break;
            fields.push_back(Trim(trimmed.substr(from, bar - from)));
            from = bar + 3;
        }
        fields.push_back(Trim(trimmed.substr(from)));
        if (fields.size() != 4 || fields[0].empty() || fields[1].empty() || fields[2].empty() ||
            fields[3].empty() || fields[0].find('@') == std::string::npos)
            throw KnownFindingsError(fmt::format(
                "line {}: want \"stop@language | check | widget path | reason\", got \"{}\"",
                number, trimmed));
        // The check and the reason may contain an asterisk.
        for (const auto& field : {fields[0], fields[2]})
            if (field.find('*') != std::string::npos)
                throw KnownFindingsError(
                    fmt::format("line {}: no wildcards, each line names one finding", number));
        const auto key = Key(fields[0], fields[1], fields[2]);
        if (auto it = seen.find(key); it != seen.end())
            throw KnownFindingsError(
                fmt::format("line {}: the finding of line {} again", number, it->second));
        seen[key] = number;
        list.push_back({fields[0], fields[1], fields[2], fields[3], number});
    }
    return list;
}

Comparison Compare(const std::vector<StopFinding>& findings,
                   const std::vector<KnownFinding>& list, const std::set<std::string>& visited) {
    // Points into the caller's list, which must stay unchanged during the call. Of entries with
    // equal keys the last wins; parsed lists have none.
    std::map<std::string, const KnownFinding*> byKey;
    for (const auto& entry : list)
        byKey[Key(entry.stop, entry.check, entry.path)] = &entry;
    Comparison out;
    std::set<const KnownFinding*> matched;
    for (const auto& f : findings) {
        const auto it = byKey.find(Key(f.stop, f.finding.check, f.finding.path));
        if (it == byKey.end()) {
            out.unknown.push_back(f);
            continue;
        }
        // Several findings may match one entry: each is added to known, the entry is marked once.
        matched.insert(it->second);
        out.known.emplace_back(f, *it->second);
    }
    // Taken by reference, because matched holds the addresses of the list's own elements. The
    // result keeps list order.
    for (const auto& entry : list)
        if (!matched.count(&entry) && visited.count(entry.stop)) out.gone.push_back(entry);
    return out;
}

// Checks nothing: a " | " inside the first three fields would shift the split when read back.
std::string FormatEntry(const std::string& stop, const std::string& check, const std::string& path,
                        const std::string& reason) {
    return stop + " | " + check + " | " + path + " | " + reason;
}

} // namespace Tour
