#pragma once

#include <QString>

#include <string>

class QMessageBox;
class QWidget;

namespace tandro::UnopenedLink {

/// A link as a person reads it: its escapes decoded where they stand for printable text, its host in its own
/// letters where they pass for no other name (else in its "xn--" form), its password left out. Text that is
/// not a link comes back as it is.
QString readable(const std::string& link);

/// Says, over `parent`, without waiting, that no browser opened the link (`purpose` names what it was for):
/// the link on a line of its own, readable and selectable to copy, in a box wide enough for it on the
/// screen. The box deletes itself once closed.
QMessageBox* say(const std::string& link, const std::string& purpose, QWidget* parent);

} // namespace tandro::UnopenedLink
