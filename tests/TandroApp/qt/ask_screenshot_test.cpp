/*
 * Renders the Ask screen to PNG files in light and dark, and checks that a picture dropped or
 * pasted in another format is turned into PNG. Each screenshot starts from a model over a fake
 * transport, whose state is then set by hand: turns, a consent gate, or suggestions and recent
 * conversations. shoot() mounts that model in a new window per colour scheme and saves the result.
 * The drawings are not compared with stored ones; the test fails when an image is empty, cannot be
 * saved, or a colour token was logged as unknown.
 */
#include "TandroApp/ask/ask_view.hpp"
#include "TandroApp/kit/view_paint.hpp"
#include "TandroApp/session/launch.hpp"
#include "api/adapters/memory_token_store.hpp"
#include "api/client/api_client.hpp"
#include "api/client/fake_http_transport.hpp"
#include "api/client/stored_session.hpp"
#include "base/async/test_world.hpp"
#include "base/log/memory_sink.hpp"
#include "tests/TandroApp/qt/qt_test_support.hpp"
#include "ui/qt/node/transfer.hpp"
#include "ui/qt/windows/screenshot.hpp"
#include "ui/qt/windows/view_host.hpp"

#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QMimeData>

using namespace tandro;
using Gate = AskModel::Gate;

namespace {

using qt_test::application;
using qt_test::artifact;

// Takes the place of the client's waits, so a repeated request would follow at once instead of
// after real seconds.
rt::Task<void> noPause(double) {
    co_return;
}

// The session, the transport, the waits, the random number and the languages are all fixed here,
// so the pictures depend on neither a network nor the machine's settings. The gate is set to ready
// directly, and a test that wants another step overwrites it.
std::shared_ptr<AskModel> model() {
    auto client = std::make_shared<APIClient>(
        APIClient::Configuration("https://api.example.com", "ua"),
        std::make_shared<MemoryTokenStore>(
            StoredSession{"t", "s", "2030-01-01T00:00:00Z", "u", "Ann", "a@x", false}, "dev"),
        std::make_shared<FakeHttpTransport>(), [](double s) { return noPause(s); },
        [](double) { return 0.0; }, [] { return std::vector<std::string>{"en-US"}; });
    auto m = std::make_shared<AskModel>(client, "org-1", std::make_shared<FixedConfirm>(true));
    m->gate = Gate{Gate::ready{}};
    return m;
}

// The two providers differ in their last flag, so one picture shows the card with both values.
AskModel::Consent sampleConsent() {
    AskModel::Consent c;
    c.consent = {"v1", false};
    c.disclosure.title = "Before tandro helps";
    c.disclosure.lead = "tandro works with these AI providers. Here is what each one gets and where it runs.";
    c.disclosure.providers = {
        {"Anthra",
         "Writes the answers",
         {"Your question", "The records it needs to answer"},
         "United States",
         false},
        {"Lookup", "Searches the web for you", {"Search words"}, "European Union", true}};
    c.disclosure.points = {"Nothing is sent, charged or published without your OK", "You can stop any time"};
    c.disclosure.revoke = "You can withdraw this in Settings \u203A Assistant.";
    return c;
}

// Returns nothing because ASSERT_FALSE needs a void function. A failure there ends this call
// alone, and the test goes on to its next screen.
void shoot(const std::shared_ptr<AskModel>& m, const std::string& name) {
    for (const auto scheme : {ui::ColorScheme::light, ui::ColorScheme::dark}) {
        const bool dark = scheme == ui::ColorScheme::dark;
        ui::Environment env;
        env.colorScheme = scheme;
        ui::qt::ViewHost window(env, log::Logger("tandro", "ui"), nullptr, &kit::resolve);
        window.resize(760, 580);
        window.mount(AskView{m, [](std::string p) { return "https://app.example.com" + p; }, [] {}});
        window.show();
        // Applies the pending view updates now, so that the image shows the finished page and not
        // a half-built one.
        window.flushNow();
        const QImage image = ui::qt::renderWindow(window);
        ASSERT_FALSE(image.isNull());
        EXPECT_TRUE(image.save(artifact("ask-" + name + (dark ? "-dark.png" : "-light.png")), "PNG"));
    }
}

} // namespace

// The Ask screen with the demo turn and its proposal card, the consent step and the empty state, in light
// and dark, kept under test-artifacts/.
TEST(AskScreenshot, TurnConsentAndEmptyStateInLightAndDark) {
    application();
    rt::test::World world;
    // Must be in place before the first window is drawn, since the check at the end reads what
    // drawing has logged.
    auto sink = std::make_shared<log::MemorySink>();
    log::ScopedSink scoped(sink);

    auto demo = model();
    demo->turns = Launch::demoTurns(*Launch::demoProposal());
    shoot(demo, "turn");

    auto consent = model();
    consent->gate = Gate{Gate::needsConsent{sampleConsent()}};
    shoot(consent, "consent");

    auto empty = model();
    empty->suggestions = std::vector<std::string>{"What\u2019s on today?", "Who hasn\u2019t paid yet?",
                                                  "Draft a reply to my newest message"};
    empty->recent = std::vector<AskModel::Recent>{{"c1", "Priya\u2019s bike", "2026-01-05T10:00:00Z"},
                                                  {"c2", std::nullopt, "2026-01-04T10:00:00Z"}};
    shoot(empty, "empty");
    EXPECT_FALSE(sink->contains("unknown colour token"));
}

// Pictures dropped or pasted in any image format reach the views as PNG, so that "Picture.png" and
// "image/png" are true of what is sent.
TEST(TransferMend, PicturesOfAnyFormatArriveAsPNG) {
    application();
    // Width and height differ, so a picture turned on its side would be noticed below.
    QImage picture(4, 3, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QByteArray bmp;
    QBuffer buffer(&bmp);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(picture.save(&buffer, "BMP"));

    QMimeData raw;
    // The same picture in the two forms Qt can carry it: encoded bytes under a MIME type, and an
    // image object. Both must come out alike.
    raw.setData(QStringLiteral("image/bmp"), bmp);
    QMimeData qt;
    qt.setImageData(picture);
    for (const QMimeData* data : {static_cast<const QMimeData*>(&raw), static_cast<const QMimeData*>(&qt)}) {
        const auto items = ui::qt::itemsFrom(*data);
        ASSERT_EQ(items.size(), 1u);
        ASSERT_EQ(items[0].kind, ui::DropItem::Kind::image);
        ASSERT_TRUE(items[0].bytes);
        EXPECT_TRUE(AskView::isPNG(*items[0].bytes));
        // Decoded strictly as PNG. The format is lossless, so the size and the exact red must
        // survive the way from BMP.
        const QImage back =
            QImage::fromData(items[0].bytes->data(), static_cast<int>(items[0].bytes->size()), "PNG");
        EXPECT_EQ(back.size(), QSize(4, 3));
        EXPECT_EQ(back.pixelColor(1, 1), QColor(Qt::red));
    }
}
