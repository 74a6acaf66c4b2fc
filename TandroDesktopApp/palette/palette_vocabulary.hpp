#pragma once

#include "TandroApp/app/app_section.hpp"
#include "api/wire/customers/customer_list.hpp"

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tandro {

/// The palette's scopes, in chip order; `all` is where every opening starts.
enum class PaletteScope { all, people, conversations, bookings, invoices, files, pages, actions };

struct PaletteScopes {
    static constexpr std::array allCases{
        PaletteScope::all,      PaletteScope::people, PaletteScope::conversations, PaletteScope::bookings,
        PaletteScope::invoices, PaletteScope::files,  PaletteScope::pages,         PaletteScope::actions};

    /// The raw value, which is also the scope's id ("people").
    static std::string_view id(PaletteScope scope);
    static std::string_view title(PaletteScope scope);
    /// The scope of a raw value, compared exactly; none for any other text.
    static std::optional<PaletteScope> from(std::string_view raw);
    /// The scope `step` places further along `allCases`, wrapping at both ends.
    static PaletteScope next(PaletteScope scope, int step);
};

/// What choosing a result opens or does.
struct PaletteTarget {
    struct ask {
        std::string text;
        bool operator==(const ask&) const = default;
    };
    struct customer {
        CustomersResponse::Item item;
        bool operator==(const customer&) const = default;
    };
    struct booking {
        std::string id;
        bool operator==(const booking&) const = default;
    };
    struct invoice {
        std::string id;
        bool operator==(const invoice&) const = default;
    };
    struct conversation {
        std::string threadId;
        bool operator==(const conversation&) const = default;
    };
    struct section {
        AppSection section;
        bool operator==(const struct section&) const = default;
    };
    struct business {
        std::string id;
        bool operator==(const business&) const = default;
    };
    /// Opens the file in its application.
    struct file {
        std::filesystem::path url;
        bool operator==(const file&) const = default;
    };
    /// Attaches the file to the next question.
    struct attach {
        std::filesystem::path url;
        bool operator==(const attach&) const = default;
    };
    struct settings {
        bool operator==(const settings&) const = default;
    };
    struct permissions {
        bool operator==(const permissions&) const = default;
    };
    struct approvals {
        bool operator==(const approvals&) const = default;
    };
    struct me {
        bool operator==(const me&) const = default;
    };
    struct refresh {
        bool operator==(const refresh&) const = default;
    };

    std::variant<ask, customer, booking, invoice, conversation, section, business, file, attach, settings,
                 permissions, approvals, me, refresh>
        value;

    bool operator==(const PaletteTarget&) const = default;
    template <class C> [[nodiscard]] bool is() const { return std::holds_alternative<C>(value); }
    template <class C> [[nodiscard]] const C* as() const { return std::get_if<C>(&value); }
};

/// One result of the palette.
struct PaletteItem {
    /// One labelled line of the preview pane; its id is its label.
    struct PreviewLine {
        std::string label;
        std::string value;
        bool operator==(const PreviewLine&) const = default;
        [[nodiscard]] const std::string& id() const { return label; }
    };

    /// A kind prefix and the record's own id ("person.c-1"); the selection names an item by it.
    std::string id;
    PaletteScope scope = PaletteScope::all;
    std::string title;
    std::string subtitle;
    std::string symbol;
    std::vector<PreviewLine> preview;
    PaletteTarget target;

    bool operator==(const PaletteItem&) const = default;
};

/// A titled group of results of one scope.
struct PaletteGroup {
    PaletteScope scope = PaletteScope::all;
    std::vector<PaletteItem> items;

    bool operator==(const PaletteGroup&) const = default;
    [[nodiscard]] std::string_view id() const { return PaletteScopes::id(scope); }
    [[nodiscard]] std::string_view title() const { return PaletteScopes::title(scope); }
};

} // namespace tandro
