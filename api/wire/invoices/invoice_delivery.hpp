#pragma once

#include "api/wire/invoices/invoice_body.hpp"
#include "api/wire/invoices/invoice_record.hpp"
#include "base/json/json.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Getting an invoice to the customer: sending it, reminding, e-mailing a receipt, watching it, a signed link
// into the web app, and asking a customer to pay an amount.

namespace tandro {

namespace invoice_delivery {

/// A channel to deliver by.
struct Via : json::OpenString<Via> {
    using OpenString::OpenString;
    static constexpr Constant email{"email"};
    static constexpr Constant text{"text"};
    /// The answer's `url` is for the caller to pass on.
    static constexpr Constant link{"link"};
    static constexpr std::array known{email, text, link};
};

/// The channels, in order, and an optional message (left out when absent).
template <class Self> struct SendBody {
    using ViaItem = invoice_delivery::Via;

    std::vector<ViaItem> via;
    std::optional<std::string> message;

    bool operator==(const SendBody&) const = default;

    BOOST_DESCRIBE_CLASS(SendBody, (), (via, message), (), ())
};

/// What went out; `smsTo` and `smsBody` are written as null when absent.
template <class Self> struct Sent {
    std::string id;
    std::string number;
    /// The customer's link.
    std::string url;
    /// For the channel "text": where the message goes and what it says.
    json::Nullable<std::string> smsTo;
    json::Nullable<std::string> smsBody;
    bool emailed;

    bool operator==(const Sent&) const = default;

    BOOST_DESCRIBE_CLASS(Sent, (), (id, number, url, smsTo, smsBody, emailed), (), ())
};

} // namespace invoice_delivery

struct InvoiceSendBody : invoice_delivery::SendBody<InvoiceSendBody> {
    bool operator==(const InvoiceSendBody&) const = default;
};

struct InvoiceSendResponse : invoice_delivery::Sent<InvoiceSendResponse> {
    bool operator==(const InvoiceSendResponse&) const = default;
};

struct InvoiceRemindBody : invoice_delivery::SendBody<InvoiceRemindBody> {
    bool operator==(const InvoiceRemindBody&) const = default;
};

struct InvoiceRemindResponse : invoice_delivery::Sent<InvoiceRemindResponse> {
    bool operator==(const InvoiceRemindResponse&) const = default;
};

struct InvoiceReceiptBody {
    using ViaItem = invoice_delivery::Via;

    std::vector<ViaItem> via;
    /// The payment the receipt is for; left out when absent.
    std::optional<std::string> paymentId;

    bool operator==(const InvoiceReceiptBody&) const = default;
};

struct InvoiceReceiptResponse : invoice_delivery::Sent<InvoiceReceiptResponse> {
    std::string paymentId;
    std::string receiptNo;

    bool operator==(const InvoiceReceiptResponse&) const = default;
};

/// Writes {} and reads from any JSON.
struct InvoiceWatchBody {
    bool operator==(const InvoiceWatchBody&) const = default;
};

struct InvoiceWatchResponse {
    struct NotifyBy : json::OpenString<NotifyBy> {
        using OpenString::OpenString;
        static constexpr Constant email{"email"};
        static constexpr Constant push{"push"};
        static constexpr std::array known{email, push};
    };

    bool watching;
    std::vector<std::string> paymentIds;
    NotifyBy notifyBy;
    /// Always written, as null when absent.
    json::Nullable<std::string> email;

    bool operator==(const InvoiceWatchResponse&) const = default;
};

struct InvoiceWebLinkBody {
    /// Which page of the web app the link opens.
    struct Action : json::OpenString<Action> {
        using OpenString::OpenString;
        static constexpr Constant refund{"refund"};
        static constexpr Constant credit{"credit"};
        static constexpr Constant cancel{"cancel"};
        static constexpr Constant view{"view"};
        static constexpr std::array known{refund, credit, cancel, view};
    };

    Action action;

    bool operator==(const InvoiceWebLinkBody&) const = default;
};

struct InvoiceWebLinkResponse {
    /// Signed.
    std::string url;
    std::string expiresAt;

    bool operator==(const InvoiceWebLinkResponse&) const = default;
};

/// An amount to pay and what it is for, how it reaches the customer and in which language. Every absent
/// optional is left out.
struct RequestPaymentBody : invoice_body::Request<RequestPaymentBody> {
    using Via = invoice_delivery::Via;
    using Lang = invoice_record::Lang;

    std::optional<Via> via;
    std::optional<Lang> lang;

    bool operator==(const RequestPaymentBody&) const = default;
};

/// The payment request made, with its number and the link where the customer pays.
struct RequestPaymentResponse : invoice_delivery::Sent<RequestPaymentResponse> {
    bool operator==(const RequestPaymentResponse&) const = default;
};

BOOST_DESCRIBE_STRUCT(InvoiceSendBody, (invoice_delivery::SendBody<InvoiceSendBody>), ())
BOOST_DESCRIBE_STRUCT(InvoiceSendResponse, (invoice_delivery::Sent<InvoiceSendResponse>), ())
BOOST_DESCRIBE_STRUCT(InvoiceRemindBody, (invoice_delivery::SendBody<InvoiceRemindBody>), ())
BOOST_DESCRIBE_STRUCT(InvoiceRemindResponse, (invoice_delivery::Sent<InvoiceRemindResponse>), ())
BOOST_DESCRIBE_STRUCT(InvoiceReceiptBody, (), (via, paymentId))
BOOST_DESCRIBE_STRUCT(InvoiceReceiptResponse, (invoice_delivery::Sent<InvoiceReceiptResponse>),
                      (paymentId, receiptNo))
BOOST_DESCRIBE_STRUCT(InvoiceWatchBody, (), ())
BOOST_DESCRIBE_STRUCT(InvoiceWatchResponse, (), (watching, paymentIds, notifyBy, email))
BOOST_DESCRIBE_STRUCT(InvoiceWebLinkBody, (), (action))
BOOST_DESCRIBE_STRUCT(InvoiceWebLinkResponse, (), (url, expiresAt))
BOOST_DESCRIBE_STRUCT(RequestPaymentBody, (invoice_body::Request<RequestPaymentBody>), (via, lang))
BOOST_DESCRIBE_STRUCT(RequestPaymentResponse, (invoice_delivery::Sent<RequestPaymentResponse>), ())

} // namespace tandro
