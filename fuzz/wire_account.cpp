// Account wire types of every shape: records, tagged unions (with nested ones) and untagged unions.
#include "api/wire/account/account_deletion.hpp"
#include "api/wire/account/me.hpp"
#include "api/wire/account/me_events.hpp"
#include "api/wire/account/me_reminders.hpp"
#include "api/wire/account/me_space.hpp"
#include "fuzz/support/wire.hpp"

using namespace tandro;

TANDRO_FUZZ_TARGET(wire_account) {
    fuzz::wireTypes<MeResponse, MeEventListResponse, MeReminderListResponse, DeletionStatusResponse,
                    MeSpaceResponse, MeReminderChangeBody, MeTodayResponse>(input);
}
