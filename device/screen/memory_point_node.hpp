#pragma once

#include "device/screen/screen_point.hpp"

namespace tandro::device {

/// An element made up in memory, for tests and benchmarks of the pointing walk. Counts the reads of its
/// value.
struct MemoryPointNode final : PointAXNode {
    std::string role_{};
    std::optional<std::string> subrole_{};
    std::vector<std::string> names_{};
    std::optional<std::string> value_{};
    std::optional<bool> enabled_{};
    std::optional<ScreenRect> frame_{};
    std::vector<std::shared_ptr<MemoryPointNode>> children_{};
    int valueReads = 0;

    MemoryPointNode(std::string role, std::vector<std::string> names, std::optional<ScreenRect> frame)
        : role_(std::move(role)), names_(std::move(names)), frame_(frame) {}

    std::string role() override { return role_; }
    std::optional<std::string> subrole() override { return subrole_; }
    std::vector<std::string> names() override { return names_; }
    std::optional<std::string> value() override {
        ++valueReads;
        return value_;
    }
    std::optional<bool> enabled() override { return enabled_; }
    std::optional<ScreenRect> frame() override { return frame_; }
    std::vector<std::shared_ptr<PointAXNode>> children(std::size_t limit) override {
        const std::size_t n = std::min(limit, children_.size());
        return {children_.begin(), children_.begin() + static_cast<std::ptrdiff_t>(n)};
    }
    std::shared_ptr<MemoryPointNode> add(std::shared_ptr<MemoryPointNode> child) {
        children_.push_back(child);
        return child;
    }
};

} // namespace tandro::device
