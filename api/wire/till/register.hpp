#pragma once

#include "base/json/json.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// This computer as a shop register: its context (the register, the person working it, the business and the
// register's settings), the people who may open it, unlocking, locking, a manager's approval and PINs, its
// settings, and pairing and removal. A PIN travels only in request bodies.

namespace tandro {

namespace till {

/// A person's role at the business.
struct Role : json::OpenString<Role> {
    using OpenString::OpenString;
    static constexpr Constant owner{"owner"};
    static constexpr Constant admin{"admin"};
    static constexpr Constant manager{"manager"};
    static constexpr Constant editor{"editor"};
    static constexpr Constant bookkeeper{"bookkeeper"};
    static constexpr Constant cashier{"cashier"};
    static constexpr Constant member{"member"};
    static constexpr Constant orders{"orders"};
    static constexpr std::array known{owner, admin, manager, editor, bookkeeper, cashier, member, orders};
};

/// The device a register was paired from.
struct Platform : json::OpenString<Platform> {
    using OpenString::OpenString;
    static constexpr Constant android{"android"};
    static constexpr Constant ios{"ios"};
    static constexpr std::array known{android, ios};
};

/// The person working the register.
struct Person {
    using Role = till::Role;

    std::string id;
    std::string name;
    Role role;
    std::string roleLabel;

    bool operator==(const Person&) const = default;
};

/// What a person may do at the business; a flag ending in `NeedsApproval` needs a manager's approval. The ten
/// invoice and customer flags are left out when absent.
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

/// A tip that lifts the total to the next multiple of `step` (whole currency units).
struct RoundUp {
    std::string kind;
    std::optional<double> step;

    bool operator==(const RoundUp&) const = default;
};

/// A tip that is a share of the total, in basis points.
struct Percent {
    std::string kind;
    std::int64_t bps;

    bool operator==(const Percent&) const = default;
};

BOOST_DESCRIBE_STRUCT(Person, (), (id, name, role, roleLabel))
BOOST_DESCRIBE_STRUCT(Can, (),
                      (viewOrders, charge, refund, refundNeedsApproval, void_, voidNeedsApproval,
                       customDiscount, customDiscountNeedsApproval, approve, manageRegister, settingsEdit,
                       invoiceView, invoiceCreate, invoiceSend, invoiceRecordPayment, invoiceWaive,
                       customerView, customerCreate, invoiceCancel, invoiceCredit, invoiceRefund))
BOOST_DESCRIBE_STRUCT(RoundUp, (), (kind, step))
BOOST_DESCRIBE_STRUCT(Percent, (), (kind, bps))

/// One tip choice; a preset of another kind is kept whole.
struct Preset : json::TaggedUnion<"kind", json::Case<"round_up", RoundUp>, json::Case<"percent", Percent>> {
    using TaggedUnion::TaggedUnion;
    using RoundUp = till::RoundUp;
    using Percent = till::Percent;
};

struct Tips {
    using Preset = till::Preset;

    bool enabled;
    std::vector<Preset> presets;
    /// A tip of another amount is allowed.
    bool custom;

    bool operator==(const Tips&) const = default;
};

/// Where payments by Interac e-Transfer go.
struct Etransfer {
    std::string email;
    bool autodeposit;

    bool operator==(const Etransfer&) const = default;
};

/// The business's point-of-sale defaults: the first five keys of the register settings.
struct Pos {
    using PaymentType = till::PaymentType;
    using Tips = till::Tips;
    using Etransfer = till::Etransfer;

    std::vector<PaymentType> paymentTypes;
    Tips tips;
    /// Money, minor units.
    std::vector<std::int64_t> quickAmounts;
    std::int64_t autoLockSeconds;
    std::optional<Etransfer> etransfer;

    bool operator==(const Pos&) const = default;
};

/// A register's settings; nothing of it is written as null.
struct Settings : Pos {
    bool lockAfterSale;
    std::int64_t discountApprovalPercent;

    bool operator==(const Settings&) const = default;
};

BOOST_DESCRIBE_STRUCT(Tips, (), (enabled, presets, custom))
BOOST_DESCRIBE_STRUCT(Etransfer, (), (email, autodeposit))
BOOST_DESCRIBE_STRUCT(Pos, (), (paymentTypes, tips, quickAmounts, autoLockSeconds, etransfer))
BOOST_DESCRIBE_STRUCT(Settings, (Pos), (lockAfterSale, discountApprovalPercent))

/// The business record, as the register context and the business read carry it.
struct Org {
    using Role = till::Role;
    using Can = till::Can;
    using Pos = till::Pos;

    struct Permission : json::OpenString<Permission> {
        using OpenString::OpenString;
        static constexpr Constant orderView{"order.view"};
        static constexpr Constant productView{"product.view"};
        static constexpr Constant posCharge{"pos.charge"};
        static constexpr Constant receiptSend{"receipt.send"};
        static constexpr Constant settingsView{"settings.view"};
        static constexpr std::array known{orderView, productView, posCharge, receiptSend, settingsView};
    };
    struct Shop {
        std::string name;
        std::string currency;
        json::Nullable<std::string> country;
        bool enabled;
        bool paymentsReady;
        bool termsAccepted;
        json::Nullable<std::string> vatNumber;

        bool operator==(const Shop&) const = default;
    };
    /// The service's two plans: the free one and the paid one.
    struct Plan : json::OpenString<Plan> {
        using OpenString::OpenString;
        static constexpr Constant free{"free"};
        static constexpr Constant plus{"plus"};
        static constexpr std::array known{free, plus};
    };
    /// Payment fee rates, in basis points.
    struct Fees {
        std::int64_t onlineBps;
        json::Nullable<std::int64_t> inPersonBps;

        bool operator==(const Fees&) const = default;
    };
    /// Wordings for asking a customer's e-mail address, per language.
    struct EmailAsk {
        struct Language {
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
                std::string incomplete;

                bool operator==(const Birthday&) const = default;
            };

            json::Nullable<Checkbox> checkbox;
            json::Nullable<Notice> notice;
            json::Nullable<Birthday> birthday;

            bool operator==(const Language&) const = default;
        };
        using En = Language;
        using Fr = Language;
        using De = Language;

        json::Nullable<En> en;
        json::Nullable<Fr> fr;
        json::Nullable<De> de;

        bool operator==(const EmailAsk&) const = default;
    };
    /// Feature switches; the optional ones are left out when absent.
    struct Features {
        /// Present when the till may not be used for this business.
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
        std::optional<bool> sell;
        std::optional<TillUnavailable> tillUnavailable;
        std::optional<bool> ask;
        std::optional<bool> website;
        std::optional<bool> marketing;
        std::optional<bool> cardReader;

        bool operator==(const Features&) const = default;
    };
    struct Phone {
        json::Nullable<std::string> setupUrl;

        bool operator==(const Phone&) const = default;
    };

    std::string id;
    std::string name;
    Role role;
    bool demo;
    std::vector<Permission> permissions;
    Can can;
    json::Nullable<Shop> shop;
    json::Nullable<Plan> plan;
    Fees fees;
    Pos pos;
    std::optional<EmailAsk> emailAsk;
    Features features;
    std::optional<Phone> phone;

    bool operator==(const Org&) const = default;
};

BOOST_DESCRIBE_STRUCT(Org::Shop, (),
                      (name, currency, country, enabled, paymentsReady, termsAccepted, vatNumber))
BOOST_DESCRIBE_STRUCT(Org::Fees, (), (onlineBps, inPersonBps))
BOOST_DESCRIBE_STRUCT(Org::EmailAsk::Language::Checkbox, (), (wordingId, text, line))
BOOST_DESCRIBE_STRUCT(Org::EmailAsk::Language::Notice, (), (wordingId, text, optOut, line))
BOOST_DESCRIBE_STRUCT(Org::EmailAsk::Language::Birthday, (), (label, month, day, incomplete))
BOOST_DESCRIBE_STRUCT(Org::EmailAsk::Language, (), (checkbox, notice, birthday))
BOOST_DESCRIBE_STRUCT(Org::EmailAsk, (), (en, fr, de))
BOOST_DESCRIBE_STRUCT(Org::Features::TillUnavailable::Message, (), (en, fr, de))
BOOST_DESCRIBE_STRUCT(Org::Features::TillUnavailable, (), (reason, message))
BOOST_DESCRIBE_STRUCT(Org::Features, (),
                      (tapToPay, twintQr, smsReceipts, registerMode, invoices, sell, tillUnavailable, ask,
                       website, marketing, cardReader))
BOOST_DESCRIBE_STRUCT(Org::Phone, (), (setupUrl))
BOOST_DESCRIBE_STRUCT(Org, (),
                      (id, name, role, demo, permissions, can, shop, plan, fees, pos, emailAsk, features,
                       phone))

/// An answer that only says whether it worked.
struct Ok {
    bool ok;

    bool operator==(const Ok&) const = default;
};

BOOST_DESCRIBE_STRUCT(Ok, (), (ok))

} // namespace till

struct RegisterContextResponse {
    struct Register {
        using Platform = till::Platform;

        std::string id;
        std::string name;
        Platform platform;
        std::string pairedAt;

        bool operator==(const Register&) const = default;
    };
    using Operator = till::Person;
    using Org = till::Org;
    using Settings = till::Settings;

    Register register_;
    /// None when nobody works the register; written as null.
    json::Nullable<Operator> operator_;
    Org org;
    Settings settings;

    bool operator==(const RegisterContextResponse&) const = default;
};

struct RegisterPeopleResponse {
    struct PeopleItem {
        using Role = till::Role;

        std::string id;
        std::string name;
        std::string initials;
        Role role;
        std::string roleLabel;
        bool hasPin;
        /// Until when the person may not open the register; written as null when none.
        json::Nullable<std::string> lockedUntil;

        bool operator==(const PeopleItem&) const = default;
    };

    std::vector<PeopleItem> people;

    bool operator==(const RegisterPeopleResponse&) const = default;
};

struct RegisterUnlockBody {
    std::string personId;
    std::string pin;

    bool operator==(const RegisterUnlockBody&) const = default;
};

struct RegisterUnlockResponse {
    using Person = till::Person;
    using Can = till::Can;

    /// The credential the client sends for the person now working the register.
    std::string operatorToken;
    std::string expiresAt;
    Person person;
    Can can;

    bool operator==(const RegisterUnlockResponse&) const = default;
};

/// Writes {} and reads from any JSON.
struct RegisterLockBody {
    bool operator==(const RegisterLockBody&) const = default;
};

struct RegisterLockResponse : till::Ok {
    bool operator==(const RegisterLockResponse&) const = default;
};

/// A manager's approval typed on the register; `requesterId` is left out when absent.
struct RegisterApproveBody {
    /// What is approved; the optional fields are left out when absent.
    struct Action {
        struct Kind : json::OpenString<Kind> {
            using OpenString::OpenString;
            static constexpr Constant refund{"refund"};
            static constexpr Constant void_{"void"};
            static constexpr Constant discount{"discount"};
            static constexpr Constant setPin{"set_pin"};
            static constexpr Constant unlock{"unlock"};
            static constexpr std::array known{refund, void_, discount, setPin, unlock};
        };

        Kind kind;
        std::optional<std::string> targetId;
        /// Money, minor units of `currency`.
        std::optional<std::int64_t> amount;
        std::optional<std::string> currency;

        bool operator==(const Action&) const = default;
    };

    std::string approverId;
    std::string pin;
    Action action;
    std::optional<std::string> requesterId;

    bool operator==(const RegisterApproveBody&) const = default;
};

struct RegisterApproveResponse {
    struct Approver {
        std::string id;
        std::string name;

        bool operator==(const Approver&) const = default;
    };

    /// The proof of the approval that a later request carries.
    std::string approvalToken;
    std::string expiresAt;
    Approver approver;

    bool operator==(const RegisterApproveResponse&) const = default;
};

struct RegisterPinBody {
    std::string personId;
    /// The new PIN.
    std::string pin;
    /// The token of a "set_pin" approval for that person.
    std::string approvalToken;

    bool operator==(const RegisterPinBody&) const = default;
};

struct RegisterPinResponse : till::Ok {
    bool operator==(const RegisterPinResponse&) const = default;
};

struct RegisterSettingsResponse : till::Settings {
    bool operator==(const RegisterSettingsResponse&) const = default;
};
struct RegisterSettingsSaveResponse : till::Settings {
    bool operator==(const RegisterSettingsSaveResponse&) const = default;
};

/// Only what changes; every field is left out when absent.
struct RegisterSettingsSaveBody {
    using PaymentType = till::PaymentType;
    using Tips = till::Tips;

    std::optional<std::vector<PaymentType>> paymentTypes;
    std::optional<Tips> tips;
    std::optional<std::vector<std::int64_t>> quickAmounts;
    std::optional<std::int64_t> autoLockSeconds;
    std::optional<bool> lockAfterSale;
    std::optional<std::int64_t> discountApprovalPercent;

    bool operator==(const RegisterSettingsSaveBody&) const = default;
};

struct RegisterPairBody {
    using Platform = till::Platform;

    std::string code;
    std::optional<std::string> name;
    std::optional<Platform> platform;

    bool operator==(const RegisterPairBody&) const = default;
};

struct RegisterPairResponse {
    std::string deviceId;
    /// The register's device credential.
    std::string deviceToken;
    std::string organizationId;
    std::string organizationName;
    std::string name;

    bool operator==(const RegisterPairResponse&) const = default;
};

struct RegisterRemoveResponse : till::Ok {
    bool operator==(const RegisterRemoveResponse&) const = default;
};

BOOST_DESCRIBE_STRUCT(RegisterContextResponse::Register, (), (id, name, platform, pairedAt))
BOOST_DESCRIBE_STRUCT(RegisterContextResponse, (), (register_, operator_, org, settings))
BOOST_DESCRIBE_STRUCT(RegisterPeopleResponse::PeopleItem, (),
                      (id, name, initials, role, roleLabel, hasPin, lockedUntil))
BOOST_DESCRIBE_STRUCT(RegisterPeopleResponse, (), (people))
BOOST_DESCRIBE_STRUCT(RegisterUnlockBody, (), (personId, pin))
BOOST_DESCRIBE_STRUCT(RegisterUnlockResponse, (), (operatorToken, expiresAt, person, can))
BOOST_DESCRIBE_STRUCT(RegisterLockBody, (), ())
BOOST_DESCRIBE_STRUCT(RegisterLockResponse, (till::Ok), ())
BOOST_DESCRIBE_STRUCT(RegisterApproveBody::Action, (), (kind, targetId, amount, currency))
BOOST_DESCRIBE_STRUCT(RegisterApproveBody, (), (approverId, pin, action, requesterId))
BOOST_DESCRIBE_STRUCT(RegisterApproveResponse::Approver, (), (id, name))
BOOST_DESCRIBE_STRUCT(RegisterApproveResponse, (), (approvalToken, expiresAt, approver))
BOOST_DESCRIBE_STRUCT(RegisterPinBody, (), (personId, pin, approvalToken))
BOOST_DESCRIBE_STRUCT(RegisterPinResponse, (till::Ok), ())
BOOST_DESCRIBE_STRUCT(RegisterSettingsResponse, (till::Settings), ())
BOOST_DESCRIBE_STRUCT(RegisterSettingsSaveResponse, (till::Settings), ())
BOOST_DESCRIBE_STRUCT(RegisterSettingsSaveBody, (),
                      (paymentTypes, tips, quickAmounts, autoLockSeconds, lockAfterSale,
                       discountApprovalPercent))
BOOST_DESCRIBE_STRUCT(RegisterPairBody, (), (code, name, platform))
BOOST_DESCRIBE_STRUCT(RegisterPairResponse, (),
                      (deviceId, deviceToken, organizationId, organizationName, name))
BOOST_DESCRIBE_STRUCT(RegisterRemoveResponse, (till::Ok), ())

} // namespace tandro
