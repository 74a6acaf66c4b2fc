#include "device/computer/computer_keys.hpp"

#include "device/computer/computer_gate.hpp"

namespace tandro::device::ComputerKeys {

const std::map<std::string, std::uint16_t, std::less<>>& named() {
    static const std::map<std::string, std::uint16_t, std::less<>> table{
        {"return", 36},
        {"enter", 36},
        {"kp_enter", 76},
        {"tab", 48},
        {"space", 49},
        {"backspace", 51},
        {"delete", 51},
        {"escape", 53},
        {"esc", 53},
        {"forwarddelete", 117},
        {"forward_delete", 117},
        {"home", 115},
        {"end", 119},
        {"pageup", 116},
        {"page_up", 116},
        {"prior", 116},
        {"pagedown", 121},
        {"page_down", 121},
        {"next", 121},
        {"left", 123},
        {"right", 124},
        {"down", 125},
        {"up", 126},
        {"capslock", 57},
        {"f1", 122},
        {"f2", 120},
        {"f3", 99},
        {"f4", 118},
        {"f5", 96},
        {"f6", 97},
        {"f7", 98},
        {"f8", 100},
        {"f9", 101},
        {"f10", 109},
        {"f11", 103},
        {"f12", 111},
        {"minus", 27},
        {"equal", 24},
        {"comma", 43},
        {"period", 47},
        {"slash", 44},
        {"backslash", 42},
        {"semicolon", 41},
        {"apostrophe", 39},
        {"grave", 50},
        {"bracketleft", 33},
        {"bracketright", 30},
    };
    return table;
}

const std::map<std::string, std::uint16_t, std::less<>>& chars() {
    static const std::map<std::string, std::uint16_t, std::less<>> table{
        {"a", 0},   {"s", 1},  {"d", 2},  {"f", 3},  {"h", 4},  {"g", 5},  {"z", 6},  {"x", 7},
        {"c", 8},   {"v", 9},  {"b", 11}, {"q", 12}, {"w", 13}, {"e", 14}, {"r", 15}, {"y", 16},
        {"t", 17},  {"1", 18}, {"2", 19}, {"3", 20}, {"4", 21}, {"6", 22}, {"5", 23}, {"=", 24},
        {"9", 25},  {"7", 26}, {"-", 27}, {"8", 28}, {"0", 29}, {"]", 30}, {"o", 31}, {"u", 32},
        {"[", 33},  {"i", 34}, {"p", 35}, {"l", 37}, {"j", 38}, {"'", 39}, {"k", 40}, {";", 41},
        {"\\", 42}, {",", 43}, {"/", 44}, {"n", 45}, {"m", 46}, {".", 47}, {"`", 50},
    };
    return table;
}

std::optional<Combo> parse(std::string_view textIn) {
    const auto combo = ComputerGate::parseKeyCombo(textIn);
    std::uint32_t flags = 0;
    for (const auto& word : combo.mods) {
        if (word == "shift")
            flags |= KeyFlags::shift;
        else if (word == "ctrl")
            flags |= KeyFlags::control;
        else if (word == "alt")
            flags |= KeyFlags::alternate;
        else if (word == "super")
            flags |= KeyFlags::super;
        else if (word == "fn")
            flags |= KeyFlags::secondaryFn;
        else
            return std::nullopt;
    }
    if (auto found = named().find(combo.key); found != named().end())
        return Combo{found->second, flags};
    if (auto found = chars().find(combo.key); found != chars().end())
        return Combo{found->second, flags};
    return std::nullopt;
}

std::uint32_t modifiers(const std::optional<std::string>& textIn) {
    if (!textIn || textIn->empty())
        return 0;
    const auto combo = parse(*textIn + "+a");
    return combo ? combo->flags : 0;
}

} // namespace tandro::device::ComputerKeys
