#include "platform/hotkey/qt/qt_key_capture.hpp"

#include "base/async/qt/posted_events.hpp"
#include "platform/hotkey/key_mapping.hpp"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QTimer>

namespace tandro::platform::hotkey {

namespace {

// Qt's Control is the stored ⌘ and Meta (Super) the stored ⌃, as the hot key maps them.
std::int64_t storedModifiers(Qt::KeyboardModifiers m) {
    std::int64_t out = 0;
    if (m & Qt::ControlModifier)
        out |= StoredModifier::command;
    if (m & Qt::MetaModifier)
        out |= StoredModifier::control;
    if (m & Qt::AltModifier)
        out |= StoredModifier::option;
    if (m & Qt::ShiftModifier)
        out |= StoredModifier::shift;
    return out;
}

// The stored modifier bit of a modifier key; 0 for any other key.
std::int64_t modifierOf(int key) {
    switch (key) {
    case Qt::Key_Control:
        return StoredModifier::command;
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
        return StoredModifier::control;
    case Qt::Key_Alt:
        return StoredModifier::option;
    case Qt::Key_Shift:
        return StoredModifier::shift;
    default:
        return 0;
    }
}

// How often the keyboard's modifiers are looked at while some are held, and how many looks in a row find
// them up before they count as released unseen (a release on its way is seen by then).
constexpr int kHeldLookMs = 150;
constexpr int kUpLooks = 2;

class QtKeyCapture final : public QObject, public KeyCapture {
public:
    QtKeyCapture() {
        held_.setInterval(kHeldLookMs);
        QObject::connect(&held_, &QTimer::timeout, this, [this] { lookAtHeld(); });
    }
    ~QtKeyCapture() override { stop(); }

    void start(Handlers handlers) override {
        stop();
        handlers_ = std::move(handlers);
        QCoreApplication::instance()->installEventFilter(this);
        running_ = true;
    }
    void stop() override {
        held_.stop();
        holding_ = 0;
        if (!running_)
            return;
        running_ = false;
        if (auto* app = QCoreApplication::instance())
            app->removeEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        rt::qt::takeOver(event); // before reading it: a job posted from another thread passes here too
        const auto type = event->type();
        if (type == QEvent::ShortcutOverride) {
            // Accepted, no shortcut or menu key fires; the key press that follows is swallowed below.
            event->accept();
            return true;
        }
        if (type != QEvent::KeyPress && type != QEvent::KeyRelease)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        auto mods = storedModifiers(key->modifiers());
        if (const auto own = modifierOf(key->key())) {
            // The event's modifiers are those before the change.
            mods = type == QEvent::KeyPress ? (mods | own) : (mods & ~own);
            hold(mods);
            if (handlers_.flags)
                handlers_.flags(mods);
        } else if (type == QEvent::KeyPress) {
            hold(0);
            if (const auto code = keyCodeForScanCode(key->nativeScanCode()); code && handlers_.key)
                handlers_.key(*code, mods);
        }
        return true;
    }

private:
    // A chord another program holds (a grab of the desktop's) takes its key, and often the modifiers'
    // release, away from the program: while modifiers are held, the keyboard itself is looked at.
    void hold(std::int64_t mods) {
        holding_ = mods;
        upLooks_ = 0;
        if (mods != 0 && handlers_.lost)
            held_.start();
        else
            held_.stop();
    }
    void lookAtHeld() {
        if (storedModifiers(QGuiApplication::queryKeyboardModifiers()) & holding_) {
            upLooks_ = 0;
            return;
        }
        if (++upLooks_ < kUpLooks)
            return;
        const std::int64_t was = holding_;
        hold(0);
        if (handlers_.lost)
            handlers_.lost(was);
    }

    Handlers handlers_;
    bool running_ = false;
    QTimer held_;
    std::int64_t holding_ = 0;
    int upLooks_ = 0;
};

} // namespace

std::unique_ptr<KeyCapture> makeQtKeyCapture() {
    return std::make_unique<QtKeyCapture>();
}

} // namespace tandro::platform::hotkey
