/*
 * Draws the customers screen, the add sheet and three stages of the contacts import over demo
 * data, and measures whether names in the list are cut. The models live longer than the windows: a
 * test changes a model, or runs one of its tasks on the main queue, and then builds a new view
 * over it. Tasks need the executor installed first and some passes of the Qt event loop before
 * their results are read. Pictures go through draw, while the name check keeps its window open to
 * search the widgets in it.
 */
#include "qt_test_support.hpp"

#include "TandroApp/app/keep_alive.hpp"
#include "TandroApp/customers/add_customer_sheet.hpp"
#include "TandroApp/customers/customers_model.hpp"
#include "TandroApp/customers/customers_view.hpp"
#include "TandroApp/customers/import_contacts_sheet.hpp"
#include "TandroApp/kit/view_paint.hpp"
#include "base/async/qt/qt_main_executor.hpp"
#include "base/async/spawn.hpp"
#include "base/log/memory_sink.hpp"
#include "platform/contacts/fake_contacts.hpp"
#include "ui/qt/contents/text_widget.hpp"
#include "ui/qt/windows/screenshot.hpp"
#include "ui/qt/windows/view_host.hpp"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>

#include <memory>

using namespace tandro;

namespace {

// Each call builds a fresh window and view, so what two pictures share is only the model behind
// them. Rendering comes last because it takes the window as it stands at that moment.
QImage draw(ui::Node view, int width, int height) {
    ui::qt::ViewHost window(ui::Environment{}, log::Logger("tandro", "ui"), nullptr, &kit::resolve);
    window.resize(width, height);
    window.mount(std::move(view));
    window.show();
    test::settle();
    return ui::qt::renderWindow(window);
}

} // namespace

// The demo customers with the one who owes selected, and the add sheet, kept under test-artifacts/.
TEST(CustomersScreenshot, TheListWithTheDetailAndTheAddSheet) {
    qt_test::application();
    rt::qt::QtMainExecutor executor;
    executor.install();
    auto sink = std::make_shared<log::MemorySink>();
    // Put in place before the model and windows exist, so the check at the end covers both
    // pictures.
    log::ScopedSink scoped(sink);
    const app::WebPage webPage = [](const std::string& path) { return "https://app.example.com" + path; };

    auto model = std::make_shared<CustomersModel>(nullptr, std::string("demo-1"), "CAD",
                                                  std::make_shared<demo::Ledger>());
    model->locale = text::Locale("en_US");
    model->showDemo();
    // The selection is a task on the main queue, so the event loop gets five passes before its
    // result is read. The fifth customer is the one picked, which needs at least five in the demo
    // data.
    rt::spawn(rt::mainQueue(), app::keepingAlive(model, model->select(model->customers.peek().at(4))));
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    // Stops the test before a picture is drawn if the invoices did not arrive within those passes.
    ASSERT_TRUE(model->invoicesLoaded.peek());

    const QImage screen = draw(CustomersView{model, nullptr, nullptr, webPage, {}}, 1100, 760);
    ASSERT_FALSE(screen.isNull());
    EXPECT_TRUE(screen.save(qt_test::artifact("customers-screen.png"), "PNG"));
    const QImage sheet = draw(AddCustomerSheet{model, {}}, 460, 420);
    // A null image needs no check of its own here, since QImage::save returns false for one.
    EXPECT_TRUE(sheet.save(qt_test::artifact("customers-add-sheet.png"), "PNG"));
    EXPECT_FALSE(sink->contains("unknown colour token"));
}

// Where the screen has room beside the open customer (the section of a window 1,400 and 1,200 points wide,
// and a little less), the list's column takes it: no customer's name in the list is cut, the one who owes and
// is late ("Harbourfront Couriers") too.
TEST(CustomersScreenshot, TheListsNamesReadWholeWhereTheScreenHasRoom) {
    qt_test::application();
    rt::qt::QtMainExecutor executor;
    executor.install();
    auto model = std::make_shared<CustomersModel>(nullptr, std::string("demo-1"), "CAD",
                                                  std::make_shared<demo::Ledger>());
    model->locale = text::Locale("en_US");
    model->showDemo();
    rt::spawn(rt::mainQueue(), app::keepingAlive(model, model->select(model->customers.peek().at(4))));
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    const app::WebPage webPage = [](const std::string& path) { return "https://app.example.com" + path; };
    // The section is 220 narrower than its window: 1400 gives 1180 and 1200 gives 980. Each width
    // gets a new window, but the model and its open customer carry over.
    for (const int width : {1180, 980, 1120}) {
        SCOPED_TRACE(width);
        ui::Environment env;
        env.locale = "en_US";
        ui::qt::ViewHost window(env, log::Logger("tandro", "ui"), nullptr, &kit::resolve);
        qt_test::showFor(window, CustomersView{model, nullptr, nullptr, webPage, {}}, width, 760);
        int names = 0;
        // Searches the visible text widgets once for each customer. The open customer's name can
        // also stand in the detail, so only text whose left edge is below 24 + 340 = 364 counts:
        // one starting at 40 is in the list, one at 400 is not.
        for (const auto& customer : model->customers.peek())
            for (const auto* t : window.findChildren<ui::qt::TextWidget*>())
                if (t->isVisible() && t->look().text == QString::fromStdString(customer.name) &&
                    t->mapTo(&window, QPoint()).x() < 24 + 340) { // in the list, left of the detail
                    ++names;
                    EXPECT_FALSE(t->cutNow()) << customer.name << " is cut in the list";
                }
        // Without the count, a list that showed no names would pass, as cutNow would never be
        // asked. The count relies on names being unique: two customers sharing one would match
        // each other's widgets and add four instead of two.
        EXPECT_EQ(names, static_cast<int>(model->customers.peek().size())) << "every name in the list";
    }
}

// The import sheet's explanation, its picker with a customer already known and one without an e-mail, and
// the done screen.
TEST(CustomersScreenshot, TheImportSheet) {
    qt_test::application();
    rt::qt::QtMainExecutor executor;
    executor.install();
    auto customers = std::make_shared<CustomersModel>(nullptr, std::string("demo-1"), "CAD",
                                                      std::make_shared<demo::Ledger>());
    customers->showDemo();
    auto source = std::make_shared<platform::FakeContacts>();
    source->vcards = std::vector<std::string>{
        "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:1\r\nFN:Ada "
        "Kowalski\r\nEMAIL:ada.kowalski@example.com\r\nEND:VCARD\r\n",
        "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:2\r\nFN:Jonas Weber\r\nEMAIL:jonas@example.org\r\nEND:VCARD\r\n",
        "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:3\r\nFN:Mia Chen\r\nTEL:+1 416 555 0199\r\nEND:VCARD\r\n"};
    // The importer shares the source and the customers with the test, so later changes to
    // source->current reach it without building it again.
    auto importer = std::make_shared<ContactsImportModel>(source, customers, nullptr);
    // Access is still unasked for the first picture, which is drawn before any contacts are
    // loaded.
    source->current = ContactsAccess::notAsked;
    const QImage explain = draw(ImportContactsSheet{importer, {}}, 560, 520);
    EXPECT_TRUE(explain.save(qt_test::artifact("customers-import-explain.png"), "PNG"));
    source->current = ContactsAccess::allowed;
    // Access has to be allowed before the load starts, and the passes after it let the load run
    // before a contact is selected.
    rt::spawn(rt::mainQueue(), app::keepingAlive(importer, importer->load()));
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    importer->selected = std::set<std::string>{"book/2"};
    const QImage picking = draw(ImportContactsSheet{importer, {}}, 560, 520);
    EXPECT_TRUE(picking.save(qt_test::artifact("customers-import-picker.png"), "PNG"));
    // The result is written by hand, with one name in each of its three lists, so the done screen
    // is drawn without running an import. The phase is set along with it to show that screen.
    importer->outcome = ContactsImportModel::Outcome{
        {"Jonas Weber"}, {"Ada Kowalski"}, {{"Mia Chen", "Your role can\u2019t do that here."}}};
    importer->phase = ContactsImportModel::Phase::done;
    source->accessSeconds = 600; // the sheet's own start stays out of the way
    const QImage done = draw(ImportContactsSheet{importer, {}}, 560, 520);
    EXPECT_TRUE(done.save(qt_test::artifact("customers-import-done.png"), "PNG"));
}
