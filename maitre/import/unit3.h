#pragma once
// The text import form: the teacher puts a text into the large text area and
// goes through four numbered steps (paste, save with a logo, lay out, publish).

#include "common/pupilcontext.h"
#include "maitre/import/importfiles.h"
#include "maitre/publication/ftpclient.h"

#include <QDialog>
#include <QStringList>
#include <optional>

class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QWebEngineView;
namespace orvane::ocr {
class PhotoImport;
}

// The folder and filter a file dialog keeps from one use to the next.
class TFileDialogState : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    QString InitialDir;
    QString Filter;
};

class TForm3 : public QDialog {
    Q_OBJECT
public:
    // `pupil` is the current pupil as the registry hands it over; a saved
    // page is told back through its pageSaved.
    TForm3(QWidget* owner, orvane::PupilContext pupil);

    // The registry's import button: a new instance each time, shown modally.
    static TForm3* openModal(QWidget* owner, const orvane::PupilContext& pupil);

    // Controls, under their own names (also their objectNames).
    QLabel* Label1 = nullptr;
    QPushButton* Button7 = nullptr; // step 1
    QPushButton* Button1 = nullptr; // step 2
    QPushButton* Button6 = nullptr; // step 3
    QPushButton* Button5 = nullptr; // step 4
    QLabel* Label9 = nullptr;       // "choose 3 or 4" notice
    QPushButton* Button2 = nullptr; // cut, copy and paste
    QPushButton* Button3 = nullptr; // open a document in its own program
    QLabel* Image2 = nullptr;       // logo preview
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* Label7 = nullptr;
    QLineEdit* Edit1 = nullptr; // surname
    QLineEdit* Edit2 = nullptr; // first name
    QLineEdit* Edit3 = nullptr; // class
    QLineEdit* Edit4 = nullptr; // e-mail
    QLabel* Label3 = nullptr;   // current pupil
    QLabel* Label2 = nullptr;   // current folder
    QLabel* Label8 = nullptr;
    QLineEdit* Edit5 = nullptr; // current text file
    QPlainTextEdit* Memo1 = nullptr;
    QPlainTextEdit* Memo2 = nullptr; // working table-of-contents lines
    QListWidget* ListBox1 = nullptr; // files uploaded
    QListWidget* ListBox2 = nullptr; // entries skipped
    QLineEdit* Edit6 = nullptr;      // local pupil folder
    QLineEdit* Edit7 = nullptr;      // remote pupil folder
    QWebEngineView* WebBrowser2 = nullptr;
    QLabel* Image1 = nullptr; // step banner
    TFileDialogState* OpenDialog1 = nullptr;
    TFileDialogState* SaveDialog1 = nullptr;
    orvane::FtpClient IdFTP1;

    QString NomImage;
    bool MiseEnPage = false;
    QWidget* Form1 = nullptr; // the layout editor opened by step 3

    void FormCreate();
    void Button7Click();
    void Memo1ChangeTracking();
    void Button2Click();
    void Button3Click();
    void Button1Click();
    void Button6Click();
    void Button5Click();

    // Beside step 1: a page read from a photo, a scan or the clipboard's
    // picture into Memo1, its doubtful words underlined until accepted.
    QPushButton* ButtonPhoto = nullptr;
    QPushButton* ButtonCollerImage = nullptr;
    QPushButton* ButtonAccepter = nullptr;
    orvane::ocr::PhotoImport* Photo = nullptr;
    void ButtonPhotoClick();
    void ButtonCollerImageClick();
    void ButtonAccepterClick();

    // Documents Button3 asked the desktop to open. While the dialogs are in
    // test mode nothing is launched: the paths are only recorded here.
    static QStringList documentsOpened();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void createControls();
    void layoutControls();
    void saveText(); // step 2 proper; throws FileError
    // The logo dialog until a card this pupil has not had is chosen; empty
    // when cancelled. Shows the choice in Edit5 and Image2.
    QString chooseLogo(const QString& cards, const QString& usedImages);
    // The title dialog until a title is accepted: a page of that title is
    // only replaced when the teacher says so. nullopt when cancelled.
    std::optional<orvane::TitleNames> chooseTitle(const QString& folder);
    orvane::PupilContext m_pupil;
};
