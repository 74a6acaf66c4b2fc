#pragma once

#include "api/wire/invoices/invoice_record.hpp"
#include "base/json/json.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

// Recording against an invoice a payment taken outside the service.

namespace tandro {

/// Every absent optional is left out; a false flag is written.
struct RecordPaymentBody {
    struct Method : json::OpenString<Method> {
        using OpenString::OpenString;
        static constexpr Constant cash{"cash"};
        static constexpr Constant cheque{"cheque"};
        static constexpr Constant etransfer{"etransfer"};
        static constexpr Constant bankTransfer{"bank_transfer"};
        static constexpr Constant qrBill{"qr_bill"};
        /// A card paid on another machine.
        static constexpr Constant cardElsewhere{"card_elsewhere"};
        static constexpr Constant other{"other"};
        static constexpr std::array known{cash,   cheque,        etransfer, bankTransfer,
                                          qrBill, cardElsewhere, other};
    };
    /// What becomes of the part beyond what the invoice still owes.
    struct Overpaid : json::OpenString<Overpaid> {
        using OpenString::OpenString;
        static constexpr Constant credit{"credit"};
        static constexpr Constant later{"later"};
        static constexpr std::array known{credit, later};
    };

    std::int64_t amount;
    Method method;
    /// The day, "yyyy-MM-dd".
    std::string paidOn;
    std::optional<std::string> reference;
    std::optional<std::string> note;
    std::optional<Overpaid> overpaid;
    std::optional<bool> sendReceipt;
    std::optional<bool> waiveLateCharges;

    bool operator==(const RecordPaymentBody&) const = default;
};

struct RecordPaymentResponse {
    /// The invoice's status after the payment.
    using Status = invoice_record::InvoiceStatus;

    std::string paymentId;
    std::string receiptNo;
    Status status;
    std::int64_t balance;
    std::int64_t overpaid;
    std::int64_t waived;

    bool operator==(const RecordPaymentResponse&) const = default;
};

BOOST_DESCRIBE_STRUCT(RecordPaymentBody, (),
                      (amount, method, paidOn, reference, note, overpaid, sendReceipt, waiveLateCharges))
BOOST_DESCRIBE_STRUCT(RecordPaymentResponse, (), (paymentId, receiptNo, status, balance, overpaid, waived))

} // namespace tandro
