/*
 * Compiles the JSON codecs for the provider, nonce and sign-in messages; codec.hpp is included
 * here, not directly in social_sign_in.hpp.
 */
#include "api/wire/account/social_sign_in.hpp"

#include "base/json/codec.hpp"

TANDRO_JSON_CODEC(tandro::SocialProvidersQuery)
TANDRO_JSON_CODEC(tandro::SocialProvidersResponse)
TANDRO_JSON_CODEC(tandro::SocialNonceBody)
TANDRO_JSON_CODEC(tandro::SocialNonceResponse)
TANDRO_JSON_CODEC(tandro::GoogleSignInBody)
TANDRO_JSON_CODEC(tandro::GoogleSignInResponse)
TANDRO_JSON_CODEC(tandro::AppleSignInBody)
TANDRO_JSON_CODEC(tandro::AppleSignInResponse)
