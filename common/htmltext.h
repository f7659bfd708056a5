#pragma once
// Typed text on its way into pages, file names and link addresses.

#include <QString>

namespace orvane {

// Text shown as typed in a page: "&", "<" and ">" become character
// references, so that "x < y" keeps its words and a typed tag is shown, not
// run. Every other character is left as it is.
QString escapeHtmlText(const QString& text);

// One part of a link address (a file or folder name), percent-encoded as
// UTF-8: only letters, digits, "-" "." "_" "~" and the "@" of a pupil's
// e-mail stay as they are, so the result is plain ASCII that needs no
// escaping inside an attribute.
QString urlPathSegment(const QString& name);

// A name that can stand in a file name on the usual file systems: each of
// / \ : * ? " < > | becomes "_". Every file of one title (page, text, logo)
// is named with it.
QString safeFileName(const QString& name);

// The text that character references stand for, in one pass: "&#N;",
// "&#xN;" and the named &amp; &quot; &lt; &gt; &apos; (a reference that
// yields "&" is not read again). A code past U+10FFFF gives U+FFFD.
QString decodeCharacterReferences(const QString& text);

} // namespace orvane
