#include "TandroApp/home/today_caching.hpp"
#include "TandroApp/kit/view_paint.hpp"
#include "TandroApp/session/session_model.hpp"
#include "TandroApp/signin/sign_in_view.hpp"
#include "api/adapters/memory_token_store.hpp"
#include "api/client/api_client.hpp"
#include "api/client/fake_http_transport.hpp"
#include "base/log/memory_sink.hpp"
#include "base/settings/settings_store.hpp"
#include "tests/TandroApp/qt/qt_test_support.hpp"
#include "ui/qt/windows/screenshot.hpp"
#include "ui/qt/windows/view_host.hpp"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QImage>

using namespace tandro;

namespace {

// The binary's one application object, which is never destroyed: one of its own, destroyed at exit, would
// go after the web engine another test started.
using qt_test::application;
using qt_test::artifact;

std::shared_ptr<SessionModel> signedOut() {
    AppEnvironment environment;
    environment.server = "https://api.example.com";
    auto client = std::make_shared<APIClient>(APIClient::Configuration(environment.server, "ua"),
                                              std::make_shared<MemoryTokenStore>(std::nullopt, "dev-1"),
                                              std::make_shared<FakeHttpTransport>());
    return SessionModel::make(environment, client, SettingsStore::inMemory(),
                              std::make_shared<MemoryTodayCache>(), {});
}

// The sign-in screen's start step and code step as the renderer draws them, kept under test-artifacts/.
TEST(SignInScreenshot, TheStartAndCodeSteps) {
    application();
    auto sink = std::make_shared<log::MemorySink>();
    log::ScopedSink scoped(sink);
    const std::pair<const char*, const char*> shots[] = {{"none", "sign-in-start.png"},
                                                         {"code-expired", "sign-in-code.png"}};
    for (const auto& [state, file] : shots) {
        SCOPED_TRACE(file);
        auto model = SignInModel::make(signedOut());
        model->showDemo(state);
        ui::qt::ViewHost window(ui::Environment{}, log::Logger("tandro", "ui"), nullptr, &kit::resolve);
        window.resize(900, 720);
        window.mount(SignInView{model});
        window.show();
        const QImage image = ui::qt::renderWindow(window);
        ASSERT_FALSE(image.isNull());
        EXPECT_TRUE(image.save(artifact(file), "PNG"));
        // The window background, and something drawn in the middle column.
        const auto& bg = TandroTokens::Light::bg;
        const QColor corner = image.pixelColor(5, 5);
        EXPECT_NEAR(corner.redF(), bg.red, 0.01);
        bool drawn = false;
        for (int y = 100; y < 600 && !drawn; y += 4)
            for (int x = 300; x < 600 && !drawn; x += 4)
                drawn = image.pixelColor(x, y) != corner;
        EXPECT_TRUE(drawn);
    }
    EXPECT_FALSE(sink->contains("unknown colour token"));
}

} // namespace
