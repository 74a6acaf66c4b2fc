/*
 * Mounts the Me views in a test host over the model from the fixture, then acts as a user would:
 * typing, tapping, opening sheets and letting time pass. A test first sets the gate or demo mode
 * and scripts the transport, since mounting a view can send its first load at once. Checks cover
 * both sides, the text and controls on screen and the requests that left. host.advance moves time
 * for typing delays and for answers held back with after().
 */
#include "TandroApp/me/me_calendar_view.hpp"
#include "TandroApp/me/me_gated.hpp"
#include "TandroApp/me/notes_view.hpp"
#include "TandroApp/me/reminders_view.hpp"
#include "tests/TandroApp/me/me_feature.hpp"
#include "tests/support/platform_word_values.hpp"
#include "ui/test/host.hpp"
#include "ui/ui.hpp"

using namespace tandro;
using namespace tandro::me_test;
namespace by = tandro::ui::test::by;

namespace {

struct MeViews : Fixture {
    me::WebPage webPage = [](const std::string& path) { return "https://app.example.com" + path; };

    // Puts the gate in its open state directly, without asking the service.
    void open() { model->gate = MeModel::Gate{MeModel::Gate::open{}}; }
};

// The gate.

TEST_F(MeViews, TheGateAsksOnceAndShowsOpeningUntilTheServiceAnswers) {
    // Held for a second so that the waiting screen can be seen first. The 404 then leads to the
    // "isn't on yet" screen and not to the content.
    transport->enqueue(refusal(404, "not_found").after(1));
    ui::test::Host host;
    host.mount(MeGated{model, webPage, ui::Text("Inside")});
    EXPECT_TRUE(host.has(by::text("Opening your Me\u2026")));
    host.advance(rt::secs(1));
    EXPECT_TRUE(host.has(by::text("Your Me isn\u2019t on yet")));
    EXPECT_FALSE(host.has(by::text("Inside")));
    // Drawing the gate again after the answer must not ask a second time.
    EXPECT_EQ(transport->requestCount(), 1u);
}

TEST_F(MeViews, ADemoSessionGoesStraightToTheContent) {
    model->showDemo(now);
    ui::test::Host host;
    host.mount(MeGated{model, webPage, ui::Text("Inside")});
    EXPECT_TRUE(host.has(by::text("Inside")));
    EXPECT_EQ(transport->requestCount(), 0u);
}

TEST_F(MeViews, AKnownAddressIsNamedAndTheSixthDigitConfirms) {
    // With an address known, it is named in the text and no field is shown; the true here goes
    // with the wording about using a passkey, the false in the next test with adding one.
    model->gate = MeModel::Gate{MeModel::Gate::closed{"work_address", true, "me@home.example"}};
    ui::test::Host host;
    host.mount(MeGated{model, webPage, ui::Text("Inside")});
    EXPECT_TRUE(
        host.has(by::text("We\u2019ll send a code to me@home.example. Your Me opens on this device.")));
    EXPECT_FALSE(host.has(by::kind(ui::Kind::TextField)));
    EXPECT_TRUE(host.has(by::text("Use your passkey on the web")));
    host.find(by::testId("me-passkey")).tap();

    transport->enqueue(Step::json(200, R"({"sentTo":"me@home.example"})"));
    host.find(by::button("Send the code")).tap();
    // The body is an empty object: the known address is not sent back to the service.
    EXPECT_EQ(*sent("me/space/code").at(0).body, "{}");
    EXPECT_TRUE(host.has(by::text("Enter the 6-digit code we sent to me@home.example.")));
    auto code = host.find(by::placeholder("123456"));
    // type adds to what is there, so the later "6" makes 123456. Five digits are not enough to
    // enable the button.
    code.type("12345");
    EXPECT_FALSE(host.find(by::button("Open my Me")).enabled());
    // Queued before the last digit because typing that digit sends the code without a tap.
    transport->enqueue(refusal(400, "bad_request", "Wrong"));
    code.type("6");
    EXPECT_EQ(*sent("me/space/code/confirm").at(0).body, R"({"code":"123456"})");
    EXPECT_TRUE(host.has(by::text("That code didn\u2019t work. Check it, or send a new one.")));
    EXPECT_EQ(host.find(by::placeholder("123456")).value(), "123456");
    // The refused code is still in the field, so this is a seventh character. It must not send a
    // second confirmation.
    code.type("7");
    EXPECT_EQ(sent("me/space/code/confirm").size(), 1u);
}

TEST_F(MeViews, WithoutAnAddressTheFieldIsCheckedAndTheLinkOffersToAddAPasskey) {
    model->gate = MeModel::Gate{MeModel::Gate::closed{"no_key", false, std::nullopt}};
    ui::test::Host host;
    host.mount(MeGated{model, webPage, ui::Text("Inside")});
    EXPECT_TRUE(host.has(by::text("Or add a passkey on the web")));
    // Text that is no address is caught in the view, with a message and no request.
    host.find(by::kind(ui::Kind::TextField)).type("me at home");
    host.find(by::button("Send the code")).tap();
    EXPECT_TRUE(host.has(by::text("Enter your own email address.")));
    EXPECT_EQ(transport->requestCount(), 0u);
}

// Notes.

TEST_F(MeViews, NotesLoadAtOnceThenAfterTheSearchRestsForAThirdOfASecond) {
    open();
    // A handler answers however many loads are made, so an extra load shows up in the count and
    // not as a missing answer.
    transport->setHandler([](const HttpRequest&) { return Step::json(200, list("notes", {noteJSON("a")})); });
    ui::test::Host host;
    host.mount(NotesView{model, webPage});
    EXPECT_EQ(sent("me/notes").size(), 1u);
    EXPECT_TRUE(host.has(by::text("Body a")));
    auto search = host.find(by::placeholder("Search your notes"));
    // Typing restarts the wait. The second piece comes at 0.2 s, and 0.29 s later nothing has been
    // sent, although 0.49 s have passed since the first. The last 0.01 s completes 0.3 s of rest,
    // and a single request carries the whole word.
    search.type("mi");
    host.advance(rt::secs(0.2));
    search.type("lk");
    host.advance(rt::secs(0.29));
    EXPECT_EQ(sent("me/notes").size(), 1u);
    host.advance(rt::secs(0.01));
    ASSERT_EQ(sent("me/notes").size(), 2u);
    EXPECT_EQ(query(sent("me/notes")[1]), "limit=100&q=milk");
}

TEST_F(MeViews, AnEmptyNotesListSaysSoOnlyOnceLoaded) {
    open();
    // While this answer is held, the list is empty but not yet known to be, so the empty text must
    // stay away.
    transport->enqueue(Step::json(200, R"({"notes":[]})").after(1));
    ui::test::Host host;
    host.mount(NotesView{model, webPage});
    EXPECT_FALSE(host.has(by::text("No notes yet. Whatever you jot down stays here.")));
    host.advance(rt::secs(1));
    EXPECT_TRUE(host.has(by::text("No notes yet. Whatever you jot down stays here.")));
}

TEST_F(MeViews, NoteCardsShowNoteForAnEmptyTitleAndTheVoiceLength) {
    model->showDemo(now);
    // 125000 ms is 125 seconds, shown as 2:05. 59999 ms is cut down to 59 whole seconds and shown
    // as 0:59, not rounded up to 1:00. The empty title is replaced by the word Note.
    auto voice = note(noteJSON("v", false, "2026-12-09T00:00:00Z", ""));
    voice.spokenMs = 125000;
    auto short_ = note(noteJSON("s", false, "2026-12-01T00:00:00Z", "Short"));
    short_.spokenMs = 59999;
    // Set after showDemo, which fills the list with notes of its own.
    model->notes = {voice, short_};
    ui::test::Host host;
    host.mount(NotesView{model, webPage});
    EXPECT_TRUE(host.has(by::text("Note")));
    EXPECT_TRUE(host.has(by::text("Voice note \u00B7 2:05")));
    EXPECT_TRUE(host.has(by::text("Voice note \u00B7 0:59")));
}

// A note's title is shown as the owner wrote it, whatever platform's words it uses.
TEST_F(MeViews, NotesAreShownAsWritten) {
    model->showDemo(now);
    const auto& values = tandro::test::platformWordValues();
    // Takes the list type from the model itself, without the reference that peek may return.
    std::decay_t<decltype(model->notes.peek())> notes;
    for (std::size_t i = 0; i < values.size(); ++i)
        notes.push_back(note(noteJSON("n" + std::to_string(i), false, "2026-12-01T00:00:00Z", values[i])));
    model->notes = notes;
    ui::test::Host host;
    host.mount(NotesView{model, webPage});
    for (const auto& value : values) {
        // Stops at the first missing title and prints the whole view, since the find below needs
        // the text to be there.
        ASSERT_TRUE(host.has(by::text(value))) << value << "\n" << host.dump();
        EXPECT_EQ(host.find(by::text(value)).label(), value);
    }
}

TEST_F(MeViews, ASpacesOnlyDraftKeepsSaveDisabled) {
    model->showDemo(now);
    ui::test::Host host;
    host.mount(NotesView{model, webPage});
    auto draft = host.find(by::placeholder("Jot something down\u2026"));
    // Spaces alone keep Save disabled, while line breaks enable it. The add then trims the line
    // breaks away, finds nothing left and sends nothing, and the draft stays in the field.
    draft.type("   ");
    EXPECT_FALSE(host.find(by::button("Save")).enabled());
    draft.setText("\n\n");
    EXPECT_TRUE(host.find(by::button("Save")).enabled());
    host.find(by::button("Save")).tap();
    EXPECT_EQ(transport->requestCount(), 0u);
    EXPECT_EQ(host.find(by::placeholder("Jot something down\u2026")).value(), "\n\n");
}

TEST_F(MeViews, DoneWithoutChangesClosesAndSendsNothing) {
    open();
    model->notesLoaded = true;
    model->notes = {note(noteJSON("a"))};
    // Answers a load made by the view with the same note, so the list stays as it was set up.
    transport->setHandler([](const HttpRequest&) { return Step::json(200, list("notes", {noteJSON("a")})); });
    ui::test::Host host;
    host.mount(NotesView{model, webPage});
    host.find(by::text("Body a")).tap();
    ASSERT_TRUE(host.presenting(ui::mod::PresentationKind::sheet));
    EXPECT_EQ(host.sheet().find(by::placeholder("Note")).value(), "Body a");
    host.sheet().find(by::button("Done")).tap();
    EXPECT_FALSE(host.presenting(ui::mod::PresentationKind::sheet));
    // The check is on the note's own path, so a load of the whole list does not count against it.
    EXPECT_TRUE(sent("me/notes/a").empty());
}

// A refused save keeps the editor open with the typed text and the problem; a stored one closes it.
TEST_F(MeViews, DoneClosesOnlyOnceTheChangeIsStored) {
    open();
    model->notesLoaded = true;
    model->notes = {note(noteJSON("a"))};
    // Splits by method: the save is refused while loads go on working.
    transport->setHandler([](const HttpRequest& r) {
        if (r.method == "PUT")
            return refusal(422, "invalid", "Too long.");
        return Step::json(200, list("notes", {noteJSON("a")}));
    });
    ui::test::Host host;
    host.mount(NotesView{model, webPage});
    host.find(by::text("Body a")).tap();
    host.sheet().find(by::placeholder("Note")).setText("New words");
    host.sheet().find(by::button("Done")).tap();
    ASSERT_TRUE(host.presenting(ui::mod::PresentationKind::sheet));
    EXPECT_EQ(host.sheet().find(by::placeholder("Note")).value(), "New words");
    EXPECT_TRUE(host.sheet().has(by::textContaining("Too long.")));
    // Both title and body are sent although just the body was edited; pinned, which the editor did
    // not change, is left out.
    EXPECT_EQ(*sent("me/notes/a").at(0).body, R"({"title":"Title","body":"New words"})");

    // The same sheet is still open with the typed text, so a second Done tries the save again, and
    // this time it is accepted and the sheet closes.
    transport->setHandler(
        [](const HttpRequest&) { return Step::json(200, R"({"note":)" + noteJSON("a") + "}"); });
    host.sheet().find(by::button("Done")).tap();
    EXPECT_FALSE(host.presenting(ui::mod::PresentationKind::sheet));
}

// Reminders.

TEST_F(MeViews, TheReadBackComesAfterTypingRestsForPoint45Seconds) {
    open();
    model->remindersLoaded = true;
    transport->setHandler([](const HttpRequest&) {
        return Step::json(200, R"({"text":"Call mum","someday":true,"timeGiven":false,"promise":"i_owe"})");
    });
    ui::test::Host host;
    host.mount(RemindersView{model, webPage});
    host.advance(rt::secs(1)); // the first run reads nothing: the field is empty
    EXPECT_EQ(transport->requestCount(), 0u);
    auto field = host.find(by::placeholder("Remind me to\u2026"));
    // The second piece arrives after 0.4 s and restarts the wait. Another 0.44 s brings no
    // request, and 0.01 s more completes the 0.45 s of rest.
    field.type("call");
    host.advance(rt::secs(0.4));
    field.type(" mum");
    host.advance(rt::secs(0.44));
    EXPECT_EQ(transport->requestCount(), 0u);
    host.advance(rt::secs(0.01));
    EXPECT_EQ(sent("me/reminders/read").size(), 1u);
    EXPECT_EQ(host.find(by::testId("reading-line")).text(), "tandro read this: Someday \u00B7 You promised");
}

TEST_F(MeViews, AfterLoadingNothingTheEmptyCardShowsAndOverdueIsDrawnBad) {
    open();
    transport->enqueue(Step::json(200, R"({"reminders":[]})").after(1));
    ui::test::Host host;
    host.mount(RemindersView{model, webPage});
    EXPECT_FALSE(host.has(by::text("Nothing to remember yet")));
    host.advance(rt::secs(1));
    EXPECT_TRUE(host.has(by::text("Nothing to remember yet")));
    // 15:00Z on the 7th is 10:00 the day before, hence overdue; the one due on the 9th falls under
    // Later, whose title is drawn in capitals.
    model->reminders = {reminder(reminderJSON("y", "2026-12-07T15:00:00Z")),
                        reminder(reminderJSON("t", "2026-12-09T15:00:00Z"))};
    // The list was changed from outside the host, so the view has to catch up before it is
    // checked.
    host.settle();
    EXPECT_EQ(host.find(by::text("Overdue since Dec 7")).color(), "badText");
    EXPECT_TRUE(host.has(by::text("LATER")));
    EXPECT_TRUE(host.has(by::label("Mark \u201cText y\u201d done")));
    // Nothing has been typed, so there is nothing to add.
    EXPECT_FALSE(host.find(by::button("Add")).enabled());
}

TEST_F(MeViews, DeletingARowRemovesItAtOnceAndARefusalBringsItBack) {
    open();
    model->remindersLoaded = true;
    model->reminders = {reminder(reminderJSON("y", "2026-12-08T18:00:00Z"))};
    // Held for a second, so the row can be seen to go before the service answers. The refusal then
    // has to restore it and show its message.
    transport->enqueue(refusal(409, "conflict", "Not now.").after(1));
    auto& host = mount(RemindersView{model, webPage});
    host.find(by::text("Text y")).chooseFromContextMenu({"Delete"});
    EXPECT_FALSE(host.has(by::text("Text y")));
    host.advance(rt::secs(1));
    EXPECT_TRUE(host.has(by::text("Text y")));
    EXPECT_TRUE(host.has(by::textContaining("Not now.")));
}

// Calendar.

TEST_F(MeViews, AnEmptyWeekShowsSevenEmptyDaysAndTheHintOnlyOnceLoaded) {
    open();
    // 05:00Z is midnight in New York, so the week runs from Monday the 7th to Sunday the 13th.
    model->weekStart = at("2026-12-07T05:00:00Z");
    transport->enqueue(Step::json(200, R"({"events":[],"staleSince":null})").after(1));
    ui::test::Host host;
    host.mount(MeCalendarView{model, webPage});
    // The days are drawn before the answer arrives, one line for each empty day, while the hint
    // waits until the week is known to be empty.
    EXPECT_EQ(host.count(by::text("Nothing of yours this day.")), 7u);
    EXPECT_FALSE(host.has(by::textContaining("No calendar?")));
    host.advance(rt::secs(1));
    EXPECT_TRUE(host.has(by::textContaining("No calendar?")));
    EXPECT_TRUE(host.has(by::text("Dec 7 \u2013 Dec 13")));
    EXPECT_TRUE(host.has(by::text("MONDAY, DEC 7")));
}

TEST_F(MeViews, TheGuardLineOpensAtOnceAndARefusalPutsItBack) {
    open();
    model->eventsLoaded = true;
    model->weekStart = at("2026-12-07T05:00:00Z");
    // The first event is Tuesday 10:00 to 11:00 in New York, with a closed span reaching half an
    // hour beyond it on both sides. The second runs from midnight to midnight on Wednesday and has
    // no closed span, so just one "until" line is expected.
    model->events = {
        event(eventJSON("e1", "2026-12-08T15:00:00Z", "2026-12-08T16:00:00Z", false,
                        R"({"from":"2026-12-08T14:30:00Z","to":"2026-12-08T16:30:00Z"})")),
        event(eventJSON("all", "2026-12-09T05:00:00Z", "2026-12-10T05:00:00Z", true)),
    };
    transport->enqueue(refusal(409, "conflict", "Not now.").after(1));
    ui::test::Host host;
    host.mount(MeCalendarView{model, webPage});
    EXPECT_TRUE(host.has(by::text("All day")));
    EXPECT_EQ(host.count(by::textContaining("until ")), 1u);
    // The wording changes on the tap, while the answer is still held. The refusal must bring the
    // first wording back and show the message.
    host.find(by::text("Open")).tap();
    EXPECT_TRUE(host.has(by::text("Open for bookings")));
    host.advance(rt::secs(1));
    EXPECT_TRUE(host.has(by::text("Open")));
    EXPECT_TRUE(host.has(by::textContaining("Not now.")));
}

TEST_F(MeViews, TheNewEventSheetStartsAnHourFromNowAndSendsTheChosenLength) {
    open();
    model->eventsLoaded = true;
    ui::test::Host host;
    host.mount(MeCalendarView{model, webPage});
    host.find(by::button("New event")).tap();
    auto sheet = host.sheet();
    // These are the sheet's starting values; the switch that is on here becomes "blocks":true in
    // the body below.
    EXPECT_EQ(sheet.find(by::kind(ui::Kind::Picker)).selectedOption(), "1 h");
    EXPECT_TRUE(sheet.find(by::kind(ui::Kind::Toggle)).isOn());
    EXPECT_FALSE(sheet.find(by::button("Add")).enabled());
    sheet.find(by::kind(ui::Kind::TextField)).type("  ");
    EXPECT_FALSE(host.sheet().find(by::button("Add")).enabled());
    // Added to the two spaces already typed, so the field holds "  Dentist " and the title is
    // trimmed on both ends before it is sent.
    host.sheet().find(by::kind(ui::Kind::TextField)).type("Dentist ");
    host.sheet().find(by::kind(ui::Kind::Picker)).select("1 h 30 min");
    // A refusal leaves the sheet open with Add enabled, so the same entry can be sent again.
    transport->enqueue(refusal(409, "conflict", "Taken."));
    host.sheet().find(by::button("Add")).tap();
    ASSERT_TRUE(host.presenting(ui::mod::PresentationKind::sheet));
    EXPECT_TRUE(host.sheet().find(by::button("Add")).enabled());
    const auto body = *sent("me/events").at(0).body;
    // The sheet counts from the runtime's clock, not from the fixture's now. Time has not been
    // advanced since the sheet opened, so the same sum gives the same start. The chosen 1 h 30 min
    // is 5400 seconds.
    const auto start = rt::clock().wall() + std::chrono::hours(1);
    EXPECT_EQ(body, R"({"title":"Dentist","start":")" + MeModel::writeTime(start) + R"(","end":")" +
                        MeModel::writeTime(start + std::chrono::seconds(5400)) + R"(","blocks":true})");
    // Two answers are needed, in this order: one for the new event and one for the load of events
    // that follows it.
    transport->enqueue(Step::json(201, R"({"id":"e9"})"));
    transport->enqueue(Step::json(200, R"({"events":[],"staleSince":null})"));
    host.sheet().find(by::button("Add")).tap();
    EXPECT_FALSE(host.presenting(ui::mod::PresentationKind::sheet));
}

TEST(MeWords, LengthLabels) {
    // Below an hour the label has minutes alone, and whole hours drop the minutes part; 90 gives
    // one hour with 30 minutes left over, so both parts appear.
    const std::pair<int, const char*> cases[] = {{15, "15 min"},     {45, "45 min"}, {60, "1 h"},
                                                 {90, "1 h 30 min"}, {120, "2 h"},   {180, "3 h"}};
    for (const auto& [minutes, label] : cases)
        EXPECT_EQ(NewEventSheet::lengthLabel(minutes), label);
}

} // namespace
