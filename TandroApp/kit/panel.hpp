#pragma once

#include "ui/core/node.hpp"

namespace tandro {

/// The product's card look: the content inset by `padding` on every edge, stretched across the width offered
/// (content at the leading edge), on the surface colour in a rounded rectangle with a hairline border inside
/// its edge. Screens mostly pass 16.
ui::Node panel(ui::Node content, double padding);

} // namespace tandro
