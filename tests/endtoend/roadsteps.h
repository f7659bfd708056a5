#pragma once
// Steps shared by the roads through both programs' windows: a first-start
// workspace, typing as the teacher types, a real click on a link, and
// waiting for a page shown whole.
#include "tests/support/webscript.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QWebEngineView>
#include <QtTest>

namespace road {

// WebEngine is slow to start on a busy machine.
constexpr int kLoad = 90000;

// A first start: the real reserve and waiting page in an otherwise empty
// workspace, which becomes the current directory.
struct FirstStart {
    QTemporaryDir dir;
    QString root = dir.path();
    QString cls;
    QString pupil;
    FirstStart(const QString& className, const QString& identity)
        : cls(root + QLatin1Char('/') + className + QLatin1Char('/')),
          pupil(cls + QStringLiteral("lecteurs/") + identity + QLatin1Char('/')) {
        QDirIterator it(QStringLiteral(ORVANE_SOURCE_DIR "/resources/reserve"), QDir::Files,
                        QDirIterator::Subdirectories);
        const QString from = QStringLiteral(ORVANE_SOURCE_DIR "/resources/");
        while (it.hasNext()) {
            const QString source = it.next();
            const QString target = root + QLatin1Char('/') + source.mid(from.size());
            QDir().mkpath(QFileInfo(target).path());
            QFile::copy(source, target);
        }
        QFile::copy(QStringLiteral(ORVANE_SOURCE_DIR "/resources/atelier/travaux.html"),
                    root + QStringLiteral("/travaux.html"));
        QDir::setCurrent(root);
    }
};

template <typename W> W* child(QWidget* form, const QString& name) {
    W* w = form->findChild<W*>(name);
    if (!w)
        qFatal("no control %s", qPrintable(name));
    return w;
}

// As the teacher types: a new text, then Enter.
inline void type(QWidget* form, const char* name, const QString& text) {
    auto* edit = child<QLineEdit>(form, QLatin1String(name));
    edit->setFocus();
    edit->selectAll();
    for (QChar ch : text) { // accented letters too
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(edit, &press);
        QApplication::sendEvent(edit, &release);
    }
    QTest::keyClick(edit, Qt::Key_Return);
}

// The registry's fields in the order of the form: town, school, class,
// surname, first name, e-mail.
inline void typePupil(QWidget* registry, const QStringList& fields) {
    const char* names[] = {"Edit8", "Edit9", "Edit3", "Edit1", "Edit2", "Edit4"};
    for (int i = 0; i < 6; ++i)
        type(registry, names[i], fields.value(i));
}

inline QVariant runJavaScript(QWebEngineView* view, const QString& script) {
    return runScript(view->page(), script);
}

// A real mouse click on the first link matching `selector`, as a pupil does
// (the reader remembers only pages reached by a user's gesture).
inline void clickLink(QWebEngineView* view, const QString& selector) {
    const QVariantList xy =
        runJavaScript(view, QStringLiteral("(function(){var a=document.querySelector('%1');"
                                           "if(!a)return null;a.scrollIntoView();"
                                           "var r=a.getBoundingClientRect();"
                                           "return [r.left+r.width/2, r.top+r.height/2];})()")
                                .arg(selector))
            .toList();
    QVERIFY2(xy.size() == 2, qPrintable(selector + QLatin1Char(' ') + view->url().toString()));
    const QPoint point(qRound(xy[0].toDouble()), qRound(xy[1].toDouble()));
    QWidget* surface = view->focusProxy();
    QVERIFY(surface);
    // A page painted late may miss the first click on a busy machine.
    const QUrl before = view->url();
    for (int attempt = 0; attempt < 20 && view->url() == before; ++attempt) {
        QTest::mouseClick(surface, Qt::LeftButton, {}, point);
        if (QTest::qWaitFor([&] { return view->url() != before; }, 3000))
            break;
    }
    QVERIFY2(view->url() != before, qPrintable(selector));
}

// The page at `url` shown and complete (the view reports a new address
// before its document is replaced).
// Asked a few times a second only: a page asked without a pause never
// finishes loading its pictures.
inline bool loaded(QWebEngineView* view, const QUrl& url) {
    return QTest::qWaitFor(
        [&] {
            QTest::qWait(300);
            return view->url() == url &&
                   QUrl(runJavaScript(view, QStringLiteral("document.readyState == 'complete' ? "
                                                           "location.href : ''"))
                            .toString()) == url;
        },
        kLoad);
}

} // namespace road
