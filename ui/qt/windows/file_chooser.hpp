#pragma once

#include <QByteArrayList>
#include <QDBusConnection>
#include <QDialog>
#include <QFileDialog>
#include <QPointer>
#include <QStringList>
#include <QVariantMap>

class QWindow;

namespace tandro::ui::qt {

// What a chooser of files to open asks for.
struct ChooserRequest {
    QString title;
    // As Qt's file dialog takes them ("Images (*.png *.jpg)"), the one shown first first.
    QStringList filters;
    QString folder; // where it opens
    bool multiple = false;
};

// A filter as the file chooser portal takes it: its name and its patterns ("Images (*.png *.jpg)" is
// "Images" with "*.png" and "*.jpg"). A filter without patterns in brackets is its name alone.
struct PortalFilter {
    QString name;
    QStringList patterns;
};
[[nodiscard]] PortalFilter portalFilter(const QString& nameFilter);
// How the portal names the window a chooser is shown over: "x11:" and its id in hexadecimal on X11; empty
// where none can be given (Wayland, where Qt 6.4 exports no handle of a window, or another platform).
[[nodiscard]] QString portalParent(QWindow* window);
// The files a portal's answer names (its "uris"), as local paths in the bytes the file system has (which need
// not be UTF-8); what is not a local file (nothing here can read it) is left out, and so is a file of another
// computer ("file://host/…", logged).
[[nodiscard]] QByteArrayList chosenFiles(const QVariant& uris);

// A chooser of files to open, window-modal over its parent's window. Where the session bus answers for the
// desktop's file chooser portal within a bound of its own, the chooser is the portal's, drawn in the
// portal's process over the window: no other toolkit's window, nor its accessibility bridge, lives in the
// program. Else it is Qt's own dialog, drawn by the program (never the platform theme's, which would be GTK's
// in the program). While the portal's chooser shows, this is a window of the program never put on the
// screen, there to block the window it is shown for, as Qt's stand-ins for a desktop's dialogs are. Only the
// process that owned the portal's name when it was asked answers it; the name changing hands, or going, ends
// the chooser. As Qt's file dialog: `filesSelected` with what was chosen, then `finished`; Cancel, Escape,
// the portal going or the chooser closed choose nothing.
class FileChooser final : public QDialog {
    Q_OBJECT
public:
    // How long the portal may take to say it is there (the bus may be starting it).
    static constexpr int kPortalBoundMs = 3000;

    FileChooser(ChooserRequest request, QWidget* parent, QDBusConnection bus = QDBusConnection::sessionBus(),
                int portalBoundMs = kPortalBoundMs);
    ~FileChooser() override;

    // Asks the portal, then shows its chooser or Qt's own.
    void open() override;
    void done(int result) override;

    // Qt's own dialog, once the chooser is that.
    [[nodiscard]] QFileDialog* ownDialog() const { return own_; }
    // Whether the portal's chooser is up (asked for, not yet answered).
    [[nodiscard]] bool throughPortal() const { return state_ == State::portal; }
    [[nodiscard]] const ChooserRequest& request() const { return request_; }

Q_SIGNALS:
    // The paths chosen, in the bytes the file system has.
    void filesSelected(const QByteArrayList& files);

protected:
    void hideEvent(QHideEvent* event) override;

private Q_SLOTS:
    void portalResponse(uint response, const QVariantMap& results, const QDBusMessage& message);

private:
    enum class State { idle, asking, portal, own, ended };
    void askPortal();
    void findOwner();
    void openInPortal();
    void openOwn();
    // The portal's chooser goes, with nothing chosen, where it is still up.
    void closeRequest();
    // Nothing more comes of it: the portal's chooser and Qt's own go.
    void end();
    // Listens for the answer of the portal's request at `path`, and for that one no more.
    void follow(const QString& path);
    void unfollow();

    ChooserRequest request_;
    QDBusConnection bus_;
    int boundMs_;
    State state_ = State::idle;
    QString owner_;       // the unique name of the portal asked
    QString requestPath_; // the portal's request, while it is up
    QPointer<QFileDialog> own_;
};

} // namespace tandro::ui::qt
