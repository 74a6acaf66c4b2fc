#include "qt_test_support.hpp"

#include "TandroApp/app/keep_alive.hpp"
#include "TandroApp/customers/add_customer_sheet.hpp"
#include "TandroApp/customers/customers_model.hpp"
#include "TandroApp/customers/customers_view.hpp"
#include "TandroApp/kit/view_paint.hpp"
#include "base/async/qt/qt_main_executor.hpp"
#include "base/async/spawn.hpp"
#include "base/log/memory_sink.hpp"
#include "ui/qt/screenshot.hpp"
#include "ui/qt/view_host.hpp"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>

#include <memory>

using namespace tandro;

namespace {

QImage draw(ui::Node view, int width, int height) {
    ui::qt::ViewHost window(ui::Environment{}, log::Logger("tandro", "ui"), nullptr, &kit::resolve);
    window.resize(width, height);
    window.mount(std::move(view));
    window.show();
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    return ui::qt::renderWindow(window);
}

} // namespace

// The demo customers with the one who owes selected, and the add sheet, kept under test-artifacts/.
TEST(CustomersScreenshot, TheListWithTheDetailAndTheAddSheet) {
    qt_test::application();
    rt::qt::QtMainExecutor executor;
    executor.install();
    auto sink = std::make_shared<log::MemorySink>();
    log::ScopedSink scoped(sink);
    const app::WebPage webPage = [](const std::string& path) { return "https://app.example.com" + path; };

    auto model = std::make_shared<CustomersModel>(nullptr, std::string("demo-1"), "CAD");
    model->locale = text::Locale("en_US");
    model->showDemo();
    rt::spawn(rt::mainQueue(), app::keepingAlive(model, model->select(model->customers.peek().at(4))));
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    ASSERT_TRUE(model->invoicesLoaded.peek());

    const QImage screen = draw(CustomersView{model, nullptr, nullptr, webPage, {}}, 1100, 760);
    ASSERT_FALSE(screen.isNull());
    EXPECT_TRUE(screen.save(qt_test::artifact("customers-screen.png"), "PNG"));
    const QImage sheet = draw(AddCustomerSheet{model, {}}, 460, 420);
    EXPECT_TRUE(sheet.save(qt_test::artifact("customers-add-sheet.png"), "PNG"));
    EXPECT_FALSE(sink->contains("unknown colour token"));
}
