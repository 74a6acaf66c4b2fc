// links: tandro_device tandro_core tandro_platform tandro_base SQLite::SQLite3
#include <benchmark/benchmark.h>

#include "device/messages/messages_store.hpp"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <unistd.h>

// One Me import read of the Messages database: 500 notes to self, half of them only in the archived body
// (typedstream), read, cleaned and decoded by one store call. The goal is half a 60 Hz frame (8 ms);
// "goal" below 1 meets it.

namespace {

using namespace tandro;

// Gives two upper-case digits per byte, high half first, as an SQLite X'...' literal takes them.
// The loop variable is unsigned because a byte such as 0x84 held in a signed char would shift to a
// negative index.
std::string hex(const std::string& bytes) {
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    for (const unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

std::string archived(const std::string& text) {
    std::string blob = "\x04\x0bstreamtyped\x81\xe8\x03\x84\x01@\x84\x84\x84\x12NSAttributedString";
    // The length is passed explicitly because the piece starts with a zero byte and has another
    // inside; without the 32, the string would end at the first one and come out empty.
    blob += std::string("\x00\x84\x84\x08NSObject\x00\x85\x92\x84\x84\x84\x08NSString\x01\x94\x84\x01+", 32);
    // The length takes a single byte, which is enough for the notes made here, 47 bytes at the
    // longest.
    blob += static_cast<char>(text.size());
    blob += text;
    blob += "\x86\x84\x02iI\x01\x0c\x92\x84\x84\x84\x0cNSDictionary";
    return blob;
}

struct Fixture {
    std::filesystem::path folder;
    std::string path;
    Fixture() {
        // mkdtemp writes the chosen name over the X's in place, so it needs this writable string
        // and not a literal.
        std::string pattern = (std::filesystem::temp_directory_path() / "tandro-bench-XXXXXX").string();
        folder = ::mkdtemp(pattern.data());
        path = (folder / "chat.db").string();
        // The BEGIN at the end, closed by COMMIT after the loop, puts all the message inserts into
        // one transaction; otherwise SQLite would commit each of them separately.
        std::string sql =
            "CREATE TABLE handle (ROWID INTEGER PRIMARY KEY, id TEXT);"
            "CREATE TABLE chat (ROWID INTEGER PRIMARY KEY, chat_identifier TEXT, display_name TEXT, style "
            "INTEGER);"
            "CREATE TABLE message (ROWID INTEGER PRIMARY KEY, text TEXT, attributedBody BLOB, date INTEGER,"
            " is_from_me INTEGER, handle_id INTEGER, associated_message_type INTEGER DEFAULT 0);"
            "CREATE TABLE chat_message_join (chat_id INTEGER, message_id INTEGER);"
            "CREATE TABLE message_attachment_join (message_id INTEGER, attachment_id INTEGER);"
            "INSERT INTO handle VALUES (1, '+442079460958');"
            "INSERT INTO chat VALUES (1, '+442079460958', NULL, 45);"
            "BEGIN;";
        for (int row = 1; row <= 500; ++row) {
            const std::string text =
                "Note " + std::to_string(row) + ": call the baker about Saturday's order";
            const std::string id = std::to_string(row);
            const std::string date = std::to_string(700000000000000000LL + row * 1000000000LL);
            // Even rows leave text NULL and carry the note in the archived body, 250 of each kind.
            // Odd rows are cut before the apostrophe, which would end the SQL literal, so row 1
            // reads "Note 1: call the baker about Saturday". Hex needs no such cut.
            if (row % 2 == 0)
                sql += "INSERT INTO message VALUES (" + id + ", NULL, X'" + hex(archived(text)) + "', " +
                       date + ", 1, 1, 0);";
            else
                sql += "INSERT INTO message VALUES (" + id + ", '" + text.substr(0, text.find('\'')) +
                       "', NULL, " + date + ", 1, 1, 0);";
            sql += "INSERT INTO chat_message_join VALUES (1, " + id + ");";
        }
        sql += "COMMIT;";
        sqlite3* db = nullptr;
        sqlite3_open(path.c_str(), &db);
        sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    ~Fixture() { std::filesystem::remove_all(folder); }
};

void BM_ReadNotesToSelf(benchmark::State& state) {
    // Static because the library may call this function several times while it settles on an
    // iteration count; the database is built once and its folder removed at exit.
    static const Fixture fixture;
    const device::MessagesStore store(fixture.path);
    // The number and the 500 repeat what the fixture inserts, so change them together, or the row
    // check after the loop may fail.
    const device::MessagesQuery query({}, std::nullopt, std::nullopt, 0, {"+442079460958"}, 500, true, false);
    std::size_t rows = 0;
    double totalMs = 0;
    std::int64_t reads = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const auto read = store.run(query);
        totalMs +=
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        ++reads;
        rows = read.size();
        benchmark::DoNotOptimize(read.data());
    }
    // A read that returns any other count is reported as an error instead of passing as a fast
    // result.
    if (rows != 500)
        state.SkipWithError("the fixture did not read back whole");
    state.counters["rows"] = static_cast<double>(rows);
    // The lower bound of 1 avoids dividing by zero when the loop never ran.
    const double perRead = totalMs / static_cast<double>(std::max<std::int64_t>(reads, 1));
    state.counters["ms"] = perRead;
    state.counters["goal"] = perRead / 8.0;
}
BENCHMARK(BM_ReadNotesToSelf)->Unit(benchmark::kMillisecond);

} // namespace
