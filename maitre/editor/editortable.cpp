/*
 * Describes the editor window as data: each row ties a control's name to the TForm1 pointer that
 * receives it, with its place and, where needed, caption, font, sizing and visibility. The rows
 * stand in creation order, and their places are design surface units rather than screen pixels.
 * The name and the member pointer are written separately, so the compiler does not notice when
 * they disagree. affichage_test.h only forward-declares the Qt label, field, list and button
 * classes, hence their headers here.
 */
#include "maitre/editor/editortable.h"

#include "maitre/editor/affichage_test.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

namespace orvane {

namespace {

using F = TForm1;
// Rows are filled by position, so one that sets its sizing must first write a caption and a font,
// if only nullptr and {}. Relative places are packed tightly: Button2 covers 850 to 883, Edit1
// starts at 884 and ends at 915, Button3 starts at 916. Making one of them taller means moving its
// neighbours.
constexpr Sizing R = Sizing::Relative, kFixed = Sizing::Fixed;
// The rows marked with either value are also the fixed ones, and they may share ground with
// visible controls. Edit4 spans 816 to 838 while CheckBoxPrononciation starts at 830, and
// WebBrowser2 reaches over the right end of Button9. Showing a kNever row therefore needs a new
// place for it first.
constexpr Visibility kLater = Visibility::Later, kNever = Visibility::Never;
// Size, then bold. A row giving {} instead, such as Button8 or the font boxes, names no font of
// its own and takes the FontSpec defaults.
constexpr FontSpec kBold14{14, true}, kBold16{16, true}, kPlain16{16, false}, kPlain11{11, false};

// Each size field lies between its two buttons, so that the row still
// holds the captions at 10 px on a 1024 x 768 screen.
// clang-format off
const ControlRow kRows[] = {
    {"WebBrowser1", into<&F::WebBrowser1>, {-8, 0, 1366, 353}},
    {"Memo1", into<&F::Memo1>, {-8, 480, 1185, 265}, nullptr, {}, kFixed, kNever},
    {"Memo2", into<&F::Memo2>, {8, 688, 625, 71}, nullptr, {}, kFixed, kNever},
    {"Label3", into<&F::Label3>, {16, 752, 1320, 17}, nullptr, kBold14, R},
    {"Button10", into<&F::Button10>, {456, 777, 193, 37}, "Imprimer la page", kBold16, R},
    {"Button9", into<&F::Button9>, {656, 776, 521, 38},
     "4->Suite->Diffusion tablette ou PC", kBold16, R},
    {"Button1", into<&F::Button1>, {88, 800, 161, 33}, "Sauvegarder ces réglages", kPlain11, R},
    {"Button8", into<&F::Button8>, {280, 800, 81, 33}, "Annuler", {}, R},
    {"CheckBox1", into<&F::CheckBox1>, {416, 815, 150, 19}, "Majuscule", kPlain16, R},
    {"CheckBox2", into<&F::CheckBox2>, {416, 834, 195, 18}, "Syllabes en couleurs", kPlain16, R},
    {"CheckBox9", into<&F::CheckBox9>, {416, 853, 195, 20}, "Phrases en couleurs", kPlain16, R},
    {"CheckBox6", into<&F::CheckBox6>, {416, 874, 195, 19}, "Syllabes tirets", kPlain16, R},
    {"CheckBox8", into<&F::CheckBox8>, {416, 894, 195, 19}, "Lettres muettes", kPlain16, R},
    {"CheckBoxPrononciation", into<&F::CheckBoxPrononciation>, {856, 830, 160, 19},
     "Selon la prononciation", {}, R},
    {"CheckBoxOrales", into<&F::CheckBoxOrales>, {856, 852, 160, 19}, "Syllabes orales", {}, R},
    {"ButtonSons", into<&F::ButtonSons>, {1020, 860, 177, 30}, "Sons en couleurs…", {}, R},
    {"ButtonDonner", into<&F::ButtonDonner>, {1020, 897, 177, 30}, "Donner ce texte à…", {}, R},
    {"Label4", into<&F::Label4>, {424, 914, 185, 17}, "Son à mettre en relief", kBold14, R},
    {"Edit6", into<&F::Edit6>, {416, 936, 100, 22}, nullptr, {}, R},
    {"Button2", into<&F::Button2>, {3, 850, 62, 33}, "+Taille", kPlain11, R},
    {"Button3", into<&F::Button3>, {3, 916, 62, 33}, "- Taille", kPlain11, R},
    {"Edit1", into<&F::Edit1>, {3, 884, 62, 31}, nullptr, {}, R},
    {"Button4", into<&F::Button4>, {70, 850, 82, 33}, "+ EspaceL", kPlain11, R},
    {"Button5", into<&F::Button5>, {70, 916, 82, 33}, "- EspaceL", kPlain11, R},
    {"Edit2", into<&F::Edit2>, {70, 884, 82, 31}, nullptr, {}, R},
    {"Button6", into<&F::Button6>, {157, 850, 86, 33}, "+EspaceM", kPlain11, R},
    {"Button7", into<&F::Button7>, {157, 916, 86, 33}, "- EspaceM", kPlain11, R},
    {"Edit3", into<&F::Edit3>, {157, 884, 86, 31}, nullptr, {}, R},
    {"Button11", into<&F::Button11>, {248, 850, 112, 33}, "+EcartLettres", kPlain11, R},
    {"Button12", into<&F::Button12>, {248, 916, 112, 33}, "-EcartLettres", kPlain11, R},
    {"Edit5", into<&F::Edit5>, {248, 884, 112, 31}, nullptr, {}, R},
    {"CheckBox7", into<&F::CheckBox7>, {687, 825, 120, 19}, "Helvetica", {}, R},
    {"Dysfont", into<&F::Dysfont>, {687, 846, 120, 19}, "DysfontOpen", {}, R},
    {"Arial", into<&F::Arial>, {687, 866, 120, 19}, "Arial", {}, R},
    {"souligne", into<&F::souligne>, {687, 896, 120, 19}, "Souligne", {}, R},
    {"Surligne", into<&F::Surligne>, {687, 916, 120, 19}, "LigneAudessus", {}, R},
    {"CheckBox3", into<&F::CheckBox3>, {687, 935, 120, 19}, "Surlignement", {}, R},
    {"CheckBox4", into<&F::CheckBox4>, {856, 896, 140, 19}, "Bord  vert/rouge", {}, R},
    {"CheckBox5", into<&F::CheckBox5>, {856, 920, 140, 19}, "Bord multicolor", {}, R},
    {"Label1", into<&F::Label1>, {617, 846, 49, 17}, "Label1", {}, R},
    {"Label2", into<&F::Label2>, {616, 917, 49, 16}, "Label2", {}, R},
    {"TrackBar1", into<&F::TrackBar1, Qt::Horizontal>, {543, 934, 140, 19}, nullptr, {}, R},
    {"TrackBar2", into<&F::TrackBar2, Qt::Vertical>, {1341, 364, 19, 389}, nullptr, {}, R},
    {"Image1", into<&F::Image1>, {8, 960, 849, 65}, nullptr, {}, R},
    {"Edit4", into<&F::Edit4>, {864, 816, 100, 22}, nullptr, {}, kFixed, kNever},
    {"Edit7", into<&F::Edit7>, {864, 840, 100, 22}, nullptr, {}, kFixed, kNever},
    {"WebBrowser2", into<&F::WebBrowser2>, {1072, 648, 201, 193}, nullptr, {}, kFixed, kLater},
    {"ListBox1", into<&F::ListBox1>, {48, 608, 473, 201}, nullptr, {}, kFixed, kNever},
    {"ListBox2", into<&F::ListBox2>, {1024, 624, 465, 177}, nullptr, {}, kFixed, kNever},
};
// clang-format on

} // namespace

// kRows has static storage, so the result stays valid after the return even if it only refers to
// the rows. The array carries its own length, so a new row needs no count changed elsewhere. A new
// control needs both a member in TForm1 and a row here: the member starts as nullptr and this
// table does not fill it without one.
FormTable editorTable() {
    return kRows;
}

} // namespace orvane
