#pragma once

#include "device/computer/computer_gate.hpp"

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace tandro::device {

/// What stands on each terminal's input line, as the terminal received it, per app (keys lower-cased), and
/// what was typed into each field.
struct TerminalLines {
    struct Known {
        std::string line;
        bool operator==(const Known&) const = default;
    };
    struct Unknown {
        bool operator==(const Unknown&) const = default;
    };
    struct Dirty {
        bool operator==(const Dirty&) const = default;
    };
    using State = std::variant<Known, Unknown, Dirty>;

    std::map<std::string, State> states;
    /// What was typed into each field this session (the last characters), by `fieldKey`.
    std::map<std::string, std::string> fields;

    /// The field the focus is: the app and the element's role and name.
    static std::string fieldKey(std::string_view app, const std::optional<ComputerTargetInfo>& focus);
    std::string typedBefore(const std::string& field) const;
    void typedInto(const std::string& field, std::string_view text);

    State state(std::string_view app) const;
    bool needsClear(std::string_view app) const;
    /// The known line, "" when unknown, none when dirty.
    std::optional<std::string> lineForTyping(std::string_view app) const;
    /// The line a Return would run: the known line, else none.
    std::optional<std::string> lineForReturn(std::string_view app) const;
    /// Forgets every line and every field.
    void reset();
    void clicked(std::string_view app);
    void cleared(std::string_view app);
    void typed(std::string_view text, std::string_view app);
    void pressed(std::string_view combo, std::string_view app, int repeat);

    bool operator==(const TerminalLines&) const = default;
};

/// The engine's one set of terminal lines, shared by every task; each read or update holds the lock for
/// that one operation only, never while input is posted.
class SharedTerminalLines {
public:
    template <class F> auto with(F&& f) {
        std::lock_guard lock(mutex_);
        return f(lines_);
    }

private:
    std::mutex mutex_;
    TerminalLines lines_;
};

} // namespace tandro::device
