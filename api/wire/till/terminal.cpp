/*
 * Applies the JSON codec macro to the connection-token and terminal-location bodies and answers.
 */
#include "api/wire/till/terminal.hpp"

#include "base/json/codec.hpp"

TANDRO_JSON_CODEC(tandro::ConnectionTokenBody)
TANDRO_JSON_CODEC(tandro::ConnectionTokenResponse)
TANDRO_JSON_CODEC(tandro::TerminalLocationBody)
TANDRO_JSON_CODEC(tandro::TerminalLocationResponse)
