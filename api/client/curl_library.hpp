#pragma once

// libcurl, opened with the first transfer instead of at start: with it come its TLS, SSH, LDAP, Kerberos,
// RTMP and IDN libraries, two dozen in all, which a start that sends nothing does not need. A file that calls
// libcurl includes this instead of <curl/curl.h>; each function it calls goes through the library opened on
// first use (its target names the soname, see tandro_lazy_library). A function missing here fails the link.
#include <curl/curl.h>

#include "platform/lazy/lazy_library.hpp"

namespace tandro {
TANDRO_LAZY_LIBRARY(curlLibrary, TANDRO_CURL_LIBRARY)
} // namespace tandro

// curl.h spells these two as macros that pass exactly three arguments on.
#undef curl_easy_setopt
#undef curl_easy_getinfo
#define curl_global_init TANDRO_LAZY(::tandro::curlLibrary, curl_global_init)
#define curl_easy_init TANDRO_LAZY(::tandro::curlLibrary, curl_easy_init)
#define curl_easy_setopt TANDRO_LAZY(::tandro::curlLibrary, curl_easy_setopt)
#define curl_easy_getinfo TANDRO_LAZY(::tandro::curlLibrary, curl_easy_getinfo)
#define curl_easy_perform TANDRO_LAZY(::tandro::curlLibrary, curl_easy_perform)
#define curl_easy_reset TANDRO_LAZY(::tandro::curlLibrary, curl_easy_reset)
#define curl_easy_cleanup TANDRO_LAZY(::tandro::curlLibrary, curl_easy_cleanup)
#define curl_multi_init TANDRO_LAZY(::tandro::curlLibrary, curl_multi_init)
#define curl_multi_add_handle TANDRO_LAZY(::tandro::curlLibrary, curl_multi_add_handle)
#define curl_multi_remove_handle TANDRO_LAZY(::tandro::curlLibrary, curl_multi_remove_handle)
#define curl_multi_perform TANDRO_LAZY(::tandro::curlLibrary, curl_multi_perform)
#define curl_multi_poll TANDRO_LAZY(::tandro::curlLibrary, curl_multi_poll)
#define curl_multi_wakeup TANDRO_LAZY(::tandro::curlLibrary, curl_multi_wakeup)
#define curl_multi_info_read TANDRO_LAZY(::tandro::curlLibrary, curl_multi_info_read)
#define curl_multi_cleanup TANDRO_LAZY(::tandro::curlLibrary, curl_multi_cleanup)
#define curl_slist_append TANDRO_LAZY(::tandro::curlLibrary, curl_slist_append)
#define curl_slist_free_all TANDRO_LAZY(::tandro::curlLibrary, curl_slist_free_all)
#define curl_strequal TANDRO_LAZY(::tandro::curlLibrary, curl_strequal)
