#pragma once
// The layout editor: the page in a web view across the top, below it the
// controls that rewrite the pupil's style sheet, the page decorations and
// the markings. Every change is written to disk first, then the page is
// shown again.

#include "common/pupilcontext.h"
#include "maitre/editor/editorwidgets.h"
#include "maitre/marking/soundcolours.h"
#include "maitre/publication/ftpclient.h"

#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <map>
#include <optional>

class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace orvane {
struct NumberField;
struct MarkingArgument;
struct PageMarkings;
enum class Marking;
} // namespace orvane

class TForm1 : public QWidget {
    Q_OBJECT
public:
    // A text just saved, or a saved text taken up again: then the marking
    // boxes show what the page itself carries.
    enum class Opening { NewPage, SavedPage };
    // The start-up runs here, on the pupil folder and the page path handed over.
    explicit TForm1(orvane::PupilContext pupil, QWidget* owner = nullptr,
                    Opening opening = Opening::NewPage);

    // Controls, under their own names (also their objectNames).
    orvane::PageView* WebBrowser1 = nullptr;
    QPlainTextEdit* Memo1 = nullptr;            // hidden: the page lines
    QPlainTextEdit* Memo2 = nullptr;            // hidden: remote paths of the files sent
    QLabel* Label3 = nullptr;                   // the page path
    QPushButton* Button10 = nullptr;            // "Imprimer la page"
    QPushButton* Button9 = nullptr;             // publish
    QPushButton* Button1 = nullptr;             // "Sauvegarder ces réglages"
    QPushButton* Button8 = nullptr;             // "Annuler": nothing
    QCheckBox* CheckBox1 = nullptr;             // upper case (change)
    orvane::ClickCheckBox* CheckBox2 = nullptr; // syllables in colour (click)
    orvane::ClickCheckBox* CheckBox9 = nullptr; // sentences in colour (click)
    orvane::ClickCheckBox* CheckBox6 = nullptr; // syllable dashes (click)
    orvane::ClickCheckBox* CheckBox8 = nullptr; // silent letters (click)
    QCheckBox* CheckBoxPrononciation = nullptr; // the word markings by pronunciation (click)
    QCheckBox* CheckBoxOrales = nullptr;        // ... with oral syllables (click)
    QPushButton* ButtonSons = nullptr;          // « Sons en couleurs… »
    QPushButton* ButtonDonner = nullptr;        // « Donner ce texte à… »
    QLabel* Label4 = nullptr;                   // "Son à mettre en relief"
    QLineEdit* Edit6 = nullptr;                 // the sound (every change)
    QPushButton* Button2 = nullptr;
    QPushButton* Button3 = nullptr;
    QLineEdit* Edit1 = nullptr; // taille
    QPushButton* Button4 = nullptr;
    QPushButton* Button5 = nullptr;
    QLineEdit* Edit2 = nullptr; // espacel
    QPushButton* Button6 = nullptr;
    QPushButton* Button7 = nullptr;
    QLineEdit* Edit3 = nullptr; // espacem
    QPushButton* Button11 = nullptr;
    QPushButton* Button12 = nullptr;
    QLineEdit* Edit5 = nullptr;                 // EcarLT
    orvane::ClickCheckBox* CheckBox7 = nullptr; // Helvetica (click)
    QCheckBox* Dysfont = nullptr;
    QCheckBox* Arial = nullptr;
    QCheckBox* souligne = nullptr;
    QCheckBox* Surligne = nullptr;
    QCheckBox* CheckBox3 = nullptr; // highlight
    QCheckBox* CheckBox4 = nullptr; // green and red border
    QCheckBox* CheckBox5 = nullptr; // multicolour border
    QLabel* Label1 = nullptr;       // web view height
    QLabel* Label2 = nullptr;       // web view width
    orvane::TrackBar* TrackBar1 = nullptr;
    orvane::TrackBar* TrackBar2 = nullptr;
    QLabel* Image1 = nullptr;              // progress strip
    QLineEdit* Edit4 = nullptr;            // hidden: local folder being published
    QLineEdit* Edit7 = nullptr;            // hidden: remote folder
    QWebEngineView* WebBrowser2 = nullptr; // waiting page during the upload
    QListWidget* ListBox1 = nullptr;       // hidden: files sent
    QListWidget* ListBox2 = nullptr;       // hidden: entries skipped
    orvane::FtpClient IdFTP1;

    // Fields.
    int taille = 0;
    int espacel = 0;
    int espacem = 0;
    int EcarLT = 0;
    QString cheminW;
    QString TitreText;
    QStringList Css; // 71 entries, line N at index N - 1
    // What the style sheet on disk holds since the last save: a keystroke in
    // the sound field changes no line after the first, and writes nothing.
    QStringList m_savedCss;
    int dispX = 0;
    int dispY = 0;
    float coefAffHoriz = 1;
    float coefAffVertic = 1;

    // The page lines (mirrored in the hidden Memo1).
    const QStringList& pageLines() const { return m_pageLines; }
    // Web view size, a decimal as style sheet lines 49 and 50 hold it.
    double viewWidth() const { return m_viewWidth; }
    double viewHeight() const { return m_viewHeight; }

    // Handlers.
    void Button1Click();
    void Button9Click();
    void Button10Click();
    void CheckBox1Change();
    void CheckBox3Change();
    void CheckBox4Change();
    void CheckBox5Change();
    void CheckBox7Click();
    void DysfontChange();
    void ArialChange();
    void souligneChange();
    void SurligneChange();
    void TrackBar1Change();
    void TrackBar2Change();
    void TrackBarMouseLeave();
    void Edit6ChangeTraccking();
    void ButtonSonsClick();
    // The text shown, given to other pupils of the class (the editor stays open).
    void ButtonDonnerClick();
    // « Selon la prononciation » and « Syllabes orales »: the mode kept for
    // the pupil, and the word marking shown marked again in it.
    void CheckBoxPrononciationClick();
    void CheckBoxOralesClick();
    // « Sons en couleurs » for this choice, kept for the pupil: applied
    // through the marking cycle, or taken away when it marks nothing.
    void applySounds(const orvane::soundcolours::Choice& choice);

    // --- test hooks ------------------------------------------------------
    // Screen size used by the next editors' start-up instead of the real one.
    static void setScreenSizeOverride(std::optional<QSize> size);
    // Every address the page view was sent to, in order (after coalescing).
    const QList<QUrl>& shownUrls() const { return m_shownUrls; }
    // True while a reload of the page view is waiting to be sent.
    bool reloadPending() const { return m_reloadTimer.isActive(); }

protected:
    void closeEvent(QCloseEvent* event) override;
    // The page is loaded again once the window is on screen: a view that
    // loaded while hidden may show nothing until its next load.
    void showEvent(QShowEvent* event) override;

private:
    void createControls();
    void FormCreate();
    // The start-up's steps, in order.
    void readStyleSheet(QStringList& notes);
    void fitToScreen();
    void fillSpacingFields(QStringList& notes);
    void boxesFromStyleSheet();
    void AffichRelatif();
    void applyViewSizesFromCss();
    void setViewWidth(double w);
    void setViewHeight(double h);
    void setPageLines(const QStringList& lines);
    void stepSize(int& field, int step, QLineEdit* edit, const orvane::NumberField& nf);
    void setFont(const QString& line);
    void setLineAndSave(int line, const QString& text);
    void switchBorders(int first, int second);
    void saveCss();
    void showPageAgain();
    void navigatePage();
    QUrl pageUrl();
    void showError(const std::exception& e);
    // The markings: one control each (a box, the sound field, the panel's
    // button), one click handler for every box.
    void connectMarkings();
    bool markingOn(orvane::Marking m) const;
    void showMarkingOff(orvane::Marking m);
    // Applies m after the markings it undoes, and shows them off.
    void applyUndoing(orvane::Marking m, const orvane::MarkingArgument& argument);
    void markingClick(orvane::Marking m);
    // The modes the two boxes ask for, and the boxes set from modes (they
    // run nothing); the boxes enabled as the markings shown allow.
    unsigned markingModes() const;
    void showModes(unsigned modes);
    void enableModeBoxes();
    // The word marking shown, if its row has one of the modes, marked
    // again in the modes asked for; the undo copy stays the page before.
    void markAgainIn(unsigned modesTouched);
    // Runs a handler body; a file error stops it with its French message.
    template <typename F> void guard(F&& body) {
        try {
            body();
        } catch (const std::exception& e) {
            showError(e);
        }
    }

    // The boxes and the marker lines 47 and 48 from the markings the page carries.
    void markingsFromPage();
    orvane::PageMarkings carriedMarkings() const;
    // A page already in « Sons en couleurs »: its text under the colours
    // becomes the page lines and the undo copy, the style sheet and the box
    // say the marking is on. Otherwise the style sheet says it is off.
    void soundsFromPage();
    void loadPage();
    void applyKeptMarking();

    orvane::PupilContext m_pupil;
    Opening m_opening = Opening::NewPage;
    bool m_shownOnScreen = false;
    QStringList m_pageLines;
    QStringList m_templateCss;
    double m_viewWidth = 1366;
    double m_viewHeight = 353;
    QTimer m_reloadTimer;
    quint64 m_showCount = 0;
    QList<QUrl> m_shownUrls;
    std::map<orvane::Marking, QWidget*> m_markingControls;
};
