#include "platform/print/qt/print_backend.hpp"

#include "base/log/logger.hpp"
#include "platform/print/qt/label_joiner.hpp"

#include <dlfcn.h>

#include <filesystem>
#include <mutex>
#include <system_error>

namespace tandro::platform {

namespace {

// Beside the program when installed; in the build tree where the build put it.
std::vector<std::string> places() {
    std::vector<std::string> found;
#ifdef TANDRO_PRINT_MODULE
    found.emplace_back(TANDRO_PRINT_MODULE);
#endif
    std::error_code ec;
    const auto program = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec)
        found.push_back((program.parent_path() / "libtandro_print.so").string());
    return found;
}

} // namespace

const PrintBackend* printBackend(std::string* why) {
    static std::once_flag tried;
    static const PrintBackend* backend = nullptr;
    static std::string failure;
    std::call_once(tried, [] {
        for (const auto& place : places()) {
            // Kept open for the life of the program: the print dialog's classes live in it.
            void* module = ::dlopen(place.c_str(), RTLD_NOW | RTLD_LOCAL);
            const char* error = module ? nullptr : ::dlerror();
            if (module) {
                if (auto get = reinterpret_cast<GetPrintBackend>(::dlsym(module, printBackendSymbol))) {
                    backend = get();
                    return;
                }
                error = ::dlerror();
            }
            failure = error ? error : "the print module could not be loaded";
        }
        if (failure.empty())
            failure = "no print module was found";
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
