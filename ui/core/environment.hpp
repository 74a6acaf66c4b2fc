#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/async/clock.hpp"

#include "ui/core/color.hpp"
#include "ui/core/font.hpp"
#include "ui/core/geometry.hpp"
#include "ui/core/styles.hpp"
#include "ui/core/time.hpp"

namespace tandro::ui {

// A value views can read from the environment beyond the built-in ones. Declare one object per value:
//   inline const ui::EnvKey<bool> compactRows{false};
template <class T> struct EnvKey { T defaultValue; };

// Values that flow down the tree; any subtree can override them with `Node::environment`.
struct Environment {
    ColorScheme colorScheme = ColorScheme::light;
    bool reduceMotion = false;
    LayoutWidth layout = LayoutWidth::wide;
    std::string locale = "en_US";
    std::string timeZone = "UTC";
    std::string calendar = "gregorian";
    ScenePhase scenePhase = ScenePhase::active;

    std::function<WallTime()> now;                      // the wall clock
    std::function<void(const std::string&)> openURL;    // opens a link in the browser or its app
    std::function<void(const std::string&)> openWindow; // opens a window scene by id
    std::function<void()> dismiss;                      // closes the presentation the view is in
    // The clipboard: puts plain text on it, and reads its picture as PNG bytes (none without one).
    std::function<void(const std::string&)> copyText;
    std::function<std::optional<std::vector<std::uint8_t>>()> clipboardImage;

    // Inherited from the modifiers above a node.
    bool enabled = true;
    Font font{};
    std::optional<Paint> foreground{};
    std::optional<Color> tint{};
    ButtonStyle buttonStyle = ButtonStyle::automatic;
    TextFieldStyle textFieldStyle = TextFieldStyle::automatic;
    LabelStyle labelStyle = LabelStyle::automatic;
    ToggleStyle toggleStyle = ToggleStyle::automatic;
    ControlSize controlSize = ControlSize::regular;
    std::optional<int> lineLimit{};
    HAlign multilineAlignment = HAlign::leading;
    bool textSelection = false;
    TextCase textCase = TextCase::none;

    template <class T> [[nodiscard]] const T& get(const EnvKey<T>& key) const {
        auto it = extras_.find(&key);
        if (it == extras_.end())
            return key.defaultValue;
        return *static_cast<const T*>(it->second.get());
    }
    template <class T> void set(const EnvKey<T>& key, T value) {
        extras_[&key] = std::make_shared<const T>(std::move(value));
    }

    // The environment's clock, else the runtime's (the virtual one in tests).
    [[nodiscard]] WallTime currentTime() const { return now ? now() : rt::clock().wall(); }

private:
    std::map<const void*, std::shared_ptr<const void>> extras_{};
};

} // namespace tandro::ui
