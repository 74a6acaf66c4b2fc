#include "ui/qt/contents/web_view_content.hpp"

#include "ui/qt/desktop/first_paint.hpp"
#include "ui/runtime/instance.hpp"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QOpenGLContext>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include <dlfcn.h>
#include <unistd.h>

#include <utility>

// Qt Gui's setter of the context all others share with (exported, but declared only in its private headers).
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);

namespace tandro::ui::qt {

namespace {

// The context the web engine's contexts share; before the first page only a placeholder, made with the
// application so that Qt does not make (and load the GL driver for) one of its own at start.
QOpenGLContext*& sharedContext() {
    static QOpenGLContext* context = nullptr;
    return context;
}

void releaseSharedContext() {
    // While the platform still exists: a context outliving it cannot let go of its driver objects.
    qt_gl_set_global_share_context(nullptr);
    delete std::exchange(sharedContext(), nullptr);
}

// The attribute and the placeholder. Before the application object exists Qt then makes no context of its
// own; after it (a process that did not prepare) Qt warns that it is late, but pages still work.
void holdSharedContext() {
    if (sharedContext())
        return;
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    sharedContext() = new QOpenGLContext;
    qt_gl_set_global_share_context(sharedContext());
    qAddPostRoutine(releaseSharedContext);
}

void shareOpenGLContexts() {
    holdSharedContext();
    QOpenGLContext* context = sharedContext();
    if (context->isValid())
        return;
    context->setScreen(QGuiApplication::primaryScreen());
    context->setFormat(QSurfaceFormat::defaultFormat());
    // Kept as the shared one even when it cannot be made (no GL, as offscreen): the engine then draws in
    // software, where without one set it crashes reading the missing context's format.
    (void)context->create();
}

// The web module and what it needs before its first page, each readied once in a turn of its own.
struct WebModule {
    bool contexts = false;
    bool tried = false;
    MakeWebPage make = nullptr;
    std::string failure;
};

WebModule& webModule() {
    static WebModule module;
    return module;
}

// The shared context, created now (it loads the GL driver).
void readyContexts() {
    WebModule& module = webModule();
    if (std::exchange(module.contexts, true))
        return;
    // Chromium's sandbox cannot run as root; turned off only then.
    if (::geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    shareOpenGLContexts();
}

void openWebModule() {
    readyContexts();
    WebModule& module = webModule();
    if (std::exchange(module.tried, true))
        return;
    // By name alone: the loader looks in the program's run path, the module folder beside its own. Opened
    // here rather than through QLibrary, whose loader call would search Qt's run path instead.
    void* handle = ::dlopen("libtandro_ui_qt_web.so", RTLD_NOW | RTLD_LOCAL);
    if (handle)
        module.make = reinterpret_cast<MakeWebPage>(::dlsym(handle, makeWebPageSymbol));
    if (!module.make) {
        const char* error = ::dlerror();
        module.failure = error ? error : "the web module could not be loaded";
    }
}

} // namespace

void prepareWebPages() {
    holdSharedContext();
}

WebPage* makeWebPage(std::string* why) {
    openWebModule();
    const WebModule& module = webModule();
    if (!module.make) {
        if (why)
            *why = module.failure;
        return nullptr;
    }
    return module.make();
}

WebViewContent::WebViewContent(RenderContext& ctx) : ctx_(ctx), widget_(new QWidget) {
    auto* box = new QVBoxLayout(widget_);
    box->setContentsMargins(0, 0, 0, 0);
}

WebViewContent::~WebViewContent() {
    // The page's widget belongs to the page: its window or ours lets go of it before the page goes with it.
    window_.reset();
    if (page_ && page_->widget())
        page_->widget()->setParent(nullptr);
    page_.reset();
}

void WebViewContent::sync(Instance& inst, const Inherit&) {
    // A web view without a description shows its address with the defaults.
    const auto& described = inst.env().get(webPageKey);
    if (described)
        props_ = *described;
    else {
        props_ = WebPageOptions{};
        props_.url = inst.data().as<WebViewProps>().url;
    }
    if (page_ || missing_) {
        showPage();
        return;
    }
    if (waiting_)
        return;
    // The first page of the process costs the GL driver, the web module and the engine's page: each in a
    // turn of its own once the pane around it has painted, so that no key waits behind them all.
    waiting_ = true;
    afterFirstPaint(&turns_, [this] {
        readyContexts();
        QTimer::singleShot(0, &turns_, [this] {
            openWebModule();
            QTimer::singleShot(0, &turns_, [this] { makePage(); });
        });
    });
}

void WebViewContent::makePage() {
    std::string why;
    page_.reset(makeWebPage(&why));
    if (page_) {
        // Off screen no native window is made anew, and pictures of our window find the page in it.
        if (QGuiApplication::platformName() == QLatin1String("offscreen"))
            widget_->layout()->addWidget(page_->widget());
        else {
            page_->readyForOwnWindow();
            window_ = std::make_unique<PageWindow>(*widget_, *page_->widget());
        }
    } else {
        ctx_.logger.error("web view unavailable: %{public}s", why.c_str());
        missing_ = new QLabel(QStringLiteral("The preview needs Qt WebEngine."));
        missing_->setAlignment(Qt::AlignCenter);
        widget_->layout()->addWidget(missing_);
    }
    showPage();
}

void WebViewContent::showPage() {
    if (window_) {
        // The page's window covers what the node stacks over it (the spinner of a load): it shows once a
        // page has loaded.
        WebPageOptions shown = props_;
        shown.onLoading = [window = QPointer<PageWindow>(window_.get()),
                           outer = props_.onLoading](bool loading) {
            if (window)
                window->setShown(!loading);
            if (outer)
                outer(loading);
        };
        page_->show(shown);
    } else if (page_) {
        page_->show(props_);
    }
}

} // namespace tandro::ui::qt
