// A typed or scanned pairing code (any text, a URL from a code scanner): nothing throws, a code is only
// capital letters and digits, never longer than eight, cleaning it again changes nothing, its display form
// is the code with one hyphen after the fourth character, and a scan gives a full code or none.
#include "TandroApp/till/register_session.hpp"
#include "fuzz/support/input.hpp"
#include "fuzz/support/target.hpp"

#include <algorithm>

using namespace tandro;

namespace {

bool codeCharacters(const std::string& code) {
    return std::all_of(code.begin(), code.end(),
                       [](char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); });
}

} // namespace

TANDRO_FUZZ_TARGET(pairing_code) {
    const std::string code = PairingCode::clean(input);
    fuzz::require(code.size() <= PairingCode::length, "a code has at most eight characters");
    fuzz::require(codeCharacters(code), "a code is capital letters and digits");
    fuzz::require(PairingCode::clean(code) == code, "cleaning a code changes nothing");
    const std::string shown = PairingCode::format(input);
    fuzz::require(code.size() < 5 ? shown == code : shown == code.substr(0, 4) + "-" + code.substr(4),
                  "the display form has one hyphen after the fourth character");
    const auto scanned = PairingCode::fromScan(input);
    fuzz::require(!scanned || (scanned->size() == PairingCode::length && codeCharacters(*scanned)),
                  "a scan gives a full code or none");
}
