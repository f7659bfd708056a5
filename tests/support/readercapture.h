#pragma once
// What the pictures of the reader reading aloud share: « Écouter » clicked
// once the page has loaded, and the window's picture saved when a given word
// is lit, the reading paused there.

#include "lecteur/speech/readaloud.h"
#include "lecteur/unit2.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QString>
#include <QTimer>
#include <QWebEngineView>

#include <memory>

// The program ends with 0 once the picture is saved in `output`, 1 when it
// could not be.
inline void captureWhenLit(QApplication& app, orvane::reader::TForm2& form, int word,
                           const QString& output) {
    orvane::reader::ReadAloud* readAloud = form.readAloud;
    readAloud->setSilentClock(true);
    auto started = std::make_shared<bool>(false);
    QObject::connect(form.WebBrowser1, &QWebEngineView::loadFinished, &app, [=](bool ok) {
        if (!ok || *started)
            return;
        *started = true;
        QTimer::singleShot(1000, readAloud->ButtonEcouter, &QPushButton::click);
    });
    QObject::connect(readAloud, &orvane::reader::ReadAloud::wordLit, &app,
                     [=, &app, &form](int index, const QString&) {
                         if (index != word)
                             return;
                         readAloud->pauseOrResume();
                         QTimer::singleShot(800, &app, [=, &app, &form] {
                             const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(
                                 0, form.x(), form.y(), form.width(), form.height());
                             app.exit(shot.save(output) ? 0 : 1);
                         });
                     });
}
