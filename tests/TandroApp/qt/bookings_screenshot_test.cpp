/*
 * Renders the bookings screen and its sheets to PNG files, and checks how the week's day titles
 * shorten as the window narrows. Both tests use a model with demo bookings and a clock that stands
 * still, so that "today" does not depend on when they run. The first has a real HTTP client talk
 * to a server on this machine, which answers the requests for free times; the second has no client
 * at all. The Qt executor is installed before the models and windows, as their work is run through
 * Qt's event loop.
 */
#include "qt_test_support.hpp"

#include "TandroApp/app/keep_alive.hpp"
#include "TandroApp/bookings/booking_sheets.hpp"
#include "TandroApp/bookings/bookings_view.hpp"
#include "TandroApp/bookings/new_booking_sheet.hpp"
#include "TandroApp/kit/view_paint.hpp"
#include "api/adapters/memory_token_store.hpp"
#include "api/client/api_client.hpp"
#include "api/client/http_transport.hpp"
#include "base/async/qt/qt_main_executor.hpp"
#include "base/log/memory_sink.hpp"
#include "base/time/iso8601.hpp"
#include "tests/support/loopback_server.hpp"
#include "ui/qt/contents/text_widget.hpp"
#include "ui/qt/windows/screenshot.hpp"
#include "ui/qt/windows/view_host.hpp"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QRegularExpression>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

using namespace tandro;

namespace {

// Locale and time zone are fixed, so the drawing is the same on any machine. Settling before the
// render lets requests made on mounting, such as a sheet's free times, be answered and drawn. The
// window ends with the call, and the image is returned by value.
QImage draw(ui::Node view, int width, int height) {
    ui::Environment env;
    env.locale = "en_US";
    env.timeZone = "America/Toronto";
    ui::qt::ViewHost window(env, log::Logger("tandro", "ui"), nullptr, &kit::resolve);
    window.resize(width, height);
    window.mount(std::move(view));
    window.show();
    test::settle();
    return ui::qt::renderWindow(window);
}

// Today's free times, whatever day is asked for.
std::string slots() {
    // Times are in UTC, and Toronto is five hours behind in January: 15:00Z is offered as 10:00
    // and 20:00Z as 15:00. The comma goes before every entry but the first, which keeps the JSON
    // valid.
    std::string list;
    for (const char* at : {"15:00", "15:30", "16:00", "17:30", "18:00", "19:30", "20:00"})
        list += std::string(list.empty() ? "" : ",") + R"({"start":"2026-01-15T)" + at +
                R"(:00Z","hostIds":["h1"]})";
    return R"({"slots":[)" + list + R"(],"timeZone":"America/Toronto"})";
}

} // namespace

// The bookings screen over the demo day (Thursday 15 January 2026, 9:00 in Toronto) in day, week and list
// mode with the first booking's detail beside it, and the new-booking, move and cancel sheets with their
// free times from a server on 127.0.0.1; kept under test-artifacts/.
TEST(BookingsScreenshot, TheScreenInEachModeAndTheSheets) {
    qt_test::application();
    rt::qt::QtMainExecutor executor;
    executor.install();
    auto sink = std::make_shared<log::MemorySink>();
    log::ScopedSink scoped(sink);
    test::LoopbackServer server;
    // Matched by its beginning, as the target goes on with the query. Other paths get a 404.
    server.setHandler([](const test::RecordedRequest& r) {
        if (r.target.starts_with("/api/m/v1/bookings/slots"))
            return test::Reply::json(200, slots());
        return test::Reply::json(404, R"({"error":{"code":"not_found","message":"No."}})");
    });
    auto client = std::make_shared<APIClient>(
        APIClient::Configuration(server.url(), "ua"),
        std::make_shared<MemoryTokenStore>(StoredSession{"tok", "s-1", "2027-01-01T00:00:00.000Z", "u-1",
                                                         "Ada Quill", "ada@example.com", false},
                                           "dev-1"),
        std::shared_ptr<HttpTransport>(makeCurlTransport()));
    auto model = std::make_shared<BookingsModel>(client, "org-1");
    const WallTime now = *iso8601::parse("2026-01-15T14:00:00Z");
    model->timeZone = TimeZone("America/Toronto");
    model->locale = text::Locale("en_US");
    // Returns the same moment at each call; the lambda keeps its own copy of it.
    model->clock = [now] { return now; };
    model->anchor = now;
    model->showDemo();
    // The selection and its detail are both filled in by hand, because the server here would
    // answer a request for the detail with a 404.
    model->selectedId = std::string("b1");
    model->detail = BookingsModel::demoDetail(model->bookings.peek().at(0));
    const auto detail = *model->detail.peek();
    const auto web = [](const std::string& path) { return "https://app.example.com" + path; };
    const CustomersResponse::Item customer{
        "cus-1", "Priya Natarajan", std::string("priya.n@example.com"), std::nullopt, std::nullopt, 0, 0};
    using Mode = BookingsModel::Mode;

    // Functions that make the view, not finished views: the screens share one model with one mode,
    // so the mode has to be set right before its own screen is drawn. Set up in advance, all three
    // would show the last mode.
    const std::vector<std::tuple<std::string, std::function<ui::Node()>, int, int>> screens{
        {"bookings-day",
         [&] {
             model->mode = Mode::day;
             return ui::Node(BookingsView{model, web});
         },
         1100, 860},
        {"bookings-week",
         [&] {
             model->mode = Mode::week;
             return ui::Node(BookingsView{model, web});
         },
         1280, 860},
        {"bookings-list",
         [&] {
             model->mode = Mode::list;
             return ui::Node(BookingsView{model, web});
         },
         1100, 600},
        {"bookings-new-sheet",
         [&] {
             return ui::Node(NewBookingSheet{model, std::nullopt, [] {}});
         },
         520, 640},
        {"bookings-new-sheet-customer",
         [&] {
             // The same sheet as before, opened for a known customer, where the case above starts
             // with none.
             return ui::Node(NewBookingSheet{model, customer, [] {}});
         },
         520, 560},
        {"bookings-move-sheet",
         [&] {
             return ui::Node(MoveBookingSheet{model, detail, [] {}});
         },
         520, 420},
        {"bookings-cancel-sheet",
         [&] {
             return ui::Node(CancelBookingSheet{model, detail, [] {}});
         },
         480, 320},
    };
    for (const auto& [name, make, width, height] : screens) {
        SCOPED_TRACE(name);
        const QImage image = draw(make(), width, height);
        ASSERT_FALSE(image.isNull());
        EXPECT_TRUE(image.save(qt_test::artifact(name + ".png"), "PNG"));
    }
    // Read once after all the screens, so a colour name that did not resolve in any of them fails
    // the test.
    EXPECT_FALSE(sink->contains("unknown colour token"));
}

// At every width the week takes, each day's title keeps the day's number: the whole title where it fits,
// else a shorter one, and only the last is cut; today's keeps "Today" in every form, and its number down to
// the columns of a 720 window beside the sidebar (the grid's at 480 here).
TEST(BookingsScreenshot, EachDayOfTheWeekKeepsItsNumberAtEveryWidth) {
    qt_test::application();
    rt::qt::QtMainExecutor executor;
    executor.install();
    // The null client means that nothing can be asked for here; the page is drawn from the demo
    // data alone.
    auto model = std::make_shared<BookingsModel>(nullptr, "org-1");
    const WallTime now = *iso8601::parse("2026-12-29T15:00:00Z"); // Tuesday 29 December
    model->timeZone = TimeZone("America/Toronto");
    model->locale = text::Locale("en_US");
    model->clock = [now] { return now; };
    model->anchor = now;
    model->showDemo();
    model->mode = BookingsModel::Mode::week;
    // From wide to narrow, today's title loses the month first, then the weekday, then the dot,
    // and keeps "Today" and 29 throughout.
    const std::pair<int, const char*> widths[] = {{1400, "Today \u00b7 Tue, Dec 29"},
                                                  {900, "Today \u00b7 Tue, Dec 29"},
                                                  {720, "Today \u00b7 Tue 29"},
                                                  {560, "Today \u00b7 29"},
                                                  {480, "Today 29"}};
    for (const auto& [width, todaysForm] : widths) {
        SCOPED_TRACE(width);
        ui::Environment env;
        env.locale = "en_US";
        env.timeZone = "America/Toronto";
        ui::qt::ViewHost window(env, log::Logger("tandro", "ui"), nullptr, &kit::resolve);
        qt_test::showFor(window, BookingsView{model, {}}, width, 800);
        std::set<int> days;
        int todays = 0;
        for (const auto* t : window.findChildren<ui::qt::TextWidget*>()) {
            // A title's other forms may exist as widgets that are not shown; what counts is the
            // text that can be seen.
            if (!t->isVisibleTo(&window))
                continue;
            const QString text = t->look().text;
            if (text.contains(QChar(0x2013))) // the week's range above the grid
                continue;
            // Today's title, whichever form shows, says today and is heard whole.
            QAccessibleInterface* spoken =
                QAccessible::queryAccessibleInterface(const_cast<ui::qt::TextWidget*>(t));
            // The accessible name stays the full title whichever form is drawn, so it finds
            // today's column at every width, and the drawn text is compared with the form expected
            // there. The const_cast is needed because Qt's call takes a non-const object.
            if (spoken && spoken->text(QAccessible::Name) == QString::fromUtf8("Today \u00b7 Tue, Dec 29")) {
                ++todays;
                EXPECT_EQ(text.toStdString(), todaysForm);
            }
            // The word boundaries keep a number from matching inside a longer one, and a title cut
            // short does not count even if its number is still in the text. The loop ends at 31,
            // so the week's January days are left out.
            for (int day = 27; day <= 31; ++day)
                if (!t->cutNow() && text.contains(QRegularExpression("\\b" + QString::number(day) + "\\b")))
                    days.insert(day);
        }
        // The week runs from Sunday the 27th, so all five December days must be readable, and
        // today's title must be shown exactly once.
        EXPECT_EQ(days, (std::set<int>{27, 28, 29, 30, 31}));
        EXPECT_EQ(todays, 1);
    }
}
