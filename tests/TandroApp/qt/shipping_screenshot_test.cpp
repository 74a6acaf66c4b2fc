/*
 * Draws an order's shipping card in a real window from data fetched over a loopback HTTP server,
 * and saves the pictures as artifacts. Two builders encode whole order responses to JSON, the
 * server hands them out by request path, and a ShippingModel loads them back over a curl
 * transport, so encoding, transport and drawing are tested together. Nothing arrives unless the Qt
 * event loop turns, so every wait pumps that loop until a condition on the model or the widgets
 * holds or time runs out. The second test takes a print as far as Qt's dialog and rejects it,
 * reading the model's busy flag before and after.
 */
#include "qt_test_support.hpp"

#include "TandroApp/app/keep_alive.hpp"
#include "TandroApp/kit/money_words.hpp"
#include "TandroApp/kit/view_paint.hpp"
#include "TandroApp/shipping/order_shipping_card.hpp"
#include "TandroApp/shipping/shipping_model.hpp"
#include "api/adapters/memory_token_store.hpp"
#include "api/client/api_client.hpp"
#include "api/client/http_transport.hpp"
#include "base/async/qt/qt_main_executor.hpp"
#include "base/json/json.hpp"
#include "base/log/memory_sink.hpp"
#include "platform/print/fake_label_printing.hpp"
#include "platform/print/qt/linux_label_printing.hpp"
#include "tests/support/loopback_server.hpp"
#include "ui/qt/windows/screenshot.hpp"
#include "ui/qt/windows/view_host.hpp"
#include "ui/ui.hpp"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPrintDialog>
#include <QScreen>
#include <QToolButton>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>

using namespace tandro;

namespace {

using Record = OrderShippingResponse;

// A label in transit; callers change the fields that should differ. `tracking` is copied into
// trackingNumber, unlike the moved `id` and `carrier`, because the URL is still to be built from
// it.
Record::Label label(std::string id, std::string carrier, std::string tracking) {
    Record::Label l{};
    l.id = std::move(id);
    l.carrier = std::move(carrier);
    l.service = "Expedited Parcel";
    l.status = "in_transit";
    l.words = "On its way to Laval.";
    l.trackingNumber = tracking;
    l.trackingUrl = "https://tracking.example.com/" + tracking;
    l.printable = true;
    l.cost = 1450;
    l.canCancel = true;
    // One time has whole seconds and a place, the other a fraction of a second and no place, so
    // both forms go through the card.
    l.events = {{"2026-03-14T15:20:00Z", "Label created", "Montréal"},
                {"2026-03-15T09:05:00.250Z", "Picked up", std::nullopt}};
    return l;
}

/// A local delivery on its way that the customer may also collect.
std::string localOrder() {
    Record r{};
    r.on = false;
    r.currency = "CAD";
    Record::Shipping s{};
    s.kind = Record::Shipping::Kind("local");
    s.title = "Local delivery";
    s.localStatus = "out_for_delivery";
    s.pickupReady = true;
    r.shipping = s;
    // The values go by position, so a field added to or moved within Return or the `can` record
    // changes what these lists mean.
    r.returns = {Record::Return{"r2", "Wrong colour", "partly refunded", false, false, std::nullopt, false}};
    r.can = {false, true, true};
    return json::encode(r);
}

std::string shippedOrder() {
    Record r{};
    r.on = true;
    r.currency = "CAD";
    Record::Shipping s{};
    s.kind = Record::Shipping::Kind("ship");
    s.title = "Standard shipping, two boxes";
    s.buyerPaid = 1800;
    // The sum of the two good labels: label() gives each a cost of 1450, and 2 × 1450 = 2900. The
    // failed label below is not counted in it.
    s.labelCost = 2900;
    s.priceUntil = "March 20";
    s.gift = Record::Shipping::Gift{"Ada", "Happy birthday!", true, false};
    r.shipping = s;
    r.labels = {label("l1", "Canada Post", "7023210039414604"), label("l2", "Purolator", "335912877401")};
    // Starts as a complete label, then loses what a refused one lacks. The "0" only fills
    // label()'s parameter: trackingNumber is cleared below.
    auto failed = label("l3", "Canada Post", "0");
    failed.status = "label_failed";
    failed.words = "The carrier refused the address.";
    failed.trackingNumber = std::nullopt;
    failed.printable = false;
    failed.testMode = true;
    failed.events = {};
    r.labels.push_back(failed);
    r.returns = {
        Record::Return{"r1", "Too small", "requested", false, true, "It fits my cat instead.", true}};
    r.can = {true, false, false};
    return json::encode(r);
}

/// Loads an order's card from the server and draws it, after `act` (a click on a control) when given.
struct Drawn {
    // Kept beside the picture so that a test can still ask whether the order loaded; the window is
    // gone once draw() returns.
    std::shared_ptr<ShippingModel> model;
    QImage image;
};

// A client with a session already in its token store, so no sign-in step comes before the first
// request.
std::shared_ptr<APIClient> clientOf(const std::string& server) {
    return std::make_shared<APIClient>(
        APIClient::Configuration(server, "ua"),
        std::make_shared<MemoryTokenStore>(StoredSession{"tok", "s-1", "2027-01-01T00:00:00.000Z", "u-1",
                                                         "Ada Quill", "ada@example.com", false},
                                           "dev-1"),
        std::shared_ptr<HttpTransport>(makeCurlTransport()));
}

// Turns the event loop in slices of up to 50 ms until `done` holds or 10 s have passed. It returns
// the same way in both cases, so callers check the condition again afterwards.
void pumpUntil(const std::function<bool()>& done) {
    QElapsedTimer waited;
    waited.start();
    while (!done() && waited.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    test::settle();
}

// Makes a new client, model and window on each call, so a click in one picture can't show in the
// next. The order matters: show, wait for the order, run `act` on the live widgets, and take the
// picture last.
Drawn draw(const std::string& server, const std::string& orderId,
           const std::function<void(QWidget&)>& act = {}) {
    auto client = std::make_shared<APIClient>(
        APIClient::Configuration(server, "ua"),
        std::make_shared<MemoryTokenStore>(StoredSession{"tok", "s-1", "2027-01-01T00:00:00.000Z", "u-1",
                                                         "Ada Quill", "ada@example.com", false},
                                           "dev-1"),
        std::shared_ptr<HttpTransport>(makeCurlTransport()));
    auto model = std::make_shared<ShippingModel>(client, "org-1", orderId,
                                                 std::make_shared<platform::FakeLabelPrinting>());
    const text::Locale locale("en_US");
    ShippingPanel::Money money = [locale](std::int64_t amount, const std::string& currency) {
        return MoneyWords::money(amount, currency, locale);
    };

    ui::Environment env;
    env.locale = "en_US";
    env.timeZone = "America/Toronto";
    ui::qt::ViewHost window(env, log::Logger("tandro", "ui"), nullptr, &kit::resolve);
    window.resize(720, 1250);
    ui::Node card = OrderShippingCard{model, money};
    card.id(orderId);
    ui::Node column = ui::VStack({.alignment = ui::HAlign::leading, .spacing = 16}, {std::move(card)});
    // The unbounded frame lets the column grow to the whole window, so the background fills the
    // picture while the card keeps to the top left corner.
    column.padding(24).frame(ui::FrameSpec{
        .maxWidth = ui::infinity, .maxHeight = ui::infinity, .alignment = ui::Alignment::topLeading()});
    column.background(kit::color(Palette::bg));
    window.mount(std::move(column));
    window.show();
    // The answer comes through the event loop, so a picture taken right after show() would be of a
    // card still without its order.
    pumpUntil([&] { return model->view.peek().has_value(); });
    if (act) {
        act(window);
        // What the click changed has to be laid out before the picture is taken.
        test::settle();
    }
    return {model, ui::qt::renderWindow(window)};
}

} // namespace

// Orders' cards as the order detail shows them, loaded from a server on 127.0.0.1 and kept under
// test-artifacts/: a shipped order with two printable labels and "Print all labels", a failed test label, a
// return and the buy form (folded, then unfolded), and a local delivery on its way that can also be
// collected.
TEST(ShippingScreenshot, AShippedOrderWithTwoLabelsAndAReturnAndALocalDelivery) {
    qt_test::application();
    rt::qt::QtMainExecutor executor;
    executor.install();
    // Collects the log of all the shots, so that the last check can tell whether a colour token
    // went unresolved in one of them.
    auto sink = std::make_shared<log::MemorySink>();
    log::ScopedSink scoped(sink);

    test::LoopbackServer server;
    // Both bodies are encoded once and copied into the handler. The two draws of o1042 therefore
    // get the same bytes, and their pictures differ by the click alone.
    server.setHandler([shipped = shippedOrder(), local = localOrder()](const test::RecordedRequest& r) {
        if (r.method == "GET" && r.target == "/api/m/v1/orders/o1042/shipping")
            return test::Reply::json(200, shipped);
        if (r.method == "GET" && r.target == "/api/m/v1/orders/o1043/shipping")
            return test::Reply::json(200, local);
        return test::Reply::json(404, "{}");
    });

    const auto shipped = draw(server.url(), "o1042");
    ASSERT_TRUE(shipped.model->view.peek().has_value());
    ASSERT_FALSE(shipped.image.isNull());
    EXPECT_TRUE(shipped.image.save(qt_test::artifact("shipping-order.png"), "PNG"));

    const auto unfolded = draw(server.url(), "o1042", [](QWidget& window) {
        for (auto* toggle : window.findChildren<QToolButton*>())
            if (toggle->accessibleName() == "The box and weight")
                toggle->click();
    });
    EXPECT_TRUE(unfolded.image.save(qt_test::artifact("shipping-order-box.png"), "PNG"));

    const auto local = draw(server.url(), "o1043");
    ASSERT_TRUE(local.model->view.peek().has_value());
    EXPECT_TRUE(local.image.save(qt_test::artifact("shipping-local.png"), "PNG"));
    EXPECT_FALSE(sink->contains("unknown colour token"));
}

// Printing a label shows Qt's print panel over the card and waits for it without a nested loop: the card
// stays disabled while the panel is open, and closing it ends the print without a job. On an X server the
// screen is also grabbed from the server.
TEST(ShippingScreenshot, ThePrintPanelIsAwaitedWithTheCardDisabled) {
    qt_test::application();
    rt::qt::QtMainExecutor executor;
    executor.install();

    // Found from the source directory, whatever directory the test runs in, and read as binary so
    // that the PDF's bytes reach the model unchanged.
    std::ifstream in(std::filesystem::path(TANDRO_SOURCE_DIR) / "tests/platform/print/fixtures/two_pages.pdf",
                     std::ios::binary);
    const std::string pdf(std::istreambuf_iterator<char>(in), {});
    test::LoopbackServer server;
    server.setHandler([shipped = shippedOrder(), pdf](const test::RecordedRequest& r) {
        if (r.target == "/api/m/v1/orders/o1042/shipping")
            return test::Reply::json(200, shipped);
        if (r.target == "/api/m/v1/orders/o1042/shipping/labels/l1")
            return test::Reply::text(200, pdf, "application/pdf");
        return test::Reply::json(404, "{}");
    });
    // Counts calls in place of sending anything to CUPS. The first call would return 1, so a count
    // still at 0 proves that no job was made.
    int jobs = 0;
    auto printing = platform::makeLinuxLabelPrinting(
        platform::qtPrintPanel(),
        platform::CupsCalls{[&jobs](const std::string&, const std::string&, const std::string&,
                                    const platform::CupsCalls::Options&) { return ++jobs; }});
    auto model = std::make_shared<ShippingModel>(clientOf(server.url()), "org-1", "o1042", printing);
    const text::Locale locale("en_US");
    ShippingPanel::Money money = [locale](std::int64_t amount, const std::string& currency) {
        return MoneyWords::money(amount, currency, locale);
    };
    ui::Environment env;
    env.locale = "en_US";
    ui::qt::ViewHost window(env, log::Logger("tandro", "ui"), nullptr, &kit::resolve);
    window.resize(720, 1000);
    window.mount(OrderShippingCard{model, money});
    window.show();
    pumpUntil([&] { return model->view.peek().has_value(); });

    // Starts the print without waiting for its end. The test has to go on at once, since its own
    // pumping below is what lets the panel appear.
    app::start(model, model->print({"l1"}));
    QPrintDialog* panel = nullptr;
    pumpUntil([&] {
        // The panel is looked for among the application's top-level windows, not under `window`,
        // and counts only once it is visible.
        for (auto* widget : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<QPrintDialog*>(widget); dialog && dialog->isVisible())
                panel = dialog;
        return panel != nullptr;
    });
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(model->busy.peek());
    EXPECT_EQ(panel->windowTitle(), "Shipping label");
    EXPECT_TRUE(window.grab().save(qt_test::artifact("shipping-printing.png"), "PNG"));
    // grab() above renders the card's window alone. Grabbing window 0 takes the whole screen from
    // the X server, with the panel as it stands over the card.
    if (QGuiApplication::platformName() == "xcb") {
        EXPECT_TRUE(QGuiApplication::primaryScreen()->grabWindow(0).save(
            qt_test::artifact("shipping-print-panel-x.png"), "PNG"));
    }

    // The same as pressing Cancel. The print ends in later turns of the event loop, so busy is
    // waited for and not read straight away.
    panel->reject();
    pumpUntil([&] { return !model->busy.peek(); });
    EXPECT_FALSE(model->busy.peek());
    EXPECT_EQ(jobs, 0);
}
