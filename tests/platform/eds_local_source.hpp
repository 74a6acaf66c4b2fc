#pragma once

#include <libedataserver/libedataserver.h>

namespace tandro::platform::test {

/// A new local source of the given kind (an address book, a calendar, a task list) committed to the
/// registry; none when the registry refuses it. The caller removes and releases it.
inline ESource* madeLocalSource(ESourceRegistry* registry, const char* extension, const char* title) {
    GError* error = nullptr;
    ESource* source = e_source_new(nullptr, nullptr, &error);
    e_source_set_display_name(source, title);
    e_source_backend_set_backend_name(E_SOURCE_BACKEND(e_source_get_extension(source, extension)), "local");
    if (!e_source_registry_commit_source_sync(registry, source, nullptr, &error)) {
        g_clear_error(&error);
        g_object_unref(source);
        return nullptr;
    }
    return source;
}

} // namespace tandro::platform::test
