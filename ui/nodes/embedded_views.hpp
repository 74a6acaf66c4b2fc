#pragma once

#include <functional>
#include <string>
#include <vector>

#include "ui/core/node_data.hpp"

namespace tandro::ui {

// Placeholders whose renderers come later; the tree records what they show.
Node WebView(std::string url);
Node MapView(MapProps map);
Node Chart(std::vector<ChartMark> marks);

// Content rebuilt at every tick of a periodic timeline, starting when it is first shown, with the tick's
// time.
Node Timeline(Duration period, std::function<Node(WallTime)> content);

} // namespace tandro::ui
