#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

namespace tandro {

/// The wake word and phrase with their near-match tables. The matching belongs to the speech layer; the kit
/// only carries, copies and compares the data.
struct WakeName {
    std::string word;
    std::string phrase;
    std::map<std::string, double> variants;
    std::vector<std::string> nearStarts;
    std::string shapeStart;
    std::vector<std::string> shapeSwaps;
    std::set<std::string> firstNames;
    std::set<std::string> nearMisses;

    bool operator==(const WakeName&) const = default;

    /// The built-in wake name, built once.
    static const WakeName& tandro();
};

} // namespace tandro
