#pragma once

#include "platform/motion/motion_preference.hpp"

#include <map>

namespace tandro::platform {

/// A motion preference for tests: `set` tells every follow at once (on the calling thread).
class FakeMotionPreference final : public MotionPreference {
public:
    std::unique_ptr<MotionFollow> follow(std::function<void(bool)> changed) override {
        const int id = ++lastId_;
        if (value_)
            changed(*value_);
        follows_[id] = std::move(changed);
        return std::make_unique<Follow>(this, id);
    }

    /// The desktop's setting changes (or is said for the first time).
    void set(bool reduce) {
        value_ = reduce;
        const auto follows = follows_;
        for (const auto& [id, changed] : follows)
            changed(reduce);
    }
    [[nodiscard]] std::size_t followCount() const { return follows_.size(); }
    /// The last value set, as the desktop keeps it.
    [[nodiscard]] std::optional<bool> stored() const override { return value_; }

private:
    struct Follow final : MotionFollow {
        Follow(FakeMotionPreference* owner, int id) : owner(owner), id(id) {}
        ~Follow() override { owner->follows_.erase(id); }
        FakeMotionPreference* owner;
        int id;
    };

    std::optional<bool> value_;
    std::map<int, std::function<void(bool)>> follows_;
    int lastId_ = 0;
};

} // namespace tandro::platform
