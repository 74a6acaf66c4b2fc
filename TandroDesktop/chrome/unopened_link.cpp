#include "TandroDesktop/chrome/unopened_link.hpp"

#include "base/text/domain_label.hpp"

#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QUrl>

#include <algorithm>

namespace tandro::UnopenedLink {

namespace {

// A part of a link decoded, with what would not read as itself (controls, format and direction marks,
// line breaks) escaped again; where its escapes are no UTF-8 text, as Qt shows it.
QString decoded(const QString& fully, const QString& pretty) {
    if (fully.contains(QChar::ReplacementCharacter) && !pretty.contains(QChar::ReplacementCharacter))
        return pretty;
    QString out;
    out.reserve(fully.size());
    for (qsizetype i = 0; i < fully.size(); ++i) {
        const QChar c = fully.at(i);
        const QChar::Category category = c.category();
        const bool hidden = category == QChar::Other_Control || category == QChar::Other_Format ||
                            category == QChar::Separator_Line || category == QChar::Separator_Paragraph ||
                            (c.isSpace() && c != QLatin1Char(' '));
        if (!hidden) {
            out += c;
            continue;
        }
        const QString one = c.isHighSurrogate() && i + 1 < fully.size() ? fully.mid(i++, 2) : QString(c);
        for (const char byte : one.toUtf8())
            out += QStringLiteral("%%1")
                       .arg(static_cast<unsigned char>(byte), 2, 16, QLatin1Char('0'))
                       .toUpper();
    }
    return out;
}

// The host in its own letters, label by label, where each passes for no other name.
QString readableHost(const QUrl& url) {
    const QString ace = url.host(QUrl::FullyEncoded);
    const QString own = QUrl::fromAce(ace.toLatin1(), QUrl::IgnoreIDNWhitelist);
    if (own == ace || own.isEmpty())
        return ace;
    const QStringList labels = own.split(QLatin1Char('.'));
    const bool safe = std::all_of(labels.begin(), labels.end(), [](const QString& label) {
        return label.isEmpty() || text::showsAsItself(label.toStdString());
    });
    return safe ? own : ace;
}

} // namespace

QString readable(const std::string& link) {
    const QString raw = QString::fromStdString(link);
    const QUrl url(raw, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty() || url.host().isEmpty())
        return raw;
    QString out = url.scheme() + QStringLiteral("://");
    if (const QString user = url.userName(QUrl::FullyDecoded); !user.isEmpty())
        out += decoded(user, url.userName(QUrl::PrettyDecoded)) + QLatin1Char('@');
    out += readableHost(url);
    if (url.port() >= 0)
        out += QLatin1Char(':') + QString::number(url.port());
    out += decoded(url.path(QUrl::FullyDecoded), url.path(QUrl::PrettyDecoded));
    if (url.hasQuery())
        out += QLatin1Char('?') + decoded(url.query(QUrl::FullyDecoded), url.query(QUrl::PrettyDecoded));
    if (url.hasFragment())
        out +=
            QLatin1Char('#') + decoded(url.fragment(QUrl::FullyDecoded), url.fragment(QUrl::PrettyDecoded));
    return out;
}

QMessageBox* say(const std::string& link, const std::string& purpose, QWidget* parent) {
    const QString title = QString::fromStdString("Couldn\u2019t open " + purpose + ".");
    auto* box = new QMessageBox(QMessageBox::Warning, title, title, QMessageBox::Ok, parent);
    const QString shown = readable(link);
    box->setTextFormat(Qt::PlainText);
    box->setInformativeText(QStringLiteral("No web browser opened it. Choose a default web browser in your "
                                           "desktop\u2019s settings, then try again.\n\n") +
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
