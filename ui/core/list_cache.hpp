#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace tandro::ui::detail {

// What a list (`ForEach`) keeps from one build of the view that makes it to the next.
struct ListCache {
    virtual ~ListCache() = default;
};

// The lists one build of a view makes, in the order it makes them: a list finds what it kept last time by
// its place in that order. A place that now holds a list of another type starts afresh, so a list that
// comes and goes only costs its rows being built again.
class ListCaches {
public:
    template <class C> C& next() {
        if (used_ == lists_.size())
            lists_.push_back(nullptr);
        auto& place = lists_[used_++];
        auto* cache = dynamic_cast<C*>(place.get());
        if (!cache) {
            auto made = std::make_unique<C>();
            cache = made.get();
            place = std::move(made);
        }
        return *cache;
    }

    void begin() { used_ = 0; }
    // Forgets the lists this build did not make.
    void end() { lists_.resize(used_); }

private:
    std::vector<std::unique_ptr<ListCache>> lists_;
    std::size_t used_ = 0;
};

// The lists of the view build running on this thread; null outside one.
ListCaches* currentListCaches();

// Makes `caches` those of the build run during its lifetime.
class ListCachesInUse {
public:
    explicit ListCachesInUse(ListCaches& caches);
    ~ListCachesInUse();
    ListCachesInUse(const ListCachesInUse&) = delete;
    ListCachesInUse& operator=(const ListCachesInUse&) = delete;

private:
    ListCaches& caches_;
    ListCaches* outer_;
};

} // namespace tandro::ui::detail
