#pragma once

#include "api/wire/org/org_till.hpp"
#include "base/json/json.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tandro {

/// The business as the till, the register and the card reader need it, read again out of a full business
/// record (the business read, or the business inside a register's context). Plain values, read from JSON
/// only.
struct TillOrg {
    struct Can {
        bool charge;
        bool refund;
        bool refundNeedsApproval;
        bool void_;
        bool customDiscount;
        bool customDiscountNeedsApproval;
        bool approve;
        bool manageRegister;
        bool settingsEdit;

        bool operator==(const Can&) const = default;
    };
    struct Shop {
        std::string name;
        /// ISO 4217, as the service sends it.
        std::string currency;
        std::optional<std::string> country;
        bool paymentsReady;

        bool operator==(const Shop&) const = default;
    };
    // The point-of-sale settings are the business record's own (one definition for the wire and the till).
    /// A tip preset: round up, percent, or another kind kept as it came (an object with a text "kind").
    using Preset = org_record::TipPreset;
    using Tips = org_record::Pos::Tips;
    using Etransfer = org_record::Pos::Etransfer;
    using Pos = org_record::Pos;

    /// What the till reads of a preset, whatever its kind.
    struct PresetParts {
        std::string kind;
        /// The round-up step in whole currency units.
        std::optional<double> step;
        /// Basis points, 10000 = 100 %.
        std::optional<std::int64_t> bps;

        bool operator==(const PresetParts&) const = default;
    };
    /// None for a kept preset that is not an object with a text "kind" (or has a mistyped "step" or "bps").
    static std::optional<PresetParts> partsOf(const Preset& preset);

    struct Features {
        bool tapToPay;
        bool twintQr;
        bool smsReceipts;
        std::optional<bool> sell;
        std::optional<bool> cardReader;
        /// Why selling at the counter is off, in the user's language ("tillUnavailable").
        std::optional<std::string> unavailable;

        bool operator==(const Features&) const = default;

        /// A text as it stands; of an object, the user's first language's text, else the English one.
        static std::optional<std::string> words(const json::Value& message,
                                                const std::vector<std::string>& preferredLanguages);
        static std::optional<std::string> words(const json::Value& message);
    };

    std::string id;
    std::string name;
    bool demo;
    Can can;
    std::optional<Shop> shop;
    Pos pos;
    Features features;

    bool operator==(const TillOrg&) const = default;

    /// Reads the record's JSON as a till business; none when it does not fit. Never throws.
    template <class Record> static std::optional<TillOrg> from(const Record& record) noexcept {
        try {
            return fromJSON(json::encode(record));
        } catch (...) {
            return std::nullopt;
        }
    }
    static std::optional<TillOrg> fromJSON(std::string_view json) noexcept;
};

BOOST_DESCRIBE_STRUCT(TillOrg::Can, (),
                      (charge, refund, refundNeedsApproval, void_, customDiscount,
                       customDiscountNeedsApproval, approve, manageRegister, settingsEdit))
BOOST_DESCRIBE_STRUCT(TillOrg::Shop, (), (name, currency, country, paymentsReady))

} // namespace tandro
