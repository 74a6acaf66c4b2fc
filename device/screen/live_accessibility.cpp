#include "device/screen/live_accessibility.hpp"

namespace tandro::device {

LiveBrowserNode::LiveBrowserNode(std::shared_ptr<platform::AccessibleElement> element)
    : el_(std::move(element)) {}

const LiveBrowserNode::Basics& LiveBrowserNode::basics() {
    if (!basics_) {
        basics_ = Basics{el_->role(), el_->identifier(), el_->description(), el_->placeholder(), el_->name()};
    }
    return *basics_;
}

std::optional<std::string> LiveBrowserNode::role() {
    return basics().role;
}
std::optional<std::string> LiveBrowserNode::subrole() {
    return std::nullopt;
}
std::optional<std::string> LiveBrowserNode::identifier() {
    return basics().identifier;
}
std::optional<std::string> LiveBrowserNode::desc() {
    return basics().desc;
}
std::optional<std::string> LiveBrowserNode::placeholder() {
    return basics().placeholder;
}
std::optional<std::string> LiveBrowserNode::title() {
    return basics().title;
}
std::optional<std::string> LiveBrowserNode::value() {
    if (basics().role == "AXSecureTextField") {
        return std::nullopt;
    }
    return el_->value();
}
bool LiveBrowserNode::focused() {
    return el_->focused();
}
std::optional<std::string> LiveBrowserNode::urlString() {
    return el_->documentUrl();
}
std::vector<std::shared_ptr<BrowserAXNode>> LiveBrowserNode::childNodes() {
    std::vector<std::shared_ptr<BrowserAXNode>> out;
    for (auto& child : el_->children(BrowserPageReader::maxChildren)) {
        out.push_back(std::make_shared<LiveBrowserNode>(std::move(child)));
    }
    return out;
}

LivePointNode::LivePointNode(std::shared_ptr<platform::AccessibleElement> element)
    : el_(std::move(element)) {}

std::string LivePointNode::role() {
    return el_->role();
}
std::optional<std::string> LivePointNode::subrole() {
    return std::nullopt;
}
std::vector<std::string> LivePointNode::names() {
    std::vector<std::string> out;
    for (auto name : {el_->name(), el_->description(), el_->help(), el_->placeholder()}) {
        if (name && !name->empty()) {
            out.push_back(std::move(*name));
        }
    }
    return out;
}
std::optional<std::string> LivePointNode::value() {
    return el_->value();
}
std::optional<bool> LivePointNode::enabled() {
    return el_->enabled();
}
std::optional<ScreenRect> LivePointNode::frame() {
    if (auto bounds = el_->extents()) {
        return *bounds;
    }
    return std::nullopt;
}
std::vector<std::shared_ptr<PointAXNode>> LivePointNode::children(std::size_t limit) {
    std::vector<std::shared_ptr<PointAXNode>> out;
    for (auto& child : el_->children(limit)) {
        out.push_back(std::make_shared<LivePointNode>(std::move(child)));
    }
    return out;
}

DesktopScreenAccessibility::DesktopScreenAccessibility(std::shared_ptr<platform::AccessibleDesktop> desktop)
    : desktop_(std::move(desktop)) {}

bool DesktopScreenAccessibility::trusted() {
    // A bus that stopped answering reads nothing either.
    return desktop_->available().value_or(false);
}

std::vector<ScreenAccessibility::Window> DesktopScreenAccessibility::windows(std::int32_t pid,
                                                                             std::size_t limit) {
    std::vector<Window> out;
    auto elements =
        desktop_->windows(pid).value_or(std::vector<std::shared_ptr<platform::AccessibleElement>>{});
    if (elements.size() > limit) {
        elements.resize(limit);
    }
    for (auto& element : elements) {
        const auto bounds = element->extents();
        if (!bounds) {
            continue;
        }
        out.push_back(
            {*bounds, element->name(), [element] { return std::make_shared<LiveBrowserNode>(element); }});
    }
    return out;
}

std::shared_ptr<platform::AccessibleElement> DesktopScreenAccessibility::focusedWindow(std::int32_t pid) {
    const auto elements =
        desktop_->windows(pid).value_or(std::vector<std::shared_ptr<platform::AccessibleElement>>{});
    for (const auto& element : elements) {
        if (element->active()) {
            return element;
        }
    }
    return elements.empty() ? nullptr : elements.front();
}

} // namespace tandro::device
