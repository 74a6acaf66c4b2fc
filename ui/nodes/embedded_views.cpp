#include "ui/nodes/embedded_views.hpp"

namespace tandro::ui {

Node WebView(std::string url) {
    return makeNode(Kind::WebView, WebViewProps{std::move(url)});
}
Node MapView(MapProps map) {
    return makeNode(Kind::Map, std::move(map));
}
Node Chart(std::vector<ChartMark> marks) {
    return makeNode(Kind::Chart, ChartProps{std::move(marks)});
}

Node Timeline(Duration period, std::function<Node(WallTime)> content) {
    return makeNode(Kind::Timeline, TimelineProps{period, std::move(content)});
}

} // namespace tandro::ui
