#pragma once

#include "api/contract/contract_row.hpp"

#include <array>

namespace tandro::rows {

// The shop register and the account: contract rows 43 to 56, in contract order.
// clang-format off
inline constexpr std::array shopRegister = {
    row("registerPair", post, "registers/pair", {}, public_, noFlags, 201, "RegisterPairBody", noQuery, "RegisterPairResponse"),
    row("registerRemove", delete_, "registers/:id", {"id"}, sessionOrRegister, org, 200, noBody, noQuery, "RegisterRemoveResponse"),
    row("registerContext", get, "register", {}, device, org, 200, noBody, noQuery, "RegisterContextResponse"),
    row("registerPeople", get, "register/people", {}, device, noFlags, 200, noBody, noQuery, "RegisterPeopleResponse"),
    row("registerUnlock", post, "register/unlock", {}, device, noFlags, 200, "RegisterUnlockBody", noQuery, "RegisterUnlockResponse"),
    row("registerLock", post, "register/lock", {}, device, noFlags, 200, "RegisterLockBody", noQuery, "RegisterLockResponse"),
    row("registerApprove", post, "register/approve", {}, device, noFlags, 200, "RegisterApproveBody", noQuery, "RegisterApproveResponse"),
    row("registerPin", post, "register/pin", {}, device, noFlags, 200, "RegisterPinBody", noQuery, "RegisterPinResponse"),
    row("registerSettings", get, "register/settings", {}, sessionOrDevice, org, 200, noBody, noQuery, "RegisterSettingsResponse"),
    row("registerSettingsSave", put, "register/settings", {}, sessionOrRegister, org, 200, "RegisterSettingsSaveBody", noQuery, "RegisterSettingsSaveResponse"),
    row("deletionStatus", get, "me/deletion", {}, session, noFlags, 200, noBody, noQuery, "DeletionStatusResponse"),
    row("plan", get, "plan", {}, session, org, 200, noBody, noQuery, "PlanResponse"),
    row("requestDeletion", post, "me/deletion", {}, session, idempotent, 200, "RequestDeletionBody", noQuery, "RequestDeletionResponse"),
    row("cancelDeletion", delete_, "me/deletion", {}, session, noFlags, 200, noBody, noQuery, "CancelDeletionResponse"),
};
// clang-format on

} // namespace tandro::rows
