#pragma once

#include "api/client/endpoint.hpp"
#include "api/contract/contract_endpoint.hpp"
#include "api/contract/rows/settings_team_rows.hpp"
#include "api/wire/account/me_memory.hpp"
#include "api/wire/assistant/pending_memory_status.hpp"

namespace tandro {

namespace API {
// The typed settings, team and memory endpoints, one per row of rows::settingsAndTeam whose wire types exist.
struct AssistantMemory : ContractEndpoint<"assistantMemory", NoBody, NoQuery, AssistantMemoryResponse> {};
struct AssistantMemoryForget
    : ContractEndpoint<"assistantMemoryForget", NoBody, NoQuery, AssistantMemoryForgetResponse> {};
struct MeMemory : ContractEndpoint<"meMemory", NoBody, NoQuery, MeMemoryResponse> {};
struct MeMemoryForget : ContractEndpoint<"meMemoryForget", NoBody, NoQuery, MeMemoryForgetResponse> {};
} // namespace API

/// The bound settings, team and memory endpoints, in contract order: the registry enters exactly these.
/// Binding a row is declaring its API type above and listing it here.
using SettingsAndTeamEndpoints =
    EndpointList<API::AssistantMemory, API::AssistantMemoryForget, API::MeMemory, API::MeMemoryForget>;

static_assert(inContractOrder(SettingsAndTeamEndpoints{}, rows::settingsAndTeam),
              "bound endpoints out of contract order");

} // namespace tandro
