#pragma once

#include "device/shortcuts/hold_key_matcher.hpp"
#include "device/shortcuts/shortcut_settings.hpp"

#include <optional>
#include <string>
#include <variant>

// Gestures on modifier keys: a hold starts Look & talk, a double tap hands-free, and in toggle mode one tap
// switches talking on and the next off. Both machines are pure: the caller passes event times in seconds
// (one monotonic base) and calls tick(at:) when asked.
namespace tandro::device {

/// Comparisons of gesture times allow this much.
inline constexpr double kGestureTolerance = 0.0005;

struct HoldGesture {
    struct Timing {
        double hold = 0.3;
        double tap = 0.25;
        double gap = 0.35;
        /// `gap` is clamped into 0.25 to 0.5 seconds.
        static Timing make(double hold, double tap, double gap);
        static const std::vector<double>& gaps();
        bool operator==(const Timing&) const = default;
    };

    struct State {
        struct Armed {
            double since;
            bool operator==(const Armed&) const = default;
        };
        struct Tapped {
            double at;
            bool operator==(const Tapped&) const = default;
        };
        struct SecondDown {
            double since;
            bool operator==(const SecondDown&) const = default;
        };
        enum class Simple { idle, fired, toggled, toggledDown, spoiled };
        std::variant<Armed, Tapped, SecondDown, Simple> value = Simple::idle;

        static State simple(Simple s) { return State{s}; }
        bool is(Simple s) const { return value == decltype(value){s}; }
        bool operator==(const State&) const = default;
    };

    struct Output {
        struct Schedule {
            double at;
            bool operator==(const Schedule&) const = default;
        };
        struct HoldEnded {
            bool send;
            bool operator==(const HoldEnded&) const = default;
        };
        enum class Simple { none, holdBegan, doubleTap };
        std::variant<Schedule, HoldEnded, Simple> value = Simple::none;

        static Output none() { return Output{}; }
        static Output holdBegan() { return Output{Simple::holdBegan}; }
        static Output doubleTap() { return Output{Simple::doubleTap}; }
        static Output schedule(double at) { return Output{Schedule{at}}; }
        static Output holdEnded(bool send) { return Output{HoldEnded{send}}; }
        bool operator==(const Output&) const = default;
    };

    HeldModifiers combo;
    Timing timing;
    bool holdEnabled = true;
    bool doubleTapEnabled = true;
    LookTalkMode mode = LookTalkMode::hold;
    State state;
    HeldModifiers held;

    static HoldGesture make(HeldModifiers combo, Timing timing, bool holdEnabled, bool doubleTapEnabled,
                            LookTalkMode mode);
    /// Built the way the trigger builds it from resolved settings.
    static HoldGesture make(const ShortcutSettings& settings);

    bool talking() const;
    /// `held` is `HoldKeyMatcher::gestureHeld` of the event's flags.
    Output modifiers(HeldModifiers h, double t);
    Output tick(double t);
    Output key(bool escape);
    Output chord();
    /// A mouse button went down; never gives an output.
    Output pointer();
    /// Unless talking, back to rest.
    void spoil();
    /// Back to rest in every state, talking or not.
    void refuse();
    void reset();

    bool operator==(const HoldGesture&) const = default;

private:
    State rest() const;
};

/// Lets the person try the timings, and says what the presses would have done.
struct DoubleTapProbe {
    struct State {
        struct Down1 {
            double at;
            bool operator==(const Down1&) const = default;
        };
        struct Up1 {
            double at;
            bool operator==(const Up1&) const = default;
        };
        struct Down2 {
            double at;
            double gap;
            bool operator==(const Down2&) const = default;
        };
        enum class Simple { idle, held, swallow };
        std::variant<Down1, Up1, Down2, Simple> value = Simple::idle;
        bool operator==(const State&) const = default;
    };

    struct Result {
        enum class Case { doubleTap, tapThenHold, hold, tooSlow, oneTap };
        Case case_;
        /// The gap for doubleTap and tooSlow, the held time for the holds.
        double seconds = 0;

        std::string title() const;
        std::string outcome() const;
        std::string detail() const;
        bool operator==(const Result&) const = default;
    };

    double gap = 0.35;
    double tapMax = 0.25;
    double holdThreshold = 0.3;
    double slowWindow = 1.0;
    State state;
    bool keyDown = false;
    HeldModifiers lastHeld;
    bool spoiled = false;

    static DoubleTapProbe make(double gap, double tapMax, double holdThreshold);
    static DoubleTapProbe make(const ShortcutSettings& settings);

    std::optional<Result> modifiers(HeldModifiers h, HeldModifiers combo, double t);
    std::optional<Result> holdKey(bool down, double t);
    void other();
    std::optional<Result> tick(double t);
    std::optional<double> deadline() const;

    bool operator==(const DoubleTapProbe&) const = default;
};

} // namespace tandro::device
