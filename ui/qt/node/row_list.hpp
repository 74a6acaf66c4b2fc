#pragma once

#include "ui/runtime/instance.hpp"

namespace tandro::ui::qt {

// Whether a button is a row of a column marked a list of rows (ui::rowListTrait): such a column is the
// nearest above it, with no other button between.
[[nodiscard]] bool rowOfRowList(const Instance& button);

// Whether a button is a choice of a set laid in rows (ui::choiceRowsTrait): the set is the nearest mark above
// it, with no other button between.
[[nodiscard]] bool choiceOfChoiceRows(const Instance& button);

} // namespace tandro::ui::qt
