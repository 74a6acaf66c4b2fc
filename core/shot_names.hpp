#pragma once

#include "base/time/calendar.hpp"
#include "base/time/wall_time.hpp"

#include <optional>
#include <string_view>

namespace tandro {

// Nothing calls this yet: the screenshot import into Me will.
/// Recognises the names of screenshots and screen recordings, and reads the capture time out of a desktop
/// screenshot's name.
struct ShotNames {
    /// "Screenshot …", "Screen Shot …" or "CleanShot …" (any letter case) with an image ending; never a
    /// hidden file.
    static bool isSystemScreenshot(std::string_view name);
    /// A phone camera-roll screenshot: "IMG_1234.PNG", "IMG_1234 2.png" (case-sensitive).
    static bool isPhoneScreenshot(std::string_view name);
    /// "Screen Recording …" with a ".mov" or ".mp4" ending (any letter case).
    static bool isSystemRecording(std::string_view name);
    /// The capture time written in the name ("2024-03-05 at 9.07.12 PM"), read in the calendar's time zone.
    /// None without such a date, or when its fields are out of range (month 13 or day 40 is no date).
    static std::optional<WallTime> date(std::string_view name, const Calendar& calendar);
};

} // namespace tandro
