#pragma once

#include "ui/qt/contents/page_window.hpp"
#include "ui/qt/contents/web_page.hpp"
#include "ui/qt/node/node_view.hpp"
#include "ui/qt/node/render_context.hpp"

#include <QObject>

#include <memory>

class QLabel;

namespace tandro::ui::qt {

/// A web view node: its page, made in later turns after the first sync (the pane shown first) and shown in a
/// window of its own over the node (it draws with OpenGL), or in ours off screen; a note in its place when
/// the web module is missing.
class WebViewContent : public Content {
public:
    explicit WebViewContent(RenderContext& ctx);
    ~WebViewContent() override;
    QWidget* widget() override { return widget_; }
    void sync(Instance& inst, const Inherit& in) override;
    [[nodiscard]] Qt::Orientations expanding() const override { return Qt::Horizontal | Qt::Vertical; }
    [[nodiscard]] bool interactive() const override { return true; }

private:
    void makePage();
    void showPage();

    RenderContext& ctx_;
    QWidget* widget_;
    WebPageOptions props_;
    bool waiting_ = false;
    // The page's later turns: none runs once this content has gone.
    QObject turns_;
    std::unique_ptr<WebPage> page_;
    std::unique_ptr<PageWindow> window_;
    QLabel* missing_ = nullptr;
};

} // namespace tandro::ui::qt
