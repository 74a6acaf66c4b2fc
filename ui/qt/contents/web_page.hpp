#pragma once

#include "ui/nodes/web_page.hpp"

class QWidget;

namespace tandro::ui::qt {

/// One web page of a web view node, made by the web module (QtWebEngine), which is loaded the first time a
/// page is needed so that programs that never show one never load it.
class WebPage {
public:
    virtual ~WebPage() = default;
    [[nodiscard]] virtual QWidget* widget() = 0;
    /// Shows what the props ask for; loads again only when the address or the HTML text changed.
    virtual void show(const WebPageOptions& page) = 0;
    /// Readies the widget to be the whole of a window of its own, before that window is made.
    virtual void readyForOwnWindow() = 0;
};

/// The controls a widget draws of its own (a page's scroll bars), which no widget of their own stands for: a
/// list of their names on this property, read by the layout audit.
inline constexpr const char* drawnControlsProperty = "tandroDrawnControls";

/// The module's one entry point, looked up by this name.
using MakeWebPage = WebPage* (*)();
inline constexpr const char* makeWebPageSymbol = "tandro_make_web_page";

/// A page from the web module, or null when the module cannot be loaded (then `why` says why).
WebPage* makeWebPage(std::string* why);

/// What the web engine needs of the process before the application object exists: OpenGL contexts that share
/// one of the whole process. Only a placeholder of that context is made here; it is created with the first
/// page, so a run that shows no page loads neither the GL driver nor the web module.
void prepareWebPages();

} // namespace tandro::ui::qt
