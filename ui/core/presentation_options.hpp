#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ui/core/color.hpp"
#include "ui/core/geometry.hpp"
#include "ui/core/styles.hpp"
#include "ui/core/transfer.hpp"
#include "ui/core/words.hpp"

namespace tandro::ui {

enum class Detent : std::uint8_t { medium, large };

struct SheetOptions {
    std::optional<Size> minSize{};
    std::optional<Size> idealSize{};
    std::vector<Detent> detents{};
    std::optional<Color> background{};
};

struct PopoverOptions {
    Edge arrowEdge = Edge::top;
};

struct DialogAction {
    Words title{};
    ButtonRole role = ButtonRole::normal;
    std::function<void()> action;
};

// A confirmation dialog or an alert. Without an action of the cancel role, one titled "Cancel" is implied.
struct DialogOptions {
    Words title{};
    bool titleVisible = true;
    Words message{};
    std::vector<DialogAction> actions{};
};

struct FileImporterOptions {
    std::vector<std::string> contentTypes{}; // such as "public.image", "public.pdf"
    bool multiple = false;
    std::function<void(std::vector<std::string>)> onPicked; // paths; not called when the person cancels
};

struct PhotoPickerOptions {
    int maxCount = 0; // 0: no limit
    std::function<void(std::vector<PhotoItem>)> onPicked;
};

} // namespace tandro::ui
