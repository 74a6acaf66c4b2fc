#pragma once

#include "api/wire/org/org.hpp"
#include "api/wire/org/org_till.hpp"
#include "api/wire/org/orgs.hpp"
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

// The register shares the business record's shapes: its business is the record the business read answers
// with, and its settings extend the business's till configuration.
using Role = org::Role;
using Can = org_record::Can;
using Pos = org_record::Pos;
using PaymentType = Pos::PaymentType;
using Tips = Pos::Tips;
using Preset = org_record::TipPreset;
using RoundUp = org_record::tip_preset::RoundUp;
using Percent = org_record::tip_preset::Percent;
using Etransfer = Pos::Etransfer;
using Org = OrgResponse;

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

/// A register's settings: the business's till configuration and two keys of the register's own; nothing of it
/// is written as null.
struct Settings : Pos {
    bool lockAfterSale;
    std::int64_t discountApprovalPercent;

    bool operator==(const Settings&) const = default;
};

BOOST_DESCRIBE_STRUCT(Person, (), (id, name, role, roleLabel))
BOOST_DESCRIBE_STRUCT(Settings, (Pos), (lockAfterSale, discountApprovalPercent))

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
