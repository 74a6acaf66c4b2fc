/*
 * Draws seven settings screens in light and in dark over a service faked in memory. A request made
 * by a model goes through the API client to the fake transport, where path() reduces its URL to a
 * key of the answers' table. demoSession() wires these together, and the test builds its views
 * from that one session, except for the invite sheet's model. Each screen gets a window of its
 * own, is left to settle, has its controls' accessible names checked and is then saved as a
 * picture.
 */
#include "TandroApp/kit/view_paint.hpp"
#include "TandroApp/session/session_model.hpp"
#include "TandroApp/settings/settings_pages_view.hpp"
#include "TandroApp/settings/settings_view.hpp"
#include "TandroApp/settings/team_model.hpp"
#include "api/adapters/memory_token_store.hpp"
#include "api/client/api_client.hpp"
#include "api/client/fake_http_transport.hpp"
#include "base/async/qt/qt_main_executor.hpp"
#include "base/log/memory_sink.hpp"
#include "base/settings/settings_store.hpp"
#include "tests/TandroApp/qt/qt_test_support.hpp"
#include "tests/TandroApp/settings/settings_feature.hpp"
#include "ui/qt/windows/screenshot.hpp"
#include "ui/qt/windows/view_host.hpp"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>

#include <functional>
#include <map>
#include <memory>

using namespace tandro;

namespace {

using qt_test::application;
using qt_test::artifact;

std::string path(const HttpRequest& request) {
    const auto start = request.url.find("/api/m/v1/");
    const auto query = request.url.find('?');
    return request.url.substr(start + 10,
                              query == std::string::npos ? std::string::npos : query - start - 10);
}

// A signed-in session in a business whose service answers every settings read.
std::shared_ptr<SessionModel> demoSession() {
    using namespace settings_test;
    // Static, so the handler below can read the table without capturing it and the table outlives
    // this function. The keys carry neither method nor query: requests that differ only in those
    // get the same answer.
    static const std::map<std::string, std::string> answers{
        {"me/deletion",
         R"({"deletion":{"status":"none"},"blockers":[],"canRequest":true,"reauthRequired":false,"graceDays":30,
             "eraseAtIfRequested":"2026-07-01T00:00:00Z"})"},
        {"assistant/consent",
         R"({"consent":{"version":"v3","accepted":true},"disclosure":{"title":"T","lead":"L","providers":[
             {"name":"Mistral","does":"Answers your questions","sends":["questions"],"where":"EU","trains":false}],
             "points":[],"revoke":"Taking it back turns Ask tandro off here until you agree again."}})"},
        {"assistant/me", R"({"me":{"answersOnly":false}})"},
        {"settings/notifications", notifyJson()},
        {"settings/business", detailsJson("+41 44 000 00 00", "ch")},
        {"team", teamJson(R"("manager")", inviteJson())},
        {"settings/privacy", privacyJson()},
        {"assistant/memory", memoryJson()},
        {"me/memory", memoryJson()},
    };
    auto transport = std::make_shared<FakeHttpTransport>();
    transport->setHandler([](const HttpRequest& request) {
        const auto it = answers.find(path(request));
        // A path missing from the table still succeeds, with an empty object, so a new request by
        // a screen shows up as absent data and not as an HTTP error.
        return it != answers.end() ? FakeHttpTransport::Step::json(200, it->second)
                                   : FakeHttpTransport::Step::json(200, "{}");
    });
    AppEnvironment environment;
    environment.server = "https://api.example.com";
    environment.gitSHA = "4f2a9c1d7e";
    auto tokens = std::make_shared<MemoryTokenStore>(
        StoredSession{"tok", "s-1", "2027-01-01T00:00:00.000Z", "u-1", "Ada Quill", "ada@example.com", false},
        "dev-1");
    // The last argument finishes at once whatever number it is given, so awaiting it costs the
    // test no real time.
    auto client = std::make_shared<APIClient>(environment.configuration(), tokens, transport,
                                              [](double) -> rt::Task<void> { co_return; });
    auto session = SessionModel::make(environment, client, SettingsStore::inMemory(),
                                      std::make_shared<MemoryTodayCache>(), {});
    session->businesses = std::vector<Business>{Business{"b-1", "Corner Bikes", "owner", false}};
    // Uses the id of the one business listed above; the two belong together.
    session->space = Space::business("b-1");
    return session;
}

} // namespace

// The settings form and each of its pages, drawn in light and in dark and kept under test-artifacts/, each
// control told by its label.
TEST(SettingsScreenshot, TheFormAndItsPagesInLightAndDark) {
    qt_test::application();
    // The models' work runs on the Qt loop for the length of this test.
    rt::qt::QtMainExecutor mainQueue;
    // Declared before the session and the models, the queue is destroyed after them, as locals go
    // in reverse order.
    mainQueue.install();
    auto sink = std::make_shared<log::MemorySink>();
    log::ScopedSink scoped(sink);
    const auto session = demoSession();
    // The invite sheet over a model of its own, so the team page shows no typed address.
    auto team = std::make_shared<TeamModel>(session->client, std::nullopt);
    team->inviteEmail = "sam@example.com";
    const app::WebPage webPage = [session](const std::string& path) { return session->webPage(path); };
    // Functions and not finished views: mount() is handed a node for good, and each screen is
    // needed once per colour scheme. They capture by reference, so the session, the team model and
    // webPage must stay in scope while the list is used.
    const std::vector<std::pair<std::string, std::function<ui::Node()>>> screens{
        {"settings", [&] { return ui::Node(SettingsView{session}); }},
        {"settings-notifications",
         [&] { return ui::Node(NotificationSettingsView{session->notificationSettingsModel()}); }},
        {"settings-business",
         [&] {
             return ui::Node(BusinessDetailsView{session->businessDetailsModel(), webPage});
         }},
        {"settings-team", [&] { return ui::Node(TeamView{session->teamModel()}); }},
        {"settings-privacy",
         [&] {
             return ui::Node(PrivacyDataView{session->privacyDataModel(), webPage});
         }},
        {"settings-memory", [&] { return ui::Node(MemoryView{session->memoryModel(false)}); }},
        {"settings-invite",
         [&] {
             return ui::Node(InviteSheet{team, {"admin", "manager", "editor", "bookkeeper", "orders"}, {}});
         }},
    };
    for (const auto scheme : {ui::ColorScheme::light, ui::ColorScheme::dark}) {
        const bool dark = scheme == ui::ColorScheme::dark;
        for (const auto& [name, make] : screens) {
            SCOPED_TRACE(name + (dark ? " dark" : " light"));
            ui::Environment env;
            env.colorScheme = scheme;
            ui::qt::ViewHost window(env, log::Logger("tandro", "ui"), nullptr, &kit::resolve);
            window.resize(720, 1000);
            window.mount(make());
            window.show();
            // The controls and the picture are read only after this; before it, the answers to the
            // models' first requests may not be on the screen.
            test::settle();
            // Each control told by its label.
            for (const auto& fault : qt_test::untoldControls(window))
                ADD_FAILURE() << fault;
            // Reached even when a control was reported, since ADD_FAILURE does not end the test;
            // the picture of that screen is still saved.
            const QImage image = ui::qt::renderWindow(window);
            ASSERT_FALSE(image.isNull());
            EXPECT_TRUE(image.save(artifact(name + (dark ? "-dark.png" : "-light.png")), "PNG"));
        }
    }
    // Looked at once, after all fourteen pictures, so an unknown token in either scheme fails the
    // test.
    EXPECT_FALSE(sink->contains("unknown colour token"));
    // Nothing of the session may wait on the loop once its queue is gone.
    team.reset();
    // The team model is let go first, then the loop is turned while the queue still exists, so
    // work already waiting there can run; the second call delivers events posted meanwhile.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
}
