#include "lecteur/readertable.h"

#include "lecteur/unit2.h"

#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QWebEngineView>

namespace orvane::reader {

namespace {

using namespace orvane;
using F = TForm2;
constexpr Sizing kColumn = Sizing::Column;
constexpr Visibility kLater = Visibility::Later;

// The page view comes first, so that the right column a narrower window
// lays over it stays above it. The fields stand one under the other from
// y 52, 42 apart, each with its label on its left: town, school, class,
// surname, first name, e-mail.
// clang-format off
const ControlRow kRows[] = {
    {"WebBrowser1", into<&F::WebBrowser1>, {8, 48, 817, 705}},
    {"NOM", into<&F::NOM>, {835, 178, 74, 32}, "NOM", {}, kColumn},
    {"PrenomL", into<&F::PrenomL>, {835, 220, 74, 32}, "Prenom", {}, kColumn},
    {"Edit2", into<&F::Edit2>, {915, 220, 300, 32}, "Prénom", {}, kColumn, kLater},
    {"Edit3", into<&F::Edit3>, {915, 136, 300, 32}, nullptr, {}, kColumn},
    {"Label1", into<&F::Label1>, {835, 262, 74, 32}, "Mail", {}, kColumn},
    {"Edit4", into<&F::Edit4>, {915, 262, 300, 32}, nullptr, {}, kColumn, kLater},
    {"Label2", into<&F::Label2>, {835, 52, 74, 32}, "Ville", {}, kColumn},
    {"Label3", into<&F::Label3>, {835, 94, 74, 32}, "Ecole", {}, kColumn},
    {"Edit6", into<&F::Edit6>, {915, 94, 300, 32}, nullptr, {}, kColumn},
    {"Button2", into<&F::Button2>, {915, 308, 200, 40}, "Chercher Ecole", {}, kColumn},
    {"Edit7", into<&F::Edit7>, {8, 8, 1076, 32}, nullptr, {}, Sizing::Stretch},
    {"Edit1", into<&F::Edit1>, {915, 178, 300, 32}, "Nom", {}, kColumn, kLater},
    {"Classe", into<&F::Classe>, {835, 136, 74, 32}, "Classe", {}, kColumn},
    {"Edit5", into<&F::Edit5>, {915, 52, 300, 32}, nullptr, {}, kColumn},
    {"TrackBar2", into<&F::TrackBar2, Qt::Vertical>, {1284, 46, 28, 716}, nullptr, {},
     Sizing::RightEdgeTall},
    {"TrackBar1", into<&F::TrackBar1, Qt::Horizontal>, {835, 358, 380, 28}, nullptr, {}, kColumn},
    {"Label4", into<&F::Label4>, {835, 398, 380, 120}, "Orvane", {96, true}, kColumn},
    {"Image1", into<&F::Image1>, {835, 528, 128, 128}, nullptr, {}, kColumn},
    {"Button4", into<&F::Button4>, {1088, 8, 60, 32}, "GO", {}, Sizing::RightEdge},
    {"Button5", into<&F::Button5>, {1152, 8, 60, 32}, "<<", {}, Sizing::RightEdge},
    {"Button6", into<&F::Button6>, {1216, 8, 60, 32}, ">>", {}, Sizing::RightEdge},
    // Text zoom and reading ruler, in one row under the picture.
    {"BoutonZoomPlus", nullptr, {835, 664, 90, 40}, nullptr, {}, kColumn},
    {"BoutonZoomMoins", nullptr, {935, 664, 90, 40}, nullptr, {}, kColumn},
    {"LabelZoom", nullptr, {1035, 664, 80, 40}, nullptr, {}, kColumn},
    {"BoutonRegle", nullptr, {1125, 664, 90, 40}, nullptr, {}, kColumn},
};
// clang-format on

} // namespace

orvane::FormTable readerTable() {
    return kRows;
}

} // namespace orvane::reader
