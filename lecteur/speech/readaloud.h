#pragma once
// Read-aloud in the reader: the « Écouter » controls beside the web view, the
// page cut into words by the page script, and the voice that reads it with
// each word lit up as it is heard.

#include "lecteur/speech/speechengine.h"
#include "lecteur/speech/syllabletiming.h"

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QVariant>
#include <functional>
#include <memory>

class QCheckBox;
class QLabel;
class QPushButton;
class QShortcut;
class QSlider;
class QWebChannel;
class QWebEngineView;
class QWidget;

namespace orvane::speech {
class SpeechPlayer;
}

namespace orvane::reader {

class ReadAloud : public QObject {
    Q_OBJECT
public:
    enum class State { Stopped, Reading, Paused, Stepping };

    // The controls are made as children of `form`; the page script is given
    // to every page that `view` shows.
    ReadAloud(QWebEngineView* view, QWidget* form);
    ~ReadAloud() override;

    QPushButton* ButtonEcouter = nullptr;
    QPushButton* ButtonPause = nullptr; // « Pause » / « Reprendre »
    QPushButton* ButtonArreter = nullptr;
    QLabel* LabelVitesse = nullptr;
    QSlider* TrackBarVitesse = nullptr; // 50 to 150: speed 0.5 to 1.5
    // « Syllabe par syllabe »: each syllable said on its own, then the word.
    QCheckBox* CheckBoxSyllabeParSyllabe = nullptr;
    QLabel* LabelLecture = nullptr; // notice banner over the page (no sound output...)

    // Lays the controls out in `area` (240 x 128 at the window's base scale).
    void placeControls(const QRect& area);

    // Without a sound card the words can still follow the voice's pace on a
    // clock; used where no sound output exists, as on test machines.
    void setSilentClock(bool on);

    // How the page's words are read to cut their syllables: by their
    // pronunciation unless told (the benchmark's letter rules).
    void setSyllableReading(orvane::speech::Reading reading) { m_reading = reading; }

    State state() const { return m_state; }
    int currentWord() const { return m_currentWord; }
    int currentSyllable() const { return m_currentSyllable; }
    // The oral syllables of word `index` (UTF-16 ranges from its start).
    QList<orvane::speech::SpokenSyllable> syllablesOf(int index) const {
        return m_words.value(index).syllables;
    }
    // Word `index` as the voice says it.
    QString spokenWord(int index) const {
        return m_text.mid(m_words.value(index).start, m_words.value(index).length);
    }
    double speed() const;
    bool syllableBySyllable() const;
    // The pieces last handed to the voice in a reading syllable by syllable.
    QList<orvane::speech::SoundPiece> spokenPieces() const { return m_pieces; }
    int wordCount() const { return int(m_words.size()); }
    QString spokenText() const { return m_text; }
    // Measures of the last reading: from the click to the first audio, and for
    // each word how far its highlight came after its audio (ms).
    qint64 firstSoundDelay() const { return m_firstSoundDelay; }
    QList<qint64> highlightLags() const { return m_lags; }

    // The script that the page gets (also copied into the page templates).
    static QString pageScript();
    // The script world where the reader's copy runs, apart from the page's.
    static quint32 scriptWorld();

    // The page script has cut the page at `address` into words (JSON).
    void wordsReady(const QString& json, const QString& address);
    // The page has changed its text after it was cut: its new words, and
    // where the word being read now stands among them (-1: gone).
    void wordsChanged(const QString& json, const QString& address, int word);

public slots:
    void listen();
    void pauseOrResume();
    void stop();
    void readFrom(int word);
    void wordClicked(int word);
    void nextWord();
    void previousWord();
    void nextSyllable();
    void previousSyllable();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    // The page has lit word `index`; `written` is the text of the lit element(s).
    void wordLit(int index, const QString& written);
    // The page has marked syllable `syllable` of word `index` inside its light;
    // `written` is the text of the marked letters.
    void syllableLit(int index, int syllable, const QString& written);
    // The page changed its text and its words were found again.
    void wordsFoundAgain();
    void stateChanged();

private:
    void installPageScripts();
    void readPrepared(int from);
    void startPreparation(bool asked);
    void js(const QString& script);
    void callPage(const QString& script, std::function<void(const QVariant&)> reply);
    void sendCalls();
    void highlight(int index, qint64 audioMs);
    void lightSyllable(int index, int syllable);
    void stepSyllable(int step);
    void switchToStepping(const QString& message);
    void setState(State state);
    void showMessage(const QString& message); // empty: hides it
    void placeBanner();
    void speedChanged();
    void newPage();
    void pageLoaded(bool ok);
    void takeWords(const QString& json);

    QPointer<QWebEngineView> m_view;
    int m_pageTop = 0; // the page's top while no notice takes a row above it
    QWidget* m_form;
    std::unique_ptr<orvane::speech::SpeechEngine> m_engine;
    orvane::speech::SpeechPlayer* m_player = nullptr;
    QWebChannel* m_channel = nullptr;
    QShortcut* m_rightKey = nullptr;
    QShortcut* m_leftKey = nullptr;
    QShortcut* m_nextWordKey = nullptr;
    QShortcut* m_previousWordKey = nullptr;
    bool m_engineStarted = false;
    QString m_engineError;
    State m_state = State::Stopped;
    bool m_hasRead = false; // a click on a word reads on only once reading began
    bool m_prepared = false;
    int m_pendingWord = -1; // the word to read from once the page is cut
    int m_resumeFrom = -1;  // paused when the page changed: resume reads from there
    int m_pageLoads = 0;    // counts page loads, so late answers of an old page are dropped
    QString m_text;
    QList<orvane::speech::SpokenWord> m_words;
    int m_currentWord = -1;
    int m_currentSyllable = -1;
    orvane::speech::Reading m_reading = orvane::speech::Reading::Pronunciation;
    QElapsedTimer m_sinceClick;
    qint64 m_firstSoundDelay = -1;
    QList<qint64> m_lags;
    QList<orvane::speech::SoundPiece> m_pieces;
    // Page calls of one turn of the event loop, sent as one script call.
    struct PageCall {
        QString script;
        std::function<void(const QVariant&)> reply;
    };
    QList<PageCall> m_calls;
};

} // namespace orvane::reader
