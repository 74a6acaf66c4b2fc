/*
 * Packs each view's description into a node of its own kind; only the map takes child nodes, and
 * the timeline stores its `content` function without calling it.
 */
#include "ui/nodes/embedded_views.hpp"

namespace tandro::ui {

Node WebView(std::string url) {
    return makeNode(Kind::WebView, WebViewProps{std::move(url)});
}
Node MapView(MapProps map, std::vector<Node> contents) {
    return makeNode(Kind::Map, std::move(map), std::move(contents));
}
Node Chart(ChartProps chart) {
    return makeNode(Kind::Chart, std::move(chart));
}

Node Timeline(Duration period, std::function<Node(WallTime)> content) {
    return makeNode(Kind::Timeline, TimelineProps{period, std::move(content)});
}

} // namespace tandro::ui
