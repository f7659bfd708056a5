#pragma once
// Read-aloud in the reader: the « Écouter » controls beside the web view, the
// page cut into words by the page script, and the voice that reads it with
// each word lit up as it is heard.

#include "lecteur/speech/speechengine.h"

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <memory>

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

namespace lecteur {

class LectureAVoixHaute : public QObject {
    Q_OBJECT
public:
    enum class Etat { Arret, Lecture, Pause, PasAPas };

    // The controls are made as children of `form`; the page script is given
    // to every page that `view` shows.
    LectureAVoixHaute(QWebEngineView* view, QWidget* form);
    ~LectureAVoixHaute() override;

    QPushButton* ButtonEcouter = nullptr;
    QPushButton* ButtonPause = nullptr; // « Pause » / « Reprendre »
    QPushButton* ButtonArreter = nullptr;
    QLabel* LabelVitesse = nullptr;
    QSlider* TrackBarVitesse = nullptr; // 50 to 150: speed 0.5 to 1.5
    QLabel* LabelLecture = nullptr;     // notice banner over the page (no sound output...)

    // Lays the controls out in `area` (240 x 128 at the window's base scale).
    void placeControls(const QRect& area);

    // Without a sound card the words can still follow the voice's pace on a
    // clock; used where no sound output exists, as on test machines.
    void setSilentClock(bool on);

    Etat etat() const { return m_etat; }
    int motLu() const { return m_motLu; }
    double vitesse() const;
    int nombreDeMots() const { return int(m_mots.size()); }
    QString texteParle() const { return m_texte; }
    // Measures of the last reading: from the click to the first audio, and for
    // each word how far its highlight came after its audio (ms).
    qint64 delaiPremierSon() const { return m_delaiPremierSon; }
    QList<qint64> ecartsSurlignage() const { return m_ecarts; }

    // The script that the page gets (also copied into the page templates).
    static QString scriptDeLaPage();
    // The script world where the reader's copy runs, apart from the page's.
    static quint32 mondeDeLecture();

    // The page script has cut the page at `adresse` into words (JSON).
    void motsPrets(const QString& json, const QString& adresse);

public slots:
    void ecouter();
    void pauseOuReprise();
    void arreter();
    void lireDepuis(int mot);
    void motClique(int mot);
    void motSuivant();
    void motPrecedent();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    // The page has lit word `index`; `ecrit` is the text of the lit element(s).
    void motSurligne(int index, const QString& ecrit);
    void etatChange();

private:
    void installePage();
    void pagePreparee(int depuis);
    void lancePreparation(bool demandee);
    void js(const QString& script);
    void surligne(int index, qint64 audioMs);
    void passeEnPasAPas(const QString& message);
    void changeEtat(Etat etat);
    void montreMessage(const QString& message); // empty: hides it
    void placeBanner();
    void vitesseChangee();
    void nouvellePage();
    void pageChargee(bool ok);
    void recoitMots(const QString& json);

    QPointer<QWebEngineView> m_view;
    int m_hautPage = 0; // the page's top while no notice takes a row above it
    QWidget* m_form;
    std::unique_ptr<orvane::speech::SpeechEngine> m_engine;
    orvane::speech::SpeechPlayer* m_player = nullptr;
    QWebChannel* m_channel = nullptr;
    QShortcut* m_droite = nullptr;
    QShortcut* m_gauche = nullptr;
    bool m_engineStarted = false;
    QString m_engineError;
    Etat m_etat = Etat::Arret;
    bool m_dejaLu = false; // a click on a word reads on only once reading began
    bool m_preparee = false;
    int m_attente = -1; // the word to read from once the page is cut
    int m_page = 0;     // counts page loads, so late answers of an old page are dropped
    QString m_texte;
    QList<orvane::speech::SpokenWord> m_mots;
    int m_motLu = -1;
    QElapsedTimer m_depuisClic;
    qint64 m_delaiPremierSon = -1;
    QList<qint64> m_ecarts;
};

} // namespace lecteur
