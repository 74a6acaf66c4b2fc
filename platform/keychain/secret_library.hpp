#pragma once
// Included last, after libsecret's headers: the Secret Service's client is opened the first time the keyring
// is asked, on the thread that asks, not at start.

#include "platform/lazy/lazy_library.hpp"

TANDRO_LAZY_LIBRARY(secretLibrary, TANDRO_SECRET_LIBRARY)

#define secret_error_get_quark TANDRO_LAZY(secretLibrary, secret_error_get_quark)
#define secret_password_clear_sync TANDRO_LAZY(secretLibrary, secret_password_clear_sync)
#define secret_password_lookup_binary_sync TANDRO_LAZY(secretLibrary, secret_password_lookup_binary_sync)
#define secret_password_search_sync TANDRO_LAZY(secretLibrary, secret_password_search_sync)
#define secret_password_store_binary_sync TANDRO_LAZY(secretLibrary, secret_password_store_binary_sync)
#define secret_value_get TANDRO_LAZY(secretLibrary, secret_value_get)
#define secret_value_new TANDRO_LAZY(secretLibrary, secret_value_new)
#define secret_value_unref TANDRO_LAZY(secretLibrary, secret_value_unref)
