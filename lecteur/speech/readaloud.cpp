#include "lecteur/speech/readaloud.h"

#include "lecteur/speech/espeakengine.h"
#include "lecteur/speech/speechplayer.h"
#include "lecteur/speech/syllabletiming.h"

#include <QCheckBox>
#include <QEvent>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QSlider>
#include <QStringList>
#include <QTimer>
#include <QUrl>
#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineView>
#include <utility>

// Resources of a static library are registered by hand.
static void initReadAloudResources() {
    Q_INIT_RESOURCE(readaloud);
}

namespace orvane::reader {

namespace {

using orvane::speech::SpokenWord;

const QColor kBannerText(0x1e, 0x2a, 0x3a);
const QColor kBannerBackground(0xff, 0xf4, 0xc2);

const QString kNoTextMessage = QStringLiteral("Cette page n'a pas de texte à lire.");
const QString kPreparingMessage = QStringLiteral("Préparation de la lecture…");
// A short preparation is not announced: the banner would only flash.
constexpr int kAnnounceMs = 250;

// What the reader's page script may call: « this word was clicked » and
// « the page is cut into words ».
class PageBridge : public QObject {
    Q_OBJECT
public:
    explicit PageBridge(ReadAloud* readAloud) : QObject(readAloud), m_readAloud(readAloud) {}
    Q_INVOKABLE void wordClicked(int word) { m_readAloud->wordClicked(word); }
    Q_INVOKABLE void wordsReady(const QString& json, const QString& address) {
        m_readAloud->wordsReady(json, address);
    }
    Q_INVOKABLE void wordsChanged(const QString& json, const QString& address, int word) {
        m_readAloud->wordsChanged(json, address, word);
    }

private:
    ReadAloud* m_readAloud;
};

// Gives an empty string when the resource cannot be opened; the caller is not told.
QString readResource(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Hands back the concrete widget type, so that creation and naming make one expression.
template <typename T> T* named(T* widget, const char* name) {
    widget->setObjectName(QLatin1String(name));
    return widget;
}

} // namespace

QString ReadAloud::pageScript() {
    initReadAloudResources();
    return readResource(QStringLiteral(":/lecteur/orvane-lecture.js"));
}

ReadAloud::ReadAloud(QWebEngineView* view, QWidget* form)
    : QObject(form), m_view(view), m_form(form),
      m_engine(std::make_unique<orvane::speech::EspeakEngine>()) {
    ButtonEcouter = named(new QPushButton(QStringLiteral("Écouter"), form), "ButtonEcouter");
    QFont big = ButtonEcouter->font();
    big.setBold(true);
    big.setPointSize(big.pointSize() + 4);
    ButtonEcouter->setFont(big);
    ButtonEcouter->setToolTip(
        QStringLiteral("Lire la page à voix haute, chaque mot éclairé quand il est dit"));
    ButtonPause = named(new QPushButton(QStringLiteral("Pause"), form), "ButtonPause");
    ButtonArreter = named(new QPushButton(QStringLiteral("Arrêter"), form), "ButtonArreter");
    LabelVitesse = named(new QLabel(form), "LabelVitesse");
    QFont speedFont = LabelVitesse->font();
    speedFont.setPointSize(qMax(8, speedFont.pointSize() - 2));
    LabelVitesse->setFont(speedFont);
    TrackBarVitesse = named(new QSlider(Qt::Horizontal, form), "TrackBarVitesse");
    TrackBarVitesse->setRange(50, 150);
    TrackBarVitesse->setSingleStep(5);
    TrackBarVitesse->setPageStep(10);
    TrackBarVitesse->setValue(90);
    TrackBarVitesse->setToolTip(QStringLiteral("Vitesse de la voix"));
    CheckBoxSyllabeParSyllabe = named(new QCheckBox(QStringLiteral("Syllabe par syllabe"), form),
                                      "CheckBoxSyllabeParSyllabe");
    CheckBoxSyllabeParSyllabe->setFont(speedFont);
    CheckBoxSyllabeParSyllabe->setToolTip(
        QStringLiteral("Chaque syllabe dite seule, puis le mot entier"));
    LabelLecture = named(new QLabel(form), "LabelLecture");
    LabelLecture->setWordWrap(true);
    // A banner over the top of the page, in the buttons' size: dark text on
    // a light background (contrast 12.6:1).
    LabelLecture->setFont(ButtonArreter->font());
    LabelLecture->setAutoFillBackground(true);
    LabelLecture->setMargin(8);
    LabelLecture->setFrameShape(QFrame::Box);
    QPalette banner = LabelLecture->palette();
    banner.setColor(QPalette::WindowText, kBannerText);
    banner.setColor(QPalette::Window, kBannerBackground);
    LabelLecture->setPalette(banner);
    LabelLecture->hide();

    m_player = new orvane::speech::SpeechPlayer(m_engine.get(), this);
    m_channel = new QWebChannel(this);
    m_channel->registerObject(QStringLiteral("reader"), new PageBridge(this));

    // The arrows belong to the page only while it has the focus: in the
    // address and name fields they move the cursor.
    const auto key = [this](QKeyCombination keys, void (ReadAloud::*slot)()) {
        auto* shortcut = new QShortcut(QKeySequence(keys), m_view);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, slot);
        return shortcut;
    };
    m_rightKey = key(QKeyCombination(Qt::Key_Right), &ReadAloud::nextSyllable);
    m_leftKey = key(QKeyCombination(Qt::Key_Left), &ReadAloud::previousSyllable);
    m_nextWordKey = key(Qt::CTRL | Qt::Key_Right, &ReadAloud::nextWord);
    m_previousWordKey = key(Qt::CTRL | Qt::Key_Left, &ReadAloud::previousWord);

    connect(ButtonEcouter, &QPushButton::clicked, this, &ReadAloud::listen);
    connect(ButtonPause, &QPushButton::clicked, this, &ReadAloud::pauseOrResume);
    connect(ButtonArreter, &QPushButton::clicked, this, &ReadAloud::stop);
    connect(TrackBarVitesse, &QSlider::valueChanged, this, &ReadAloud::speedChanged);
    connect(TrackBarVitesse, &QSlider::sliderReleased, this, &ReadAloud::speedChanged);
    // The new pace is heard at once, from the word being read.
    connect(CheckBoxSyllabeParSyllabe, &QCheckBox::toggled, this, [this] {
        if (m_state == State::Reading && m_currentWord >= 0)
            readFrom(m_currentWord);
    });
    connect(m_player, &orvane::speech::SpeechPlayer::wordReached, this, &ReadAloud::highlight);
    connect(m_player, &orvane::speech::SpeechPlayer::syllableReached, this,
            [this](int index, int syllable) { lightSyllable(index, syllable); });
    connect(m_player, &orvane::speech::SpeechPlayer::audioStarted, this, [this] {
        if (m_firstSoundDelay < 0)
            m_firstSoundDelay = m_sinceClick.elapsed();
    });
    connect(m_player, &orvane::speech::SpeechPlayer::finished, this, [this] {
        setState(State::Stopped);
        m_currentWord = -1;
        js(QStringLiteral("window.OrvaneMots && OrvaneMots.efface()"));
    });
    connect(m_player, &orvane::speech::SpeechPlayer::failed, this, &ReadAloud::switchToStepping);
    connect(m_view, &QWebEngineView::loadStarted, this, &ReadAloud::newPage);
    connect(m_view, &QWebEngineView::urlChanged, this, &ReadAloud::newPage);
    connect(m_view, &QWebEngineView::loadFinished, this, &ReadAloud::pageLoaded);

    m_pageTop = m_view->y();
    m_view->installEventFilter(this);
    installPageScripts();
    speedChanged();
    setState(State::Stopped);
}

ReadAloud::~ReadAloud() {
    m_player->stop();
    if (m_view && m_view->page()->webChannel() == m_channel)
        m_view->page()->setWebChannel(nullptr);
}

quint32 ReadAloud::scriptWorld() {
    return QWebEngineScript::ApplicationWorld;
}

void ReadAloud::installPageScripts() {
    // In the page's own world, before its scripts run, a flag that the page
    // cannot take back: its copy of the page script hides its button and
    // does nothing else.
    QWebEngineScript flag;
    flag.setName(QStringLiteral("orvane-lecteur"));
    flag.setInjectionPoint(QWebEngineScript::DocumentCreation);
    flag.setWorldId(QWebEngineScript::MainWorld);
    flag.setRunsOnSubFrames(false);
    flag.setSourceCode(QStringLiteral(
        "Object.defineProperty(window, 'orvaneLecteur', {value: true, writable: false, "
        "configurable: false});"));
    m_view->page()->scripts().insert(flag);
    // The reader's own copy lives in a world of its own, out of the page's reach.
    const QString bridge = QStringLiteral(R"(
(function () {
  function connect() {
    new QWebChannel(qt.webChannelTransport, function (channel) {
      var reader = channel.objects.reader;
      OrvaneMots.surClic(function (i) { reader.wordClicked(i); });
      OrvaneMots.quandPret(function (c) { reader.wordsReady(JSON.stringify(c), location.href); });
      OrvaneMots.quandChange(function (c, i) {
        reader.wordsChanged(JSON.stringify(c), location.href, i);
      });
    });
  }
  if (window.qt && qt.webChannelTransport) connect();
  else document.addEventListener("DOMContentLoaded", connect);
})();
)");
    QWebEngineScript script;
    script.setName(QStringLiteral("orvane-lecture"));
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(scriptWorld());
    script.setRunsOnSubFrames(false);
    script.setSourceCode(QStringLiteral("window.orvaneLecteur = true;\n"
                                        "window.orvaneMondeLecteur = true;\n") +
                         readResource(QStringLiteral(":/qtwebchannel/qwebchannel.js")) +
                         QLatin1Char('\n') + pageScript() + bridge);
    m_view->page()->scripts().insert(script);
    m_view->page()->setWebChannel(m_channel, scriptWorld());
}

void ReadAloud::js(const QString& script) {
    sendCalls(); // after the lights already asked for
    m_view->page()->runJavaScript(script, scriptWorld());
}

// The player says a word and its first syllable in the same turn: the two
// lights go to the page as one script call, its answers handed out in order.
void ReadAloud::callPage(const QString& script, std::function<void(const QVariant&)> reply) {
    if (m_calls.isEmpty())
        QTimer::singleShot(0, this, &ReadAloud::sendCalls);
    m_calls.append({script, std::move(reply)});
}

void ReadAloud::sendCalls() {
    if (m_calls.isEmpty())
        return;
    QStringList scripts;
    for (const PageCall& call : std::as_const(m_calls))
        scripts.append(call.script);
    const QList<PageCall> calls = std::exchange(m_calls, {});
    m_view->page()->runJavaScript(
        QLatin1Char('[') + scripts.join(QLatin1Char(',')) + QLatin1Char(']'), scriptWorld(),
        [calls](const QVariant& answers) {
            const QVariantList list = answers.toList();
            for (int k = 0; k < calls.size(); ++k)
                calls.at(k).reply(k < list.size() ? list.at(k) : QVariant());
        });
}

void ReadAloud::placeControls(const QRect& area) {
    const int x = area.x(), y = area.y(), w = area.width();
    const int half = (w - 6) / 2;
    ButtonEcouter->setGeometry(x, y, w, 44);
    ButtonPause->setGeometry(x, y + 48, half, 30);
    ButtonArreter->setGeometry(x + w - half, y + 48, half, 30);
    LabelVitesse->setGeometry(x, y + 82, 108, 24);
    TrackBarVitesse->setGeometry(x + 110, y + 82, w - 110, 24);
    CheckBoxSyllabeParSyllabe->setGeometry(x, y + 106, w, 22);
    placeBanner();
}

// The notice takes a row of its own where the page's top was, as wide as
// the page and as high as its text: the page's top moves down under it,
// its bottom stays, and the page gets its row back when the notice goes.
void ReadAloud::placeBanner() {
    if (!m_view)
        return;
    constexpr int gap = 6;
    const QRect page = m_view->geometry();
    int top = m_pageTop;
    if (!LabelLecture->isHidden()) {
        const int height = qMax(24, LabelLecture->heightForWidth(page.width()));
        LabelLecture->setGeometry(page.x(), m_pageTop, page.width(), height);
        top += height + gap;
    }
    m_view->setGeometry(
        QRect(QPoint(page.x(), top), QPoint(page.right(), qMax(page.bottom(), top - 1))));
}

bool ReadAloud::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_view && (event->type() == QEvent::Resize || event->type() == QEvent::Move))
        placeBanner();
    return QObject::eventFilter(watched, event);
}

void ReadAloud::showMessage(const QString& message) {
    LabelLecture->setText(message);
    LabelLecture->setToolTip(message);
    LabelLecture->setVisible(!message.isEmpty());
    placeBanner();
}

void ReadAloud::setSilentClock(bool on) {
    m_player->setOutput(on ? orvane::speech::SpeechPlayer::Output::SilentClock
                           : orvane::speech::SpeechPlayer::Output::Sound);
}

bool ReadAloud::syllableBySyllable() const {
    return CheckBoxSyllabeParSyllabe->isChecked();
}

double ReadAloud::speed() const {
    return TrackBarVitesse->value() / 100.0;
}

void ReadAloud::speedChanged() {
    LabelVitesse->setText(
        QStringLiteral("Vitesse %1").arg(QLocale(QLocale::French).toString(speed(), 'f', 1)));
    // The new pace is heard at once, from the word being read (once the
    // slider is let go, not at every step of a drag).
    if (m_state == State::Reading && m_currentWord >= 0 && !TrackBarVitesse->isSliderDown())
        readFrom(m_currentWord);
}

void ReadAloud::setState(State state) {
    m_state = state;
    const bool active = state == State::Reading || state == State::Paused;
    ButtonPause->setEnabled(active);
    ButtonPause->setText(state == State::Paused ? QStringLiteral("Reprendre")
                                                : QStringLiteral("Pause"));
    ButtonArreter->setEnabled(active || state == State::Stepping);
    // While the voice is not speaking, the arrows step the page by hand.
    for (QShortcut* k : {m_rightKey, m_leftKey, m_nextWordKey, m_previousWordKey})
        k->setEnabled(state != State::Reading);
    emit stateChanged();
}

void ReadAloud::newPage() {
    ++m_pageLoads;
    m_player->stop();
    m_prepared = false;
    m_pendingWord = -1;
    m_resumeFrom = -1;
    m_hasRead = false;
    m_currentWord = -1;
    m_words.clear();
    m_text.clear();
    showMessage(QString());
    setState(State::Stopped);
}

// The page is cut into words and the voice loaded while the pupil looks at
// it, so that « Écouter » speaks at once.
void ReadAloud::pageLoaded(bool ok) {
    if (!ok)
        return;
    // Other sites are cut only when the pupil asks for them to be read.
    startPreparation(false);
    if (!m_engineStarted && m_engineError.isEmpty())
        m_engineStarted = m_engine->start(&m_engineError);
}

// Starts the page script's cutting, in slices; its answer comes through
// wordsReady. The banner says so when it lasts, or at once when the pupil waits.
void ReadAloud::startPreparation(bool asked) {
    const int page = m_pageLoads;
    const QString script = asked
                               ? QStringLiteral("window.OrvaneMots ? (OrvaneMots.lance(), 1) : 0")
                               : QStringLiteral("window.OrvaneMots && OrvaneMots.estPageOrvane() ? "
                                                "(OrvaneMots.lance(), 1) : 0");
    sendCalls();
    m_view->page()->runJavaScript(
        script, scriptWorld(), [this, page, asked](const QVariant& started) {
            if (page != m_pageLoads || m_prepared)
                return;
            if (!started.toInt()) {
                if (asked)
                    showMessage(kNoTextMessage);
                return;
            }
            if (asked)
                showMessage(kPreparingMessage);
            else
                QTimer::singleShot(kAnnounceMs, this, [this, page] {
                    if (page == m_pageLoads && !m_prepared && LabelLecture->isHidden())
                        showMessage(kPreparingMessage);
                });
        });
}

void ReadAloud::wordsReady(const QString& json, const QString& address) {
    if (QUrl(address) != m_view->url() || m_prepared)
        return;
    takeWords(json);
    if (LabelLecture->text() == kPreparingMessage)
        showMessage(QString());
    if (m_pendingWord >= 0) {
        const int from = m_pendingWord;
        m_pendingWord = -1;
        readPrepared(from);
    }
}

// The page has changed its text: its words as they are now, and reading goes
// on from the same word (`word` in the new words; -1 when it is gone).
void ReadAloud::wordsChanged(const QString& json, const QString& address, int word) {
    if (QUrl(address) != m_view->url() || !m_prepared)
        return;
    takeWords(json);
    emit wordsFoundAgain();
    if (m_words.isEmpty() && m_state != State::Stopped) {
        // The text is gone: the voice does not go on reading what was there.
        stop();
        showMessage(kNoTextMessage);
        return;
    }
    const int from = word >= 0 ? word : qMax(0, m_currentWord);
    switch (m_state) {
    case State::Reading:
        readPrepared(from);
        break;
    case State::Paused:
        m_player->stop();
        m_currentWord = from;
        m_resumeFrom = from; // « Reprendre » reads the new words from there
        break;
    case State::Stepping:
        highlight(qMin(from, int(m_words.size()) - 1), -1);
        break;
    case State::Stopped:
        break;
    }
}

void ReadAloud::takeWords(const QString& json) {
    const QJsonObject page = QJsonDocument::fromJson(json.toUtf8()).object();
    m_text = page.value(QStringLiteral("texte")).toString();
    m_words.clear();
    for (const QJsonValue& v : page.value(QStringLiteral("mots")).toArray()) {
        const QJsonArray a = v.toArray();
        m_words.append({a.at(0).toInt(), a.at(1).toInt()});
    }
    // The oral syllables are cut before speaking starts. The voice that
    // speaks lets go of espeak-ng first: the cutter asks it for words.
    m_player->stop();
    orvane::speech::addSyllables(m_text, m_words, m_reading);
    m_prepared = true;
}

void ReadAloud::listen() {
    if (m_state == State::Paused) {
        pauseOrResume();
        return;
    }
    m_sinceClick.start();
    m_firstSoundDelay = -1;
    readFrom(m_state == State::Reading || m_currentWord < 0 ? 0 : m_currentWord);
}

void ReadAloud::readFrom(int word) {
    if (m_prepared) {
        readPrepared(word);
        return;
    }
    m_pendingWord = word;
    startPreparation(true);
}

void ReadAloud::readPrepared(int from) {
    if (m_words.isEmpty()) {
        showMessage(kNoTextMessage);
        return;
    }
    from = qBound(0, from, int(m_words.size()) - 1);
    m_hasRead = true;
    m_lags.clear();
    if (!m_engineStarted)
        m_engineStarted = m_engine->start(&m_engineError);
    if (!m_engineStarted) {
        switchToStepping(m_engineError);
        highlight(from, -1);
        return;
    }
    // The voice starts at the chosen word; its events count from there.
    const int offset = m_words.at(from).start;
    QList<SpokenWord> rest;
    for (int i = from; i < m_words.size(); ++i)
        rest.append({m_words.at(i).start - offset, m_words.at(i).length, m_words.at(i).syllables});
    showMessage(QString());
    m_pieces.clear();
    m_player->stop(); // before the pieces' sounds are asked of espeak-ng
    if (syllableBySyllable())
        m_pieces = orvane::speech::syllablePieces(m_text.mid(offset), rest, speed());
    const bool playing = syllableBySyllable()
                             ? m_player->playSounds(m_pieces, speed(), from)
                             : m_player->play(m_text.mid(offset), rest, speed(), from);
    if (!playing) {
        highlight(from, -1);
        return;
    }
    m_currentWord = from;
    setState(State::Reading);
}

void ReadAloud::highlight(int index, qint64 audioMs) {
    m_currentWord = index;
    m_currentSyllable = -1;
    const int page = m_pageLoads;
    callPage(QStringLiteral("window.OrvaneMots ? OrvaneMots.surligne(%1) : ''").arg(index),
             [this, page, index, audioMs](const QVariant& written) {
                 if (page != m_pageLoads)
                     return;
                 if (audioMs >= 0 && m_player->isPlaying())
                     m_lags.append(m_player->positionMs() - audioMs);
                 emit wordLit(index, written.toString());
             });
}

// Inside the lit word, the syllable being said gets its own mark.
void ReadAloud::lightSyllable(int index, int syllable) {
    if (syllable == -1 && index >= 0 && index < m_words.size()) {
        highlight(index, -1); // the word said whole once more
        return;
    }
    if (index < 0 || index >= m_words.size() || syllable < 0 ||
        syllable >= m_words.at(index).syllables.size())
        return;
    const orvane::speech::SpokenSyllable& s = m_words.at(index).syllables.at(syllable);
    m_currentWord = index;
    m_currentSyllable = syllable;
    const int page = m_pageLoads;
    callPage(QStringLiteral(
                 "window.OrvaneMots && OrvaneMots.syllabe ? OrvaneMots.syllabe(%1, %2, %3) : ''")
                 .arg(index)
                 .arg(s.start)
                 .arg(s.start + s.length),
             [this, page, index, syllable](const QVariant& written) {
                 if (page == m_pageLoads)
                     emit syllableLit(index, syllable, written.toString());
             });
}

void ReadAloud::switchToStepping(const QString& message) {
    m_player->stop();
    showMessage(message +
                QStringLiteral(" Flèches → et ← : syllabe suivante, syllabe précédente ; Ctrl+→ et "
                               "Ctrl+← : mot suivant, mot précédent."));
    setState(State::Stepping);
    m_view->setFocus();
}

void ReadAloud::pauseOrResume() {
    if (m_state == State::Reading) {
        m_player->pause();
        setState(State::Paused);
    } else if (m_state == State::Paused && m_resumeFrom >= 0) {
        readFrom(std::exchange(m_resumeFrom, -1));
    } else if (m_state == State::Paused) {
        m_player->resume();
        setState(State::Reading);
    }
}

void ReadAloud::stop() {
    m_player->stop();
    showMessage(QString());
    m_currentWord = -1;
    m_resumeFrom = -1;
    js(QStringLiteral("window.OrvaneMots && OrvaneMots.efface()"));
    setState(State::Stopped);
}

void ReadAloud::wordClicked(int word) {
    if (!m_hasRead || word < 0)
        return;
    if (m_state == State::Stepping) {
        highlight(word, -1);
        return;
    }
    readFrom(word);
}

void ReadAloud::nextWord() {
    if (m_state != State::Reading && m_currentWord + 1 < m_words.size())
        highlight(m_currentWord + 1, -1);
}

void ReadAloud::previousWord() {
    if (m_state != State::Reading && m_currentWord > 0)
        highlight(m_currentWord - 1, -1);
}

void ReadAloud::nextSyllable() {
    stepSyllable(1);
}

void ReadAloud::previousSyllable() {
    stepSyllable(-1);
}

// One syllable on or back in reading order, across words; a word lit whole
// counts as standing before its first syllable.
void ReadAloud::stepSyllable(int step) {
    if (m_state == State::Reading || m_words.isEmpty())
        return;
    int word = m_currentWord, syllable = m_currentSyllable;
    const auto countOf = [this](int w) { return qMax(1, int(m_words.at(w).syllables.size())); };
    if (word < 0) {
        if (step < 0)
            return;
        word = 0;
        syllable = 0;
    } else if (step > 0) {
        if (++syllable >= countOf(word)) {
            word += 1;
            syllable = 0;
        }
    } else if (--syllable < 0) {
        word -= 1;
        syllable = word >= 0 ? countOf(word) - 1 : 0;
    }
    if (word < 0 || word >= m_words.size())
        return;
    if (m_words.at(word).syllables.isEmpty())
        highlight(word, -1);
    else
        lightSyllable(word, syllable);
}

} // namespace orvane::reader

#include "readaloud.moc"
