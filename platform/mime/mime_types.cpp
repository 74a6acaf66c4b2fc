/*
 * Finds the MIME type of a file extension from the shared MIME database's globs2 files. The files
 * are merged into one table keyed by lowercase extension, where the highest weight wins and the
 * earlier entry wins a tie. One overload reads the files it is given on each call; the other uses
 * the files under the XDG data directories and keeps their table for the life of the program.
 */
#include "platform/mime/mime_types.hpp"

#include "base/env/environment.hpp"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <sstream>

namespace tandro::platform {

namespace {

std::string lowered(std::string_view text) {
    std::string out(text);
    // Taken as unsigned char because tolower is undefined for negative values, which bytes above
    // 127 can be in a plain char.
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

struct Entry {
    // Below 0, so that a new entry gives way even to a line of weight 0.
    int weight = -1;
    std::string type;
};

// Lines of globs2 are "weight:type:glob[:flags]"; only plain "*.ext" globs name an extension.
std::map<std::string, Entry> readGlobs(const std::vector<std::filesystem::path>& files) {
    std::map<std::string, Entry> table;
    for (const auto& file : files) {
        // A file that cannot be opened yields no lines and is passed over, so the list may name
        // files that do not exist.
        std::ifstream in(file);
        std::string line;
        while (std::getline(in, line)) {
            if (line.empty() || line[0] == '#')
                continue;
            std::istringstream fields(line);
            std::string weight, type, glob;
            if (!std::getline(fields, weight, ':') || !std::getline(fields, type, ':') ||
                !std::getline(fields, glob, ':'))
                continue;
            // The search starts after the leading "*.", so "*.tar.gz" is kept under "tar.gz" while
            // "*.[ch]" is skipped.
            if (!glob.starts_with("*.") || glob.find_first_of("*?[", 2) != std::string::npos)
                continue;
            int w = 0;
            try {
                w = std::stoi(weight);
            } catch (const std::exception&) {
                continue;
            }
            // "50:text/plain:*.TXT" lands under "txt" with weight 50; a later line for it must
            // have 51 or more to replace it.
            Entry& entry = table[lowered(glob.substr(2))];
            // The first file listed is the user's own and wins at equal weight.
            if (w > entry.weight)
                entry = Entry{w, type};
        }
    }
    return table;
}

// The order matters, since readGlobs lets the earlier file win a tie: the user's directory first,
// then the system ones as listed.
std::vector<std::filesystem::path> dataGlobFiles() {
    std::vector<std::filesystem::path> files;
    const Environment env = Environment::process();
    if (const auto home = env.nonEmpty("XDG_DATA_HOME"))
        files.emplace_back(std::filesystem::path(*home) / "mime/globs2");
    else if (const auto h = env.nonEmpty("HOME"))
        files.emplace_back(std::filesystem::path(*h) / ".local/share/mime/globs2");
    const std::string dirs = env.nonEmpty("XDG_DATA_DIRS").value_or("/usr/local/share:/usr/share");
    std::istringstream list(dirs);
    std::string dir;
    while (std::getline(list, dir, ':')) {
        if (!dir.empty())
            files.emplace_back(std::filesystem::path(dir) / "mime/globs2");
    }
    return files;
}

} // namespace

std::optional<std::string> mimeTypeForExtension(std::string_view extension,
                                                const std::vector<std::filesystem::path>& globFiles) {
    if (extension.empty())
        return std::nullopt;
    const auto table = readGlobs(globFiles);
    // The extension is expected without its dot: "TXT" finds "txt", but ".txt" would look for the
    // glob "*..txt".
    auto it = table.find(lowered(extension));
    if (it == table.end())
        return std::nullopt;
    return it->second.type;
}

std::optional<std::string> mimeTypeForExtension(std::string_view extension) {
    if (extension.empty())
        return std::nullopt;
    // Read once: the table does not change while the program runs.
    static const auto table = readGlobs(dataGlobFiles());
    auto it = table.find(lowered(extension));
    if (it == table.end())
        return std::nullopt;
    return it->second.type;
}

} // namespace tandro::platform
