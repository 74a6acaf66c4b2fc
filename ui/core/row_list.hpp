#pragma once

#include "ui/core/styles.hpp"

namespace tandro::ui {

// A trait for a column of rows a person opens (beside the traits of styles.hpp, the next of their bits): its
// buttons are the items of a list, the one marked selected its selected item, not a set of choices.
inline constexpr AccessibilityTrait rowListTrait = static_cast<AccessibilityTrait>(256);

// A trait for one set of choices laid over several rows (chips too many for one line): its buttons are
// choices, as those of one row are, whichever row holds the selected one.
inline constexpr AccessibilityTrait choiceRowsTrait = static_cast<AccessibilityTrait>(512);

} // namespace tandro::ui
