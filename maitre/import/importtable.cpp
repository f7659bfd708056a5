#include "maitre/import/importtable.h"

#include "maitre/import/unit3.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QWebEngineView>

namespace orvane {

namespace {

using F = TForm3;
constexpr FontSpec kStep{16, true}, kBold14{14, true};
constexpr Visibility kLater = Visibility::Later, kNever = Visibility::Never;
constexpr Sizing kFixed = Sizing::Fixed;

// The four steps on the right, the clipboard and document buttons on the
// left, the pupil's four fields between them, each with its label on its
// left; the text area below, the photo buttons under it.
// clang-format off
const ControlRow kRows[] = {
    {"Label1", into<&F::Label1>, {16, 8, 481, 64}, "Importer des textes", {48, false}},
    {"Button7", into<&F::Button7>, {745, 16, 407, 33},
     " 1->Coller ou Ecrire le texte dans la grande fenêtre ", kStep},
    {"Button1", into<&F::Button1>, {745, 52, 407, 33},
     " 2->Choisir un logo et ->Sauvegarder le texte ", kStep, kFixed, kLater},
    {"Button6", into<&F::Button6>, {745, 115, 409, 33},
     " 3->Faire la Mise en Page Dys", kStep, kFixed, kLater},
    {"Button5", into<&F::Button5>, {745, 152, 407, 33},
     " 4->Accès direct au menu diffusion sans MP Dys", kStep, kFixed, kLater},
    {"Label9", into<&F::Label9>, {500, 54, 860, 17},
     "Vous devez choisir entre 3 : réaliser une nouvelle mise en page ou 4 réutiliser celle "
     "réalisée précédemment", kBold14, kFixed, kLater},
    {"Button2", into<&F::Button2>, {32, 88, 305, 33}, "Copier(ctrl+c) et coller(Ctrl+v)", kStep},
    {"Button3", into<&F::Button3>, {32, 127, 305, 33},
     "Importer du texte (.txt/.doc/.pdf ...)", kStep},
    {"Image2", into<&F::Image2>, {352, 72, 89, 92}},
    {"Label4", into<&F::Label4>, {463, 75, 70, 17}, "NOM"},
    {"Label5", into<&F::Label5>, {463, 98, 70, 17}, "PRENOM"},
    {"Label6", into<&F::Label6>, {463, 121, 70, 17}, "CLASSE"},
    {"Label7", into<&F::Label7>, {463, 144, 70, 17}, "MAIL"},
    {"Edit1", into<&F::Edit1>, {536, 72, 195, 22}},
    {"Edit2", into<&F::Edit2>, {536, 95, 195, 22}},
    {"Edit3", into<&F::Edit3>, {536, 118, 195, 22}},
    {"Edit4", into<&F::Edit4>, {536, 141, 195, 22}},
    {"Label3", into<&F::Label3>, {32, 165, 700, 17}, "ELEVE ACTUEL :", kBold14},
    {"Label2", into<&F::Label2>, {32, 183, 700, 17}, "REPERTOIRE ACTUEL : ", kBold14},
    {"Label8", into<&F::Label8>, {32, 202, 0, 0}, "TEXT ACTUEL", kBold14},
    {"Edit5", into<&F::Edit5>, {142, 201, 1179, 32}, nullptr, {14, false}},
    {"Memo1", into<&F::Memo1>, {0, 240, 1385, 385}},
    // Under the text area: the text read from a photo, a scan or a picture,
    // in a row that still holds its captions on a 1024 x 768 screen.
    {"ButtonPhoto", into<&F::ButtonPhoto>, {16, 633, 320, 40},
     "Depuis une photo ou un scan…", kStep},
    {"ButtonCollerImage", into<&F::ButtonCollerImage>, {346, 633, 200, 40},
     "Coller une image", kStep},
    {"ButtonAccepter", into<&F::ButtonAccepter>, {556, 633, 320, 40},
     "Accepter les mots soulignés", kStep, kFixed, kLater},
    {"Memo2", into<&F::Memo2>, {0, 0, 0, 0}, nullptr, {}, kFixed, kNever},
    {"ListBox1", into<&F::ListBox1>, {0, 0, 0, 0}, nullptr, {}, kFixed, kNever},
    {"ListBox2", into<&F::ListBox2>, {0, 0, 0, 0}, nullptr, {}, kFixed, kNever},
    {"Edit6", into<&F::Edit6>, {0, 0, 0, 0}, nullptr, {}, kFixed, kNever},
    {"Edit7", into<&F::Edit7>, {0, 0, 0, 0}, nullptr, {}, kFixed, kNever},
    {"WebBrowser2", into<&F::WebBrowser2>, {450, 20, 287, 183}, nullptr, {}, kFixed, kLater},
    {"Image1", into<&F::Image1>, {0, 888, 1041, 90}},
};
// clang-format on

} // namespace

FormTable importTable() {
    return kRows;
}

} // namespace orvane
