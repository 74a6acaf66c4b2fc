#pragma once

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace tandro::device::test {

/// A temporary folder that goes with the test.
struct TempFolder {
    std::filesystem::path path;
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tandro-messages-XXXXXX").string();
        path = ::mkdtemp(pattern.data());
    }
    ~TempFolder() {
        std::error_code error;
        std::filesystem::remove_all(path, error);
    }
};

/// Runs SQL on a new database file.
inline void makeDatabase(const std::filesystem::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    const std::string message = error ? error : "";
    sqlite3_free(error);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << message;
}

/// The fixture Messages database, made from tests/fixtures/messages/chat.sql.
inline std::string fixtureDatabase(const TempFolder& folder) {
    std::ifstream in(std::string(TANDRO_SOURCE_DIR) + "/tests/fixtures/messages/chat.sql");
    std::stringstream sql;
    sql << in.rdbuf();
    const auto file = folder.path / "chat.db";
    makeDatabase(file, sql.str());
    return file.string();
}

} // namespace tandro::device::test
