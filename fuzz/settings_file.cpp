// Settings files as they may be found on disk: whatever the store reads, it writes back so that the next
// start reads the same values, and nothing it writes is set aside as unreadable.
#include "base/settings/settings_store.hpp"
#include "fuzz/support/target.hpp"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <stdlib.h>
#include <unistd.h>

using namespace tandro;

namespace {

// Every key as every getter reads it.
std::vector<std::string> snapshot(const SettingsStore& store) {
    std::vector<std::string> out;
    for (const std::string& key : store.keys()) {
        std::string line = key + "|";
        line += store.getBool(key) ? (*store.getBool(key) ? "T" : "F") : "-";
        line += "|" + (store.getInt(key) ? std::to_string(*store.getInt(key)) : "-");
        if (const auto d = store.getDouble(key)) {
            char bits[32];
            std::snprintf(bits, sizeof bits, "%a", *d);
            line += "|" + std::string(bits);
        }
        line += "|" + store.getString(key).value_or("-");
        for (const auto& text : store.getStringList(key).value_or(std::vector<std::string>{"-"})) {
            line += "|" + text;
        }
        const auto bytes = store.getBytes(key);
        line += "|" + (bytes ? std::string(bytes->begin(), bytes->end()) : "-");
        line += "|" + store.getJson(key).value_or("-");
        out.push_back(line);
    }
    return out;
}

const std::filesystem::path& folder() {
    static const std::filesystem::path path = [] {
        const auto base = std::filesystem::exists("/dev/shm") ? std::filesystem::path("/dev/shm")
                                                              : std::filesystem::temp_directory_path();
        std::string pattern = (base / "tandro-fuzz-settings-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::abort();
        }
        return std::filesystem::path(pattern);
    }();
    return path;
}

} // namespace

TANDRO_FUZZ_TARGET(settings_file) {
    const auto file = folder() / "s.json";
    const auto aside = folder() / "s.json.corrupt";
    std::filesystem::remove(aside);
    std::ofstream(file, std::ios::binary | std::ios::trunc) << input;

    auto store = SettingsStore::open(folder(), "s");
    store->setBool("\x01touched", true); // makes the store write the file
    const auto written = snapshot(*store);
    std::filesystem::remove(aside);

    const auto again = SettingsStore::open(folder(), "s");
    fuzz::require(!std::filesystem::exists(aside), "what the store writes reads back");
    fuzz::require(snapshot(*again) == written, "the values survive a write and a new start");
}
