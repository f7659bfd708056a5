#include "lecteur/speech/readaloud.h"

#include "lecteur/speech/espeakengine.h"
#include "lecteur/speech/speechplayer.h"

#include <QEvent>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QSlider>
#include <QTimer>
#include <QUrl>
#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineView>

// Resources of a static library are registered by hand.
static void initLectureResources() {
    Q_INIT_RESOURCE(readaloud);
}

namespace lecteur {

namespace {

using orvane::speech::SpokenWord;

const QColor kBannerText(0x1e, 0x2a, 0x3a);
const QColor kBannerBackground(0xff, 0xf4, 0xc2);

const QString kPageSansTexte = QStringLiteral("Cette page n'a pas de texte à lire.");
const QString kPreparation = QStringLiteral("Préparation de la lecture…");
// A short preparation is not announced: the banner would only flash.
constexpr int kAnnonceMs = 250;

// What the reader's page script may call: « this word was clicked » and
// « the page is cut into words ».
class PontPage : public QObject {
    Q_OBJECT
public:
    explicit PontPage(LectureAVoixHaute* lecture) : QObject(lecture), m_lecture(lecture) {}
    Q_INVOKABLE void motClique(int mot) { m_lecture->motClique(mot); }
    Q_INVOKABLE void motsPrets(const QString& json, const QString& adresse) {
        m_lecture->motsPrets(json, adresse);
    }

private:
    LectureAVoixHaute* m_lecture;
};

QString readResource(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

template <typename T> T* named(T* widget, const char* name) {
    widget->setObjectName(QLatin1String(name));
    return widget;
}

} // namespace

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
    TrackBarVitesse->setValue(90);
    TrackBarVitesse->setToolTip(QStringLiteral("Vitesse de la voix"));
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
    m_channel->registerObject(QStringLiteral("lecteur"), new PontPage(this));

    m_droite = new QShortcut(QKeySequence(Qt::Key_Right), form);
    m_gauche = new QShortcut(QKeySequence(Qt::Key_Left), form);
    m_droite->setEnabled(false);
    m_gauche->setEnabled(false);

    connect(ButtonEcouter, &QPushButton::clicked, this, &LectureAVoixHaute::ecouter);
    connect(ButtonPause, &QPushButton::clicked, this, &LectureAVoixHaute::pauseOuReprise);
    connect(ButtonArreter, &QPushButton::clicked, this, &LectureAVoixHaute::arreter);
    connect(TrackBarVitesse, &QSlider::valueChanged, this, &LectureAVoixHaute::vitesseChangee);
    connect(TrackBarVitesse, &QSlider::sliderReleased, this, &LectureAVoixHaute::vitesseChangee);
    connect(m_droite, &QShortcut::activated, this, &LectureAVoixHaute::motSuivant);
    connect(m_gauche, &QShortcut::activated, this, &LectureAVoixHaute::motPrecedent);
    connect(m_player, &orvane::speech::SpeechPlayer::wordReached, this,
            &LectureAVoixHaute::surligne);
    connect(m_player, &orvane::speech::SpeechPlayer::audioStarted, this, [this] {
        if (m_delaiPremierSon < 0)
            m_delaiPremierSon = m_depuisClic.elapsed();
    });
    connect(m_player, &orvane::speech::SpeechPlayer::finished, this, [this] {
        changeEtat(Etat::Arret);
        m_motLu = -1;
        js(QStringLiteral("window.OrvaneMots && OrvaneMots.efface()"));
    });
    connect(m_player, &orvane::speech::SpeechPlayer::failed, this,
            &LectureAVoixHaute::passeEnPasAPas);
    connect(m_view, &QWebEngineView::loadStarted, this, &LectureAVoixHaute::nouvellePage);
    connect(m_view, &QWebEngineView::urlChanged, this, &LectureAVoixHaute::nouvellePage);
    connect(m_view, &QWebEngineView::loadFinished, this, &LectureAVoixHaute::pageChargee);

    m_hautPage = m_view->y();
    m_view->installEventFilter(this);
    installePage();
    vitesseChangee();
    changeEtat(Etat::Arret);
}

LectureAVoixHaute::~LectureAVoixHaute() {
    m_player->stop();
    if (m_view && m_view->page()->webChannel() == m_channel)
        m_view->page()->setWebChannel(nullptr);
}

quint32 LectureAVoixHaute::mondeDeLecture() {
    return QWebEngineScript::ApplicationWorld;
}

void LectureAVoixHaute::installePage() {
    // In the page's own world, before its scripts run, a flag that the page
    // cannot take back: its copy of the page script hides its button and
    // does nothing else.
    QWebEngineScript drapeau;
    drapeau.setName(QStringLiteral("orvane-lecteur"));
    drapeau.setInjectionPoint(QWebEngineScript::DocumentCreation);
    drapeau.setWorldId(QWebEngineScript::MainWorld);
    drapeau.setRunsOnSubFrames(false);
    drapeau.setSourceCode(QStringLiteral(
        "Object.defineProperty(window, 'orvaneLecteur', {value: true, writable: false, "
        "configurable: false});"));
    m_view->page()->scripts().insert(drapeau);
    // The reader's own copy lives in a world of its own, out of the page's reach.
    const QString pont = QStringLiteral(R"(
(function () {
  function relie() {
    new QWebChannel(qt.webChannelTransport, function (canal) {
      var lecteur = canal.objects.lecteur;
      OrvaneMots.surClic(function (i) { lecteur.motClique(i); });
      OrvaneMots.quandPret(function (c) { lecteur.motsPrets(JSON.stringify(c), location.href); });
    });
  }
  if (window.qt && qt.webChannelTransport) relie();
  else document.addEventListener("DOMContentLoaded", relie);
})();
)");
    QWebEngineScript script;
    script.setName(QStringLiteral("orvane-lecture"));
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(mondeDeLecture());
    script.setRunsOnSubFrames(false);
    script.setSourceCode(QStringLiteral("window.orvaneLecteur = true;\n"
                                        "window.orvaneMondeLecteur = true;\n") +
                         readResource(QStringLiteral(":/qtwebchannel/qwebchannel.js")) +
                         QLatin1Char('\n') + scriptDeLaPage() + pont);
    m_view->page()->scripts().insert(script);
    m_view->page()->setWebChannel(m_channel, mondeDeLecture());
}

void LectureAVoixHaute::js(const QString& script) {
    m_view->page()->runJavaScript(script, mondeDeLecture());
}

void LectureAVoixHaute::placeControls(const QRect& area) {
    const int x = area.x(), y = area.y(), w = area.width();
    const int half = (w - 6) / 2;
    ButtonEcouter->setGeometry(x, y, w, 44);
    ButtonPause->setGeometry(x, y + 48, half, 30);
    ButtonArreter->setGeometry(x + w - half, y + 48, half, 30);
    LabelVitesse->setGeometry(x, y + 82, 108, 24);
    TrackBarVitesse->setGeometry(x + 110, y + 82, w - 110, 24);
    placeBanner();
}

// The notice takes a row of its own where the page's top was, as wide as
// the page and as high as its text: the page's top moves down under it,
// its bottom stays, and the page gets its row back when the notice goes.
void LectureAVoixHaute::placeBanner() {
    if (!m_view)
        return;
    constexpr int gap = 6;
    const QRect page = m_view->geometry();
    int top = m_hautPage;
    if (!LabelLecture->isHidden()) {
        const int height = qMax(24, LabelLecture->heightForWidth(page.width()));
        LabelLecture->setGeometry(page.x(), m_hautPage, page.width(), height);
        top += height + gap;
    }
    m_view->setGeometry(
        QRect(QPoint(page.x(), top), QPoint(page.right(), qMax(page.bottom(), top - 1))));
}

bool LectureAVoixHaute::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_view && (event->type() == QEvent::Resize || event->type() == QEvent::Move))
        placeBanner();
    return QObject::eventFilter(watched, event);
}

void LectureAVoixHaute::montreMessage(const QString& message) {
    LabelLecture->setText(message);
    LabelLecture->setToolTip(message);
    LabelLecture->setVisible(!message.isEmpty());
    placeBanner();
}

void LectureAVoixHaute::setSilentClock(bool on) {
    m_player->setOutput(on ? orvane::speech::SpeechPlayer::Output::SilentClock
                           : orvane::speech::SpeechPlayer::Output::Sound);
}

double LectureAVoixHaute::vitesse() const {
    return TrackBarVitesse->value() / 100.0;
}

void LectureAVoixHaute::vitesseChangee() {
    LabelVitesse->setText(
        QStringLiteral("Vitesse %1").arg(QLocale(QLocale::French).toString(vitesse(), 'f', 1)));
    // The new pace is heard at once, from the word being read (once the
    // slider is let go, not at every step of a drag).
    if (m_etat == Etat::Lecture && m_motLu >= 0 && !TrackBarVitesse->isSliderDown())
        lireDepuis(m_motLu);
}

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

void LectureAVoixHaute::nouvellePage() {
    ++m_page;
    m_player->stop();
    m_preparee = false;
    m_attente = -1;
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
    lancePreparation(false);
    if (!m_engineStarted && m_engineError.isEmpty())
        m_engineStarted = m_engine->start(&m_engineError);
}

// Starts the page script's cutting, in slices; its answer comes through
// motsPrets. The banner says so when it lasts, or at once when the pupil waits.
void LectureAVoixHaute::lancePreparation(bool demandee) {
    const int page = m_page;
    const QString script = demandee
                               ? QStringLiteral("window.OrvaneMots ? (OrvaneMots.lance(), 1) : 0")
                               : QStringLiteral("window.OrvaneMots && OrvaneMots.estPageOrvane() ? "
                                                "(OrvaneMots.lance(), 1) : 0");
    m_view->page()->runJavaScript(
        script, mondeDeLecture(), [this, page, demandee](const QVariant& lancee) {
            if (page != m_page || m_preparee)
                return;
            if (!lancee.toInt()) {
                if (demandee)
                    montreMessage(kPageSansTexte);
                return;
            }
            if (demandee)
                montreMessage(kPreparation);
            else
                QTimer::singleShot(kAnnonceMs, this, [this, page] {
                    if (page == m_page && !m_preparee && LabelLecture->isHidden())
                        montreMessage(kPreparation);
                });
        });
}

void LectureAVoixHaute::motsPrets(const QString& json, const QString& adresse) {
    if (QUrl(adresse) != m_view->url() || m_preparee)
        return;
    recoitMots(json);
    if (LabelLecture->text() == kPreparation)
        montreMessage(QString());
    if (m_attente >= 0) {
        const int depuis = m_attente;
        m_attente = -1;
        pagePreparee(depuis);
    }
}

void LectureAVoixHaute::recoitMots(const QString& json) {
    const QJsonObject page = QJsonDocument::fromJson(json.toUtf8()).object();
    m_texte = page.value(QStringLiteral("texte")).toString();
    m_mots.clear();
    for (const QJsonValue& v : page.value(QStringLiteral("mots")).toArray()) {
        const QJsonArray a = v.toArray();
        m_mots.append({a.at(0).toInt(), a.at(1).toInt()});
    }
    m_preparee = true;
}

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
        pagePreparee(mot);
        return;
    }
    m_attente = mot;
    lancePreparation(true);
}

void LectureAVoixHaute::pagePreparee(int depuis) {
    if (m_mots.isEmpty()) {
        montreMessage(kPageSansTexte);
        return;
    }
    depuis = qBound(0, depuis, int(m_mots.size()) - 1);
    m_dejaLu = true;
    m_ecarts.clear();
    if (!m_engineStarted)
        m_engineStarted = m_engine->start(&m_engineError);
    if (!m_engineStarted) {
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
    if (!m_player->play(m_texte.mid(offset), suite, vitesse(), depuis)) {
        surligne(depuis, -1);
        return;
    }
    m_motLu = depuis;
    changeEtat(Etat::Lecture);
}

void LectureAVoixHaute::surligne(int index, qint64 audioMs) {
    m_motLu = index;
    const int page = m_page;
    m_view->page()->runJavaScript(
        QStringLiteral("window.OrvaneMots ? OrvaneMots.surligne(%1) : ''").arg(index),
        mondeDeLecture(), [this, page, index, audioMs](const QVariant& ecrit) {
            if (page != m_page)
                return;
            if (audioMs >= 0 && m_player->isPlaying())
                m_ecarts.append(m_player->positionMs() - audioMs);
            emit motSurligne(index, ecrit.toString());
        });
}

void LectureAVoixHaute::passeEnPasAPas(const QString& message) {
    m_player->stop();
    montreMessage(message + QStringLiteral(" Flèches → et ← : mot suivant, mot précédent."));
    changeEtat(Etat::PasAPas);
    m_view->setFocus();
}

void LectureAVoixHaute::pauseOuReprise() {
    if (m_etat == Etat::Lecture) {
        m_player->pause();
        changeEtat(Etat::Pause);
    } else if (m_etat == Etat::Pause) {
        m_player->resume();
        changeEtat(Etat::Lecture);
    }
}

void LectureAVoixHaute::arreter() {
    m_player->stop();
    montreMessage(QString());
    m_motLu = -1;
    js(QStringLiteral("window.OrvaneMots && OrvaneMots.efface()"));
    changeEtat(Etat::Arret);
}

void LectureAVoixHaute::motClique(int mot) {
    if (!m_dejaLu || mot < 0)
        return;
    if (m_etat == Etat::PasAPas) {
        surligne(mot, -1);
        return;
    }
    lireDepuis(mot);
}

void LectureAVoixHaute::motSuivant() {
    if (m_etat == Etat::PasAPas && m_motLu + 1 < m_mots.size())
        surligne(m_motLu + 1, -1);
}

void LectureAVoixHaute::motPrecedent() {
    if (m_etat == Etat::PasAPas && m_motLu > 0)
        surligne(m_motLu - 1, -1);
}

} // namespace lecteur

#include "readaloud.moc"
