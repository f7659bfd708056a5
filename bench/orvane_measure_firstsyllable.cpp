// Read-aloud in the reader: from the click on « Écouter » to the first
// syllable lit, on a 3,000-word page, the syllables cut by pronunciation
// (A, what the reader does) and by the letter rules alone (B, the
// yardstick), paired in each round of one run. Each round draws a new page
// from wfrench (/usr/share/dict/french), so that most words are new to both
// cutters' caches, and clicks as soon as the page is shown, before the page
// is cut into words: the longest wait a pupil can meet. Offscreen; without a
// sound card the player runs on its silent clock, at the audio's pace.
//   orvane_measure_firstsyllable [rounds] [words]
#include "lecteur/speech/readaloud.h"
#include "lecteur/speech/speechplayer.h"
#include "lecteur/speech/syllabletiming.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QWebEngineView>
#include <algorithm>
#include <cstdio>

using orvane::reader::ReadAloud;
using orvane::speech::Reading;

namespace {

QStringList dictionary() {
    QFile f(QStringLiteral("/usr/share/dict/french"));
    QStringList words;
    if (f.open(QIODevice::ReadOnly))
        for (const QByteArray& line : f.readAll().split('\n'))
            if (!line.trimmed().isEmpty())
                words << QString::fromUtf8(line.trimmed());
    return words;
}

// A text page of `count` words, the draw of round `round`, in sentences of twelve.
QString writePage(const QString& folder, const QStringList& words, int count, quint32 round) {
    QRandomGenerator draw(round);
    QString body;
    for (int i = 0; i < count; ++i) {
        body += words.at(int(draw.bounded(quint32(words.size()))));
        body += (i + 1) % 12 == 0 ? QStringLiteral(".<br>\n") : QStringLiteral(" ");
    }
    const QString path = QStringLiteral("%1/page%2.html").arg(folder).arg(round);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return QString();
    f.write(QStringLiteral("<html><head><meta charset=\"utf-8\"></head><body><table><tr>"
                           "<td class=\"texte\">%1</td></tr></table></body></html>")
                .arg(body)
                .toUtf8());
    return path;
}

struct Timing {
    qint64 firstSyllable = -1;
    int words = 0;
};

// Loads the page, clicks at once and waits for the first syllable lit.
Timing measure(QWebEngineView* view, ReadAloud* readAloud, const QString& page, Reading reading) {
    readAloud->setSyllableReading(reading);
    QEventLoop loop;
    auto loaded = QObject::connect(view, &QWebEngineView::loadFinished, &loop, &QEventLoop::quit);
    view->setUrl(QUrl::fromLocalFile(page));
    loop.exec();
    QObject::disconnect(loaded);
    Timing t;
    QElapsedTimer clock;
    auto lit = QObject::connect(readAloud, &ReadAloud::syllableLit, &loop, [&] {
        if (t.firstSyllable < 0)
            t.firstSyllable = clock.elapsed();
        loop.quit();
    });
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    clock.start();
    readAloud->ButtonEcouter->click();
    loop.exec();
    QObject::disconnect(lit);
    t.words = readAloud->wordCount();
    readAloud->stop();
    return t;
}

qint64 median(QList<qint64> v) {
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? -1 : v.at(v.size() / 2);
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 7;
    const int count = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 3000;
    const QStringList words = dictionary();
    QTemporaryDir folder;
    if (words.isEmpty() || !folder.isValid()) {
        std::fprintf(stderr, "wfrench (/usr/share/dict/french) introuvable\n");
        return 2;
    }
    QWidget form;
    form.resize(1320, 772);
    auto* view = new QWebEngineView(&form);
    view->setGeometry(8, 48, 817, 705);
    ReadAloud readAloud(view, &form);
    readAloud.setSilentClock(!orvane::speech::SpeechPlayer::hasSoundOutput());
    form.show();

    QList<qint64> spoken, letters, ratios;
    std::printf("tour  mots  prononciation (A)  regles des lettres (B)  A/B\n");
    for (int r = 0; r < rounds; ++r) {
        const QString page = writePage(folder.path(), words, count, quint32(r + 1));
        // The order changes from round to round: neither always goes first.
        Timing a, b;
        if (r % 2 == 0) {
            a = measure(view, &readAloud, page, Reading::Pronunciation);
            b = measure(view, &readAloud, page, Reading::LetterRules);
        } else {
            b = measure(view, &readAloud, page, Reading::LetterRules);
            a = measure(view, &readAloud, page, Reading::Pronunciation);
        }
        spoken << a.firstSyllable;
        letters << b.firstSyllable;
        ratios << (b.firstSyllable > 0 ? a.firstSyllable * 1000 / b.firstSyllable : -1);
        std::printf("%4d  %4d  %14lld ms  %19lld ms  %.2f\n", r + 1, a.words,
                    static_cast<long long>(a.firstSyllable),
                    static_cast<long long>(b.firstSyllable), ratios.last() / 1000.0);
    }
    std::printf("medianes : A %lld ms, B %lld ms, A/B %.2f (cible : A <= 2000 ms)\n",
                static_cast<long long>(median(spoken)), static_cast<long long>(median(letters)),
                median(ratios) / 1000.0);
    return 0;
}
