/*
 * Exercises one store of reminders and events shared by the models of two screens, Home and Me.
 * The fixtures register a JSON answer for a path, then either run a model's call to its end or
 * start it and advance the clock, so a change can be looked at before and after its refusal.
 * Reading the lists through both models shows that a change made by one reaches the other without
 * a reload. The remaining tests drive the store and the demo's refill directly, to pin what a
 * newly read day, a window of events or a renewed demo list may replace.
 */
#include "TandroApp/app/personal_store.hpp"

#include "TandroApp/me/me_model.hpp"
#include "tests/TandroApp/home/home_feature.hpp"

#include <boost/describe/class.hpp>
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tandro::home_test {
namespace {

// doneAt goes into the JSON as it stands, so the caller passes either null or a string with its
// own quotes; id is quoted here.
std::string changed(const std::string& id, const std::string& doneAt) {
    return R"({"reminder":{"id":")" + id +
           R"(","text":"x","dueAt":"2026-01-15T14:00:00.000Z","someday":false,"promise":null,"person":null,"origin":"typed","notify":true,"doneAt":)" +
           doneAt + R"(,"nudgedAt":null,"createdAt":"2026-01-14T14:00:00.000Z"}})";
}

/// Home and Me on one store: Home's day in Toronto (r1 due, r2 later today) loaded, and Me over it.
struct SharedReminders : HomeFixture {
    // Built while the fixture is constructed, after the HomeFixture base whose client and personal
    // store it takes. Sharing that personal store is what ties Me to Home.
    std::shared_ptr<MeModel> me = [this] {
        auto m = std::make_shared<MeModel>(client, personal);
        m->zone = TimeZone("America/Toronto");
        m->locale = text::Locale("en_US");
        m->clock = clock();
        return m;
    }();

    void SetUp() override {
        HomeFixture::SetUp();
        // The answer has to be registered before the load that asks for it.
        answer("today", Step::json(200, overview("2026-01-15", false)));
        run(home->load(Space::business("org-1")));
    }
    // Lists what is due first and what comes later after it, so the expected ids depend on this
    // order as well as on the store's.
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
    // Looks in the store itself, so it also finds a done reminder that the screens no longer list.
    // It returns a copy, which stays valid when a call changes the list, and throws for an id the
    // store does not hold.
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
    // Home was not loaded again; r1 left its list because the shared record is now done.
    EXPECT_EQ(onHome(), (Ids{"r2"}));

    answer("me/reminders/r2", Step::json(200, changed("r2", R"("2026-01-15T15:00:00.000Z")")));
    run(home->markDone("r2"));
    EXPECT_EQ(onMe(), Ids{});
    // The reminder is only off the lists: the store still holds it, with its doneAt, which is what
    // makes undoing possible.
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
    // Started rather than run to its end, so the test can act while the answer is still a second
    // away.
    start(home, home->markDone("r1"));
    EXPECT_EQ(onMe(), (Ids{"r2"}));
    run(me->deleteReminder(held("r2")));
    // Both are off Home for different reasons: r1 is marked done with its answer pending, r2 is
    // deleted for good.
    EXPECT_EQ(onHome(), Ids{});

    world.advance(rt::secs(1));
    // Only r1 returns. Putting back the whole list as it was before Home's change would have
    // revived r2 too, which Me deleted in between.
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
    // Texts begin with "old " so that a record taken from the day can be told from one the store
    // already held.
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
    // The second argument ends the day's window: 05:00 UTC is midnight in Toronto in January. An
    // open, dated reminder due before it belongs to the day, and the day's list decides whether it
    // stays.
    store.takeDay({kept, done, record("new", "2026-01-15T14:00:00Z")}, at("2026-01-16T05:00:00Z"));

    Ids ids;
    for (const auto& r : store.reminders.peek())
        ids.push_back(r.id);
    // "gone" was due inside the window and is not listed, so it leaves. "later" is due after the
    // window and "someday" has no real day, so both stay. "done" and "kept" are replaced where
    // they stood, although the day lists them the other way round, and "new" goes to the end.
    EXPECT_EQ(ids, (Ids{"later", "someday", "done", "kept", "new"}));
    const auto& list = store.reminders.peek();
    EXPECT_EQ(list[3].text, "new kept");
    EXPECT_EQ(list[3].dueAt, "2026-01-15T12:00:00Z");
    EXPECT_FALSE(list[2].doneAt); // the day lists it open again
}

// Each new making of the demo's reminders takes the person's own edits, the members they touched and no
// other: a member the program rewrote moves with the making, one the person deleted stays away, and one the
// demo had not made before keeps what the store held.
TEST(PersonalStore, ARenewalTakesThePersonsOwnEditsOfEachReminderAndNothingElse) {
    const auto made = [](const char* id, const char* due, const char* created) {
        app::PersonalStore::Reminder r{};
        r.id = id;
        r.text = std::string("text ") + id;
        r.dueAt = due;
        r.createdAt = created;
        return r;
    };
    app::PersonalStore store;
    auto own = made("own", "2026-01-15T09:00:00Z", "2026-01-14T09:00:00Z");
    own.text = "the person's own";
    // "own" is in the store before the demo first makes a reminder of that id, so the first
    // renewal must leave it as it is.
    store.reminders = {own};
    store.renew({made("done", "2026-01-15T10:00:00Z", "2026-01-14T10:00:00Z"),
                 made("moved", "2026-01-15T11:00:00Z", "2026-01-14T11:00:00Z"),
                 made("rewritten", "2026-01-15T12:00:00Z", "2026-01-14T12:00:00Z"),
                 made("deleted", "2026-01-15T13:00:00Z", "2026-01-14T13:00:00Z"),
                 made("own", "2026-01-15T14:00:00Z", "2026-01-14T14:00:00Z")});
    // Changes made through edit count as the person's. Each one here touches a single member, so
    // the next renewal should hold on to that member and move the rest.
    store.edit("done", [](auto& r) { r.doneAt = std::string("2026-01-15T09:30:00Z"); });
    store.edit("moved", [](auto& r) { r.dueAt = "2026-01-15T18:00:00Z"; });
    // The program's own rewrite (no edit of the person's) and the person's deletion.
    store.reminders.mutate([](auto& list) {
        for (auto& r : list)
            if (r.id == "rewritten")
                r.createdAt = "2026-01-15T08:00:00Z";
        // Deleting needs no edit: a reminder that was made earlier and is missing from the list at
        // the next renewal counts as deleted by the person.
        std::erase_if(list, [](const auto& r) { return r.id == "deleted"; });
    });
    // The same five ids made again with every time a day later, so a member that moved can be told
    // from one that was kept.
    store.renew({made("done", "2026-01-16T10:00:00Z", "2026-01-15T10:00:00Z"),
                 made("moved", "2026-01-16T11:00:00Z", "2026-01-15T11:00:00Z"),
                 made("rewritten", "2026-01-16T12:00:00Z", "2026-01-15T12:00:00Z"),
                 made("deleted", "2026-01-16T13:00:00Z", "2026-01-15T13:00:00Z"),
                 made("own", "2026-01-16T14:00:00Z", "2026-01-15T14:00:00Z")});
    // Keyed by id, since this test is about the members and not about the order of the list.
    std::map<std::string, app::PersonalStore::Reminder> held;
    for (const auto& r : store.reminders.peek())
        held.emplace(r.id, r);
    EXPECT_EQ(held.size(), 4u);
    EXPECT_FALSE(held.contains("deleted")) << "a reminder the person deleted stays away";
    EXPECT_EQ(held.at("done").doneAt, std::optional<std::string>("2026-01-15T09:30:00Z"));
    EXPECT_EQ(held.at("done").dueAt, "2026-01-16T10:00:00Z") << "what the person did not touch moves";
    // One reminder, two sources: dueAt is the person's 18:00 on the 15th, while createdAt comes
    // from the second making.
    EXPECT_EQ(held.at("moved").dueAt, "2026-01-15T18:00:00Z");
    EXPECT_EQ(held.at("moved").createdAt, "2026-01-15T11:00:00Z");
    EXPECT_EQ(held.at("rewritten").createdAt, "2026-01-15T12:00:00Z") << "the program's rewrite is no edit";
    EXPECT_EQ(held.at("own").text, "the person's own");
    EXPECT_EQ(held.at("own").dueAt, "2026-01-15T09:00:00Z") << "one the demo had not made stays as held";
}

// The defaulted comparison lets whole lists be compared in one expectation.
struct Item {
    std::string id, name;
    int count = 0;
    bool operator==(const Item&) const = default;
};
// Makes the members known to code that walks them at compile time. A member added to the struct
// must be added here too, or such code will not see it.
BOOST_DESCRIBE_STRUCT(Item, (), (id, name, count))

// A demo list made again keeps the person's edit of an item the demo no longer makes.
TEST(DemoRefill, AnItemThePersonEditedStaysWhenTheDemoNoLongerMakesIt) {
    const std::vector<Item> made{{"a", "A", 1}, {"b", "B", 1}, {"c", "C", 1}};
    std::vector<Item> held{{"added", "Mine", 0}, {"a", "A", 1}, {"b", "Bee", 1}, {"c", "C", 1}};
    demo::Edits<Item> edits;
    // Records the item as made next to the item as held; the two differ only in name, "B" against
    // "Bee".
    edits.record("b", made[1], held[2]);
    const std::vector<Item> anew{{"a", "A", 2}, {"d", "D", 2}};
    const auto out = demo::refilled(held, made, anew, edits);
    // "added" was never made by the demo, so it stays in front. "a" was not edited and takes the
    // new count of 2, and "c" was neither edited nor made again, so it goes. "b" is not made again
    // either, but its edit keeps it, after the items of the new making.
    EXPECT_EQ(out, (std::vector<Item>{{"added", "Mine", 0}, {"a", "A", 2}, {"d", "D", 2}, {"b", "Bee", 1}}));
}

TEST(PersonalStore, AWindowOfEventsReplacesOnlyTheEventsItMeets) {
    const auto event = [](const char* id, const char* start, const char* end) {
        app::PersonalStore::Event e{};
        e.id = id;
        e.title = std::string("old ") + id;
        e.start = start;
        e.end = end;
        return e;
    };
    app::PersonalStore store;
    auto withCalendar = event("kept", "2026-01-15T10:00:00Z", "2026-01-15T11:00:00Z");
    // Only the held event has a calendar; the one in the answer below leaves it empty.
    withCalendar.calendar = app::PersonalStore::Event::Calendar{"c1", "Personal", std::nullopt};
    store.events = {event("gone", "2026-01-15T09:00:00Z", "2026-01-15T10:00:00Z"),
                    event("before", "2026-01-14T09:00:00Z", "2026-01-14T10:00:00Z"),
                    event("unread", "soon", "later"), withCalendar,
                    event("across", "2026-01-14T23:00:00Z", "2026-01-15T06:00:00Z")};
    auto kept = event("kept", "2026-01-15T12:00:00Z", "2026-01-15T13:00:00Z");
    kept.title = "new kept";
    kept.opened = true;
    // The window runs from 05:00 on the 15th to 05:00 on the 16th, UTC. What matters is whether an
    // event overlaps it, not whether it starts in it: "across" begins the evening before but lasts
    // until 06:00, so it is met, and goes because the answer does not list it.
    store.takeWindow({kept, event("new", "2026-01-15T14:00:00Z", "2026-01-15T15:00:00Z")},
                     at("2026-01-15T05:00:00Z"), at("2026-01-16T05:00:00Z"));

    Ids ids;
    for (const auto& e : store.events.peek())
        ids.push_back(e.id);
    // "before" ended ahead of the window. "unread" has times that cannot be read as dates, so it
    // cannot be placed in the window and stays. "kept" is replaced in its old position and "new"
    // is added at the end.
    EXPECT_EQ(ids, (Ids{"before", "unread", "kept", "new"}))
        << "what the window met and no longer holds goes";
    const auto& held = store.events.peek()[2];
    EXPECT_EQ(held.title, "new kept");
    EXPECT_EQ(held.start, "2026-01-15T12:00:00Z");
    EXPECT_TRUE(held.opened);
    // An assertion that stops the test, because the next line reads through the optional.
    ASSERT_TRUE(held.calendar) << "a calendar the answer does not name stays";
    EXPECT_EQ(held.calendar->name, "Personal");
}

/// Home and Me on one store of events: Home's day (e1, the dentist, which closes booking times) and Me's
/// week.
struct SharedEvents : SharedReminders {
    // events is a complete JSON array, brackets included.
    std::string week(const std::string& events) const {
        return R"({"events":)" + events + R"(,"staleSince":null})";
    }
    std::string dentist(bool opened) const {
        return std::string(
                   R"({"id":"e1","title":"Dentist","start":"2026-01-15T19:00:00Z","end":"2026-01-15T20:00:00Z","allDay":false,"calendar":{"id":"c1","name":"Personal","colour":null},"closed":{"from":"2026-01-15T18:30:00Z","to":"2026-01-15T20:30:00Z"},"opened":)") +
               (opened ? "true" : "false") + "}";
    }
    void loadWeek(const std::string& events) {
        // The week must be chosen before it is loaded. Its Monday is worked out in Me's own zone,
        // which puts Thursday the 15th at index 3 of days().
        me->weekStart = MeModel::monday(at(morning), me->zone);
        answer("me/events", Step::json(200, week(events)));
        run(me->loadWeek());
    }
    bool openOnHome() const { return home->meEvents().at(0).opened; }
};

TEST_F(SharedEvents, OpeningOnOneScreenShowsOnTheOtherAndARefusalPutsItBackOnBoth) {
    loadWeek("[" + dentist(false) + "]");
    ASSERT_EQ(home->meEvents().size(), 1u);
    ASSERT_EQ(me->days()[3].events.size(), 1u); // Thursday
    EXPECT_EQ(me->days()[3].events[0].calendar->name, "Personal");

    answer("me/events/e1/open", Step::json(200, R"({"open":true})"));
    run(me->setOpen(me->days()[3].events[0], true));
    EXPECT_TRUE(openOnHome());

    answer("me/events/e1/open", Step::json(500, serverError("x")).after(1));
    // The event is open by now, so this closes it, and the refusal has to bring back true rather
    // than the initial false.
    start(home, home->setOpen("e1", false));
    EXPECT_FALSE(me->days()[3].events[0].opened);
    world.advance(rt::secs(1));
    EXPECT_TRUE(me->days()[3].events[0].opened) << "Home's refused change is put back in the store";
    EXPECT_TRUE(openOnHome());
}

TEST_F(SharedEvents, ARefusedOpenTakesBackOnlyTheMarkAndKeepsWhatAReadBroughtMeanwhile) {
    loadWeek("[" + dentist(false) + "]");
    answer("me/events/e1/open", Step::json(500, serverError("x")).after(1));
    start(home, home->setOpen("e1", true));
    EXPECT_TRUE(openOnHome());

    std::string renamed = dentist(false);
    // The first "Dentist" in the text is the title, and 7 is that word's length.
    renamed.replace(renamed.find("Dentist"), 7, "Dentist, moved");
    loadWeek("[" + renamed + "]");
    // Only now does the refusal arrive, after the week has been read, so undoing with the event as
    // it was before the change would bring back the old title.
    world.advance(rt::secs(1));
    ASSERT_EQ(personal->events.peek().size(), 1u);
    EXPECT_FALSE(personal->events.peek()[0].opened);
    EXPECT_EQ(personal->events.peek()[0].title, "Dentist, moved") << "the week read meanwhile stays";
    EXPECT_EQ(home->actionProblem.peek(), "That didn\u2019t work. Try again.");
}

// The event lies in the week that was read, and an empty answer removes it from the store, hence
// from both screens. The later load of Home registers no answer of its own and relies on the one
// from SetUp.
TEST_F(SharedEvents, AWeekReadWithoutTheDaysEventTakesItOffHome) {
    loadWeek("[]");
    EXPECT_TRUE(home->meEvents().empty());
    EXPECT_TRUE(me->days()[3].events.empty());
    // Home's next day brings it back for both.
    run(home->load(Space::business("org-1")));
    EXPECT_EQ(home->meEvents().size(), 1u);
    EXPECT_EQ(me->days()[3].events.size(), 1u);
}

} // namespace
} // namespace tandro::home_test
