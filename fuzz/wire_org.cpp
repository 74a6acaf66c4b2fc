// Org wire types of every shape the area has: records, copies of a shape, and unions.
#include "api/wire/org/business_details.hpp"
#include "api/wire/org/notification_settings.hpp"
#include "api/wire/org/org.hpp"
#include "api/wire/org/orgs.hpp"
#include "api/wire/org/phone_calls.hpp"
#include "api/wire/org/plan.hpp"
#include "api/wire/org/privacy_settings.hpp"
#include "api/wire/org/team.hpp"
#include "fuzz/support/wire.hpp"

using namespace tandro;

TANDRO_FUZZ_TARGET(wire_org) {
    fuzz::wireTypes<OrgResponse, OrgsResponse, TeamResponse, NotificationSettingsResponse, PlanResponse,
                    PhoneCallsResponse, BusinessDetailsResponse, PrivacySettingsResponse>(input);
}
