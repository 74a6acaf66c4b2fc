// The web module: web view pages on QtWebEngine, loaded by the renderer the first time a page is shown.

#include "ui/qt/contents/web_page.hpp"

#include <QOpenGLWidget>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include <memory>
#include <optional>
#include <string>

namespace tandro::ui::qt {

namespace {

/// Refuses every navigation but to http and https, except the document the page was told to show.
class GuardedPage : public QWebEnginePage {
public:
    using QWebEnginePage::QWebEnginePage;
    bool webOnly = true;
    /// The next main-frame navigation is the page's own load.
    bool own = false;

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override {
        if (isMainFrame && own) {
            own = false;
            return true;
        }
        (void)type;
        if (!webOnly)
            return true;
        const QString scheme = url.scheme().toLower();
        return scheme == QLatin1String("https") || scheme == QLatin1String("http");
    }
};

class EnginePage final : public WebPage {
public:
    EnginePage()
        : widget_(new QWidget), view_(new QWebEngineView), page_(new GuardedPage(view_)),
          stopper_(new QTimer(view_)) {
        auto* box = new QVBoxLayout(widget_);
        box->setContentsMargins(0, 0, 0, 0);
        box->addWidget(view_);
        view_->setPage(page_);
        stopper_->setSingleShot(true);
        QObject::connect(stopper_, &QTimer::timeout, view_, [this] { view_->stop(); });
        QObject::connect(view_, &QWebEngineView::loadStarted, view_, [this] {
            if (timeout_)
                stopper_->start(static_cast<int>(*timeout_ * 1000));
            if (onLoading_)
                onLoading_(true);
        });
        QObject::connect(view_, &QWebEngineView::loadFinished, view_, [this](bool) {
            stopper_->stop();
            markControls();
            if (onLoading_)
                onLoading_(false);
        });
        QObject::connect(page_, &QWebEnginePage::contentsSizeChanged, view_, [this] { markControls(); });
        // The page takes the keyboard: a screen reader tells it by its title, else as a web page.
        view_->setAccessibleName(QStringLiteral("Web page"));
        QObject::connect(view_, &QWebEngineView::titleChanged, view_, [this](const QString& title) {
            view_->setAccessibleName(title.trimmed().isEmpty() ? QStringLiteral("Web page") : title);
        });
    }
    ~EnginePage() override { delete widget_; }

    QWidget* widget() override { return widget_; }

    void readyForOwnWindow() override {
        // The engine gives the view its OpenGL widget only once a page loads, and a window that takes in an
        // OpenGL widget after it was made is made anew (a new native window). This one, never shown, has the
        // window made for OpenGL at once.
        (new QOpenGLWidget(widget_))->hide();
    }

    void show(const WebPageOptions& props) override {
        onLoading_ = props.onLoading;
        timeout_ = props.timeout;
        page_->webOnly = props.webOnly;
        view_->setAttribute(Qt::WA_TransparentForMouseEvents, !props.interactive);
        view_->setFocusPolicy(props.interactive ? Qt::StrongFocus : Qt::NoFocus);
        // A page that takes no clicks nor the wheel shows no scroll bars, which would not move.
        view_->settings()->setAttribute(QWebEngineSettings::ShowScrollBars, props.interactive);
        markControls();
        if (props.html) {
            if (shownHtml_ == props.html && shownBase_ == props.base)
                return;
            shownHtml_ = props.html;
            shownBase_ = props.base;
            shownUrl_.clear();
            page_->own = true;
            view_->setHtml(QString::fromStdString(*props.html), QUrl(QString::fromStdString(props.base)));
            return;
        }
        if (props.url.empty() || props.url == shownUrl_)
            return;
        const QUrl url(QString::fromStdString(props.url));
        const QString scheme = url.scheme().toLower();
        if (props.webOnly && scheme != QLatin1String("https") && scheme != QLatin1String("http"))
            return;
        shownUrl_ = props.url;
        shownHtml_.reset();
        page_->own = true;
        view_->load(url);
    }

private:
    // The controls the engine draws inside the page, which no widget stands for: its scroll bars where the
    // page is longer or wider than the view. The layout audit reads them here.
    void markControls() {
        QStringList drawn;
        if (view_->settings()->testAttribute(QWebEngineSettings::ShowScrollBars)) {
            const QSizeF content = page_->contentsSize();
            if (content.height() > view_->height() + 1)
                drawn << QStringLiteral("vertical scroll bar");
            if (content.width() > view_->width() + 1)
                drawn << QStringLiteral("horizontal scroll bar");
        }
        view_->setProperty(drawnControlsProperty, drawn);
    }

    QWidget* widget_;
    QWebEngineView* view_;
    GuardedPage* page_;
    QTimer* stopper_;
    std::function<void(bool)> onLoading_;
    std::optional<double> timeout_;
    std::string shownUrl_;
    std::optional<std::string> shownHtml_;
    std::string shownBase_;
};

} // namespace

} // namespace tandro::ui::qt

extern "C" __attribute__((visibility("default"))) tandro::ui::qt::WebPage* tandro_make_web_page() {
    return new tandro::ui::qt::EnginePage();
}
