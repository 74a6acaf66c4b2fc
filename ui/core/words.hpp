#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace tandro::ui {

/// A text as it enters a node, and whose words it is. The program's own words, a literal of a view or of
/// a words table, take this desktop's words (`text::platformWords`) once, here; a value, anything that came
/// from the service, the person, a file, the device or the assistant or was formatted from one, is shown
/// exactly as it came. A literal (any `const char*`) is the program's own; a `std::string` or
/// `std::string_view` is a value unless `ui::own` says otherwise.
class Words {
public:
    Words() = default;
    Words(const char* own); // NOLINT(google-explicit-constructor): literals are own texts
    Words(std::string value) : shown_(std::move(value)) {}
    Words(std::string_view value) : shown_(value) {}

    /// The text as shown.
    [[nodiscard]] const std::string& str() const& { return shown_; }
    [[nodiscard]] std::string str() && { return std::move(shown_); }
    operator const std::string&() const& { return shown_; } // NOLINT(google-explicit-constructor)
    [[nodiscard]] bool empty() const { return shown_.empty(); }

    friend bool operator==(const Words&, const Words&) = default;
    friend bool operator==(const Words& w, const std::string& s) { return w.shown_ == s; }
    friend bool operator==(const Words& w, std::string_view s) { return w.shown_ == s; }
    friend bool operator==(const Words& w, const char* s) { return w.shown_ == s; }

private:
    friend Words own(std::string_view);
    friend Words own(std::string_view, std::initializer_list<std::string_view>);
    struct Shown {};
    Words(Shown, std::string shown) : shown_(std::move(shown)) {}
    std::string shown_;
};

/// The program's own words that reach a view as a variable: a words table's sentence, a title a model
/// chose from its own literals.
Words own(std::string_view text);
/// An own sentence with values in it: each "{}" of the template takes the next value, shown as it came,
/// and only the template's words become this desktop's (`own("Open {} in Finder", {name})`).
Words own(std::string_view sentence, std::initializer_list<std::string_view> values);

} // namespace tandro::ui
