#pragma once

#include <string>
#include <typeinfo>

namespace tandro::contract {

/// A type's name as declared, the way the runtime prints it but without its namespaces: "SendCodeBody" for
/// tandro::SendCodeBody. Template arguments keep their own qualification.
[[nodiscard]] std::string printedTypeName(const std::type_info& type);

template <class T> [[nodiscard]] std::string printedTypeName() {
    return printedTypeName(typeid(T));
}

} // namespace tandro::contract
