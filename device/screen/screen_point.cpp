#include "device/screen/screen_point.hpp"

#include "base/text/unicode.hpp"

#include <algorithm>
#include <array>
#include <string_view>

namespace tandro::device::ScreenPointAX {

namespace {

constexpr std::array<std::string_view, 7> kValueRoles{"AXStaticText", "AXButton",   "AXLink",       "AXCell",
                                                      "AXHeading",    "AXMenuItem", "AXRadioButton"};

struct Walker {
    const PointMatch::Label label;
    const std::optional<std::string>& role;
    std::size_t count = 0;
    Candidates candidates{};

    void visit(const std::shared_ptr<PointAXNode>& node, std::size_t depth) {
        if (count >= maxElements || depth >= maxDepth) {
            return;
        }
        ++count;
        const std::string nodeRole = node->role();
        std::vector<std::string> names = node->names();
        const bool secure = nodeRole == "AXSecureTextField" || node->subrole() == "AXSecureTextField";
        if (!secure && std::find(kValueRoles.begin(), kValueRoles.end(), nodeRole) != kValueRoles.end()) {
            if (auto value = node->value(); value && !value->empty() && text::graphemeCount(*value) <= 120) {
                names.push_back(std::move(*value));
            }
        }
        if (!names.empty()) {
            const bool enabled = node->enabled().value_or(true);
            const std::int64_t score = PointMatch::score(names, nodeRole, label, role, enabled);
            if (score > 0) {
                if (auto frame = node->frame()) {
                    candidates.push_back({node, *frame, score});
                }
            }
        }
        for (const auto& child : node->children(maxChildren)) {
            visit(child, depth + 1);
        }
    }
};

} // namespace

Candidates walk(const std::vector<std::shared_ptr<PointAXNode>>& roots, const std::string& label,
                const std::optional<std::string>& role) {
    Walker walker{PointMatch::Label(label), role};
    for (const auto& root : roots) {
        if (root) {
            walker.visit(root, 0);
        }
    }
    return std::move(walker.candidates);
}

Candidates onScreen(Candidates candidates, const std::vector<ScreenRect>& screens) {
    std::erase_if(candidates, [&](const auto& c) {
        return std::none_of(screens.begin(), screens.end(),
                            [&](const ScreenRect& s) { return s.intersects(c.frame); });
    });
    return candidates;
}

std::optional<Found> choose(const std::vector<std::shared_ptr<PointAXNode>>& roots, const std::string& label,
                            const std::optional<std::string>& role, std::optional<ScreenPoint> near,
                            const std::vector<ScreenRect>& screens, std::optional<std::string> app) {
    const auto best = PointMatch::best(onScreen(walk(roots, label, role), screens), near, threshold);
    if (!best) {
        return std::nullopt;
    }
    return Found{best->frame, std::move(app)};
}

} // namespace tandro::device::ScreenPointAX
