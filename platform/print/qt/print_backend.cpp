#include "platform/print/qt/print_backend.hpp"

#include "base/log/logger.hpp"
#include "platform/print/qt/label_joiner.hpp"

#include <dlfcn.h>

#include <mutex>

namespace tandro::platform {

namespace {

// By name alone: the loader looks in the program's run path, the module folder beside its own (see
// TandroDesktop/CMakeLists.txt), wherever the program was installed or built.
constexpr const char* moduleName = "libtandro_print.so";

} // namespace

const PrintBackend* printBackend(std::string* why) {
    static std::once_flag tried;
    static const PrintBackend* backend = nullptr;
    static std::string failure;
    std::call_once(tried, [] {
        // Kept open for the life of the program: the print dialog's classes live in it.
        void* module = ::dlopen(moduleName, RTLD_NOW | RTLD_LOCAL);
        if (module) {
            if (auto get = reinterpret_cast<GetPrintBackend>(::dlsym(module, printBackendSymbol))) {
                backend = get();
                return;
            }
        }
        const char* error = ::dlerror();
        failure = error ? error : "the print module could not be loaded";
        log::Logger("tandro", "print").error("printing is not available: %{public}s", failure);
    });
    if (!backend && why)
        *why = failure;
    return backend;
}

JoinedLabels joinLabels(const std::vector<std::string>& files) {
    const PrintBackend* backend = printBackend();
    return backend ? backend->join(files) : JoinedLabels{};
}

} // namespace tandro::platform
