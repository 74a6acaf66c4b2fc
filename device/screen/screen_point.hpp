#pragma once

#include "device/screen/point_match.hpp"
#include "device/screen/screen_geometry.hpp"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// Finding the on-screen element a person names, in the accessibility tree of the app they use: a bounded
// depth-first walk of its focused window and menu bar, the candidates that lie on a screen, the best match.
namespace tandro::device {

/// One element of an accessibility tree as the pointing walk reads it. Roles use the reader's names
/// ("AXButton", "AXSecureTextField"...), whatever the desktop's own accessibility calls them.
class PointAXNode {
public:
    virtual ~PointAXNode() = default;
    virtual std::string role() = 0;
    virtual std::optional<std::string> subrole() = 0;
    /// The title, description, help and placeholder, each when present and not empty.
    virtual std::vector<std::string> names() = 0;
    /// Never read for a secure text field.
    virtual std::optional<std::string> value() = 0;
    /// None when the element does not say.
    virtual std::optional<bool> enabled() = 0;
    virtual std::optional<ScreenRect> frame() = 0;
    /// The first `limit` children, in order.
    virtual std::vector<std::shared_ptr<PointAXNode>> children(std::size_t limit) = 0;
};

namespace ScreenPointAX {

inline constexpr std::size_t maxElements = 4000;
inline constexpr std::size_t maxDepth = 18;
inline constexpr std::size_t maxChildren = 300;
inline constexpr std::int64_t threshold = 50;

struct Found {
    ScreenRect frame{};
    std::optional<std::string> app{};
    bool operator==(const Found&) const = default;
};

using Candidates = std::vector<PointMatch::Candidate<std::shared_ptr<PointAXNode>>>;

/// The scored elements of the roots' trees (focused window first, then the menu bar), visiting at most
/// 4000 elements, 18 levels and 300 children of each.
Candidates walk(const std::vector<std::shared_ptr<PointAXNode>>& roots, const std::string& label,
                const std::optional<std::string>& role);
/// The candidates whose frame meets at least one screen, in order.
Candidates onScreen(Candidates candidates, const std::vector<ScreenRect>& screens);
/// Walk, keep what is on screen, choose the best at the threshold.
std::optional<Found> choose(const std::vector<std::shared_ptr<PointAXNode>>& roots, const std::string& label,
                            const std::optional<std::string>& role, std::optional<ScreenPoint> near,
                            const std::vector<ScreenRect>& screens, std::optional<std::string> app);

} // namespace ScreenPointAX

} // namespace tandro::device
