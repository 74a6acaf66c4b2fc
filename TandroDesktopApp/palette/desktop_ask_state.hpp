#pragma once

#include "TandroDesktopApp/palette/palette_model.hpp"
#include "base/observe/observe.hpp"
#include "platform/filesearch/found_file.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tandro {

class SessionModel;

/// What the Ask panel shows for the life of the program: the palette or the chat and the palette of the
/// current opening. Main thread only.
class DesktopAskState final : public rt::Observable {
public:
    enum class Mode { palette, chat };
    /// Makes the file search of one opening; none leaves files out.
    using FileSearchMaker = std::function<std::shared_ptr<platform::PaletteFileSearch>()>;

    explicit DesktopAskState(FileSearchMaker files = {}) : files_(std::move(files)) {}

    rt::Prop<Mode> mode{Mode::palette};
    rt::Prop<std::shared_ptr<PaletteModel>> palette{nullptr};

    /// A fresh palette for the session's current space (its business's service data, none in the personal
    /// space), and the palette face.
    void openPalette(SessionModel& session);
    void openChat() { mode = Mode::chat; }

private:
    FileSearchMaker files_;
};

} // namespace tandro
