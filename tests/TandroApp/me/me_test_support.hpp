/*
 * Gives the tests a MeModel wired to a real APIClient over a fake transport, together with
 * builders for the JSON the service sends. Items made by the builders are decoded through the list
 * response types, then placed in the model or queued as answers. A test drives the model with run,
 * which finishes a task, or start, which leaves it waiting on a delayed answer. It then inspects
 * what was sent.
 */
#pragma once

#include "TandroApp/app/keep_alive.hpp"
#include "TandroApp/me/me_model.hpp"
#include "api/adapters/memory_token_store.hpp"
#include "api/client/api_client.hpp"
#include "api/client/fake_http_transport.hpp"
#include "api/client/stored_session.hpp"
#include "base/async/spawn.hpp"
#include "base/async/test_world.hpp"
#include "base/time/calendar.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// Shared by the Me model tests: a model over the scripted transport, in a fixed zone, locale and clock.
namespace tandro::me_test {

using Step = FakeHttpTransport::Step;

inline const StoredSession session{"tok-1",           "s1", "2030-01-01T00:00:00Z", "u1", "Ann",
                                   "ann@example.com", false};

// Ends at once whatever length is asked for, so pauses the client takes through it use up no time.
inline rt::Task<void> noPause(double) {
    co_return;
}

/// A moment written as the service writes it.
inline WallTime at(const std::string& iso) {
    return *MeModel::readTime(iso);
}

/// One reminder as the service writes it.
inline std::string reminderJSON(const std::string& id, const std::string& dueAt, bool someday = false,
                                const std::string& promise = "null", const std::string& person = "null",
                                const std::string& doneAt = "null") {
    return R"({"id":")" + id + R"(","text":"Text )" + id + R"(","dueAt":")" + dueAt + R"(","someday":)" +
           (someday ? "true" : "false") + R"(,"promise":)" + promise + R"(,"person":)" + person +
           R"(,"origin":"typed","notify":true,"doneAt":)" + doneAt +
           R"(,"nudgedAt":null,"createdAt":"2026-12-01T09:00:00.000Z"})";
}

// Text goes in unescaped, so a title holding a quote or backslash would break the JSON. The body
// is "Body " plus the id, which the view tests look for.
inline std::string noteJSON(const std::string& id, bool pinned = false,
                            const std::string& updatedAt = "2026-12-01T09:00:00.000Z",
                            const std::string& title = "Title") {
    return R"({"id":")" + id + R"(","title":")" + title + R"(","body":"Body )" + id + R"(","pinned":)" +
           (pinned ? "true" : "false") +
           R"(,"spokenMs":null,"createdAt":"2026-12-01T09:00:00.000Z","updatedAt":")" + updatedAt + R"("})";
}

// closed is raw JSON, either null or an object with from and to.
inline std::string eventJSON(const std::string& id, const std::string& start, const std::string& end,
                             bool allDay = false, const std::string& closed = "null", bool opened = false) {
    return R"({"id":")" + id + R"(","title":"Event )" + id + R"(","start":")" + start + R"(","end":")" + end +
           R"(","allDay":)" + (allDay ? "true" : "false") + R"(,"calendar":null,"closed":)" + closed +
           R"(,"opened":)" + (opened ? "true" : "false") + "}";
}

// Puts a comma before each item except the first, so an empty vector gives a valid empty array.
inline std::string list(const std::string& key, const std::vector<std::string>& items) {
    std::string out = "{\"" + key + "\":[";
    for (std::size_t i = 0; i < items.size(); ++i)
        out += (i ? "," : "") + items[i];
    return out + "]}";
}

// Wraps the one item in a list answer, so it is decoded just as a loaded one would be.
inline MeModel::Reminder reminder(const std::string& json) {
    return json::decode<MeReminderListResponse>(list("reminders", {json})).reminders.at(0);
}
inline MeModel::Note note(const std::string& json) {
    return json::decode<MeNoteListResponse>(list("notes", {json})).notes.at(0);
}
inline MeModel::Event event(const std::string& json) {
    return json::decode<MeEventListResponse>(list("events", {json})).events.at(0);
}

/// A service refusal with an error body.
inline Step refusal(int status, const std::string& code, const std::string& message = "No.") {
    return Step::json(status, R"({"error":{"code":")" + code + R"(","message":")" + message + R"("}})");
}

// Members are built in the order they are declared, and later ones use earlier ones: the client
// needs the transport, and the model needs the client. Keep that order when adding members.
struct Fixture : ::testing::Test {
    rt::test::World world;
    std::shared_ptr<FakeHttpTransport> transport = std::make_shared<FakeHttpTransport>();
    std::shared_ptr<APIClient> client = std::make_shared<APIClient>(
        APIClient::Configuration("https://api.example.com", "ua"),
        std::make_shared<MemoryTokenStore>(session, "dev-1"), transport, [](double s) { return noPause(s); },
        [](double) { return 0.0; }, [] { return std::vector<std::string>{"en-US"}; });
    /// Tuesday 2026-12-08 10:00 in New York.
    WallTime now = at("2026-12-08T15:00:00Z");
    std::shared_ptr<MeModel> model = [this] {
        auto m = std::make_shared<MeModel>(client);
        m->zone = TimeZone("America/New_York");
        m->locale = text::Locale("en_US");
        // Reads now on each call, so assigning now moves the model's time. Advancing the world
        // leaves now as it is.
        m->clock = [this] { return now; };
        return m;
    }();

    template <class T> T run(rt::Task<T> task) { return world.run(std::move(task)); }
    /// Starts a model task without waiting for it, as a button does.
    void start(rt::Task<void> task) {
        // keepingAlive holds the model for as long as the task runs. Running until idle takes the
        // task to its first real wait, so changes made before the answer are visible when start
        // returns.
        rt::spawn(rt::mainQueue(), app::keepingAlive(model, std::move(task)));
        world.runUntilIdle();
    }

    /// The requests whose path ends with `suffix` (after "/api/m/v1/").
    std::vector<HttpRequest> sent(const std::string& suffix) const {
        std::vector<HttpRequest> out;
        for (auto& r : transport->requests()) {
            // The query is cut off first, so a search does not hide a match. Since the end of the
            // path must match, "me/notes" does not pick up "me/notes/a".
            auto path = r.url.substr(0, r.url.find('?'));
            if (path.ends_with("/api/m/v1/" + suffix))
                out.push_back(r);
        }
        return out;
    }
    // Returns the query still percent-encoded, or an empty string when the address has no question
    // mark.
    static std::string query(const HttpRequest& r) {
        const auto q = r.url.find('?');
        return q == std::string::npos ? "" : r.url.substr(q + 1);
    }
};

} // namespace tandro::me_test
