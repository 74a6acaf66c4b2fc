/*
 * Keeps a per-thread pointer to the caches of the running build; scopes nest, and each puts the
 * outer pointer back.
 */
#include "ui/core/list_cache.hpp"

namespace tandro::ui::detail {

namespace {
thread_local ListCaches* current = nullptr;
} // namespace

ListCaches* currentListCaches() {
    return current;
}

ListCachesInUse::ListCachesInUse(ListCaches& caches) : caches_(caches), outer_(current) {
    caches_.begin();
    current = &caches_;
}

ListCachesInUse::~ListCachesInUse() {
    caches_.end();
    current = outer_;
}

} // namespace tandro::ui::detail
