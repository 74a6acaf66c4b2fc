/*
 * Translates reader failures and choices to and from their text names, and builds the text of the
 * card kit's errors. The names serve as keys: parsing, the error text and the hashes of both enums
 * all go through `rawValue`, so changing one affects all of these. The views returned point at
 * string literals and stay valid for the whole run.
 */
#include "platform/card_terminal/card_values.hpp"

namespace tandro::platform {

std::string_view rawValue(ReaderFailure failure) {
    switch (failure) {
    case ReaderFailure::notSupported:
        return "notSupported";
    case ReaderFailure::offline:
        return "offline";
    case ReaderFailure::serverRefused:
        return "serverRefused";
    case ReaderFailure::locationOff:
        return "locationOff";
    case ReaderFailure::locationNotAllowed:
        return "locationNotAllowed";
    case ReaderFailure::bluetoothOff:
        return "bluetoothOff";
    case ReaderFailure::bluetoothNotAllowed:
        return "bluetoothNotAllowed";
    case ReaderFailure::noReader:
        return "noReader";
    case ReaderFailure::updating:
        return "updating";
    case ReaderFailure::lowBattery:
        return "lowBattery";
    case ReaderFailure::readerLost:
        return "readerLost";
    case ReaderFailure::termsNotAccepted:
        return "termsNotAccepted";
    case ReaderFailure::passcodeOff:
        return "passcodeOff";
    case ReaderFailure::busy:
        return "busy";
    case ReaderFailure::timedOut:
        return "timedOut";
    case ReaderFailure::unknown:
        return "unknown";
    }
    // Reached only by a value that is none of the enumerators. The switch has no default, so
    // compilers can warn about a case left out.
    return "unknown";
}

// Searches `kReaderFailures`, so a new case must be added there to be found. Unrecognised text
// gives nothing, not `unknown`, which matches only its own name.
std::optional<ReaderFailure> readerFailureFrom(std::string_view raw) {
    for (const ReaderFailure f : kReaderFailures) {
        if (rawValue(f) == raw) {
            return f;
        }
    }
    return std::nullopt;
}

std::string_view rawValue(ReaderChoice choice) {
    return choice == ReaderChoice::phone ? "phone" : "cardReader";
}

std::optional<ReaderChoice> readerChoiceFrom(std::string_view raw) {
    if (raw == "phone") {
        return ReaderChoice::phone;
    }
    if (raw == "cardReader") {
        return ReaderChoice::cardReader;
    }
    return std::nullopt;
}

// Picks the branch by type at compile time, because not every state has a `serial` member. A new
// state needs that member or a branch of its own; a failure's optional serial passes through as it
// is.
std::optional<std::string> MobileReaderState::serial() const {
    return std::visit(
        [](const auto& c) -> std::optional<std::string> {
            using C = std::decay_t<decltype(c)>;
            if constexpr (std::is_same_v<C, searching> || std::is_same_v<C, notPaired>) {
                return std::nullopt;
            } else if constexpr (std::is_same_v<C, ready>) {
                return c.info.serial;
            } else {
                return c.serial;
            }
        },
        value_);
}

namespace {
// Gives "card reader: busy" without a detail, and adds a colon and the detail when there is one.
std::string describe(ReaderFailure reason, const std::optional<std::string>& detail) {
    std::string text = "card reader: ";
    text += rawValue(reason);
    if (detail) {
        text += ": " + *detail;
    }
    return text;
}
} // namespace

// The base is built first, so the message copies `detail_` before it is moved into the member.
ReaderSDKError::ReaderSDKError(ReaderFailure reason_, std::optional<std::string> detail_)
    : Error(describe(reason_, detail_)), reason(reason_), detail(std::move(detail_)) {}

} // namespace tandro::platform
