/*
 * JSON codecs for the calling-token request, its answer and the device-removal answer.
 */
#include "api/wire/org/phone_token.hpp"

#include "base/json/codec.hpp"

TANDRO_JSON_CODEC(tandro::PhoneTokenBody)
TANDRO_JSON_CODEC(tandro::PhoneTokenResponse)
TANDRO_JSON_CODEC(tandro::PhoneDeviceForgetResponse)
