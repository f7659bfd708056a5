// « Donner ce texte à… »: one text of a pupil given to others of the class,
// each page laid out with its pupil's profile, on real folders.
#include "common/dialogs.h"
#include "common/textfile.h"
#include "maitre/editor/affichage_test.h"
#include "maitre/editor/pagefiles.h"
#include "maitre/editor/pagemarkings.h"
#include "maitre/editor/programend.h"
#include "maitre/handout/handout.h"
#include "maitre/handout/handoutdialog.h"
#include "maitre/import/importfiles.h"
#include "maitre/marking/markingcycle.h"
#include "maitre/marking/soundmarking.h"
#include "tests/publication/publicationfixture.h"

#include <QApplication>
#include <QComboBox>
#include <QDirIterator>
#include <QImage>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

using namespace orvane;

namespace {

const QString kSource = QStringLiteral("MARTIN_Lea_MAIL");
const QString kTitle = QStringLiteral("Le chat");
// « ŝ » is outside the code page: the ".txt" loses it, the page keeps it.
const QStringList kText{QStringLiteral("Le petit chat boit du lait."),
                        QStringLiteral("Il dit « ŝ » & rit.")};

QByteArray bytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every file under `folder` with its bytes, hidden ones too.
QMap<QString, QByteArray> snapshot(const QString& folder) {
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files[path] = bytes(path);
    }
    return files;
}

// The pupils given to, each with the line 58 their profile keeps.
struct Profile {
    QString identity;
    QString kept;
    Marking marking;
};
const QList<Profile> kProfiles{
    {QStringLiteral("DUPONT_Paul_MAIL"), kRestoreSyllables, Marking::SyllableColours},
    {QStringLiteral("BERNARD_Zoe_MAIL"), kRestorePhrases, Marking::SentenceColours},
    {QStringLiteral("PETIT_Jules_MAIL"), kRestoreSoundColours, Marking::SoundColours},
};

// A class of five pupils: the source pupil's « Le chat » laid out with
// syllable dashes (its page marked, its undo copy the text before), three
// pupils with three profiles and their own heads, and one more pupil.
struct Class {
    QTemporaryDir dir;
    QString oldCurrent = QDir::currentPath();
    QString pupils = dir.path() + "/V_E_C/lecteurs/";
    QString cards = dir.path() + "/reserve/Cartes/";
    QString source = pupils + kSource + "/";
    QString page = source + kTitle + ".html";

    explicit Class(Marking laidOut = Marking::SyllableDashes) {
        QDir::setCurrent(dir.path());
        QDir().mkpath(cards);
        const QString reserve = QStringLiteral(ORVANE_SOURCE_DIR "/resources/reserve/");
        for (const QString& name : {kHeadName, kFootName, kBackgroundName, kStyleSheetName})
            QFile::copy(reserve + name, dir.path() + "/reserve/" + name);
        for (int i = 0; i < 4; ++i) {
            QImage card(20, 20, QImage::Format_RGB32);
            card.fill(QColor::fromHsv(i * 80, 200, 200));
            card.save(cards + QStringLiteral("carte%1.jpg").arg(i), "JPG");
        }
        addPupil(kSource, QString());
        for (const Profile& p : kProfiles)
            addPupil(p.identity, p.kept);
        addPupil(QStringLiteral("ZOLA_Emile_MAIL"), QString());
        soundcolours::Choice grey;
        grey.silentLetters = true;
        writeSoundChoice(folder(kProfiles[2].identity), grey);

        saveTextFiles({source, cards + "carte0.jpg", cards, titleNames(page), kText});
        QStringList css = loadCss(source);
        applyMarking(source, page, readPageLines(page), laidOut, css);
        SauveCSS(source, css);
    }
    ~Class() { QDir::setCurrent(oldCurrent); }

    QString folder(const QString& identity) const { return pupils + identity + "/"; }
    // A pupil folder with the reserve's templates, its head naming the pupil.
    void addPupil(const QString& identity, const QString& kept) {
        const QString f = folder(identity);
        QDir().mkpath(f);
        for (const QString& name : {kFootName, kBackgroundName})
            QFile::copy(dir.path() + "/reserve/" + name, f + name);
        QStringList head = readLines(dir.path() + "/reserve/" + kHeadName);
        head.prepend("<!--tete " + identity + "-->");
        writeLines(f + kHeadName, head);
        QStringList css = readLines(dir.path() + "/reserve/" + kStyleSheetName);
        setCssLine(css, kLineRestoreMarking, kept);
        SauveCSS(f, css);
    }
    PupilContext context() const {
        PupilContext pupil;
        pupil.pupilFolder = source;
        pupil.pagePath = page;
        pupil.identity = kSource;
        return pupil;
    }
    QList<HandoutPupil> chosen(const QString& card) const {
        QStringList ids;
        for (const Profile& p : kProfiles)
            ids << p.identity;
        return handoutPupils(pupils, ids, card, cards);
    }
    // The text lines of a page as the source pupil typed them, without markup.
    static QStringList textOf(const QString& pagePath) {
        const QStringList lines = readPageLines(pagePath);
        const PageLayout layout = findPageLayout(lines);
        return lines.mid(layout.firstTextLine(), kText.size());
    }
};

bool carriesOnly(const PageMarkings& m, Marking marking) {
    const bool on[] = {
        m.syllableColours, m.syllableDashes, m.silentLetters, m.sentenceColours, false,
        m.soundColours};
    for (const MarkingRow& row : kMarkings)
        if (on[static_cast<int>(row.marking)] != (row.marking == marking))
            return false;
    return true;
}

} // namespace

class TestHandout : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { Dialogs::setTestMode(true); }
    void init() {
        Dialogs::clearShownMessages();
        Dialogs::clearQueuedAnswers();
    }

    // Three pupils, three profiles: each page marked as its profile asks,
    // from the text before marking, with its own head, the one card as its
    // logo, its table of contents and used-images line; one card gone.
    void givenToThreeProfiles() {
        Class c;
        const QStringList original = Class::textOf(c.source + kUndoPageName);
        QCOMPARE(original.size(), 2);
        QVERIFY(pageMarkings(readPageLines(c.page)).syllableDashes);
        const QString card = c.cards + "carte1.jpg";
        const QByteArray cardBytes = bytes(card);
        const qsizetype stock = stockCards(c.cards).size();

        const GivenText text = textBeforeMarking(c.source, c.page);
        QCOMPARE(text.shown.size(), 2);
        const QStringList pages = giveText(text, c.chosen(card), c.cards);

        QCOMPARE(pages.size(), 3);
        QCOMPARE(stockCards(c.cards).size(), stock - 1);
        QVERIFY(!QFileInfo::exists(card));
        for (qsizetype i = 0; i < kProfiles.size(); ++i) {
            const Profile& p = kProfiles[i];
            const QString f = c.folder(p.identity);
            QCOMPARE(pages[i], f + kTitle + ".html");
            const QStringList lines = readPageLines(pages[i]);
            QVERIFY2(carriesOnly(pageMarkings(lines), p.marking), qPrintable(p.identity));
            QCOMPARE(lines.first(), "<!--tete " + p.identity + "-->");
            QVERIFY(markingRecorded(loadCss(f), p.marking));
            // The page before its marking is the source's text before any.
            QCOMPARE(Class::textOf(pages[i] + kBackupSuffix), original);
            QCOMPARE(bytes(f + kTitle + ".jpg"), cardBytes);
            QVERIFY(readLines(f + kUsedImagesName).contains(card));
            QCOMPARE(savedTexts(f).size(), 1);
            QCOMPARE(savedTexts(f).first().title, kTitle);
        }
        QVERIFY(!QFileInfo::exists(c.folder("ZOLA_Emile_MAIL") + kTitle + ".html"));
    }

    // The text before marking: the undo copy, else the ".bak", else the page
    // itself when it carries no marking; never the ".txt".
    void textBeforeMarkingSources_data() {
        QTest::addColumn<Marking>("laidOut");
        QTest::newRow("tirets") << Marking::SyllableDashes;
        QTest::newRow("phrases") << Marking::SentenceColours; // adds to the logo line
    }
    void textBeforeMarkingSources() {
        QFETCH(Marking, laidOut);
        Class c(laidOut);
        const QStringList original = Class::textOf(c.source + kUndoPageName);
        QVERIFY(original.join("").contains(QStringLiteral("ŝ")) ||
                original.join("").contains(QStringLiteral("&#349;")));
        QStringList shown;
        for (const QString& line : original)
            shown << line.chopped(4); // "<br>"
        QCOMPARE(textBeforeMarking(c.source, c.page).shown, shown);
        QVERIFY(QFile::rename(c.source + kUndoPageName, c.page + kBackupSuffix));
        QCOMPARE(textBeforeMarking(c.source, c.page).shown, shown);
        QVERIFY(QFile::remove(c.page + kBackupSuffix));
        QVERIFY_THROWS_EXCEPTION(FileError, textBeforeMarking(c.source, c.page));
    }

    // A title the page's name cannot hold is shown as typed at each pupil;
    // the text is its own, not that of the undo copy of another page.
    void titleAsTyped() {
        Class c;
        const QString page = c.source + "Qui a peur du loup _.html";
        saveTextFiles({c.source,
                       c.cards + "carte3.jpg",
                       c.cards,
                       titleNames(c.source + "Qui a peur du loup ?"),
                       {"Le loup dort."}});
        // The undo copy left there is « Le chat »'s: never this text's.
        QVERIFY(QFileInfo::exists(c.source + kUndoPageName));
        const GivenText text = textBeforeMarking(c.source, page);
        QCOMPARE(text.title, "Qui a peur du loup ?");
        QCOMPARE(text.shown, QStringList{"Le loup dort."});
        const QList<HandoutPupil> pupils = c.chosen(c.cards + "carte1.jpg");
        QCOMPARE(giveText(text, pupils, c.cards).first(),
                 pupils.first().pupilFolder + "Qui a peur du loup _.html");
        QCOMPARE(savedTexts(pupils.first().pupilFolder).first().title, "Qui a peur du loup ?");
    }

    // Each pupil's next card: three different cards, all out of the stock.
    void nextCardPerPupil() {
        Class c;
        writeLines(c.folder(kProfiles[0].identity) + kUsedImagesName, {c.cards + "carte1.jpg"});
        const QList<HandoutPupil> pupils = c.chosen(QString());
        QCOMPARE(pupils[0].card, c.cards + "carte2.jpg");
        QCOMPARE(pupils[1].card, c.cards + "carte1.jpg");
        QCOMPARE(pupils[2].card, c.cards + "carte3.jpg");
        giveText(textBeforeMarking(c.source, c.page), pupils, c.cards);
        QCOMPARE(stockCards(c.cards), QStringList());
        for (const HandoutPupil& p : pupils)
            QCOMPARE(readLines(p.pupilFolder + kUsedImagesName).last(), p.card);
    }

    // A pupil left without a card: nothing written anywhere, no card gone.
    void failureChangesNothing() {
        Class c;
        QVERIFY(QFile::remove(c.cards + "carte3.jpg"));
        const auto before = snapshot(c.dir.path());
        const QList<HandoutPupil> pupils = c.chosen(QString());
        QVERIFY(pupils[2].card.isEmpty());
        QVERIFY_THROWS_EXCEPTION(FileError,
                                 giveText(textBeforeMarking(c.source, c.page), pupils, c.cards));
        QCOMPARE(snapshot(c.dir.path()), before);
    }

    // The dialog lists the other pupils; the title question is asked once,
    // naming only the pupils who have that title; « non » spares them.
    void titleTakenAskedOnce_data() {
        QTest::addColumn<bool>("replace");
        QTest::newRow("remplacer") << true;
        QTest::newRow("garder") << false;
    }
    void titleTakenAskedOnce() {
        QFETCH(bool, replace);
        Class c;
        const QString zoe = c.folder(kProfiles[1].identity);
        const QString jules = c.folder(kProfiles[2].identity);
        for (const QString& f : {zoe, jules})
            writeLines(f + kTitle + ".html", {"ancien"});
        TFormDonner dialog(c.context());
        QCOMPARE(dialog.ListeEleves->count(), 4);
        for (int i = 0; i < dialog.ListeEleves->count(); ++i)
            if (dialog.ListeEleves->item(i)->data(Qt::UserRole).toString() != "ZOLA_Emile_MAIL")
                dialog.ListeEleves->item(i)->setCheckState(Qt::Checked);
        dialog.ComboLogo->setCurrentIndex(2);
        Dialogs::queueQuestionAnswer(replace);
        dialog.ButtonDonnerA->click();

        const QStringList shown = Dialogs::shownMessages();
        QCOMPARE(shown.filter(kHandoutTitleTaken).size(), 1);
        QVERIFY(shown.first().endsWith(" :\n" + kHandoutTitleTaken));
        const QStringList named = shown.first().section(" :\n", 0, 0).split(", ");
        QCOMPARE(QSet<QString>(named.begin(), named.end()),
                 (QSet<QString>{"Zoe BERNARD", "Jules PETIT"}));
        QCOMPARE(readLines(zoe + kTitle + ".html") == QStringList{"ancien"}, !replace);
        QVERIFY(QFileInfo::exists(c.folder(kProfiles[0].identity) + kTitle + ".jpg"));
        QCOMPARE(dialog.givenTo().size(), replace ? 3 : 1);
        QCOMPARE(dialog.ComboLogo->count(), 2); // carte0 left with the source's text
    }

    // Given to two pupils, « Publier pour ces élèves » puts both new pages
    // online on one login; nothing else of the class is sent, no browser is
    // opened and the editor stays open.
    void publishForThesePupils() {
        fixture::prepareRun();
        fixture::browserCalls().clear();
        LocalWebSpace space;
        QVERIFY(space.start());
        Class c;
        fixture::useWebSpace(space);
        const QString online = space.root() + "/Quenela_V_E_C/";
        const QStringList given{kProfiles[0].identity, kProfiles[1].identity};
        for (const QString& id : given + QStringList{kSource})
            QDir().mkpath(online + id);
        // The editor opened on the text drops the undo copy; the ".bak" is
        // what the editor wrote when the text was first laid out.
        QVERIFY(QFile::copy(c.source + kUndoPageName, c.page + kBackupSuffix));
        installHandout();
        PupilContext pupil = c.context();
        pupil.remoteFolder = "../Quenela_V_E_C/" + kSource + "/";
        TForm1 editor(pupil);
        editor.show();
        editor.ButtonDonner->click();
        auto* dialog = editor.findChild<TFormDonner*>();
        QVERIFY(dialog);
        QVERIFY(!dialog->ButtonPublier->isEnabled());
        for (int i = 0; i < dialog->ListeEleves->count(); ++i) {
            QListWidgetItem* item = dialog->ListeEleves->item(i);
            if (given.contains(item->data(Qt::UserRole).toString()))
                item->setCheckState(Qt::Checked);
        }
        dialog->ButtonDonnerA->click();
        QVERIFY(dialog->ButtonPublier->isEnabled());
        space.clearJournal();
        dialog->ButtonPublier->click();

        for (const QString& id : given) {
            const QString page = kTitle + ".html";
            QCOMPARE(bytes(online + id + "/" + page), bytes(c.folder(id) + page));
            QVERIFY(QFileInfo::exists(online + id + "/_Tablematieres.html"));
        }
        QCOMPARE(QDir(online + kSource).entryList(QDir::Files), QStringList());
        QVERIFY(!QFileInfo::exists(online + "index.html"));
        QCOMPARE(space.journal().filter(QRegularExpression("^USER ")).size(), 1);
        QCOMPARE(fixture::browserCalls(), QStringList());
        QVERIFY(Dialogs::lastMessage().startsWith("Mis en ligne"));
        QVERIFY(editor.isVisible());
        QVERIFY(dialog->isVisible());
    }

    // The editor's button opens the dialog and the editor stays open.
    void editorButtonOpensDialog() {
        Class c;
        installHandout();
        TForm1 editor(c.context());
        editor.show();
        editor.ButtonDonner->click();
        auto* dialog = editor.findChild<TFormDonner*>();
        QVERIFY(dialog);
        QCOMPARE(dialog->ListeEleves->count(), 4);
        dialog->ButtonFermer->click();
        QVERIFY(editor.isVisible());
    }
};

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    TestHandout t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_handout.moc"
