#pragma once

#include "api/client/endpoint.hpp"
#include "api/contract/contract_endpoint.hpp"
#include "api/contract/rows/assistant_rows.hpp"
#include "api/wire/customers/customer_detail.hpp"
#include "api/wire/customers/customer_notes.hpp"
#include "api/wire/customers/customer_timeline.hpp"

namespace tandro {

namespace API {
// The typed customer-detail, assistant and door check-in endpoints, one per row of rows::assistant whose wire
// types exist.
// clang-format off
struct Customer : ContractEndpoint<"customer", NoBody, NoQuery, CustomerResponse> {};
struct CustomerTimeline : ContractEndpoint<"customerTimeline", NoBody, CustomerTimelineQuery, CustomerTimelineResponse> {};
struct CustomerNotes : ContractEndpoint<"customerNotes", NoBody, NoQuery, CustomerNotesResponse> {};
struct CustomerNoteSave : ContractEndpoint<"customerNoteSave", CustomerNoteSaveBody, NoQuery, CustomerNoteSaveResponse> {};
// clang-format on
} // namespace API

/// The bound customer-detail, assistant and door check-in endpoints, in contract order: the registry enters
/// exactly these. Binding a row is declaring its API type above and listing it here. Still unbound: the
/// assistant and door check-in rows.
using AssistantEndpoints =
    EndpointList<API::Customer, API::CustomerTimeline, API::CustomerNotes, API::CustomerNoteSave>;

static_assert(inContractOrder(AssistantEndpoints{}, rows::assistant),
              "bound endpoints out of contract order");

} // namespace tandro
