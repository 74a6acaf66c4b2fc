#pragma once

#include <optional>
#include <string>

#include "ui/core/node.hpp"

namespace tandro::ui {
class Instance;
}

namespace tandro::ui::test {

// What to look for; every field that is set must match.
struct Query {
    std::optional<std::string> text{};         // a text node showing exactly this
    std::optional<std::string> textContains{}; // a text node whose text contains this
    std::optional<Kind> kind{};                // the role: Button, TextField, Toggle...
    std::optional<std::string> label{};        // the accessibility label
    std::optional<std::string> symbol{};       // an image of this symbol
    std::optional<std::string> testId{};
    std::optional<std::string> placeholder{}; // a text field with this placeholder

    [[nodiscard]] Query withText(std::string s) const;
    [[nodiscard]] Query withKind(Kind k) const;
    [[nodiscard]] Query withLabel(std::string s) const;
    [[nodiscard]] Query withTestId(std::string s) const;

    [[nodiscard]] bool matches(const Instance& inst) const;
    [[nodiscard]] std::string describe() const;
};

namespace by {
Query text(std::string s);
Query textContaining(std::string s);
Query kind(Kind k);
Query label(std::string s);
Query symbol(std::string s);
Query testId(std::string s);
Query placeholder(std::string s);
// A button whose accessibility label (its text, unless it has one of its own) is `s`.
Query button(std::string s);
} // namespace by

} // namespace tandro::ui::test
