#include "TandroDesktop/chrome/unopened_link.hpp"

#include "base/text/readable_link.hpp"

#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>

#include <algorithm>

namespace tandro::UnopenedLink {

QString readable(const std::string& link) {
    return QString::fromStdString(text::readableLink(link));
}

QMessageBox* say(const std::string& link, const std::string& purpose, QWidget* parent) {
    const QString title = QString::fromStdString("Couldn\u2019t open " + purpose + ".");
    auto* box = new QMessageBox(QMessageBox::Warning, title, title, QMessageBox::Ok, parent);
    const QString shown = readable(link);
    box->setTextFormat(Qt::PlainText);
    // A text no browser reads as a link is not shown, and the box says why.
    if (shown.isEmpty())
        box->setInformativeText(
            QStringLiteral("It isn\u2019t a link a web browser can read, so it isn\u2019t "
                           "shown here."));
    else
        box->setInformativeText(QStringLiteral("No web browser opened it. Choose a default web browser in "
                                               "your desktop\u2019s settings, then try again.\n\n") +
                                shown);
    box->setTextInteractionFlags(Qt::TextSelectableByMouse);
    if (auto* info = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel"))) {
        // Its words are the program's and the link's, never markup.
        info->setTextFormat(Qt::PlainText);
        // Wide enough for the link on one line, as far as the screen goes (beyond it the box breaks the link
        // anywhere).
        const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
        const int room = screen ? screen->availableGeometry().width() * 3 / 4 : 800;
        const int wanted = info->fontMetrics().horizontalAdvance(shown) + 2;
        info->setMinimumWidth(std::min(wanted, room));
    }
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    box->show();
    return box;
}

} // namespace tandro::UnopenedLink
