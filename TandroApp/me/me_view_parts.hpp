#pragma once

#include "TandroApp/app/web_page.hpp"
#include "base/async/task.hpp"
#include "ui/ui.hpp"

#include <functional>
#include <memory>
#include <string>

namespace tandro {

class MeModel;

namespace me {

using WebPage = app::WebPage;

/// A screen title: title-2, semibold, tightened, in ink, read as a heading.
ui::Node title(ui::Words text);
/// The node at the full width offered, its content at the leading edge.
ui::Node filling(ui::Node node);

} // namespace me

} // namespace tandro
