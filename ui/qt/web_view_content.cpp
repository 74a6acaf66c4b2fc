#include "ui/qt/web_view_content.hpp"

#include "ui/runtime/instance.hpp"

#include <QCoreApplication>
#include <QLabel>
#include <QOpenGLContext>
#include <QVBoxLayout>

#include <dlfcn.h>
#include <unistd.h>

// Qt Gui's setter of the context all others share with (exported, but declared only in its private headers).
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);

namespace tandro::ui::qt {

namespace {

// The web engine's contexts share one of the whole application, which must exist before its first page. Made
// only then, not at start, where it would load the GL driver (and its threads) on every run.
void shareOpenGLContexts() {
    if (QOpenGLContext::globalShareContext())
        return;
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    auto* context = new QOpenGLContext(qApp);
    context->setFormat(QSurfaceFormat::defaultFormat());
    // Set even when no context can be made here (no GL, as offscreen): the engine then draws in software,
    // where without one it crashes reading the missing context's format.
    (void)context->create();
    qt_gl_set_global_share_context(context);
}

} // namespace

WebPage* makeWebPage(std::string* why) {
    static MakeWebPage make = nullptr;
    static std::string failure;
    static bool tried = false;
    if (!tried) {
        tried = true;
        // Chromium's sandbox cannot run as root; turned off only then.
        if (::geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
            qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
        shareOpenGLContexts();
        // By name alone: the loader looks in the program's run path, the module folder beside its own. Opened
        // here rather than through QLibrary, whose loader call would search Qt's run path instead.
        void* module = ::dlopen("libtandro_ui_qt_web.so", RTLD_NOW | RTLD_LOCAL);
        if (module)
            make = reinterpret_cast<MakeWebPage>(::dlsym(module, makeWebPageSymbol));
        if (!make) {
            const char* error = ::dlerror();
            failure = error ? error : "the web module could not be loaded";
        }
    }
    if (!make) {
        if (why)
            *why = failure;
        return nullptr;
    }
    return make();
}

WebViewContent::WebViewContent(RenderContext& ctx) : ctx_(ctx), widget_(new QWidget) {
    auto* box = new QVBoxLayout(widget_);
    box->setContentsMargins(0, 0, 0, 0);
}

WebViewContent::~WebViewContent() {
    // The page's widget belongs to ours; let the page go before Qt deletes it.
    if (page_ && page_->widget())
        page_->widget()->setParent(nullptr);
    page_.reset();
}

void WebViewContent::sync(Instance& inst, const Inherit&) {
    // A web view without a description shows its address with the defaults.
    const auto& described = inst.env().get(webPageKey);
    WebPageOptions plain{};
    plain.url = inst.data().as<WebViewProps>().url;
    const WebPageOptions& props = described ? *described : plain;
    if (!page_ && !missing_) {
        std::string why;
        page_.reset(makeWebPage(&why));
        if (page_) {
            widget_->layout()->addWidget(page_->widget());
        } else {
            ctx_.logger.error("web view unavailable: %{public}s", why.c_str());
            missing_ = new QLabel(QStringLiteral("The preview needs Qt WebEngine."));
            missing_->setAlignment(Qt::AlignCenter);
            widget_->layout()->addWidget(missing_);
        }
    }
    if (page_)
        page_->show(props);
}

} // namespace tandro::ui::qt
