#pragma once
// The plain replacement loop, which searches again from the start
// after every replacement: the reference that AnsiReplaceStr must agree with
// for the pairs the markings use (tests, fuzz target and benchmark).

#include <QString>

inline QString replaceRestartLoop(QString s, const QString& src, const QString& dest) {
    if (src.isEmpty())
        return s;
    for (qsizetype p = s.indexOf(src); p >= 0; p = s.indexOf(src))
        s = s.left(p) + dest + s.mid(p + src.size());
    return s;
}
