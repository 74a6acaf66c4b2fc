#pragma once
// Included last, after polkit's headers: the authority's client is opened the first time the owner is
// asked, not at start.

#include "platform/lazy/lazy_library.hpp"

TANDRO_LAZY_LIBRARY(polkitLibrary, TANDRO_POLKIT_LIBRARY)

#define polkit_authority_check_authorization_sync                                                            \
    TANDRO_LAZY(polkitLibrary, polkit_authority_check_authorization_sync)
#define polkit_authority_get_sync TANDRO_LAZY(polkitLibrary, polkit_authority_get_sync)
#define polkit_authorization_result_get_is_authorized                                                        \
    TANDRO_LAZY(polkitLibrary, polkit_authorization_result_get_is_authorized)
#define polkit_authorization_result_get_is_challenge                                                         \
    TANDRO_LAZY(polkitLibrary, polkit_authorization_result_get_is_challenge)
#define polkit_unix_process_new_for_owner TANDRO_LAZY(polkitLibrary, polkit_unix_process_new_for_owner)
