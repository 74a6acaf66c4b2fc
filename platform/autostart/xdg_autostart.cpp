/*
 * Turns opening at login on and off by means of a desktop file in the user's autostart folder. The
 * disk is the only record: status reads the files afresh each time, registering writes the current
 * one and then removes those under former ids, and unregistering removes them all. The file's text
 * comes from the entry, with names and command words escaped so that they cannot break its syntax.
 */
#include "platform/autostart/login_item.hpp"

#include <cerrno>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>

namespace tandro::platform {

namespace {

// Carriage returns count as blanks, so files with CRLF line ends read the same. A blank string
// gives an empty one.
std::string trimmed(std::string_view s) {
    const auto begin = s.find_first_not_of(" \t\r");
    if (begin == std::string_view::npos)
        return {};
    const auto end = s.find_last_not_of(" \t\r");
    return std::string(s.substr(begin, end - begin + 1));
}

// One line of a string value: line breaks would start a new key, so they become spaces.
std::string oneLine(std::string_view text) {
    std::string out;
    for (const char c : text)
        out += (c == '\n' || c == '\r') ? ' ' : c;
    return out;
}

// A word of Exec (the program, or an argument) as one quoted argument: the quoting rules escape " ` $ and
// \ inside the quotes, the string rules then double every backslash, and a field code's % is doubled.
std::string execArgument(const std::string& program) {
    // Refused and not replaced by a space as in `oneLine`, because a changed path would name
    // another program.
    if (program.find_first_of("\n\r") != std::string::npos)
        throw std::invalid_argument("the program's path or argument holds a line break");
    std::string quoted = "\"";
    for (const char c : program) {
        // Two backslashes go before the character: /opt/a$b is written "/opt/a\\$b". Reading the
        // string value halves them, and the Exec quoting then takes \$ as a plain $.
        if (c == '"' || c == '`' || c == '$')
            quoted += "\\\\";
        // Three here and the character itself make four, which the two levels of unescaping bring
        // back to one.
        if (c == '\\')
            quoted += "\\\\\\";
        if (c == '%')
            quoted += '%';
        quoted += c;
    }
    return quoted + "\"";
}

// Whether the file's [Desktop Entry] group says Hidden=true.
bool hidden(std::istream& in) {
    std::string line;
    bool inEntry = false;
    while (std::getline(in, line)) {
        const std::string text = trimmed(line);
        if (text.empty() || text.front() == '#')
            continue;
        // Keys count only inside the main group; a Hidden key in another group is passed over.
        if (text.front() == '[') {
            inEntry = text == "[Desktop Entry]";
            continue;
        }
        const auto equals = text.find('=');
        if (!inEntry || equals == std::string::npos)
            continue;
        // The first Hidden key of the group decides, and only the exact lower-case word true hides
        // the entry.
        if (trimmed(std::string_view(text).substr(0, equals)) == "Hidden")
            return trimmed(std::string_view(text).substr(equals + 1)) == "true";
    }
    return false;
}

class XdgAutostart final : public LoginItem {
public:
    // `file_` is declared before `entry_`, so it reads the id before the entry is moved away. The
    // body must use `entry_`, as the parameter is empty by then.
    XdgAutostart(const std::filesystem::path& configHome, AutostartEntry entry)
        : file_(configHome / "autostart" / (entry.appId + ".desktop")), entry_(std::move(entry)) {
        // A former id equal to the current one is left out; otherwise registering would delete the
        // file it had just written.
        for (const auto& id : entry_.formerIds)
            if (id != entry_.appId)
                former_.push_back(configHome / "autostart" / (id + ".desktop"));
    }

    // The first file that opens decides. A hidden current file therefore means not registered,
    // even when a former one is still on.
    Status status() override {
        if (std::ifstream in(file_); in)
            return hidden(in) ? Status::notRegistered : Status::enabled;
        for (const auto& file : former_)
            if (std::ifstream in(file); in)
                return hidden(in) ? Status::notRegistered : Status::enabled;
        return Status::notRegistered;
    }

    void register_() override {
        std::error_code ec;
        std::filesystem::create_directories(file_.parent_path(), ec);
        if (ec)
            throw std::system_error(ec, "autostart folder");
        // Written beside and moved in place, so that a half-written entry never starts anything.
        const auto temporary = std::filesystem::path(file_.string() + ".new");
        {
            // Closed before the check, so that an error in flushing the last bytes is seen before
            // the file is moved into place.
            std::ofstream out(temporary, std::ios::trunc);
            out << autostartFile(entry_);
            out.close();
            if (!out)
                throw std::system_error(std::make_error_code(std::errc::io_error), "autostart entry");
        }
        std::filesystem::rename(temporary, file_, ec);
        if (ec) {
            std::filesystem::remove(temporary);
            throw std::system_error(ec, "autostart entry");
        }
        // Comes last, so that a failed write leaves the former entry working.
        removeFormer();
    }

    void unregister() override {
        std::error_code ec;
        // A file that is already gone is no error, so unregistering twice succeeds.
        std::filesystem::remove(file_, ec);
        if (ec)
            throw std::system_error(ec, "autostart entry");
        removeFormer();
    }

private:
    void removeFormer() {
        for (const auto& file : former_) {
            std::error_code ec;
            std::filesystem::remove(file, ec);
            if (ec)
                throw std::system_error(ec, "former autostart entry");
        }
    }

    std::filesystem::path file_;
    std::vector<std::filesystem::path> former_;
    AutostartEntry entry_;
};

} // namespace

// Each word is quoted on its own and joined by spaces, so an argument holding a space stays one
// argument. No Hidden key is written, which is why registering turns a hidden entry on again.
std::string autostartFile(const AutostartEntry& entry) {
    std::string exec = execArgument(entry.program.string());
    for (const std::string& argument : entry.arguments)
        exec += " " + execArgument(argument);
    std::ostringstream out;
    out << "[Desktop Entry]\n"
        << "Type=Application\n"
        << "Name=" << oneLine(entry.name) << "\n"
        << "Exec=" << exec << "\n"
        << "X-GNOME-Autostart-enabled=true\n";
    return out.str();
}

std::unique_ptr<LoginItem> makeXdgAutostart(std::filesystem::path configHome, AutostartEntry entry) {
    return std::make_unique<XdgAutostart>(std::move(configHome), std::move(entry));
}

} // namespace tandro::platform
