/*
 * Answers the id, title and wrap-around neighbour of a palette scope from one constant table:
 * lookups by scope index into it, and the lookup by text searches it.
 */
#include "TandroDesktopApp/palette/palette_vocabulary.hpp"

namespace tandro {

namespace {

struct Named {
    PaletteScope scope;
    std::string_view id;
    std::string_view title;
};

// The order must match the enum, because position() turns a scope into a row index; a misplaced
// row would give another scope's id and title.
constexpr std::array<Named, 8> names{{
    {PaletteScope::all, "all", "Everything"},
    {PaletteScope::people, "people", "People"},
    {PaletteScope::conversations, "conversations", "Conversations"},
    {PaletteScope::bookings, "bookings", "Bookings"},
    {PaletteScope::invoices, "invoices", "Invoices"},
    {PaletteScope::files, "files", "On this Mac"},
    {PaletteScope::pages, "pages", "Pages"},
    {PaletteScope::actions, "actions", "Actions"},
}};

std::size_t position(PaletteScope scope) {
    return static_cast<std::size_t>(scope);
}

} // namespace

std::string_view PaletteScopes::id(PaletteScope scope) {
    return names[position(scope)].id;
}

std::string_view PaletteScopes::title(PaletteScope scope) {
    return names[position(scope)].title;
}

std::optional<PaletteScope> PaletteScopes::from(std::string_view raw) {
    for (const auto& n : names)
        if (n.id == raw)
            return n.scope;
    return std::nullopt;
}

PaletteScope PaletteScopes::next(PaletteScope scope, int step) {
    constexpr int count = static_cast<int>(allCases.size());
    // C++ keeps the sign of a negative remainder, so count is added and the sum reduced again: all
    // (0) with step -1 gives -1, then 7, which is actions.
    const int at = ((static_cast<int>(position(scope)) + step) % count + count) % count;
    return allCases[static_cast<std::size_t>(at)];
}

} // namespace tandro
