/*
 * Demangles a runtime type name, then keeps only what follows the last "::" outside template
 * arguments.
 */
#include "api/contract/type_name.hpp"

#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <string_view>

namespace tandro::contract {

std::string printedTypeName(const std::type_info& type) {
    int status = 0;
    // The demangler allocates its result with malloc, hence std::free; if it fails, the raw
    // mangled name is used instead.
    const std::unique_ptr<char, decltype(&std::free)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), &std::free);
    const std::string_view full = status == 0 && demangled ? std::string_view(demangled.get()) : type.name();

    // Drop every namespace (or enclosing scope) before the type's own name, outside template arguments.
    std::size_t start = 0;
    // For a::B<c::D>, depth is 1 at the inner "::", so start stays 3 and the result is B<c::D>.
    int depth = 0;
    for (std::size_t i = 0; i + 1 < full.size(); ++i) {
        const char c = full[i];
        if (c == '<') {
            ++depth;
        } else if (c == '>') {
            --depth;
        } else if (depth == 0 && c == ':' && full[i + 1] == ':') {
            start = i + 2;
            ++i;
        }
    }
    return std::string(full.substr(start));
}

} // namespace tandro::contract
