#pragma once

#include "base/async/task.hpp"
#include "ui/ui.hpp"

#include <functional>
#include <memory>
#include <string>

namespace tandro {

class MeModel;

namespace me {

/// Builds a page of the service's web app from its path.
using WebPage = std::function<std::string(const std::string& path)>;

/// A screen title: title-2, semibold, tightened, in ink, read as a heading.
ui::Node title(std::string text);
/// The node at the full width offered, its content at the leading edge.
ui::Node filling(ui::Node node);

} // namespace me

} // namespace tandro
