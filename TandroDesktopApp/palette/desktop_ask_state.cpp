/*
 * Builds a new palette model from the session's present sections, businesses and space, with a
 * null source when no business is current.
 */
#include "TandroDesktopApp/palette/desktop_ask_state.hpp"

#include "TandroApp/session/session_model.hpp"

namespace tandro {

void DesktopAskState::openPalette(SessionModel& session) {
    const auto business = session.currentBusiness();
    std::shared_ptr<PaletteSource> source;
    if (business)
        source = std::make_shared<LivePaletteSource>(session.client, business->id);
    PaletteModel::Context context{session.sections.peek(), session.businesses.peek(),
                                  business ? std::optional<std::string>(business->id) : std::nullopt, true};
    palette =
        std::make_shared<PaletteModel>(std::move(source), files_ ? files_() : nullptr, std::move(context));
    // Set after the palette, so whatever reacts to the mode finds the new model in place.
    mode = Mode::palette;
}

} // namespace tandro
