/*
 * Runs each table row twice, as one parameterized test per host, headless and Qt.
 */
#include "tests/ui/qt/interaction_table.hpp"

namespace tandro::ui::interaction {
namespace {

TEST_P(InteractionTable, HoldsOnTheHeadlessHost) {
    runHeadless(GetParam());
}

TEST_P(InteractionTable, HoldsOnTheQtRenderer) {
    runQt(GetParam());
}

} // namespace
} // namespace tandro::ui::interaction
