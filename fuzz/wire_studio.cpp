// Studio wire types of every shape the area has: records, copies of a shape, and unions.
#include "api/wire/studio/studio_edits.hpp"
#include "api/wire/studio/studio_events.hpp"
#include "api/wire/studio/studio_messages.hpp"
#include "api/wire/studio/studio_pages.hpp"
#include "api/wire/studio/studio_publishing.hpp"
#include "api/wire/studio/studio_runner.hpp"
#include "api/wire/studio/studio_sites.hpp"
#include "api/wire/studio/studio_versions.hpp"
#include "fuzz/support/wire.hpp"

using namespace tandro;

TANDRO_FUZZ_TARGET(wire_studio) {
    fuzz::wireTypes<StudioSiteResponse, StudioStateResponse, StudioMessagesResponse, StudioEventsEvent,
                    StudioPublishingResponse, StudioVersionsResponse, StudioSectionsResponse,
                    StudioEditsBody>(input);
}
