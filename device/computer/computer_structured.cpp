#include "device/computer/computer_structured.hpp"

#include "base/paths/app_paths.hpp"
#include "base/random/uuid.hpp"
#include "base/text/trim.hpp"
#include "base/text/unicode.hpp"
#include "base/text/utf8.hpp"
#include "core/kit_brand.hpp"
#include "device/bridges/command.hpp"
#include "device/computer/ax_text.hpp"
#include "device/computer/ax_tree_switch.hpp"
#include "device/computer/computer_ax.hpp"
#include "device/computer/computer_gate.hpp"
#include "device/computer/running_apps.hpp"
#include "device/device_data_error.hpp"

#include <boost/url/parse.hpp>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <system_error>
#include <unistd.h>

namespace tandro::device {

namespace {

/// A name that could reach outside the application folders is none.
bool plainName(std::string_view name) {
    return !name.empty() && name.find('/') == std::string_view::npos &&
           name.find('\0') == std::string_view::npos && name.find("..") == std::string_view::npos;
}

void removeQuietly(const std::filesystem::path& file) {
    std::error_code ignored;
    std::filesystem::remove(file, ignored);
}

std::string documentPath(const std::string& raw) {
    auto parsed = boost::urls::parse_uri(raw);
    if (!parsed) {
        return raw;
    }
    if (parsed->scheme() == "file") {
        return std::string(parsed->path());
    }
    return raw;
}

} // namespace

ComputerStructured::ComputerStructured(Parts parts) : parts_(std::move(parts)) {}

std::vector<std::filesystem::path> ComputerStructured::appFolders() {
    return platform::apps::applicationFolders();
}

std::optional<std::filesystem::path> ComputerStructured::appURL(std::string_view name) {
    const std::string trimmed = text::trimWhitespaceAndNewlines(name);
    if (!plainName(trimmed)) {
        return std::nullopt;
    }
    if (trimmed.find('.') != std::string::npos && trimmed.find(' ') == std::string::npos) {
        if (auto app = platform::apps::installedApp(trimmed)) {
            return app->file;
        }
    }
    const std::string file = trimmed.ends_with(".desktop") ? trimmed : trimmed + ".desktop";
    const auto folders = appFolders();
    for (const auto& folder : folders) {
        std::error_code error;
        const auto path = folder / file;
        if (std::filesystem::exists(path, error)) {
            return path;
        }
    }
    for (const auto& folder : folders) {
        std::error_code error;
        std::filesystem::directory_iterator it(folder, error);
        if (error) {
            continue;
        }
        for (const auto& entry : it) {
            const std::string entryName = entry.path().filename().string();
            if (text::equalsCaseInsensitive(entryName, file)) {
                return folder / entryName;
            }
        }
    }
    return std::nullopt;
}

void ComputerStructured::openApp(const std::filesystem::path& app, bool activate) {
    auto installed = platform::apps::readDesktopFile(app);
    if (!installed) {
        throw DeviceDataError("There's no app to open at " + app.string() + ".");
    }
    parts_.launcher->launch(*installed, activate);
}

std::optional<std::filesystem::path> ComputerStructured::workingFolder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || *runtime != '/') {
        return std::nullopt;
    }
    // Only a folder of our own, that nobody else can enter, holds the scripts.
    return privateFolder(std::filesystem::path(runtime) / (KitBrand::current().name + "Hands"));
}

std::filesystem::path ComputerStructured::writeNew(const std::string& extension, std::string_view contents) {
    const auto folder = workingFolder();
    if (!folder) {
        throw DeviceDataError("Couldn't make a private folder for the script.");
    }
    const auto file = *folder / (makeUuid() + extension);
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        throw DeviceDataError("Couldn't write the script: " + std::string(std::strerror(errno)) + ".");
    }
    std::size_t written = 0;
    while (written < contents.size()) {
        const ssize_t n = ::write(fd, contents.data() + written, contents.size() - written);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            const int error = errno;
            ::close(fd);
            removeQuietly(file);
            throw DeviceDataError("Couldn't write the script: " + std::string(std::strerror(error)) + ".");
        }
        written += static_cast<std::size_t>(n);
    }
    ::close(fd);
    return file;
}

std::string ComputerStructured::runScript(const std::string& source, bool javascript) {
    const auto file = writeNew(javascript ? ".js" : ".applescript", source);
    std::vector<std::string> arguments;
    if (javascript) {
        arguments = {"-l", "JavaScript"};
    }
    arguments.push_back(file.string());
    std::string out;
    try {
        out = Command::run(*parts_.runner, osascript, arguments, scriptTimeout);
    } catch (...) {
        removeQuietly(file);
        throw;
    }
    removeQuietly(file);
    return text::trimWhitespaceAndNewlines(out);
}

std::string ComputerStructured::runShortcut(const std::string& name,
                                            const std::optional<std::string>& input) {
    const auto folder = workingFolder();
    if (!folder) {
        throw DeviceDataError("Couldn't make a private folder for the Shortcut.");
    }
    const auto output = *folder / (makeUuid() + ".out");
    std::vector<std::string> arguments{"run", name, "--output-path", output.string()};
    std::optional<std::filesystem::path> inputFile;
    if (input && !input->empty()) {
        inputFile = writeNew(".txt", *input);
        arguments.push_back("--input-path");
        arguments.push_back(inputFile->string());
    }
    std::string out;
    const auto cleanUp = [&] {
        removeQuietly(output);
        if (inputFile) {
            removeQuietly(*inputFile);
        }
    };
    std::optional<std::string> written;
    try {
        out = Command::run(*parts_.runner, shortcuts, arguments, shortcutTimeout);
        // Opened without following a link a child may have put in its place.
        const int fd = ::open(output.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd >= 0) {
            std::string content;
            char buffer[4096];
            ssize_t n = 0;
            while ((n = ::read(fd, buffer, sizeof buffer)) > 0) {
                content.append(buffer, static_cast<std::size_t>(n));
            }
            ::close(fd);
            if (n == 0 && text::isWellFormedUtf8(content)) {
                written = std::move(content);
            }
        }
    } catch (...) {
        cleanUp();
        throw;
    }
    cleanUp();
    return text::trimWhitespaceAndNewlines(written.value_or(out));
}

std::string ComputerStructured::frontWindow(const std::vector<std::string>& offLimits) {
    const auto front = parts_.apps ? parts_.apps->front() : std::nullopt;
    if (!front) {
        throw DeviceDataError("No app is in front.");
    }
    const bool own = front->pid == parts_.ownPid;
    if (auto decision = ComputerGate::appBlocked(front->bundleId, offLimits, own)) {
        if (own) {
            throw DeviceDataError(KitBrand::current().name +
                                  "'s own window is in front; open the app you need first.");
        }
        throw DeviceDataError(decision->reason);
    }
    std::vector<std::string> lines{"App: " + front->name.value_or("?") + " (" +
                                   front->bundleId.value_or("?") + ")"};
    auto& ax = *parts_.ax;
    if (ax.parts().treeSwitch) {
        ax.parts().treeSwitch->enable(front->pid, front->bundleId);
    }
    const auto joined = [&] {
        std::string out;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            out += (i ? "\n" : "") + lines[i];
        }
        return out;
    };
    // What could not be read is said, once, in place of the lines it leaves out: not as nothing there.
    const auto unanswered = [&] {
        lines.push_back(ComputerAX::unanswered(front->name.value_or("The front app")));
        return joined();
    };
    const auto window = ax.readFocusedWindow(front->pid);
    if (!window) {
        return unanswered();
    }
    if (*window) {
        lines.push_back("Window: " + ComputerAX::string(**window, "AXTitle").value_or("(untitled)"));
        if (auto document = ComputerAX::string(**window, "AXDocument")) {
            lines.push_back("Document: " + documentPath(*document));
        }
    }
    const auto windows = ax.windows(front->pid);
    if (!windows) {
        return unanswered();
    }
    std::vector<std::string> titles;
    for (const auto& w : *windows) {
        if (auto title = ComputerAX::string(*w, "AXTitle")) {
            titles.push_back(*title);
        }
    }
    if (titles.size() >= 2) {
        std::string others;
        for (std::size_t i = 1; i < titles.size() && i <= 8; ++i) {
            others += (i > 1 ? " \u00b7 " : "") + titles[i];
        }
        lines.push_back("Other windows: " + others);
    }
    const auto focused = ax.focusedElement(front->pid);
    if (!focused) {
        return unanswered();
    }
    if (*focused) {
        const auto facts = ax.info(**focused);
        std::string line = "Focus: " + facts.role.value_or("?");
        const std::string name = facts.name();
        if (!name.empty()) {
            line += " \u201c" + AXText::cut(name, 80, 80) + "\u201d";
        }
        if (facts.secure == true) {
            line += " (password field)";
        }
        lines.push_back(line);
        if (facts.secure != true) {
            if (auto selected = ComputerAX::string(**focused, "AXSelectedText")) {
                lines.push_back("Selected text:\n" + AXText::cut(*selected, 4000, 4000));
            }
        }
    }
    return joined();
}

} // namespace tandro::device
