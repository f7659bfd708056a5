#pragma once
// The public address of the web space, as both programs take it in (the
// teacher's settings, the reader's base address): "http://" or "https://",
// a host name or address, maybe a port and a folder path of plain
// characters; nothing that could leave a link's quotes in a page.

#include <QString>

namespace orvane {

// The address without its final "/"s (scheme in lower case), or an empty
// string when it is not such an address; *error then receives the French
// message. An empty text is refused too.
QString checkedPublicAddress(const QString& text, QString* error = nullptr);

// Text for a double-quoted attribute: "&", "<", ">" and "\"" as references.
QString escapeHtmlAttribute(const QString& text);

} // namespace orvane
