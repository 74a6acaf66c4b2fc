#include "TandroApp/cards/till_org.hpp"

#include "base/json/codec.hpp"

TANDRO_JSON_CODEC(tandro::TillOrg)
