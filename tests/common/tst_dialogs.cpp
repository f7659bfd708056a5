#include "confirmedit.h"
#include "dialogs.h"

#include <QSignalSpy>
#include <QtTest>

using namespace orvane;

class TestDialogs : public QObject {
    Q_OBJECT
private slots:
    void init() { Dialogs::setTestMode(true); }

    void answersAreGivenInOrder() {
        Dialogs::information(nullptr, "Bonjour");
        QCOMPARE(Dialogs::lastMessage(), QStringLiteral("Bonjour"));
        Dialogs::queueAnswer("/tmp/a.txt");
        Dialogs::queueCancel();
        QCOMPARE(Dialogs::getOpenFileName(nullptr, "Ouvrir", "/tmp", "*"),
                 QStringLiteral("/tmp/a.txt"));
        bool ok = true;
        QCOMPARE(Dialogs::getText(nullptr, "T", "Titre ?", "", &ok), QString());
        QVERIFY(!ok);
        QCOMPARE(Dialogs::askedPrompts(), (QStringList{"Ouvrir", "Titre ?"}));
        QVERIFY(!Dialogs::question(nullptr, "Sûr ?"));
    }

    void confirmEditFiresOnceForEachNewText() {
        ConfirmEdit edit;
        QSignalSpy changed(&edit, &ConfirmEdit::changed);
        QSignalSpy tracking(&edit, &QLineEdit::textChanged);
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
};

QTEST_MAIN(TestDialogs)
#include "tst_dialogs.moc"
