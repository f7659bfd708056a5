// The names the system keeps for itself in a pupil folder: one rule for
// the import form's title, « Reprendre un texte » and whatever else asks.
#include "common/reservednames.h"

#include <QtTest>

using namespace orvane;

class TestReservedNames : public QObject {
    Q_OBJECT
private slots:
    void reservedTitles_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("reserved");
        for (const char* t : {"_Tablematieres", "entete", "FinFichier", "ListeImages", "fond",
                              "TexteAlire2", "TexteAlire_copie", "_TABLEMATIERES", "Fond", ".cache",
                              "TexteAlire", "texteAlireX", "Le loup.bak", "x.BAK",
                              // only its safe form is a system name
                              ":Tablematieres"})
            QTest::newRow(t) << QString::fromUtf8(t) << true;
        for (const char* t :
             {"Le loup", "fondue", "Mon entete", "Texte à lire", "bak", "Qui a peur du loup ?"})
            QTest::newRow(t) << QString::fromUtf8(t) << false;
    }
    void reservedTitles() {
        QFETCH(QString, title);
        QFETCH(bool, reserved);
        QCOMPARE(isReservedTitle(title), reserved);
    }
};

QTEST_MAIN(TestReservedNames)
#include "tst_reservednames.moc"
