/*
 * Checks how MeModel words, groups, reads and adds reminders, with New York as the zone and a
 * clock the test controls. The wording tests put decoded reminders or readings straight into the
 * model and compare the text it builds. The request tests queue answers in the order the calls
 * will take them, then check the bodies sent and the state left behind. Delayed answers and
 * world.advance produce overlapping calls.
 */
#include "TandroApp/kit/today_words.hpp"
#include "tests/TandroApp/me/me_feature.hpp"

using namespace tandro;
using namespace tandro::me_test;

namespace {

struct Reminders : Fixture {
    // Expected times go through the same formatter as the model, with its zone and locale. The
    // cases therefore check the moment and the day word, not the clock format itself.
    std::string clock(const std::string& iso) const {
        return TodayWords::clock(at(iso), model->zone, model->locale);
    }

    // Flattens the model's groups to titles and ids, keeping the order of both, so a whole
    // grouping can be compared at once.
    std::vector<std::pair<std::string, std::vector<std::string>>> groups() const {
        std::vector<std::pair<std::string, std::vector<std::string>>> out;
        for (const auto& g : model->reminderGroups()) {
            std::vector<std::string> ids;
            for (const auto& r : g.items)
                ids.push_back(r.id);
            out.emplace_back(g.title, ids);
        }
        return out;
    }
    std::vector<std::string> ids() const {
        std::vector<std::string> out;
        for (const auto& r : model->reminders.peek())
            out.push_back(r.id);
        return out;
    }
};

// The clock stands at Tuesday 2026-12-08 10:00 in New York.
TEST_F(Reminders, DueWordsAndGroups) {
    // New York is five hours behind UTC here. 23:00Z on the 7th is Monday 18:00, an earlier day,
    // so it is overdue yet grouped under Today. 13:00Z on the 8th is 08:00, two hours past but the
    // same day, so it still reads Today. 04:59Z and 05:00Z on the 9th are Tuesday 23:59 and
    // Wednesday midnight, one minute apart on different days. The someday flag outranks a past
    // date, and an unreadable time is worded Someday but grouped under Later.
    const struct {
        std::string json;
        std::string due;
        std::string group;
    } cases[] = {
        {reminderJSON("mon18", "2026-12-07T23:00:00.000Z"), "Overdue since Dec 7", "Today"},
        {reminderJSON("tue08", "2026-12-08T13:00:00Z"), "Today " + clock("2026-12-08T13:00:00Z"), "Today"},
        {reminderJSON("minuteAgo", "2026-12-08T14:59:00Z"), "Today " + clock("2026-12-08T14:59:00Z"),
         "Today"},
        {reminderJSON("tue2359", "2026-12-09T04:59:00Z"), "Today " + clock("2026-12-09T04:59:00Z"), "Today"},
        {reminderJSON("wed00", "2026-12-09T05:00:00Z"), "Tomorrow " + clock("2026-12-09T05:00:00Z"), "Later"},
        {reminderJSON("thu00", "2026-12-10T05:00:00Z"), "Thu, Dec 10 " + clock("2026-12-10T05:00:00Z"),
         "Later"},
        {reminderJSON("offset", "2026-12-08T11:00:00-05:00"), "Today " + clock("2026-12-08T16:00:00Z"),
         "Today"},
        {reminderJSON("somedayPast", "2026-12-01T10:00:00Z", true), "Someday", "Someday"},
        {reminderJSON("unreadable", "soon"), "Someday", "Later"},
    };
    for (const auto& c : cases) {
        // With a single reminder in the list, exactly one group may come back, which also shows
        // that empty groups are left out.
        model->reminders = {reminder(c.json)};
        const auto r = model->reminders.peek()[0];
        EXPECT_EQ(model->due(r), c.due) << r.id;
        const auto g = groups();
        ASSERT_EQ(g.size(), 1u) << r.id;
        EXPECT_EQ(g[0].first, c.group) << r.id;
    }
}

// Mended: by the due time, whatever its offset; a text that is no time comes last.
TEST_F(Reminders, GroupsComeInOrderSortedByTheDueTime) {
    // 11:00+02:00 is 09:00Z, so "offset" comes before "late" at 10:00Z although its text sorts
    // after. The twins share a due time and keep list order. Someday keeps list order too, with s1
    // ahead of the earlier s0, and the finished reminder appears nowhere.
    model->reminders = {
        reminder(reminderJSON("s1", "2026-12-01T10:00:00Z", true)),
        reminder(reminderJSON("late", "2026-12-20T10:00:00Z")),
        reminder(reminderJSON("bad", "soon")),
        reminder(reminderJSON("offset", "2026-12-20T11:00:00+02:00")),
        reminder(reminderJSON("twinA", "2026-12-08T18:00:00Z")),
        reminder(
            reminderJSON("done", "2026-12-08T12:00:00Z", false, "null", "null", R"("2026-12-08T12:30:00Z")")),
        reminder(reminderJSON("early", "2026-12-08T12:00:00Z")),
        reminder(reminderJSON("twinB", "2026-12-08T18:00:00Z")),
        reminder(reminderJSON("s0", "2026-11-01T10:00:00Z", true)),
    };
    using G = std::vector<std::pair<std::string, std::vector<std::string>>>;
    EXPECT_EQ(groups(), (G{{"Today", {"early", "twinA", "twinB"}},
                           {"Later", {"offset", "late", "bad"}},
                           {"Someday", {"s1", "s0"}}}));
    model->reminders = {reminder(reminderJSON("s", "2026-12-01T10:00:00Z", true))};
    EXPECT_EQ(groups(), (G{{"Someday", {"s"}}}));
    // The presence of doneAt is what hides a reminder: "x" is no time, yet it counts as done.
    model->reminders = {reminder(reminderJSON("d", "2026-12-08T12:00:00Z", false, "null", "null", R"("x")"))};
    EXPECT_TRUE(groups().empty());
}

TEST_F(Reminders, DayBoundsStayAtLocalMidnightOnTheDayClocksGoOn) {
    // This day is 23 hours long: it starts at 05:00Z and ends at 04:00Z on the 9th. Counting 24
    // hours from its start would put "b" under Today. The model's clock reads this member on each
    // call, so assigning it is enough to move the day.
    now = at("2026-03-08T14:00:00Z"); // 10:00 daylight time
    model->reminders = {reminder(reminderJSON("a", "2026-03-09T03:59:00Z")),
                        reminder(reminderJSON("b", "2026-03-09T04:00:00Z"))};
    EXPECT_EQ(model->due(model->reminders.peek()[0]), "Today " + clock("2026-03-09T03:59:00Z"));
    EXPECT_EQ(model->due(model->reminders.peek()[1]), "Tomorrow " + clock("2026-03-09T04:00:00Z"));
}

TEST_F(Reminders, PromiseWords) {
    // The values are raw JSON, so strings carry their own quotes and null stands bare. The match
    // on promise is case-sensitive, and an empty person still counts as a person, leaving "Waiting
    // on " with its trailing space.
    const struct {
        const char* promise;
        const char* person;
        std::optional<std::string> words;
    } cases[] = {
        {R"("i_owe")", R"("Maya")", "You promised Maya"},
        {R"("i_owe")", "null", "You promised"},
        {R"("owed")", R"("Tom")", "Waiting on Tom"},
        {R"("owed")", "null", "Owed to you"},
        {R"("owed")", R"("")", "Waiting on "},
        {R"("OWED")", R"("Tom")", std::nullopt},
        {"null", R"("Tom")", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(
            MeModel::promise(reminder(reminderJSON("r", "2026-12-08T12:00:00Z", false, c.promise, c.person))),
            c.words)
            << c.promise << " " << c.person;
}

TEST_F(Reminders, TheReadingLine) {
    const auto read = [](const std::string& json) { return json::decode<MeReminderReadResponse>(json); };
    EXPECT_EQ(model->readingLine(), std::nullopt);
    // A someday reading needs no time, and the promise words are joined on after a middle dot.
    model->reading = read(R"({"text":"x","someday":true,"timeGiven":false,"promise":"i_owe"})");
    EXPECT_EQ(model->readingLine(), "Someday \u00B7 You promised");
    // With timeGiven false the clock time is left off although the reading carries one.
    model->reading = read(R"({"text":"x","at":"2026-12-11T20:00:00Z","someday":false,"timeGiven":false})");
    EXPECT_EQ(model->readingLine(), "Fri, Dec 11");
    // The reading line spells out the date even for the current day, unlike the due words, which
    // would say Today.
    model->reading = read(R"({"text":"x","at":"2026-12-08T20:00:00Z","someday":false,"timeGiven":true,
                              "promise":"owed","person":"Tom"})");
    EXPECT_EQ(model->readingLine(), "Tue, Dec 8 " + clock("2026-12-08T20:00:00Z") + " \u00B7 Waiting on Tom");
    // Neither someday nor a time leaves nothing to say, so there is no line at all, just as with
    // no reading.
    model->reading = read(R"({"text":"x","someday":false,"timeGiven":false})");
    EXPECT_EQ(model->readingLine(), std::nullopt);
}

TEST_F(Reminders, ALateReadingForOlderTextIsDroppedAndEmptyTextReadsNothing) {
    model->newReminder = "call mum";
    // The answer is held back so that the text can change before it lands. The reading is then
    // dropped, while the request body still shows the text as it stood when the read began.
    transport->enqueue(Step::json(200, R"({"text":"Call mum","someday":true,"timeGiven":false})").after(1));
    start(model->readNewReminder());
    model->newReminder = "call mum friday";
    world.advance(rt::secs(1));
    EXPECT_EQ(model->reading.peek(), std::nullopt);
    EXPECT_EQ(*sent("me/reminders/read").at(0).body, R"({"text":"call mum","timeZone":"America/New_York"})");
    // Line breaks count as blank here too, so the request count stays at the one from the earlier
    // read.
    model->newReminder = " \n ";
    run(model->readNewReminder());
    EXPECT_EQ(transport->requestCount(), 1u);
}

// Builds the service's answer to an add. Its reminder has the id "new", which tests look for in
// the list afterwards.
std::string added(const std::string& text) {
    return R"({"reminder":)" + reminderJSON("new", "2026-12-09T14:00:00.000Z") + "}" + text;
}

TEST_F(Reminders, TheAddBodyFollowsTheReading) {
    // A someday reading sends no "at". A reading with a time passes that time on exactly as
    // written, without adding milliseconds. A reading with empty text and no time falls back to
    // the trimmed typed text and to the current moment, 15:00Z, written with milliseconds.
    const struct {
        const char* reading;
        const char* body;
    } cases[] = {
        {R"({"text":"Call mum","someday":true,"timeGiven":false,"promise":"i_owe","person":"Mum"})",
         R"({"text":"Call mum","timeZone":"America/New_York","promise":"i_owe","person":"Mum","origin":"typed"})"},
        {R"({"text":"Call mum","at":"2026-12-09T14:00:00Z","someday":false,"timeGiven":true})",
         R"({"text":"Call mum","timeZone":"America/New_York","at":"2026-12-09T14:00:00Z","origin":"typed"})"},
        {R"({"text":"","someday":false,"timeGiven":false})",
         R"({"text":"call mum","timeZone":"America/New_York","at":"2026-12-08T15:00:00.000Z","origin":"typed"})"},
    };
    for (const auto& c : cases) {
        // Set again for each case, since a successful add empties the field.
        model->newReminder = "  call mum\n";
        model->reading = json::decode<MeReminderReadResponse>(std::string(c.reading));
        transport->enqueue(Step::json(201, added("")));
        EXPECT_TRUE(run(model->addReminder()));
        EXPECT_EQ(*transport->requests().back().body, c.body);
    }
}

TEST_F(Reminders, WithoutAReadingTheTextIsReadFirstAndAFailedReadStillAdds) {
    model->newReminder = "call mum";
    // The first answer goes to the read and the second to the add. With the read refused, the add
    // sends the typed text and the current moment.
    transport->enqueue(refusal(400, "bad_request"));
    transport->enqueue(Step::json(201, added("")));
    // A problem left from before must be gone after the add, and the refused read must not leave
    // one of its own.
    model->problem = Problem::didntGoThrough();
    EXPECT_TRUE(run(model->addReminder()));
    ASSERT_EQ(transport->requestCount(), 2u);
    EXPECT_EQ(
        *transport->requests()[1].body,
        R"({"text":"call mum","timeZone":"America/New_York","at":"2026-12-08T15:00:00.000Z","origin":"typed"})");
    EXPECT_TRUE(transport->requests()[1].header("Idempotency-Key").has_value());
    EXPECT_EQ(ids(), std::vector<std::string>{"new"});
    EXPECT_EQ(model->newReminder.peek(), "");
    EXPECT_EQ(model->problem.peek(), std::nullopt);
    EXPECT_FALSE(model->addingReminder.peek());
}

TEST_F(Reminders, OneAddAtATimeAndBlanksAddNothing) {
    model->newReminder = " \t";
    EXPECT_FALSE(run(model->addReminder()));
    EXPECT_FALSE(model->addingReminder.peek());
    model->newReminder = "call mum";
    model->reading =
        json::decode<MeReminderReadResponse>(R"({"text":"Call mum","someday":true,"timeGiven":false})");
    transport->enqueue(Step::json(201, added("")).after(1));
    // start takes a task without a result, so the wrapper discards the returned bool. It runs
    // until the add is waiting for its answer, which is why the flag can be checked straight away.
    start([](std::shared_ptr<MeModel> m) -> rt::Task<void> { co_await m->addReminder(); }(model));
    EXPECT_TRUE(model->addingReminder.peek());
    // No second answer is queued: this call must return false before it reaches the transport.
    EXPECT_FALSE(run(model->addReminder()));
    world.advance(rt::secs(1));
    EXPECT_EQ(transport->requestCount(), 1u);
}

TEST_F(Reminders, AFailedAddKeepsTheTextAndTheReading) {
    model->newReminder = "call mum";
    model->reading =
        json::decode<MeReminderReadResponse>(R"({"text":"Call mum","someday":true,"timeGiven":false})");
    transport->enqueue(refusal(422, "invalid", "Say when."));
    EXPECT_FALSE(run(model->addReminder()));
    EXPECT_EQ(model->newReminder.peek(), "call mum");
    EXPECT_TRUE(model->reading.peek().has_value());
    // The service's own message becomes the headline, and the typed text and reading stay in place
    // for another try.
    EXPECT_EQ(model->problem.peek(), (Problem{"Say when.", "", Problem::Tone::bad}));
    EXPECT_TRUE(model->reminders.peek().empty());
}

TEST_F(Reminders, DemoModeReadsNothingChangesLocallyAndStillSendsAdds) {
    model->showDemo(now);
    model->newReminder = "call mum";
    run(model->readNewReminder());
    EXPECT_EQ(transport->requestCount(), 0u);
    // Kept as a copy, because setDone changes the list it was taken from.
    const auto first = model->reminders.peek()[0];
    run(model->setDone(first, true));
    run(model->deleteReminder(model->reminders.peek()[1]));
    EXPECT_EQ(transport->requestCount(), 0u);
    // A finished reminder stays in the list with doneAt set; the delete is what shortens the list.
    EXPECT_TRUE(model->reminders.peek()[0].doneAt.has_value());
    EXPECT_EQ(model->reminders.peek().size(), 4u);
    transport->enqueue(Step::json(201, added("")));
    EXPECT_TRUE(run(model->addReminder()));
    // sent matches the end of the path, so a request to me/reminders/read would not be counted
    // here.
    EXPECT_EQ(sent("me/reminders").size(), 1u);
}

TEST_F(Reminders, SetDoneOnAReminderNoLongerListedSendsNothing) {
    // This reminder is decoded but not put in the model's list, so setDone finds nothing to change
    // and stops before sending.
    run(model->setDone(reminder(reminderJSON("gone", "2026-12-08T12:00:00Z")), true));
    EXPECT_EQ(transport->requestCount(), 0u);
}

} // namespace

namespace {

// Reminder loads have no stale check: of two overlapping loads, the answer that comes last wins.
TEST_F(Reminders, TheLastReminderAnswerWins) {
    // The first load is answered after two seconds and the second after one, so the older
    // request's answer lands last and replaces the newer one's.
    transport->enqueue(
        Step::json(200, list("reminders", {reminderJSON("first", "2026-12-08T18:00:00Z")})).after(2));
    transport->enqueue(
        Step::json(200, list("reminders", {reminderJSON("second", "2026-12-08T18:00:00Z")})).after(1));
    start(model->loadReminders());
    start(model->loadReminders());
    world.advance(rt::secs(2));
    EXPECT_EQ(ids(), std::vector<std::string>{"first"});
}

} // namespace
