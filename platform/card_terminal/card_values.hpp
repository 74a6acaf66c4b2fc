#pragma once

#include "base/error.hpp"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

// The plain values of the card-reader layer: why a card operation cannot go ahead, what collecting or
// refunding gave, the readers' states and the kit's error. Shared by the terminal kit seam and the
// application's readers.
namespace tandro::platform {

enum class ReaderFailure {
    notSupported,
    offline,
    serverRefused,
    locationOff,
    locationNotAllowed,
    bluetoothOff,
    bluetoothNotAllowed,
    noReader,
    updating,
    lowBattery,
    readerLost,
    termsNotAccepted,
    passcodeOff,
    busy,
    timedOut,
    unknown,
};

/// Every failure, in declaration order.
inline constexpr ReaderFailure kReaderFailures[] = {
    ReaderFailure::notSupported,
    ReaderFailure::offline,
    ReaderFailure::serverRefused,
    ReaderFailure::locationOff,
    ReaderFailure::locationNotAllowed,
    ReaderFailure::bluetoothOff,
    ReaderFailure::bluetoothNotAllowed,
    ReaderFailure::noReader,
    ReaderFailure::updating,
    ReaderFailure::lowBattery,
    ReaderFailure::readerLost,
    ReaderFailure::termsNotAccepted,
    ReaderFailure::passcodeOff,
    ReaderFailure::busy,
    ReaderFailure::timedOut,
    ReaderFailure::unknown,
};

/// The raw value: the case's name.
std::string_view rawValue(ReaderFailure failure);
/// The case whose raw value is exactly `raw`, or none.
std::optional<ReaderFailure> readerFailureFrom(std::string_view raw);

/// Which reader takes cards when both are offered: Tap to Pay on the device, or the Bluetooth card reader.
enum class ReaderChoice { phone, cardReader };

std::string_view rawValue(ReaderChoice choice);
std::optional<ReaderChoice> readerChoiceFrom(std::string_view raw);

/// What the reader's outcomes share: one case of `Case`, and the ways to read it.
template <class Case> class ReaderOutcomeOf {
public:
    template <class C>
    requires std::is_constructible_v<Case, C> ReaderOutcomeOf(C c) : value_(std::move(c)) {}

    const Case& value() const { return value_; }
    template <class C> bool is() const { return std::holds_alternative<C>(value_); }
    template <class C> const C& as() const { return std::get<C>(value_); }
    bool operator==(const ReaderOutcomeOf&) const = default;

private:
    Case value_;
};

/// The cases of the reader's outcomes: a payment and a refund end declined, failed or cancelled alike.
namespace reader_end {
struct declined {
    std::optional<std::string> detail;
    bool operator==(const declined&) const = default;
};
struct failed {
    ReaderFailure reason;
    std::optional<std::string> detail;
    bool operator==(const failed&) const = default;
};
struct cancelled {
    bool operator==(const cancelled&) const = default;
};
struct approved {
    std::string paymentIntentId;
    std::optional<std::string> brand;
    std::optional<std::string> last4;
    bool operator==(const approved&) const = default;
};
struct refunded {
    std::string stripeRefundId;
    std::optional<std::string> status;
    bool operator==(const refunded&) const = default;
};
} // namespace reader_end

/// The outcome of collecting one card payment.
class CardResult : public ReaderOutcomeOf<std::variant<reader_end::approved, reader_end::declined,
                                                       reader_end::failed, reader_end::cancelled>> {
public:
    using approved = reader_end::approved;
    using declined = reader_end::declined;
    using failed = reader_end::failed;
    using cancelled = reader_end::cancelled;
    using Case = std::variant<approved, declined, failed, cancelled>;
    using ReaderOutcomeOf::ReaderOutcomeOf;
};

/// The outcome of refunding one card-present charge on the reader.
class RefundResult : public ReaderOutcomeOf<std::variant<reader_end::refunded, reader_end::declined,
                                                         reader_end::failed, reader_end::cancelled>> {
public:
    using refunded = reader_end::refunded;
    using declined = reader_end::declined;
    using failed = reader_end::failed;
    using cancelled = reader_end::cancelled;
    using Case = std::variant<refunded, declined, failed, cancelled>;
    using ReaderOutcomeOf::ReaderOutcomeOf;
};

/// The card refund the in-person refund hands over, from the service's answer.
struct InPersonRefund {
    std::string chargeId;
    std::int64_t amount = 0;
    std::string currency;
    std::map<std::string, std::string> metadata;
    bool refundApplicationFee = false;
    bool operator==(const InPersonRefund&) const = default;
};

/// A Bluetooth reader seen during a search; battery is a fraction from 0 to 1.
struct FoundReader {
    std::string serial;
    std::optional<double> battery;
    const std::string& id() const { return serial; }
    bool operator==(const FoundReader&) const = default;
};

/// The connected Bluetooth reader.
struct ReaderInfo {
    std::string serial;
    std::optional<double> battery;
    bool charging = false;
    bool lowBattery = false;
    bool operator==(const ReaderInfo&) const = default;
};

/// The state of the Bluetooth card reader.
class MobileReaderState {
public:
    struct searching {
        std::vector<FoundReader> found;
        bool done = false;
        bool operator==(const searching&) const = default;
    };
    struct connecting {
        std::string serial;
        bool operator==(const connecting&) const = default;
    };
    struct updating {
        std::string serial;
        double progress = 0;
        bool required = false;
        std::optional<std::string> estimate;
        bool operator==(const updating&) const = default;
    };
    struct ready {
        ReaderInfo info;
        bool updateAvailable = false;
        bool operator==(const ready&) const = default;
    };
    struct reconnecting {
        std::string serial;
        bool operator==(const reconnecting&) const = default;
    };
    struct notConnected {
        std::string serial;
        bool operator==(const notConnected&) const = default;
    };
    struct failed {
        std::optional<std::string> serial;
        ReaderFailure reason;
        std::optional<std::string> detail;
        bool operator==(const failed&) const = default;
    };
    struct notPaired {
        bool operator==(const notPaired&) const = default;
    };
    using Case =
        std::variant<searching, connecting, updating, ready, reconnecting, notConnected, failed, notPaired>;

    MobileReaderState() : value_(notPaired{}) {}
    template <class C>
    requires std::is_constructible_v<Case, C> MobileReaderState(C c) : value_(std::move(c)) {}

    const Case& value() const { return value_; }
    template <class C> bool is() const { return std::holds_alternative<C>(value_); }
    template <class C> const C& as() const { return std::get<C>(value_); }
    template <class C> const C* get() const { return std::get_if<C>(&value_); }
    /// The serial the state carries (a failure's may be absent); none while searching or not paired.
    std::optional<std::string> serial() const;
    bool operator==(const MobileReaderState&) const = default;

private:
    Case value_;
};

/// The state of Tap to Pay on the device.
class TapToPayState {
public:
    struct unavailable {
        ReaderFailure reason;
        bool operator==(const unavailable&) const = default;
    };
    struct connecting {
        std::optional<double> progress;
        bool operator==(const connecting&) const = default;
    };
    struct failed {
        ReaderFailure reason;
        std::optional<std::string> detail;
        bool operator==(const failed&) const = default;
    };
    struct notConnected {
        bool operator==(const notConnected&) const = default;
    };
    struct ready {
        bool operator==(const ready&) const = default;
    };
    using Case = std::variant<unavailable, connecting, failed, notConnected, ready>;

    TapToPayState() : value_(notConnected{}) {}
    template <class C>
    requires std::is_constructible_v<Case, C> TapToPayState(C c) : value_(std::move(c)) {}

    const Case& value() const { return value_; }
    template <class C> bool is() const { return std::holds_alternative<C>(value_); }
    template <class C> const C& as() const { return std::get<C>(value_); }
    bool operator==(const TapToPayState&) const = default;

private:
    Case value_;
};

/// The error a call into the card-terminal kit (or a service call made for it) throws or returns.
class ReaderSDKError : public Error {
public:
    ReaderSDKError(ReaderFailure reason, std::optional<std::string> detail);

    ReaderFailure reason;
    std::optional<std::string> detail;

    bool operator==(const ReaderSDKError& other) const {
        return reason == other.reason && detail == other.detail;
    }
};

/// A value, or the kit's error.
template <class T> using ReaderOutcome = std::variant<T, ReaderSDKError>;

} // namespace tandro::platform

template <> struct std::hash<tandro::platform::ReaderFailure> {
    std::size_t operator()(tandro::platform::ReaderFailure f) const noexcept {
        return std::hash<std::string_view>{}(tandro::platform::rawValue(f));
    }
};
template <> struct std::hash<tandro::platform::ReaderChoice> {
    std::size_t operator()(tandro::platform::ReaderChoice c) const noexcept {
        return std::hash<std::string_view>{}(tandro::platform::rawValue(c));
    }
};
