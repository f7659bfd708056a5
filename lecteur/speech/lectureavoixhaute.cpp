/*
 * Reads a web page aloud and lights each word as it is spoken. A script injected into the page
 * cuts it into words; their places come back as JSON to recoitMots, pagePreparee passes text and
 * words to the speech player, and the player's wordReached signal drives surligne. When the voice
 * cannot start, the same words are walked through with the arrow keys instead. changeEtat keeps
 * buttons and shortcuts in line with the state. m_page counts page changes, so that script answers
 * arriving after one are dropped.
 */
#include "lectureavoixhaute.h"

#include "espeakengine.h"
#include "speechplayer.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QSlider>
#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineView>

// Resources of a static library are registered by hand.
static void initLectureResources() {
    // Q_INIT_RESOURCE cannot be used inside a namespace, hence this function at global scope.
    Q_INIT_RESOURCE(lecture);
}

namespace lecteur {

namespace {

using orvane::speech::SpokenWord;

const QString kPageSansTexte = QStringLiteral("Cette page n'a pas de texte à lire.");

// What the page may call: only « this word was clicked ».
class PontPage : public QObject {
    Q_OBJECT
public:
    // Registered with the web channel below, which makes its invokable methods callable from
    // script. It is a child of the reader it points to, so it cannot outlive it for long: both go
    // in the same destruction.
    explicit PontPage(LectureAVoixHaute* lecture) : QObject(lecture), m_lecture(lecture) {}
    Q_INVOKABLE void motClique(int mot) { m_lecture->motClique(mot); }

private:
    LectureAVoixHaute* m_lecture;
};

// A resource that cannot be opened gives an empty string, with no error reported.
QString readResource(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Returns the widget with its own type, so that creating and naming it fit in one assignment.
template <typename T> T* named(T* widget, const char* name) {
    widget->setObjectName(QLatin1String(name));
    return widget;
}

} // namespace

// The resource must be registered before it is read, or the path would not be found.
QString LectureAVoixHaute::scriptDeLaPage() {
    initLectureResources();
    return readResource(QStringLiteral(":/lecteur/orvane-lecture.js"));
}

LectureAVoixHaute::LectureAVoixHaute(QWebEngineView* view, QWidget* form)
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
    // Set before the signals are connected, so it does not call vitesseChangee while the other
    // members are still missing. The constructor makes that call itself at the end.
    TrackBarVitesse->setValue(90);
    TrackBarVitesse->setToolTip(QStringLiteral("Vitesse de la voix"));
    LabelLecture = named(new QLabel(form), "LabelLecture");
    LabelLecture->setWordWrap(true);
    QFont small = LabelLecture->font();
    small.setPointSize(qMax(7, small.pointSize() - 5));
    LabelLecture->setFont(small);
    QPalette red = LabelLecture->palette();
    red.setColor(QPalette::WindowText, QColor(170, 0, 0));
    LabelLecture->setPalette(red);
    LabelLecture->hide();

    // The player borrows the engine as a raw pointer; m_engine keeps the ownership.
    m_player = new orvane::speech::SpeechPlayer(m_engine.get(), this);
    m_channel = new QWebChannel(this);
    m_channel->registerObject(QStringLiteral("lecteur"), new PontPage(this));

    m_droite = new QShortcut(QKeySequence(Qt::Key_Right), form);
    m_gauche = new QShortcut(QKeySequence(Qt::Key_Left), form);
    // The arrow keys are left to the page until changeEtat enters step-by-step mode.
    m_droite->setEnabled(false);
    m_gauche->setEnabled(false);

    connect(ButtonEcouter, &QPushButton::clicked, this, &LectureAVoixHaute::ecouter);
    connect(ButtonPause, &QPushButton::clicked, this, &LectureAVoixHaute::pauseOuReprise);
    connect(ButtonArreter, &QPushButton::clicked, this, &LectureAVoixHaute::arreter);
    connect(TrackBarVitesse, &QSlider::valueChanged, this, &LectureAVoixHaute::vitesseChangee);
    // During a drag valueChanged only refreshes the label; letting go of the slider is what
    // restarts the voice at the new speed.
    connect(TrackBarVitesse, &QSlider::sliderReleased, this, &LectureAVoixHaute::vitesseChangee);
    connect(m_droite, &QShortcut::activated, this, &LectureAVoixHaute::motSuivant);
    connect(m_gauche, &QShortcut::activated, this, &LectureAVoixHaute::motPrecedent);
    connect(m_player, &orvane::speech::SpeechPlayer::wordReached, this,
            &LectureAVoixHaute::surligne);
    // Only the first sound after a click on « Écouter » is timed. -1 means not measured yet, so
    // later restarts, such as a change of speed, leave the figure alone.
    connect(m_player, &orvane::speech::SpeechPlayer::audioStarted, this, [this] {
        if (m_delaiPremierSon < 0)
            m_delaiPremierSon = m_depuisClic.elapsed();
    });
    // Forgetting the word makes the next « Écouter » begin at the top of the page.
    connect(m_player, &orvane::speech::SpeechPlayer::finished, this, [this] {
        changeEtat(Etat::Arret);
        m_motLu = -1;
        m_view->page()->runJavaScript(QStringLiteral("window.OrvaneMots && OrvaneMots.efface()"));
    });
    connect(m_player, &orvane::speech::SpeechPlayer::failed, this,
            &LectureAVoixHaute::passeEnPasAPas);
    connect(m_view, &QWebEngineView::loadStarted, this, &LectureAVoixHaute::nouvellePage);
    // The address can change without a load, as when a script moves within the same document; the
    // words are dropped then too.
    connect(m_view, &QWebEngineView::urlChanged, this, &LectureAVoixHaute::nouvellePage);
    connect(m_view, &QWebEngineView::loadFinished, this, &LectureAVoixHaute::pageChargee);

    installePage();
    vitesseChangee();
    changeEtat(Etat::Arret);
}

LectureAVoixHaute::~LectureAVoixHaute() {
    // m_engine is destroyed before the QObject children, and so before the player that points to
    // it. The player must therefore be stopped first.
    m_player->stop();
    if (m_view && m_view->page()->webChannel() == m_channel)
        m_view->page()->setWebChannel(nullptr);
}

void LectureAVoixHaute::installePage() {
    // The reader's flag hides the page's own button; the page script finds
    // itself already there when the page carries its copy.
    const QString pont = QStringLiteral(R"(
(function () {
  function relie() {
    new QWebChannel(qt.webChannelTransport, function (canal) {
      OrvaneMots.surClic(function (i) { canal.objects.lecteur.motClique(i); });
    });
  }
  if (window.qt && qt.webChannelTransport) relie();
  else document.addEventListener("DOMContentLoaded", relie);
})();
)");
    QWebEngineScript script;
    // Scripts in the page's collection run again on each load, so one installation is enough.
    // Sub-frames are left out: only the main document is read.
    script.setName(QStringLiteral("orvane-lecture"));
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::MainWorld);
    script.setRunsOnSubFrames(false);
    // The order matters: the bridge at the end uses both QWebChannel and OrvaneMots, which the two
    // scripts before it define.
    script.setSourceCode(QStringLiteral("window.orvaneLecteur = true;\n") +
                         readResource(QStringLiteral(":/qtwebchannel/qwebchannel.js")) +
                         QLatin1Char('\n') + scriptDeLaPage() + pont);
    m_view->page()->scripts().insert(script);
    m_view->page()->setWebChannel(m_channel);
}

void LectureAVoixHaute::placeControls(const QRect& area) {
    const int x = area.x(), y = area.y(), w = area.width();
    // Two equal buttons with a gap of 6: a width of 200 gives 97 each, the second starting at x +
    // 103. An odd width adds its spare pixel to the gap.
    const int half = (w - 6) / 2;
    ButtonEcouter->setGeometry(x, y, w, 44);
    ButtonPause->setGeometry(x, y + 48, half, 30);
    ButtonArreter->setGeometry(x + w - half, y + 48, half, 30);
    LabelVitesse->setGeometry(x, y + 82, 108, 24);
    TrackBarVitesse->setGeometry(x + 110, y + 82, w - 110, 24);
    // A message takes the speed's row: without sound the speed means nothing.
    LabelLecture->setGeometry(x, y + 80, w, qMax(24, area.height() - 80));
}

// An empty message hides the label and brings the speed row back; any other text does the reverse,
// since both share the same place. The tooltip gives the full text when the label is too small for
// it.
void LectureAVoixHaute::montreMessage(const QString& message) {
    LabelLecture->setText(message);
    LabelLecture->setToolTip(message);
    LabelLecture->setVisible(!message.isEmpty());
    LabelVitesse->setVisible(message.isEmpty());
    TrackBarVitesse->setVisible(message.isEmpty());
}

void LectureAVoixHaute::setSilentClock(bool on) {
    m_player->setOutput(on ? orvane::speech::SpeechPlayer::Output::SilentClock
                           : orvane::speech::SpeechPlayer::Output::Sound);
}

double LectureAVoixHaute::vitesse() const {
    // The slider's 50 to 150 becomes 0.5 to 1.5, the same range that EspeakEngine accepts.
    return TrackBarVitesse->value() / 100.0;
}

void LectureAVoixHaute::vitesseChangee() {
    // The French locale writes a decimal comma: 90 on the slider shows as 0,9.
    LabelVitesse->setText(
        QStringLiteral("Vitesse %1").arg(QLocale(QLocale::French).toString(vitesse(), 'f', 1)));
    // The new pace is heard at once, from the word being read (once the
    // slider is let go, not at every step of a drag).
    if (m_etat == Etat::Lecture && m_motLu >= 0 && !TrackBarVitesse->isSliderDown())
        lireDepuis(m_motLu);
}

// The signal comes last, so that listeners find the buttons and shortcuts already matching the new
// state.
void LectureAVoixHaute::changeEtat(Etat etat) {
    m_etat = etat;
    const bool actif = etat == Etat::Lecture || etat == Etat::Pause;
    ButtonPause->setEnabled(actif);
    ButtonPause->setText(etat == Etat::Pause ? QStringLiteral("Reprendre")
                                             : QStringLiteral("Pause"));
    ButtonArreter->setEnabled(actif || etat == Etat::PasAPas);
    m_droite->setEnabled(etat == Etat::PasAPas);
    m_gauche->setEnabled(etat == Etat::PasAPas);
    emit etatChange();
}

// Raising m_page first makes pending script answers out of date. Clearing m_dejaLu makes clicks on
// words do nothing until the new page has been read once.
void LectureAVoixHaute::nouvellePage() {
    ++m_page;
    m_player->stop();
    m_preparee = false;
    m_dejaLu = false;
    m_motLu = -1;
    m_mots.clear();
    m_texte.clear();
    montreMessage(QString());
    changeEtat(Etat::Arret);
}

// The page is cut into words and the voice loaded while the pupil looks at
// it, so that « Écouter » speaks at once.
void LectureAVoixHaute::pageChargee(bool ok) {
    if (!ok)
        return;
    // Other sites are cut only when the pupil asks for them to be read.
    const int page = m_page;
    // A page that is not an Orvane page answers with an empty string, which recoitMots does not
    // count as prepared; « Écouter » then asks again without that condition.
    m_view->page()->runJavaScript(
        QStringLiteral("window.OrvaneMots && OrvaneMots.estPageOrvane() ? "
                       "JSON.stringify(OrvaneMots.prepare()) : ''"),
        [this, page](const QVariant& json) {
            // The answer comes later, perhaps after the pupil has moved to another page, whose
            // words must not be mixed with these.
            if (page == m_page)
                recoitMots(json);
        });
    // After one failure m_engineError is filled and page loads stop trying. pagePreparee still
    // tries again whenever reading is asked for.
    if (!m_engineStarted && m_engineError.isEmpty())
        m_engineStarted = m_engine->start(&m_engineError);
}

void LectureAVoixHaute::recoitMots(const QVariant& json) {
    // lireDepuis passes an empty value through pagePreparee when the words are already here;
    // without this return, they would be wiped.
    if (m_preparee)
        return;
    // Expects an object with the whole text under texte and, under mots, pairs of start and length
    // into that text. Anything unreadable yields an empty text and no words.
    const QJsonObject page = QJsonDocument::fromJson(json.toString().toUtf8()).object();
    m_texte = page.value(QStringLiteral("texte")).toString();
    m_mots.clear();
    for (const QJsonValue& v : page.value(QStringLiteral("mots")).toArray()) {
        const QJsonArray a = v.toArray();
        m_mots.append({a.at(0).toInt(), a.at(1).toInt()});
    }
    // A page that answered with no words is still prepared; an empty answer leaves it to be asked
    // again.
    m_preparee = !json.toString().isEmpty();
}

// Paused speech goes on where it was. While reading, a click starts over from word 0; in
// step-by-step mode it tries the voice from the current word.
void LectureAVoixHaute::ecouter() {
    if (m_etat == Etat::Pause) {
        pauseOuReprise();
        return;
    }
    m_depuisClic.start();
    m_delaiPremierSon = -1;
    lireDepuis(m_etat == Etat::Lecture || m_motLu < 0 ? 0 : m_motLu);
}

void LectureAVoixHaute::lireDepuis(int mot) {
    if (m_preparee) {
        pagePreparee(QVariant(), mot);
        return;
    }
    // The words are not here yet, so the request waits in the callback along with the page it
    // belongs to.
    const int page = m_page;
    m_view->page()->runJavaScript(
        QStringLiteral("window.OrvaneMots ? JSON.stringify(OrvaneMots.prepare()) : ''"),
        [this, page, mot](const QVariant& json) {
            if (page == m_page)
                pagePreparee(json, mot);
        });
}

void LectureAVoixHaute::pagePreparee(const QVariant& json, int depuis) {
    recoitMots(json);
    if (m_mots.isEmpty()) {
        montreMessage(kPageSansTexte);
        return;
    }
    // The word comes from a click or an earlier state, so it is held within the list: 40 in a page
    // of 12 words becomes 11. The list must not be empty here, hence the test above.
    depuis = qBound(0, depuis, int(m_mots.size()) - 1);
    m_dejaLu = true;
    m_ecarts.clear();
    if (!m_engineStarted)
        m_engineStarted = m_engine->start(&m_engineError);
    if (!m_engineStarted) {
        // Without a voice the chosen word is still lit, which gives the arrow keys a word to start
        // from.
        passeEnPasAPas(m_engineError);
        surligne(depuis, -1);
        return;
    }
    // The voice starts at the chosen word; its events count from there.
    const int offset = m_mots.at(depuis).start;
    QList<SpokenWord> suite;
    for (int i = depuis; i < m_mots.size(); ++i)
        suite.append({m_mots.at(i).start - offset, m_mots.at(i).length});
    montreMessage(QString());
    // If playing does not start, the word is lit but the state does not become Lecture.
    if (!m_player->play(m_texte.mid(offset), suite, vitesse(), depuis)) {
        surligne(depuis, -1);
        return;
    }
    // Set before any word event arrives, so that a speed change straight away knows where to
    // resume.
    m_motLu = depuis;
    changeEtat(Etat::Lecture);
}

// index counts from the start of the page. audioMs is the word's time in the sound, or -1 when the
// word is lit without sound.
void LectureAVoixHaute::surligne(int index, qint64 audioMs) {
    m_motLu = index;
    const int page = m_page;
    m_view->page()->runJavaScript(
        QStringLiteral("window.OrvaneMots ? OrvaneMots.surligne(%1) : ''").arg(index),
        [this, page, index, audioMs](const QVariant& ecrit) {
            if (page != m_page)
                return;
            // Records how late the light is: a word due at 1200 ms whose script answers at 1230 ms
            // adds 30. Nothing is recorded once the player has stopped.
            if (audioMs >= 0 && m_player->isPlaying())
                m_ecarts.append(m_player->positionMs() - audioMs);
            emit motSurligne(index, ecrit.toString());
        });
}

// Used both when the engine does not start and when the player reports a failure. The change of
// state is what turns the arrow keys on.
void LectureAVoixHaute::passeEnPasAPas(const QString& message) {
    m_player->stop();
    montreMessage(message + QStringLiteral(" Flèches → et ← : mot suivant, mot précédent."));
    changeEtat(Etat::PasAPas);
    m_view->setFocus();
}

// In the other states there is nothing to pause or resume, and the call does nothing.
void LectureAVoixHaute::pauseOuReprise() {
    if (m_etat == Etat::Lecture) {
        m_player->pause();
        changeEtat(Etat::Pause);
    } else if (m_etat == Etat::Pause) {
        m_player->resume();
        changeEtat(Etat::Lecture);
    }
}

// Also leaves step-by-step mode, which gives the arrow keys back to the page.
void LectureAVoixHaute::arreter() {
    m_player->stop();
    m_motLu = -1;
    m_view->page()->runJavaScript(QStringLiteral("window.OrvaneMots && OrvaneMots.efface()"));
    changeEtat(Etat::Arret);
}

void LectureAVoixHaute::motClique(int mot) {
    // Until the pupil has asked for this page to be read, a click on a word stays an ordinary
    // click.
    if (!m_dejaLu || mot < 0)
        return;
    if (m_etat == Etat::PasAPas) {
        surligne(mot, -1);
        return;
    }
    lireDepuis(mot);
}

void LectureAVoixHaute::motSuivant() {
    // With no current word m_motLu is -1, so the first step lands on word 0. At the last word
    // nothing moves.
    if (m_etat == Etat::PasAPas && m_motLu + 1 < m_mots.size())
        surligne(m_motLu + 1, -1);
}

void LectureAVoixHaute::motPrecedent() {
    // Stops at word 0 instead of wrapping round to the end.
    if (m_etat == Etat::PasAPas && m_motLu > 0)
        surligne(m_motLu - 1, -1);
}

} // namespace lecteur

#include "lectureavoixhaute.moc"
