#pragma once

#include "base/json/json.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The invoice record: the full invoice or estimate with its status, customer, money, lines and taxes,
// instalments and payments, credit notes, cancellation, history, late charges and the actions allowed now.
// Creating an invoice answers with it, and every answer that changes one carries it again. Money is in minor
// units of the record's `currency`; quantities are thousandths; dates are text as the service sends them.

namespace tandro {

namespace invoice_record {

struct Kind : json::OpenString<Kind> {
    using OpenString::OpenString;
    static constexpr Constant invoice{"invoice"};
    static constexpr Constant estimate{"estimate"};
    static constexpr std::array known{invoice, estimate};
};

/// The statuses of an invoice and then those of an estimate; "draft" and "void" stand in both halves. The
/// estimate's "void" is `voidEstimate`, as `void_` is taken by the keyword rule.
struct Status : json::OpenString<Status> {
    using OpenString::OpenString;
    static constexpr Constant draft{"draft"};
    static constexpr Constant open{"open"};
    static constexpr Constant paid{"paid"};
    static constexpr Constant refunded{"refunded"};
    static constexpr Constant void_{"void"};
    static constexpr Constant writtenOff{"written_off"};
    static constexpr Constant draft_{"draft"};
    static constexpr Constant sent{"sent"};
    static constexpr Constant accepted{"accepted"};
    static constexpr Constant declined{"declined"};
    static constexpr Constant expired{"expired"};
    static constexpr Constant voidEstimate{"void"};
    static constexpr std::array known{draft,  open, paid,     refunded, void_,   writtenOff,
                                      draft_, sent, accepted, declined, expired, voidEstimate};
};

/// The six statuses of an invoice alone.
struct InvoiceStatus : json::OpenString<InvoiceStatus> {
    using OpenString::OpenString;
    static constexpr Constant draft{"draft"};
    static constexpr Constant open{"open"};
    static constexpr Constant paid{"paid"};
    static constexpr Constant refunded{"refunded"};
    static constexpr Constant void_{"void"};
    static constexpr Constant writtenOff{"written_off"};
    static constexpr std::array known{draft, open, paid, refunded, void_, writtenOff};
};

struct StatusLabel {
    struct Tone : json::OpenString<Tone> {
        using OpenString::OpenString;
        static constexpr Constant neutral{"neutral"};
        static constexpr Constant blue{"blue"};
        static constexpr Constant ok{"ok"};
        static constexpr Constant warn{"warn"};
        static constexpr Constant bad{"bad"};
        static constexpr std::array known{neutral, blue, ok, warn, bad};
    };

    std::string label;
    Tone tone;

    bool operator==(const StatusLabel&) const = default;
};

/// A small marker shown with the document; `n` and `day` left out when absent.
struct Badge {
    std::string key;
    std::optional<std::int64_t> n;
    std::optional<std::string> day;

    bool operator==(const Badge&) const = default;
};

struct Lang : json::OpenString<Lang> {
    using OpenString::OpenString;
    static constexpr Constant en{"en"};
    static constexpr Constant de{"de"};
    static constexpr Constant fr{"fr"};
    static constexpr std::array known{en, de, fr};
};

struct TaxClass : json::OpenString<TaxClass> {
    using OpenString::OpenString;
    static constexpr Constant standard{"standard"};
    static constexpr Constant reduced{"reduced"};
    static constexpr Constant accommodation{"accommodation"};
    static constexpr Constant zeroRated{"zero_rated"};
    static constexpr Constant exempt{"exempt"};
    static constexpr std::array known{standard, reduced, accommodation, zeroRated, exempt};
};

/// Who did something: a credit note's, a cancellation's or a history entry's person.
struct By {
    std::string name;

    bool operator==(const By&) const = default;
};

struct Customer {
    std::string name;
    json::Nullable<std::string> email;
    json::Nullable<std::string> phone;

    bool operator==(const Customer&) const = default;
};

struct Line {
    using TaxClass = invoice_record::TaxClass;

    /// Credit-note requests name lines by it.
    std::string id;
    std::string name;
    json::Nullable<std::string> description;
    std::int64_t qtyMilli;
    std::int64_t unitPrice;
    std::int64_t amount;
    json::Nullable<std::string> unit;
    TaxClass taxClass;
    /// Left out when absent, as is `creditedAmount`.
    std::optional<std::int64_t> creditedQtyMilli;
    std::optional<std::int64_t> creditedAmount;

    bool operator==(const Line&) const = default;
};

/// The tax of one rate; both optionals left out when absent.
struct TaxLine {
    std::string name;
    std::optional<std::int64_t> rateBps;
    /// Percent as text, without the sign.
    std::optional<std::string> ratePct;
    std::int64_t amount;

    bool operator==(const TaxLine&) const = default;
};

/// The tax of one rate where the rate is always given: the tax lines of the preview, of the credit notes and
/// of the write-off. `ratePct` is left out when absent.
struct RatedTaxLine {
    std::string name;
    std::int64_t rateBps;
    std::optional<std::string> ratePct;
    std::int64_t amount;

    bool operator==(const RatedTaxLine&) const = default;
};

struct Installment {
    std::string label;
    std::int64_t amount;
    std::string dueDate;
    std::int64_t paidTotal;

    bool operator==(const Installment&) const = default;
};

struct Payment {
    std::string id;
    /// Plain text, as the service names it; so is `status`.
    std::string method;
    std::int64_t amount;
    std::string status;
    json::Nullable<std::string> paidOn;
    json::Nullable<std::string> receiptNo;
    json::Nullable<std::string> cardBrand;
    json::Nullable<std::string> cardLast4;
    std::int64_t refundedAmount;
    /// Recorded by hand.
    bool manual;

    bool operator==(const Payment&) const = default;
};

/// A credit note issued against the document; every absent optional written as null. The credit-note list
/// carries the same entries.
struct CreditNote {
    struct Kind : json::OpenString<Kind> {
        using OpenString::OpenString;
        static constexpr Constant cancel{"cancel"};
        static constexpr Constant credit{"credit"};
        static constexpr std::array known{cancel, credit};
    };
    using By = invoice_record::By;

    std::string id;
    std::string number;
    Kind kind;
    std::int64_t total;
    std::string issuedAt;
    std::string issueDate;
    json::Nullable<std::string> reason;
    /// Plain text.
    json::Nullable<std::string> reasonCode;
    json::Nullable<By> by;
    json::Nullable<std::string> emailedTo;

    bool operator==(const CreditNote&) const = default;
};

struct Cancelled {
    using By = invoice_record::By;

    std::string at;
    json::Nullable<By> by;
    json::Nullable<std::string> reason;
    /// The cancelling credit note.
    std::string noteId;
    std::string noteNumber;

    bool operator==(const Cancelled&) const = default;
};

struct HistoryItem {
    using By = invoice_record::By;
    struct Via : json::OpenString<Via> {
        using OpenString::OpenString;
        static constexpr Constant web{"web"};
        static constexpr Constant app{"app"};
        static constexpr Constant email{"email"};
        static constexpr Constant sms{"sms"};
        static constexpr Constant link{"link"};
        static constexpr Constant system{"system"};
        static constexpr std::array known{web, app, email, sms, link, system};
    };
    struct Channel : json::OpenString<Channel> {
        using OpenString::OpenString;
        static constexpr Constant email{"email"};
        static constexpr Constant sms{"sms"};
        static constexpr Constant link{"link"};
        static constexpr std::array known{email, sms, link};
    };
    /// The channels of `channels`: the same values as `channel`.
    using Channel2 = Channel;

    std::string id;
    /// Plain text, as the service names it.
    std::string kind;
    std::string at;
    json::Nullable<By> by;
    Via via;
    json::Nullable<Channel> channel;
    std::vector<Channel2> channels;
    json::Nullable<std::string> to;
    json::Nullable<std::int64_t> amount;
    json::Nullable<std::string> number;
    json::Nullable<std::string> creditNoteId;
    json::Nullable<std::string> receiptNo;
    json::Nullable<std::string> note;

    bool operator==(const HistoryItem&) const = default;
};

struct LateCharge {
    struct Kind : json::OpenString<Kind> {
        using OpenString::OpenString;
        static constexpr Constant interest{"interest"};
        static constexpr Constant reminderFee{"reminder_fee"};
        static constexpr std::array known{interest, reminderFee};
    };

    std::string id;
    Kind kind;
    std::string label;
    std::int64_t amount;
    std::string from;
    std::string to;
    json::Nullable<std::int64_t> days;
    json::Nullable<std::string> ratePct;
    json::Nullable<std::int64_t> level;
    bool waived;

    bool operator==(const LateCharge&) const = default;
};

/// Which actions the service allows now; the last three are left out when absent.
struct Can {
    bool recordPayment;
    bool sendAgain;
    bool credit;
    bool cancel;
    bool writeOff;
    bool edit;
    bool send;
    bool revise;
    bool waiveLateCharges;
    /// When present, decides the credit-note action in place of `credit`.
    std::optional<bool> creditNote;
    std::optional<bool> remind;
    std::optional<bool> sendReceipt;

    bool operator==(const Can&) const = default;
};

struct AcceptedVia : json::OpenString<AcceptedVia> {
    using OpenString::OpenString;
    static constexpr Constant online{"online"};
    static constexpr Constant recorded{"recorded"};
    static constexpr std::array known{online, recorded};
};

/// For an estimate, the invoice made from it, in short.
struct Invoice {
    using Status = invoice_record::InvoiceStatus;

    std::string id;
    json::Nullable<std::string> number;
    Status status;
    json::Nullable<std::string> dueDate;

    bool operator==(const Invoice&) const = default;
};

/// The fields a listed document shares with the invoice record, which begins with them. The list leaves an
/// absent `validUntil` out where the record writes it as null, hence its type here.
template <class Self, class ValidUntil> struct Head {
    using Kind = invoice_record::Kind;
    using Status = invoice_record::Status;
    using StatusLabel = invoice_record::StatusLabel;
    using Badge = invoice_record::Badge;

    /// The `invoiceId` of the invoice endpoints.
    std::string id;
    Kind kind;
    /// Absent while it is a draft.
    json::Nullable<std::string> number;
    Status status;
    StatusLabel statusLabel;
    json::Nullable<std::string> customerName;
    std::string issueDate;
    json::Nullable<std::string> dueDate;
    std::string currency;
    std::int64_t total;
    std::int64_t balance;
    std::int64_t overdueDays;
    std::vector<Badge> badges;
    json::Nullable<std::string> paidAt;
    json::Nullable<std::string> nextInstalmentDue;
    json::Nullable<std::string> lastViewedAt;
    /// For an estimate.
    ValidUntil validUntil;
    /// For an estimate, the number of the invoice made from it.
    std::optional<std::string> invoiceNumber;

    bool operator==(const Head&) const = default;

    BOOST_DESCRIBE_CLASS(Head, (),
                         (id, kind, number, status, statusLabel, customerName, issueDate, dueDate, currency,
                          total, balance, overdueDays, badges, paidAt, nextInstalmentDue, lastViewedAt,
                          validUntil, invoiceNumber),
                         (), ())
};

/// The head of a listed document, which leaves an absent `validUntil` out.
template <class Self> using ListedHead = Head<Self, std::optional<std::string>>;
/// The head of the invoice record, which writes an absent `validUntil` as null.
template <class Self> using RecordHead = Head<Self, json::Nullable<std::string>>;

/// The record's fields (the head's, then the rest), shared by the answers that carry an invoice. Optionals
/// held in `json::Nullable` are written as null when absent; those in `std::optional` are left out.
template <class Self> struct Record : RecordHead<Self> {
    using Lang = invoice_record::Lang;
    using Customer = invoice_record::Customer;
    using Line = invoice_record::Line;
    using TaxLine = invoice_record::TaxLine;
    using Installment = invoice_record::Installment;
    using Payment = invoice_record::Payment;
    using Can = invoice_record::Can;
    using CreditNote = invoice_record::CreditNote;
    using Cancelled = invoice_record::Cancelled;
    using HistoryItem = invoice_record::HistoryItem;
    using LateCharge = invoice_record::LateCharge;
    using AcceptedVia = invoice_record::AcceptedVia;
    using Invoice = invoice_record::Invoice;
    /// The name the copies of this record in other answers give `Invoice`, where it would repeat theirs.
    using InvoiceType = invoice_record::Invoice;

    Lang lang;
    std::int64_t revision;
    json::Nullable<std::string> termsText;
    json::Nullable<std::string> termsKey;
    json::Nullable<std::string> customerId;
    json::Nullable<Customer> customer;
    std::vector<Line> lines;
    std::int64_t subtotal;
    std::int64_t taxTotal;
    std::vector<TaxLine> taxLines;
    std::int64_t paidTotal;
    std::int64_t creditedTotal;
    std::int64_t lateChargesOpen;
    std::vector<Installment> installments;
    std::vector<Payment> payments;
    json::Nullable<std::string> note;
    json::Nullable<std::string> estimateId;
    json::Nullable<std::string> invoiceId;
    json::Nullable<std::string> sentAt;
    std::int64_t viewCount;
    /// An update of the document carries it back.
    json::Nullable<std::string> editToken;
    Can can;
    /// Guarded writes name it as their `expectedVersion`.
    std::optional<std::string> version;
    std::optional<std::vector<CreditNote>> creditNotes;
    std::optional<Cancelled> cancelled;
    std::optional<std::vector<HistoryItem>> history;
    std::optional<std::string> pdfUrl;
    std::optional<std::vector<LateCharge>> lateCharges;
    std::optional<std::string> acceptedAt;
    std::optional<AcceptedVia> acceptedVia;
    std::optional<std::string> declinedAt;
    std::optional<Invoice> invoice;

    bool operator==(const Record&) const = default;

    BOOST_DESCRIBE_CLASS(Record, (RecordHead<Self>),
                         (lang, revision, termsText, termsKey, customerId, customer, lines, subtotal,
                          taxTotal, taxLines, paidTotal, creditedTotal, lateChargesOpen, installments,
                          payments, note, estimateId, invoiceId, sentAt, viewCount, editToken, can, version,
                          creditNotes, cancelled, history, pdfUrl, lateCharges, acceptedAt, acceptedVia,
                          declinedAt, invoice),
                         (), ())
};

BOOST_DESCRIBE_STRUCT(StatusLabel, (), (label, tone))
BOOST_DESCRIBE_STRUCT(Badge, (), (key, n, day))
BOOST_DESCRIBE_STRUCT(By, (), (name))
BOOST_DESCRIBE_STRUCT(Customer, (), (name, email, phone))
BOOST_DESCRIBE_STRUCT(Line, (),
                      (id, name, description, qtyMilli, unitPrice, amount, unit, taxClass, creditedQtyMilli,
                       creditedAmount))
BOOST_DESCRIBE_STRUCT(TaxLine, (), (name, rateBps, ratePct, amount))
BOOST_DESCRIBE_STRUCT(RatedTaxLine, (), (name, rateBps, ratePct, amount))
BOOST_DESCRIBE_STRUCT(Installment, (), (label, amount, dueDate, paidTotal))
BOOST_DESCRIBE_STRUCT(Payment, (),
                      (id, method, amount, status, paidOn, receiptNo, cardBrand, cardLast4, refundedAmount,
                       manual))
BOOST_DESCRIBE_STRUCT(CreditNote, (),
                      (id, number, kind, total, issuedAt, issueDate, reason, reasonCode, by, emailedTo))
BOOST_DESCRIBE_STRUCT(Cancelled, (), (at, by, reason, noteId, noteNumber))
BOOST_DESCRIBE_STRUCT(HistoryItem, (),
                      (id, kind, at, by, via, channel, channels, to, amount, number, creditNoteId, receiptNo,
                       note))
BOOST_DESCRIBE_STRUCT(LateCharge, (), (id, kind, label, amount, from, to, days, ratePct, level, waived))
BOOST_DESCRIBE_STRUCT(Can, (),
                      (recordPayment, sendAgain, credit, cancel, writeOff, edit, send, revise,
                       waiveLateCharges, creditNote, remind, sendReceipt))
BOOST_DESCRIBE_STRUCT(Invoice, (), (id, number, status, dueDate))

} // namespace invoice_record

struct InvoiceResponse : invoice_record::Record<InvoiceResponse> {
    bool operator==(const InvoiceResponse&) const = default;
};

/// The created document: the invoice record at the top level of the answer.
struct InvoiceCreateResponse : invoice_record::Record<InvoiceCreateResponse> {
    bool operator==(const InvoiceCreateResponse&) const = default;
};

BOOST_DESCRIBE_STRUCT(InvoiceResponse, (invoice_record::Record<InvoiceResponse>), ())
BOOST_DESCRIBE_STRUCT(InvoiceCreateResponse, (invoice_record::Record<InvoiceCreateResponse>), ())

} // namespace tandro
