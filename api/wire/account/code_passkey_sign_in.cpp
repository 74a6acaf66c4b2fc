/*
 * Applies the JSON codec macro to the bodies and answers of code and passkey sign-in.
 */
#include "api/wire/account/code_passkey_sign_in.hpp"

#include "base/json/codec.hpp"

// SignedInUser, SignedInAnswer and Credential have no line, being members of other types.
TANDRO_JSON_CODEC(tandro::SendCodeBody)
TANDRO_JSON_CODEC(tandro::SendCodeResponse)
TANDRO_JSON_CODEC(tandro::VerifyCodeBody)
TANDRO_JSON_CODEC(tandro::VerifyCodeResponse)
TANDRO_JSON_CODEC(tandro::PasskeyOptionsBody)
TANDRO_JSON_CODEC(tandro::PasskeyOptionsResponse)
TANDRO_JSON_CODEC(tandro::PasskeyVerifyBody)
TANDRO_JSON_CODEC(tandro::PasskeyVerifyResponse)
