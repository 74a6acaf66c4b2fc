#pragma once

#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <functional>
#include <string>
#include <vector>

#include "ui/scene/scene_runtime.hpp"

namespace tandro::ui::qt {

// Floating panels (tool windows kept on top) stay above the program's windows until they are hidden, but
// for a dialog, or a window opened from one, while it has the keyboard.
class FloatingPanels {
public:
    // `windowOf` is the Qt window drawn for a scene window's id, if there is one.
    FloatingPanels(SceneRuntime& scenes, std::function<QWidget*(const std::string&)> windowOf)
        : scenes_(scenes), windowOf_(std::move(windowOf)) {}

    // On Wayland, where the compositor places windows: the panel belongs to the main window, else to the
    // front one shown, other than `going`.
    void placeOver(QWidget& panel, const QWidget* going);
    // Panels that belong to a window about to hide or go belong to another first.
    void releasePanels(QWidget& going);
    // A window shown while a floating panel has the keyboard belongs to that panel.
    void belongToPanel(const SceneRuntime::Window& w, QWidget& window);
    // The keyboard went to `focus`: the panels float, or let it come over them.
    void floatPanels(QWindow* focus);
    // A sheet or question of a window the panels float over is shown: it comes over the panels alone.
    void dialogShown(QWindow& dialog);
    // A panel hid: a dialog kept on top to come over the floating panels is kept so no longer.
    void panelHidden();

private:
    [[nodiscard]] bool opensAtLaunch(const std::string& id) const;
    [[nodiscard]] static QWindow* rootOf(QWindow& window);
    // On X11: the panel's type says whether it floats (see the definition).
    static void typeAsFloating(QWindow& panel, bool floating);
    [[nodiscard]] bool underPanels(const QWindow& dialog) const;
    void lift(QWindow& dialog);
    // A dialog kept on top over the floating panels shows.
    [[nodiscard]] bool liftedShows() const;
    // The Qt windows drawn for the scenes' windows, front first.
    [[nodiscard]] std::vector<QWidget*> shown() const;

    SceneRuntime& scenes_;
    std::function<QWidget*(const std::string&)> windowOf_;
    std::vector<QPointer<QWidget>> fromPanel_; // windows opened from a floating panel
    std::vector<QPointer<QWindow>> lifted_;    // dialogs kept on top over the floating panels
};

} // namespace tandro::ui::qt
