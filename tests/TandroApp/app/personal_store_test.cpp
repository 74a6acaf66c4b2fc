#include "TandroApp/app/personal_store.hpp"

#include "TandroApp/me/me_model.hpp"
#include "tests/TandroApp/home/home_feature.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tandro::home_test {
namespace {

std::string changed(const std::string& id, const std::string& doneAt) {
    return R"({"reminder":{"id":")" + id +
           R"(","text":"x","dueAt":"2026-01-15T14:00:00.000Z","someday":false,"promise":null,"person":null,"origin":"typed","notify":true,"doneAt":)" +
           doneAt + R"(,"nudgedAt":null,"createdAt":"2026-01-14T14:00:00.000Z"}})";
}

/// Home and Me on one store: Home's day in Toronto (r1 due, r2 later today) loaded, and Me over it.
struct SharedReminders : HomeFixture {
    std::shared_ptr<MeModel> me = [this] {
        auto m = std::make_shared<MeModel>(client, personal);
        m->zone = TimeZone("America/Toronto");
        m->locale = text::Locale("en_US");
        m->clock = clock();
        return m;
    }();

    void SetUp() override {
        HomeFixture::SetUp();
        answer("today", Step::json(200, overview("2026-01-15", false)));
        run(home->load(Space::business("org-1")));
    }
    std::vector<std::string> onHome() const {
        std::vector<std::string> out;
        const auto split = home->reminders();
        for (const auto* part : {&split.due, &split.later})
            for (const auto& r : *part)
                out.push_back(r.id);
        return out;
    }
    std::vector<std::string> onMe() const {
        std::vector<std::string> out;
        for (const auto& group : me->reminderGroups())
            for (const auto& r : group.items)
                out.push_back(r.id);
        return out;
    }
    MeModel::Reminder held(const std::string& id) const {
        for (const auto& r : personal->reminders.peek())
            if (r.id == id)
                return r;
        throw std::out_of_range(id);
    }
};

using Ids = std::vector<std::string>;

TEST_F(SharedReminders, DoneOnOneScreenShowsOnTheOther) {
    EXPECT_EQ(onHome(), (Ids{"r1", "r2"}));
    EXPECT_EQ(onMe(), (Ids{"r1", "r2"}));

    answer("me/reminders/r1", Step::json(200, changed("r1", R"("2026-01-15T15:00:00.000Z")")));
    run(me->setDone(held("r1"), true));
    EXPECT_EQ(onHome(), (Ids{"r2"}));

    answer("me/reminders/r2", Step::json(200, changed("r2", R"("2026-01-15T15:00:00.000Z")")));
    run(home->markDone("r2"));
    EXPECT_EQ(onMe(), Ids{});
    EXPECT_TRUE(held("r2").doneAt);

    // Undone on Me: back on Home's day.
    answer("me/reminders/r1", Step::json(200, changed("r1", "null")));
    run(me->setDone(held("r1"), false));
    EXPECT_EQ(onHome(), (Ids{"r1"}));
}

TEST_F(SharedReminders, ARefusedChangeComesBackInTheStoreAndOnlyIt) {
    // Home's done is refused a second later; meanwhile Me deletes r2.
    answer("me/reminders/r1", Step::json(500, serverError("x")).after(1));
    answer("me/reminders/r2", Step::json(200, R"({"deleted":true})"));
    start(home, home->markDone("r1"));
    EXPECT_EQ(onMe(), (Ids{"r2"}));
    run(me->deleteReminder(held("r2")));
    EXPECT_EQ(onHome(), Ids{});

    world.advance(rt::secs(1));
    EXPECT_EQ(onMe(), (Ids{"r1"}));
    EXPECT_EQ(onHome(), (Ids{"r1"}));
    EXPECT_FALSE(held("r1").doneAt);
    EXPECT_EQ(home->actionProblem.peek(), "That didn\u2019t work. Try again.");

    // Me's refused done puts it back on Home too.
    answer("me/reminders/r1", Step::json(409, serverError("conflict")));
    run(me->setDone(held("r1"), true));
    EXPECT_EQ(onHome(), (Ids{"r1"}));
    EXPECT_TRUE(me->problem.peek());
}

TEST(PersonalStore, ADayReplacesOnlyItsOwnWindow) {
    const auto record = [](const char* id, const char* due, bool someday = false, bool done = false) {
        app::PersonalStore::Reminder r{};
        r.id = id;
        r.text = std::string("old ") + id;
        r.dueAt = due;
        r.someday = someday;
        if (done)
            r.doneAt = std::string("2026-01-14T10:00:00Z");
        return r;
    };
    app::PersonalStore store;
    store.reminders = {record("gone", "2026-01-15T10:00:00Z"), record("later", "2026-01-20T10:00:00Z"),
                       record("someday", "2026-01-15T10:00:00Z", true),
                       record("done", "2026-01-15T10:00:00Z", false, true),
                       record("kept", "2026-01-15T11:00:00Z")};
    auto kept = record("kept", "2026-01-15T12:00:00Z");
    kept.text = "new kept";
    auto done = record("done", "2026-01-15T13:00:00Z");
    store.takeDay({kept, done, record("new", "2026-01-15T14:00:00Z")}, at("2026-01-16T05:00:00Z"));

    Ids ids;
    for (const auto& r : store.reminders.peek())
        ids.push_back(r.id);
    EXPECT_EQ(ids, (Ids{"later", "someday", "done", "kept", "new"}));
    const auto& list = store.reminders.peek();
    EXPECT_EQ(list[3].text, "new kept");
    EXPECT_EQ(list[3].dueAt, "2026-01-15T12:00:00Z");
    EXPECT_FALSE(list[2].doneAt); // the day lists it open again
}

} // namespace
} // namespace tandro::home_test
