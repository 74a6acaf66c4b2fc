#pragma once

#include "ui/core/context.hpp"
#include "ui/core/node.hpp"

#include <string>

namespace tandro {

/// One line of a money summary: the label on the leading side, the formatted amount at the trailing edge
/// with monospaced digits; the total line is bold.
struct AmountRow {
    ui::Words label{};
    std::string value{};
    bool bold = false;

    ui::Node body(ui::Context& context) const;
};

} // namespace tandro
