/*
 * Supplies the tests of the Me model with service answers as JSON text, with decoded structs, and
 * with a fixture that holds a ready model. The JSON builders each write one item, list() wraps
 * items under a key as a whole answer, and reminder(), note() and event() decode such an answer
 * back into one struct. The fixture ties the model's clock to its own now, so both read the same
 * time.
 */
#pragma once

#include "TandroApp/me/me_model.hpp"
#include "base/time/calendar.hpp"
#include "tests/TandroApp/app/feature_fixture.hpp"

#include <memory>
#include <string>
#include <vector>

// Me's answers as the service writes them, and the Me model on the feature fixture.
namespace tandro::me_test {

using namespace feature_test;

/// A moment written as the service writes it.
inline WallTime at(const std::string& iso) {
    // The text must be a time that readTime can read, because the result is dereferenced
    // unchecked.
    return *MeModel::readTime(iso);
}

/// One reminder as the service writes it.
inline std::string reminderJSON(const std::string& id, const std::string& dueAt, bool someday = false,
                                const std::string& promise = "null", const std::string& person = "null",
                                const std::string& doneAt = "null") {
    // promise, person and doneAt go in as raw JSON, so a string value must bring its own quotes,
    // as in "\"owed\"". id and dueAt are quoted here but not escaped.
    return R"({"id":")" + id + R"(","text":"Text )" + id + R"(","dueAt":")" + dueAt + R"(","someday":)" +
           (someday ? "true" : "false") + R"(,"promise":)" + promise + R"(,"person":)" + person +
           R"(,"origin":"typed","notify":true,"doneAt":)" + doneAt +
           R"(,"nudgedAt":null,"createdAt":"2026-12-01T09:00:00.000Z"})";
}

inline std::string noteJSON(const std::string& id, bool pinned = false,
                            const std::string& updatedAt = "2026-12-01T09:00:00.000Z",
                            const std::string& title = "Title") {
    // Unlike the raw arguments of reminderJSON, title gets its quotes here and is passed as plain
    // text.
    return R"({"id":")" + id + R"(","title":")" + title + R"(","body":"Body )" + id + R"(","pinned":)" +
           (pinned ? "true" : "false") +
           R"(,"spokenMs":null,"createdAt":"2026-12-01T09:00:00.000Z","updatedAt":")" + updatedAt + R"("})";
}

inline std::string eventJSON(const std::string& id, const std::string& start, const std::string& end,
                             bool allDay = false, const std::string& closed = "null", bool opened = false) {
    // closed is raw JSON: null, or an object with from and to.
    return R"({"id":")" + id + R"(","title":"Event )" + id + R"(","start":")" + start + R"(","end":")" + end +
           R"(","allDay":)" + (allDay ? "true" : "false") + R"(,"calendar":null,"closed":)" + closed +
           R"(,"opened":)" + (opened ? "true" : "false") + "}";
}

inline std::string list(const std::string& key, const std::vector<std::string>& items) {
    // The comma goes before every item but the first. No items give a valid empty answer, such as
    // {"notes":[]}.
    std::string out = "{\"" + key + "\":[";
    for (std::size_t i = 0; i < items.size(); ++i)
        out += (i ? "," : "") + items[i];
    return out + "]}";
}

inline MeModel::Reminder reminder(const std::string& json) {
    // Decoding goes through a list answer with one item, so the struct is built by the same
    // decoder as a loaded one.
    return json::decode<MeReminderListResponse>(list("reminders", {json})).reminders.at(0);
}
inline MeModel::Note note(const std::string& json) {
    return json::decode<MeNoteListResponse>(list("notes", {json})).notes.at(0);
}
inline MeModel::Event event(const std::string& json) {
    return json::decode<MeEventListResponse>(list("events", {json})).events.at(0);
}

/// Me's part of the feature fixture: the model on Tuesday 2026-12-08 10:00 in New York.
struct Fixture : feature_test::FeatureFixture {
    // 15:00 UTC is 10:00 in New York. This body runs after the model below is built, which is fine
    // because the clock reads now when it is called.
    Fixture() { now = at("2026-12-08T15:00:00Z"); }
    std::shared_ptr<MeModel> model = [this] {
        auto m = std::make_shared<MeModel>(client, personal);
        m->zone = TimeZone("America/New_York");
        m->locale = text::Locale("en_US");
        // Captures the fixture, not a copy of the time: a test that assigns now moves the model's
        // clock as well.
        m->clock = [this] { return now; };
        return m;
    }();

    using FeatureFixture::start;
    /// Starts a model task without waiting for it, as a button does.
    void start(rt::Task<void> task) { start(model, std::move(task)); }
};

} // namespace tandro::me_test
