#pragma once

#include <optional>
#include <string>
#include <vector>

#include "ui/runtime/instance.hpp"

// Reading what a mounted tree shows, the way assistive technology and tests see it.
namespace tandro::ui::inspect {

// The text a node shows: a text's runs, a text field's value; for other nodes the texts below, joined by " ".
std::string text(const Instance& inst);
std::string accessibilityLabel(const Instance& inst);
std::string accessibilityHint(const Instance& inst);
bool accessibilityHidden(const Instance& inst);
AccessibilityTrait traits(const Instance& inst);
bool enabled(const Instance& inst);
bool visible(const Instance& inst);
double opacity(const Instance& inst);
std::optional<std::string> testId(const Instance& inst);
std::optional<std::string> tag(const Instance& inst);
// One line per node, indented, with the layers after the main tree.
std::string dump(const Instance& root, int indent = 0);

} // namespace tandro::ui::inspect
