/*
 * Sets up JSON coding for reading and replacing the assistant's role list.
 */
#include "api/wire/org/assistant_roles.hpp"

#include "base/json/codec.hpp"

TANDRO_JSON_CODEC(tandro::AssistantRolesResponse)
TANDRO_JSON_CODEC(tandro::AssistantRolesSaveBody)
TANDRO_JSON_CODEC(tandro::AssistantRolesSaveResponse)
