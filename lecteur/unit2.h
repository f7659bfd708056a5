#pragma once
// The pupil's reader window: a web view on the web space, the class and
// pupil fields, and the two record files that remember them.

#include "common/confirmedit.h"

#include <QString>
#include <QUrl>
#include <QWidget>
#include <functional>

class QLabel;
class QPushButton;
class QSlider;
class QUrl;
class QWebEngineLoadingInfo;
class QWebEngineView;

namespace orvane::reader {

class ReadAloud;
class ReadingComfort;
struct LoadOutcome;

class TForm2 : public QWidget {
    Q_OBJECT
public:
    explicit TForm2(QWidget* parent = nullptr);

    // Controls, under their own names (also their objectNames).
    QLabel* NOM = nullptr;
    QLabel* PrenomL = nullptr;
    orvane::ConfirmEdit* Edit2 = nullptr; // first name
    orvane::ConfirmEdit* Edit3 = nullptr; // class
    QLabel* Label1 = nullptr;
    orvane::ConfirmEdit* Edit4 = nullptr; // e-mail
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    orvane::ConfirmEdit* Edit6 = nullptr; // school
    QPushButton* Button2 = nullptr;       // "Chercher Ecole" / "Nouvelle Ecole"
    QWebEngineView* WebBrowser1 = nullptr;
    orvane::ConfirmEdit* Edit7 = nullptr; // address
    orvane::ConfirmEdit* Edit1 = nullptr; // surname
    QLabel* Classe = nullptr;
    orvane::ConfirmEdit* Edit5 = nullptr; // town
    QSlider* TrackBar2 = nullptr;         // web view height
    QSlider* TrackBar1 = nullptr;         // web view width
    QLabel* Label4 = nullptr;             // "Orvane"
    QLabel* Image1 = nullptr;             // opens the text-to-speech page
    QPushButton* Button4 = nullptr;       // "GO"
    QPushButton* Button5 = nullptr;       // "<<"
    QPushButton* Button6 = nullptr;       // ">>"
    ReadAloud* readAloud = nullptr;       // « Écouter » and the read-aloud controls
    ReadingComfort* comfort = nullptr;    // « A+ », « A− », « Règle »

    QString cheminEcole;
    QString cheminLecteur;

    // How the text-to-speech page is opened; tests replace it so that no
    // browser starts.
    std::function<bool(const QString&)> openDocument;

    // Public base URL of the web space; asked once when the setting is missing.
    QString baseUrl() const { return m_baseUrl; }

    void FormCreate();
    void Edit3Change();
    void Edit5Change();
    void Edit6Change();
    void Edit7Change();
    void Button2Click();
    void Button4Click();
    void Button5Click();
    void Button6Click();
    void WebBrowser1DidFinishLoad();
    void WebBrowser1LoadingChanged(const QWebEngineLoadingInfo& info);
    void WebBrowser1TitleChanged(const QString& title);
    void TrackBar1Change();
    void TrackBar2Change();
    void Image1Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void createControls();
    void layoutControls();
    void fitPageView(int columnLeft);
    void keepNameWhole();
    bool ensureBaseUrl();
    QString prefix() const;
    void navigate(const QString& address);
    void showLoadFailure(const QUrl& url, const LoadOutcome& outcome);
    void sizeCapReached();
    void showTooLargePage();
    void writeRecord(const QString& path, const QString& l1, const QString& l2, const QString& l3);

    QString m_baseUrl;
    QString m_loadedAddress;  // the page shown, once it has loaded
    bool m_capped = false;    // the page shown went past the size cap
    bool m_pageSized = false; // the pupil has sized the page with a track bar
    QUrl m_cappedUrl;
    QUrl m_loadingUrl; // the address of the last load started
};

} // namespace orvane::reader
