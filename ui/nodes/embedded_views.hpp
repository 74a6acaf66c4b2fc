#pragma once

#include <functional>
#include <string>
#include <vector>

#include "ui/core/node_data.hpp"

namespace tandro::ui {

// A placeholder whose renderer comes later; the tree records what it shows.
Node WebView(std::string url);
// A map of annotations, one content node each, stacked by their z-index (Web Mercator, over the base map of
// the environment's `mapTilesKey`); the camera frames them all while `camera` is none.
Node MapView(MapProps map, std::vector<Node> contents);
// Bars and lines over a category axis, with a value axis of its own.
Node Chart(ChartProps chart);

// Content rebuilt at every tick of a periodic timeline, starting when it is first shown, with the tick's
// time.
Node Timeline(Duration period, std::function<Node(WallTime)> content);

} // namespace tandro::ui
