# tandro_symbols(<table> <header> <files_var>)
# Reads the symbol table (lines "<name> <file>", "#" comments) and writes <header> with one constant per name
# and the name-to-file table, so that a name that is not in the table does not compile. Each entry also holds
# the image's own size (the width and height of its <svg> element, 0 when it gives none in plain numbers), so
# that layout knows a symbol's shape without reading its image. Sets <files_var> to the image files,
# relative to the table's folder. The header is rewritten only when its text changes.
function(tandro_symbols table header files_var)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${table}")
    file(STRINGS "${table}" lines)
    get_filename_component(folder "${table}" DIRECTORY)
    set(constants "")
    set(rows "")
    set(files "")
    set(count 0)
    foreach(line IN LISTS lines)
        if(line MATCHES "^[ \t]*(#|$)")
            continue()
        endif()
        if(NOT line MATCHES "^([a-z0-9.]+)[ \t]+([A-Za-z0-9_./-]+\\.svg)[ \t]*$")
            message(FATAL_ERROR "${table}: cannot read the line \"${line}\"")
        endif()
        set(name "${CMAKE_MATCH_1}")
        set(file "${CMAKE_MATCH_2}")
        if(NOT EXISTS "${folder}/${file}")
            message(FATAL_ERROR "${table}: ${name} names ${file}, which does not exist")
        endif()
        string(REPLACE "." "_" id "${name}")
        if(id MATCHES "^[0-9]")
            set(id "_${id}")
        endif()
        if(DEFINED seen_${id})
            message(FATAL_ERROR "${table}: ${name} is listed twice")
        endif()
        set(seen_${id} 1)
        set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${folder}/${file}")
        file(READ "${folder}/${file}" head LIMIT 2048)
        set(width 0)
        set(height 0)
        if(head MATCHES "<svg[^>]*>")
            set(tag "${CMAKE_MATCH_0}")
            if(tag MATCHES "[ \t\n]width=\"([0-9]+(\\.[0-9]+)?)(px)?\"")
                set(width "${CMAKE_MATCH_1}")
            endif()
            if(tag MATCHES "[ \t\n]height=\"([0-9]+(\\.[0-9]+)?)(px)?\"")
                set(height "${CMAKE_MATCH_1}")
            endif()
        endif()
        string(APPEND constants "inline constexpr char ${id}[] = \"${name}\";\n")
        string(APPEND rows "    Entry{\"${name}\", \"${file}\", ${width}, ${height}},\n")
        list(APPEND files "${file}")
        math(EXPR count "${count} + 1")
    endforeach()
    list(REMOVE_DUPLICATES files)
    set(text "// Generated from ui/symbols/symbols.table by cmake/TandroSymbols.cmake. Do not edit.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

// Symbol names for images (SymbolImage, Label, menu items). Use the constants: a misspelt name does not compile.
namespace tandro::ui::sym {

${constants}
struct Entry {
    std::string_view name;
    std::string_view file; // relative to ui/symbols/
    double width;          // the image's own size; 0 when its file does not say it in plain numbers
    double height;
};

// Every symbol in table order.
inline constexpr std::array<Entry, ${count}> table = {
${rows}};

// The entry of a symbol name; none for a name that is not in the table.
constexpr const Entry* entryOf(std::string_view name) {
    for (const auto& e : table)
        if (e.name == name)
            return &e;
    return nullptr;
}

// The image file of a symbol name; empty for a name that is not in the table. It reads the table itself, not
// through entryOf: a pointer's test is no constant expression in a build that checks for undefined behaviour.
constexpr std::string_view fileOf(std::string_view name) {
    for (const auto& e : table)
        if (e.name == name)
            return e.file;
    return {};
}

constexpr bool known(std::string_view name) {
    return !fileOf(name).empty();
}

} // namespace tandro::ui::sym
")
    if(EXISTS "${header}")
        file(READ "${header}" old)
    endif()
    if(NOT old STREQUAL text)
        file(WRITE "${header}" "${text}")
    endif()
    set(${files_var} "${files}" PARENT_SCOPE)
endfunction()
