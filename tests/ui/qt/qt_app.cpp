/*
 * Creates the test program's one QApplication from a gtest environment before the first test runs,
 * and hands later callers that same instance.
 */
#include "tests/ui/qt/qt_app.hpp"

#include <gtest/gtest.h>

#include <memory>

#include "base/async/qt/qt_main_executor.hpp"

namespace tandro::ui::qt::testing {

namespace {

// QApplication keeps referring to argc and argv, so they have static storage to outlive it.
int argc = 1;
char name[] = "tests_ui_qt";
char* argv[] = {name, nullptr};

struct QtEnvironment : ::testing::Environment {
    void SetUp() override { app(); }
};

// gtest takes ownership of the environment, so nothing here deletes it.
[[maybe_unused]] const auto* registered = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

} // namespace

QApplication& app() {
    static QApplication* instance = [] {
        // The tests draw offscreen wherever they run.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        auto* a = new QApplication(argc, argv);
        static rt::qt::QtMainExecutor mainQueue;
        mainQueue.install();
        return a;
    }();
    return *instance;
}

} // namespace tandro::ui::qt::testing
