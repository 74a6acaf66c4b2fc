#pragma once

#include "api/wire/org/org_till.hpp"
#include "api/wire/org/orgs.hpp"
#include "base/json/json.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// One business as the signed-in person sees it. The till and the card-payment layer write it to JSON and read
// their own view back, so what it writes (null or left out, per field) is relied upon.

namespace tandro {

namespace org_record {

/// A permission key the person holds in the business.
struct Permission : json::OpenString<Permission> {
    using OpenString::OpenString;
    static constexpr Constant orderView{"order.view"};
    static constexpr Constant productView{"product.view"};
    static constexpr Constant posCharge{"pos.charge"};
    static constexpr Constant receiptSend{"receipt.send"};
    static constexpr Constant settingsView{"settings.view"};
    static constexpr std::array known{orderView, productView, posCharge, receiptSend, settingsView};
};

/// The business's plan as the service names it: the free plan, then the paid one.
struct Plan : json::OpenString<Plan> {
    using OpenString::OpenString;
    static constexpr Constant free{"free"};
    static constexpr Constant plus{"plus"};
    static constexpr std::array known{free, plus};
};

/// What the person may do in the business. The invoice and customer rights are left out when absent.
struct Can {
    bool viewOrders;
    bool charge;
    bool refund;
    bool refundNeedsApproval;
    bool void_;
    bool voidNeedsApproval;
    bool customDiscount;
    bool customDiscountNeedsApproval;
    bool approve;
    bool manageRegister;
    bool settingsEdit;
    std::optional<bool> invoiceView;
    std::optional<bool> invoiceCreate;
    std::optional<bool> invoiceSend;
    std::optional<bool> invoiceRecordPayment;
    std::optional<bool> invoiceWaive;
    std::optional<bool> customerView;
    std::optional<bool> customerCreate;
    std::optional<bool> invoiceCancel;
    std::optional<bool> invoiceCredit;
    std::optional<bool> invoiceRefund;

    bool operator==(const Can&) const = default;
};

struct Shop {
    std::string name;
    /// An ISO 4217 code.
    std::string currency;
    json::Nullable<std::string> country;
    bool enabled;
    bool paymentsReady;
    bool termsAccepted;
    json::Nullable<std::string> vatNumber;

    bool operator==(const Shop&) const = default;
};

/// The service's fees, in basis points.
struct Fees {
    std::int64_t onlineBps;
    json::Nullable<std::int64_t> inPersonBps;

    bool operator==(const Fees&) const = default;
};

/// What the business has turned on; the optional switches are left out when absent.
struct Features {
    /// Why selling at the counter is not available, with the sentence to show.
    struct TillUnavailable {
        struct Reason : json::OpenString<Reason> {
            using OpenString::OpenString;
            static constexpr Constant quebecRestaurant{"quebec_restaurant"};
            static constexpr std::array known{quebecRestaurant};
        };

        struct Message {
            std::string en;
            std::string fr;
            std::string de;

            bool operator==(const Message&) const = default;
        };

        Reason reason;
        Message message;

        bool operator==(const TillUnavailable&) const = default;
    };

    bool tapToPay;
    bool twintQr;
    bool smsReceipts;
    bool registerMode;
    std::optional<bool> invoices;
    /// None counts as available.
    std::optional<bool> sell;
    std::optional<TillUnavailable> tillUnavailable;
    std::optional<bool> ask;
    std::optional<bool> website;
    std::optional<bool> marketing;
    std::optional<bool> cardReader;

    bool operator==(const Features&) const = default;
};

struct Phone {
    /// Where the business's phone is set up on the web.
    json::Nullable<std::string> setupUrl;

    bool operator==(const Phone&) const = default;
};

BOOST_DESCRIBE_STRUCT(Can, (),
                      (viewOrders, charge, refund, refundNeedsApproval, void_, voidNeedsApproval,
                       customDiscount, customDiscountNeedsApproval, approve, manageRegister, settingsEdit,
                       invoiceView, invoiceCreate, invoiceSend, invoiceRecordPayment, invoiceWaive,
                       customerView, customerCreate, invoiceCancel, invoiceCredit, invoiceRefund))
BOOST_DESCRIBE_STRUCT(Shop, (), (name, currency, country, enabled, paymentsReady, termsAccepted, vatNumber))
BOOST_DESCRIBE_STRUCT(Fees, (), (onlineBps, inPersonBps))
BOOST_DESCRIBE_STRUCT(Features::TillUnavailable::Message, (), (en, fr, de))
BOOST_DESCRIBE_STRUCT(Features::TillUnavailable, (), (reason, message))
BOOST_DESCRIBE_STRUCT(Features, (),
                      (tapToPay, twintQr, smsReceipts, registerMode, invoices, sell, tillUnavailable, ask,
                       website, marketing, cardReader))
BOOST_DESCRIBE_STRUCT(Phone, (), (setupUrl))

} // namespace org_record

struct OrgResponse {
    using Role = org::Role;
    using Permission = org_record::Permission;
    using Can = org_record::Can;
    using Shop = org_record::Shop;
    using Plan = org_record::Plan;
    using Fees = org_record::Fees;
    using Pos = org_record::Pos;
    using EmailAsk = org_record::EmailAsk;
    using Features = org_record::Features;
    using Phone = org_record::Phone;

    std::string id;
    std::string name;
    Role role;
    bool demo;
    /// In the service's order.
    std::vector<Permission> permissions;
    Can can;
    json::Nullable<Shop> shop;
    json::Nullable<Plan> plan;
    Fees fees;
    Pos pos;
    std::optional<EmailAsk> emailAsk;
    Features features;
    std::optional<Phone> phone;

    bool operator==(const OrgResponse&) const = default;
};

BOOST_DESCRIBE_STRUCT(OrgResponse, (),
                      (id, name, role, demo, permissions, can, shop, plan, fees, pos, emailAsk, features,
                       phone))

} // namespace tandro
