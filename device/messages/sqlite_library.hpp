#pragma once
// Included last, after sqlite3.h: SQLite is opened the first time the Messages database is read, not at
// start.

#include "platform/lazy/lazy_library.hpp"

TANDRO_LAZY_LIBRARY(sqliteLibrary, TANDRO_SQLITE_LIBRARY)

#define sqlite3_bind_int64 TANDRO_LAZY(sqliteLibrary, sqlite3_bind_int64)
#define sqlite3_bind_text TANDRO_LAZY(sqliteLibrary, sqlite3_bind_text)
#define sqlite3_busy_timeout TANDRO_LAZY(sqliteLibrary, sqlite3_busy_timeout)
#define sqlite3_close TANDRO_LAZY(sqliteLibrary, sqlite3_close)
#define sqlite3_column_blob TANDRO_LAZY(sqliteLibrary, sqlite3_column_blob)
#define sqlite3_column_bytes TANDRO_LAZY(sqliteLibrary, sqlite3_column_bytes)
#define sqlite3_column_count TANDRO_LAZY(sqliteLibrary, sqlite3_column_count)
#define sqlite3_column_int64 TANDRO_LAZY(sqliteLibrary, sqlite3_column_int64)
#define sqlite3_column_name TANDRO_LAZY(sqliteLibrary, sqlite3_column_name)
#define sqlite3_column_text TANDRO_LAZY(sqliteLibrary, sqlite3_column_text)
#define sqlite3_column_type TANDRO_LAZY(sqliteLibrary, sqlite3_column_type)
#define sqlite3_errmsg TANDRO_LAZY(sqliteLibrary, sqlite3_errmsg)
#define sqlite3_finalize TANDRO_LAZY(sqliteLibrary, sqlite3_finalize)
#define sqlite3_open_v2 TANDRO_LAZY(sqliteLibrary, sqlite3_open_v2)
#define sqlite3_prepare_v2 TANDRO_LAZY(sqliteLibrary, sqlite3_prepare_v2)
#define sqlite3_step TANDRO_LAZY(sqliteLibrary, sqlite3_step)
