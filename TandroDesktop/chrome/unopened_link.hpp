#pragma once

#include <QString>

#include <string>

class QMessageBox;
class QWidget;

namespace tandro::UnopenedLink {

/// A link as a person reads it (text::readableLink): as a browser reads it, its escapes decoded where they
/// stand for text and no delimiter, its host in its own letters where they pass for no other name (else in
/// its "xn--" form), its user part and password left out, every character that draws nothing escaped;
/// empty where a browser reads no link.
QString readable(const std::string& link);

/// Says, over `parent`, without waiting, that no browser opened the link (`purpose` names what it was for):
/// the link on a line of its own, readable and selectable to copy, in a box wide enough for it on the
/// screen; where a browser reads no link, that it is none, and nothing of the text. The box deletes itself
/// once closed.
QMessageBox* say(const std::string& link, const std::string& purpose, QWidget* parent);

} // namespace tandro::UnopenedLink
