#pragma once

#include "api/wire/invoices/credit_note.hpp"
#include "api/wire/invoices/invoice_record.hpp"
#include "base/json/json.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// What a credit note against an invoice, or its cancellation, would do before anything is issued. The
// answer's `version` goes back as the `expectedVersion` of the credit note or the cancellation.

namespace tandro {

namespace credit_request {

/// What becomes of the money already paid.
struct Choice : json::OpenString<Choice> {
    using OpenString::OpenString;
    static constexpr Constant refund{"refund"};
    /// Part of it back (`refundAmount`).
    static constexpr Constant refundPart{"refund_part"};
    static constexpr Constant credit{"credit"};
    static constexpr Constant keep{"keep"};
    static constexpr std::array known{refund, refundPart, credit, keep};
};

/// `refundAmount` is left out when absent.
struct Outcome {
    using Choice = credit_request::Choice;

    Choice choice;
    std::optional<std::int64_t> refundAmount;

    bool operator==(const Outcome&) const = default;
};

/// An invoice line to credit and how much of it, in thousandths.
struct Line {
    std::string lineId;
    std::int64_t qtyMilli;

    bool operator==(const Line&) const = default;
};

struct Mode : json::OpenString<Mode> {
    using OpenString::OpenString;
    static constexpr Constant cancel{"cancel"};
    static constexpr Constant credit{"credit"};
    static constexpr std::array known{cancel, credit};
};

/// Why a credit note is issued or an invoice cancelled.
struct Reason : json::OpenString<Reason> {
    using OpenString::OpenString;
    static constexpr Constant wrongDetails{"wrong_details"};
    static constexpr Constant jobCancelled{"job_cancelled"};
    static constexpr Constant duplicate{"duplicate"};
    static constexpr Constant customerDeclined{"customer_declined"};
    static constexpr Constant priceChanged{"price_changed"};
    static constexpr Constant other{"other"};
    static constexpr std::array known{wrongDetails,     jobCancelled, duplicate,
                                      customerDeclined, priceChanged, other};
};

BOOST_DESCRIBE_STRUCT(Outcome, (), (choice, refundAmount))
BOOST_DESCRIBE_STRUCT(Line, (), (lineId, qtyMilli))

} // namespace credit_request

/// Every absent optional is left out.
struct CreditPreviewBody {
    using Mode = credit_request::Mode;
    using Line = credit_request::Line;
    using Outcome = credit_request::Outcome;
    using Lang = invoice_record::Lang;

    Mode mode;
    /// Tax included, when crediting an amount.
    std::optional<std::int64_t> amount;
    std::optional<std::vector<Line>> lines;
    std::optional<Outcome> outcome;
    std::optional<bool> notify;
    std::optional<Lang> lang;

    bool operator==(const CreditPreviewBody&) const = default;
};

/// Absent optionals are written as null, except a tax line's `ratePct`, which is left out.
struct CreditPreviewResponse {
    using Mode = credit_request::Mode;
    using Lang = invoice_record::Lang;
    using DefaultOutcome = credit_request::Choice;
    using Outcome = credit_request::Choice;
    using StatusAfter = invoice_record::InvoiceStatus;
    using Breakdown = credit_note::Breakdown;

    /// The credit note that would be issued.
    struct CreditNote {
        using TaxLine = invoice_record::RatedTaxLine;
        struct Line {
            json::Nullable<std::string> lineId;
            std::string name;
            std::int64_t qtyMilli;
            std::int64_t amount;
            std::int64_t tax;

            bool operator==(const Line&) const = default;
        };

        std::string number;
        std::string title;
        std::int64_t total;
        std::int64_t net;
        std::int64_t tax;
        bool pricesIncludeTax;
        std::vector<TaxLine> taxLines;
        std::vector<Line> lines;

        bool operator==(const CreditNote&) const = default;
    };

    /// One outcome for the money paid, with its settlement and effect.
    struct Choice {
        using Refund = credit_note::Breakdown::Refund;
        using ChoiceType = credit_request::Choice;
        using StatusAfter = invoice_record::InvoiceStatus;

        std::int64_t reduce;
        std::vector<Refund> refunds;
        std::int64_t outside;
        std::int64_t toCredit;
        std::int64_t kept;
        ChoiceType choice;
        bool allowed;
        /// Why it may not be picked.
        json::Nullable<std::string> reason;
        std::int64_t creditNoteTotal;
        std::int64_t balanceAfter;
        StatusAfter statusAfter;

        bool operator==(const Choice&) const = default;
    };

    struct Payment {
        std::string paymentId;
        /// Plain text.
        std::string method;
        json::Nullable<std::string> cardBrand;
        json::Nullable<std::string> cardLast4;
        json::Nullable<std::string> paidOn;
        std::int64_t amount;
        std::int64_t refunded;
        bool online;
        std::int64_t refundableNow;
        bool processing;
        json::Nullable<std::string> refundableUntil;
        bool pastLimit;

        bool operator==(const Payment&) const = default;
    };

    struct NotifyLockedReason : json::OpenString<NotifyLockedReason> {
        using OpenString::OpenString;
        static constexpr Constant chVat{"ch_vat"};
        static constexpr Constant cancellation{"cancellation"};
        static constexpr std::array known{chVat, cancellation};
    };

    Mode mode;
    std::string invoiceId;
    std::string invoiceNumber;
    std::string currency;
    Lang lang;
    /// The invoice version the preview rests on.
    std::string version;
    CreditNote creditNote;
    bool equalsWholeInvoice;
    bool canCancelInstead;
    std::int64_t owed;
    std::int64_t paid;
    /// The person must say what becomes of the money paid.
    bool moneyQuestion;
    json::Nullable<DefaultOutcome> defaultOutcome;
    json::Nullable<Outcome> outcome;
    /// The settlement under `outcome`.
    Breakdown breakdown;
    std::vector<Choice> choices;
    std::vector<Payment> payments;
    std::int64_t balanceAfter;
    StatusAfter statusAfter;
    /// Whether the customer is e-mailed is fixed.
    bool notifyLocked;
    json::Nullable<NotifyLockedReason> notifyLockedReason;
    json::Nullable<std::string> emailTo;
    /// Why the credit cannot be made as asked, in words for people.
    json::Nullable<std::string> problem;
    json::Nullable<std::string> warning;
    std::string summary;

    bool operator==(const CreditPreviewResponse&) const = default;
};

BOOST_DESCRIBE_STRUCT(CreditPreviewBody, (), (mode, amount, lines, outcome, notify, lang))
BOOST_DESCRIBE_STRUCT(CreditPreviewResponse::CreditNote::Line, (), (lineId, name, qtyMilli, amount, tax))
BOOST_DESCRIBE_STRUCT(CreditPreviewResponse::CreditNote, (),
                      (number, title, total, net, tax, pricesIncludeTax, taxLines, lines))
BOOST_DESCRIBE_STRUCT(CreditPreviewResponse::Choice, (),
                      (reduce, refunds, outside, toCredit, kept, choice, allowed, reason, creditNoteTotal,
                       balanceAfter, statusAfter))
BOOST_DESCRIBE_STRUCT(CreditPreviewResponse::Payment, (),
                      (paymentId, method, cardBrand, cardLast4, paidOn, amount, refunded, online,
                       refundableNow, processing, refundableUntil, pastLimit))
BOOST_DESCRIBE_STRUCT(CreditPreviewResponse, (),
                      (mode, invoiceId, invoiceNumber, currency, lang, version, creditNote,
                       equalsWholeInvoice, canCancelInstead, owed, paid, moneyQuestion, defaultOutcome,
                       outcome, breakdown, choices, payments, balanceAfter, statusAfter, notifyLocked,
                       notifyLockedReason, emailTo, problem, warning, summary))

} // namespace tandro
