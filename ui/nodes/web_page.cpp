/*
 * Publishes one immutable spec to a web view node through the node's environment.
 */
#include "ui/nodes/web_page.hpp"

#include "ui/nodes/embedded_views.hpp"

namespace tandro::ui {

Node WebPageView(WebPageSpec spec) {
    auto shared = std::make_shared<const WebPageSpec>(std::move(spec));
    // Read from `shared`, since `spec` has been moved from.
    Node node = WebView(shared->url);
    node.environment([shared](Environment& env) { env.set(webPageKey, shared); });
    return node;
}

} // namespace tandro::ui
