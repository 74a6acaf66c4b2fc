#pragma once

#include "base/json/json.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// A business's till settings (ways of payment, tips, quick amounts, lock time, e-Transfer) and the wording of
// the e-mail request, as they travel inside the business record.

namespace tandro {

namespace org_record {

namespace tip_preset {

/// Rounds the total up to the next multiple of `step` (whole currency units; the till takes none as 1).
struct RoundUp {
    /// As read; written back as stored, whatever it holds.
    std::string kind;
    std::optional<double> step;

    bool operator==(const RoundUp&) const = default;
};

struct Percent {
    std::string kind;
    /// 1500 is 15 %.
    std::int64_t bps;

    bool operator==(const Percent&) const = default;
};

BOOST_DESCRIBE_STRUCT(RoundUp, (), (kind, step))
BOOST_DESCRIBE_STRUCT(Percent, (), (kind, bps))

} // namespace tip_preset

/// One tip choice. A kind the till does not know, or an element it cannot tell, is kept whole.
struct TipPreset : json::TaggedUnion<"kind", json::Case<"round_up", tip_preset::RoundUp>,
                                     json::Case<"percent", tip_preset::Percent>> {
    using TaggedUnion::TaggedUnion;
    using RoundUp = tip_preset::RoundUp;
    using Percent = tip_preset::Percent;
};

struct Pos {
    struct PaymentType : json::OpenString<PaymentType> {
        using OpenString::OpenString;
        static constexpr Constant tap{"tap"};
        static constexpr Constant twintQr{"twint_qr"};
        static constexpr Constant cash{"cash"};
        static constexpr Constant twintSticker{"twint_sticker"};
        static constexpr Constant cheque{"cheque"};
        static constexpr Constant etransfer{"etransfer"};
        static constexpr std::array known{tap, twintQr, cash, twintSticker, cheque, etransfer};
    };

    struct Tips {
        using Preset = TipPreset;

        bool enabled;
        /// In order; may be empty also when enabled.
        std::vector<Preset> presets;
        /// The customer may enter a tip of their own.
        bool custom;

        bool operator==(const Tips&) const = default;
    };

    /// Where customers send e-Transfers.
    struct Etransfer {
        std::string email;
        bool autodeposit;

        bool operator==(const Etransfer&) const = default;
    };

    /// The ways the business turned on, in the service's order.
    std::vector<PaymentType> paymentTypes;
    Tips tips;
    std::vector<std::int64_t> quickAmounts;
    std::int64_t autoLockSeconds;
    /// Left out when the business has not set it up.
    std::optional<Etransfer> etransfer;

    bool operator==(const Pos&) const = default;
};

/// The wording of the e-mail request in one language; each part written as null when absent.
struct EmailAskWording {
    struct Checkbox {
        std::string wordingId;
        std::string text;
        std::string line;

        bool operator==(const Checkbox&) const = default;
    };

    struct Notice {
        std::string wordingId;
        std::string text;
        std::string optOut;
        std::string line;

        bool operator==(const Notice&) const = default;
    };

    struct Birthday {
        std::string label;
        std::string month;
        std::string day;
        /// Shown for a birthday given only in part.
        std::string incomplete;

        bool operator==(const Birthday&) const = default;
    };

    json::Nullable<Checkbox> checkbox;
    json::Nullable<Notice> notice;
    json::Nullable<Birthday> birthday;

    bool operator==(const EmailAskWording&) const = default;
};

/// The e-mail request in English, French and German; a missing language is written as null.
struct EmailAsk {
    using En = EmailAskWording;
    using Fr = EmailAskWording;
    using De = EmailAskWording;

    json::Nullable<En> en;
    json::Nullable<Fr> fr;
    json::Nullable<De> de;

    bool operator==(const EmailAsk&) const = default;
};

BOOST_DESCRIBE_STRUCT(Pos::Tips, (), (enabled, presets, custom))
BOOST_DESCRIBE_STRUCT(Pos::Etransfer, (), (email, autodeposit))
BOOST_DESCRIBE_STRUCT(Pos, (), (paymentTypes, tips, quickAmounts, autoLockSeconds, etransfer))
BOOST_DESCRIBE_STRUCT(EmailAskWording::Checkbox, (), (wordingId, text, line))
BOOST_DESCRIBE_STRUCT(EmailAskWording::Notice, (), (wordingId, text, optOut, line))
BOOST_DESCRIBE_STRUCT(EmailAskWording::Birthday, (), (label, month, day, incomplete))
BOOST_DESCRIBE_STRUCT(EmailAskWording, (), (checkbox, notice, birthday))
BOOST_DESCRIBE_STRUCT(EmailAsk, (), (en, fr, de))

} // namespace org_record

} // namespace tandro
