/*
 * Drives the dialog helpers, the confirming text field and the French translations with no user at
 * the screen. Most dialog tests queue answers, then call a dialog function, which takes the next
 * answer instead of opening a window, and last read back what was asked or offered. The queue and
 * the test mode are static state shared by the tests, so Qt Test's call of init() before each test
 * function and data row turns the mode back on. One test switches it off to work a real modal
 * dialog from a timer.
 */
#include "common/confirmedit.h"
#include "common/dialogs.h"
#include "common/gui.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include <QSignalSpy>
#include <QtTest>

using namespace orvane;

class TestDialogs : public QObject {
    Q_OBJECT
private slots:
    // itemAndAction expects exactly one prompt in askedPrompts() on each of its rows, so this call
    // has to clear the record as well as switch the mode on.
    void init() { Dialogs::setTestMode(true); }

    void answersAreGivenInOrder() {
        Dialogs::information(nullptr, "Bonjour");
        QCOMPARE(Dialogs::lastMessage(), QStringLiteral("Bonjour"));
        Dialogs::queueAnswer("/tmp/a.txt");
        Dialogs::queueCancel();
        QCOMPARE(Dialogs::getOpenFileName(nullptr, "Ouvrir", "/tmp", "*"),
                 QStringLiteral("/tmp/a.txt"));
        // Starts true, so the false checked below can only come from getText reporting the cancel.
        bool ok = true;
        QCOMPARE(Dialogs::getText(nullptr, "T", "Titre ?", "", &ok), QString());
        QVERIFY(!ok);
        // Prompts are kept in call order: the file dialog's caption and getText's label, but
        // neither getText's title nor the information text.
        QCOMPARE(Dialogs::askedPrompts(), (QStringList{"Ouvrir", "Titre ?"}));
        // Both queued answers are used up by now, and a question with none left counts as a no.
        QVERIFY(!Dialogs::question(nullptr, "Sûr ?"));
        // A list answers one of its items; anything else, or a cancel, is none.
        const QStringList titles{"Le loup", "Le chat"};
        Dialogs::queueAnswer("Le chat");
        Dialogs::queueAnswer("Le renard");
        Dialogs::queueCancel();
        QCOMPARE(Dialogs::getItem(nullptr, "Reprendre", "Texte ?", titles), QString("Le chat"));
        QCOMPARE(Dialogs::getItem(nullptr, "Reprendre", "Texte ?", titles), QString());
        QCOMPARE(Dialogs::getItem(nullptr, "Reprendre", "Texte ?", titles), QString());
        QCOMPARE(Dialogs::lastOfferedItems(), titles);
    }

    void confirmEditFiresOnceForEachNewText() {
        ConfirmEdit edit;
        QSignalSpy changed(&edit, &ConfirmEdit::changed);
        QSignalSpy tracking(&edit, &QLineEdit::textChanged);
        // A text set by code is announced at once, while typed text waits for Return. textChanged
        // counts two real changes, "Lyon" and "Lyonx"; the repeated setText adds to neither count.
        edit.setText("Lyon");
        edit.setText("Lyon");
        QCOMPARE(changed.count(), 1);
        edit.setFocus();
        QTest::keyClicks(&edit, "x");
        QCOMPARE(changed.count(), 1); // not confirmed yet
        QCOMPARE(tracking.count(), 2);
        QTest::keyClick(&edit, Qt::Key_Return);
        QCOMPARE(changed.count(), 2);
        QTest::keyClick(&edit, Qt::Key_Return);
        QCOMPARE(changed.count(), 2); // same text again
    }

    // A click into a field holding its marker selects it, even in a window
    // that is not the active one; a real text keeps the cursor where clicked.
    void markerGivesWayToTyping() {
        ConfirmEdit edit;
        edit.setMarker("Ville");
        edit.setText("Ville");
        edit.show();
        // Four pixels from the right edge lies past these short texts, so a plain click puts the
        // cursor at the end. Without the selection the first typing would give "VilleColmar";
        // after the second click "Colmar" must stay unselected for the "s" to be appended.
        const QPoint end(edit.width() - 4, edit.height() / 2);
        QTest::mouseClick(&edit, Qt::LeftButton, {}, end);
        QTest::keyClicks(&edit, "Colmar");
        QCOMPARE(edit.text(), QString("Colmar"));
        QTest::mouseClick(&edit, Qt::LeftButton, {}, end);
        QTest::keyClicks(&edit, "s");
        QCOMPARE(edit.text(), QString("Colmars"));
    }

    // Qt's own buttons and the web view's menu speak French.
    // A list with a button per action: the test mode answers the item and
    // the button's caption; the real dialog has a named button per action.
    void itemAndAction_data() {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("action");
        // An answer is the item, optionally followed by a line break and a button's caption. If
        // either half is unknown both results are empty, even when the other is valid, as "Ouvrir"
        // is in the third row.
        QTest::newRow("item only: the first action") << "Le chat"
                                                     << "Le chat"
                                                     << "Ouvrir";
        QTest::newRow("item and button") << "Le loup\nSupprimer"
                                         << "Le loup"
                                         << "Supprimer";
        QTest::newRow("no such item") << "Le renard\nOuvrir"
                                      << ""
                                      << "";
        QTest::newRow("no such button") << "Le loup\nEffacer"
                                        << ""
                                        << "";
    }
    void itemAndAction() {
        QFETCH(QString, answer);
        QFETCH(QString, item);
        QFETCH(QString, action);
        const QStringList actions{"Ouvrir", "Renommer", "Supprimer"};
        Dialogs::queueAnswer(answer);
        const Dialogs::ItemAction chosen = Dialogs::getItemAction(nullptr, "Reprendre", "Texte ?",
                                                                  {"Le loup", "Le chat"}, actions);
        QCOMPARE(chosen.item, item);
        QCOMPARE(chosen.action, action);
        QCOMPARE(Dialogs::askedPrompts(), QStringList{"Texte ?"});
    }
    void itemAndActionOnScreen() {
        Dialogs::setTestMode(false);
        // Queued before the call because getItemAction blocks until the dialog closes; the lambda
        // then runs from the dialog's own event loop, when it is the active modal widget.
        QTimer::singleShot(0, [] {
            QWidget* dialog = QApplication::activeModalWidget();
            QVERIFY(dialog);
            // Rows count from zero, so this picks "Le chat". Neither it nor "Renommer" comes first
            // in its list, so a default choice could not pass. A button's object name is "Button"
            // followed by its action.
            dialog->findChild<QListWidget*>("ListeChoix")->setCurrentRow(1);
            QVERIFY(!dialog->findChild<QPushButton*>("ButtonOuvrir")->text().isEmpty());
            dialog->findChild<QPushButton*>("ButtonRenommer")->click();
        });
        const Dialogs::ItemAction chosen =
            Dialogs::getItemAction(nullptr, "Reprendre", "Texte ?", {"Le loup", "Le chat"},
                                   {"Ouvrir", "Renommer", "Supprimer"});
        QCOMPARE(chosen.item, QString("Le chat"));
        QCOMPARE(chosen.action, QString("Renommer"));
    }

    void toolkitInFrench() {
        QVERIFY(installFrenchTranslations());
        QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        // The caption may hold an "&" that marks its keyboard shortcut, so it is taken out before
        // comparing.
        QCOMPARE(box.button(QDialogButtonBox::Cancel)->text().remove(QLatin1Char('&')),
                 QStringLiteral("Annuler"));
        QCOMPARE(QCoreApplication::translate("RenderViewContextMenuQt", "View page source"),
                 QStringLiteral("Afficher le code source"));
        QCOMPARE(QCoreApplication::translate("RenderViewContextMenuQt", "Back"),
                 QStringLiteral("Précédent"));
        // Other texts go on to Qt's catalogues, or stay as they are.
        QCOMPARE(QCoreApplication::translate("Orvane", "Back"), QStringLiteral("Back"));
    }
};

QTEST_MAIN(TestDialogs)
#include "tst_dialogs.moc"
