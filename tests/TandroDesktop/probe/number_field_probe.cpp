// A window with the renderer's number box and date field, each with its label; the window's title says the
// number stored, written only by the box's binding, so that a screen reader's setting is read back by what
// it stored.
#include "base/log/logger.hpp"
#include "ui/qt/windows/view_host.hpp"
#include "ui/ui.hpp"

#include <QApplication>

#include <cstdint>

int main(int argc, char** argv) {
    using namespace tandro;
    QApplication app(argc, argv);
    ui::qt::ViewHost host(ui::Environment{}, log::Logger("app.tandro.probe", "ui"));
    std::int64_t copies = 2;
    ui::WallTime starts{};
    const auto stored = [&host, &copies] { host.setWindowTitle(QStringLiteral("Copies %1").arg(copies)); };
    host.mount(ui::VStack({
        ui::Stepper(ui::Text("Copies"),
                    ui::Binding<std::int64_t>{[&copies] { return copies; },
                                              [&copies, stored](std::int64_t c) {
                                                  copies = c;
                                                  stored();
                                              }},
                    1, 9),
        ui::DatePicker("Starts",
                       ui::Binding<ui::WallTime>{[&starts] { return starts; },
                                                 [&starts](ui::WallTime t) { starts = t; }},
                       ui::DatePickerOptions{.parts = ui::DateParts::date}),
    }));
    stored();
    host.resize(400, 200);
    host.show();
    return app.exec();
}
