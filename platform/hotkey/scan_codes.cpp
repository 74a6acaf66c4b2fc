/*
 * Finds the stored key code for a physical key by a linear search of a constant table, without
 * asking for the keyboard layout. `QtKeyCapture` uses it to turn a native scan code into the code
 * it reports.
 */
#include "platform/hotkey/key_capture.hpp"

#include <array>
#include <utility>

namespace tandro::platform::hotkey {

// X key code 38 gives 0, whatever letter the active layout puts there. As 0 is a valid code,
// callers must test whether the optional holds a value.
std::optional<std::int64_t> keyCodeForScanCode(std::uint32_t xKeyCode) {
    // X key code (evdev + 8) → stored key code, by place on a US keyboard.
    static constexpr auto places = std::to_array<std::pair<std::uint32_t, std::int64_t>>({
        {38, 0},    {39, 1},    {40, 2},    {41, 3},    {43, 4},    {42, 5},    {52, 6},    {53, 7},
        {54, 8},    {55, 9},    {56, 11},   {24, 12},   {25, 13},   {26, 14},   {27, 15},   {29, 16},
        {28, 17},   {10, 18},   {11, 19},   {12, 20},   {13, 21},   {15, 22},   {14, 23},   {21, 24},
        {18, 25},   {16, 26},   {20, 27},   {17, 28},   {19, 29},   {35, 30},   {32, 31},   {30, 32},
        {34, 33},   {31, 34},   {33, 35},   {36, 36},   {46, 37},   {44, 38},   {48, 39},   {45, 40},
        {47, 41},   {51, 42},   {59, 43},   {61, 44},   {57, 45},   {58, 46},   {60, 47},   {23, 48},
        {65, 49},   {49, 50},   {22, 51},   {9, 53},    {104, 76},  {67, 122},  {68, 120},  {69, 99},
        {70, 118},  {71, 96},   {72, 97},   {73, 98},   {74, 100},  {75, 101},  {76, 109},  {95, 103},
        {96, 111},  {191, 105}, {192, 107}, {193, 113}, {194, 106}, {195, 64},  {196, 79},  {197, 80},
        {198, 90},  {110, 115}, {112, 116}, {119, 117}, {115, 119}, {117, 121}, {113, 123}, {114, 124},
        {116, 125}, {111, 126},
    });
    for (const auto& [scan, code] : places)
        if (scan == xKeyCode)
            return code;
    // Keys without a row end here; `QtKeyCapture` still swallows their press but does not call its
    // `key` handler.
    return std::nullopt;
}

} // namespace tandro::platform::hotkey
