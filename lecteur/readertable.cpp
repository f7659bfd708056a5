#include "lecteur/readertable.h"

#include "lecteur/unit2.h"

#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QWebEngineView>

#include <cmath>

namespace orvane::reader {

namespace {

using namespace orvane;
using F = TForm2;
constexpr Sizing kColumn = Sizing::Column, kWide = Sizing::ColumnWide,
                 kShared = Sizing::ColumnShared;
constexpr Visibility kLater = Visibility::Later;
constexpr QRect kHeightBar(1284, 46, 28, 716);

// The page view comes first. The fields stand one under the other from
// y 52, 40 apart, each with its label on its left: town, school, class,
// surname, first name, e-mail; below them the search button, the width
// bar, the program's name, its picture and the zoom row, which still end
// inside a 1024 x 768 screen less a desktop panel and a title bar.
// clang-format off
const ControlRow kRows[] = {
    {"WebBrowser1", into<&F::WebBrowser1>, kReaderPage},
    {"NOM", into<&F::NOM>, {835, 172, 74, 32}, "NOM", {}, kColumn},
    {"PrenomL", into<&F::PrenomL>, {835, 212, 74, 32}, "Prenom", {}, kColumn},
    {"Edit2", into<&F::Edit2>, {915, 212, 300, 32}, "Prénom", {}, kWide, kLater},
    {"Edit3", into<&F::Edit3>, {915, 132, 300, 32}, nullptr, {}, kWide},
    {"Label1", into<&F::Label1>, {835, 252, 74, 32}, "Mail", {}, kColumn},
    {"Edit4", into<&F::Edit4>, {915, 252, 300, 32}, nullptr, {}, kWide, kLater},
    {"Label2", into<&F::Label2>, {835, 52, 74, 32}, "Ville", {}, kColumn},
    {"Label3", into<&F::Label3>, {835, 92, 74, 32}, "Ecole", {}, kColumn},
    {"Edit6", into<&F::Edit6>, {915, 92, 300, 32}, nullptr, {}, kWide},
    {"Button2", into<&F::Button2>, {915, 292, 200, 40}, "Chercher Ecole", {}, kColumn},
    {"Edit7", into<&F::Edit7>, {8, 8, 1076, 32}, nullptr, {}, Sizing::Stretch},
    {"Edit1", into<&F::Edit1>, {915, 172, 300, 32}, "Nom", {}, kWide, kLater},
    {"Classe", into<&F::Classe>, {835, 132, 74, 32}, "Classe", {}, kColumn},
    {"Edit5", into<&F::Edit5>, {915, 52, 300, 32}, nullptr, {}, kWide},
    {"TrackBar2", into<&F::TrackBar2, Qt::Vertical>, kHeightBar, nullptr, {},
     Sizing::RightEdgeTall},
    {"TrackBar1", into<&F::TrackBar1, Qt::Horizontal>, {835, 340, 380, 28}, nullptr, {}, kWide},
    {"Label4", into<&F::Label4>, {835, 372, 380, 120}, "Orvane", {96, true}, kWide},
    {"Image1", into<&F::Image1>, {835, 498, 128, 128}, nullptr, {}, kColumn},
    {"Button4", into<&F::Button4>, {1088, 8, 60, 32}, "GO", {}, Sizing::RightEdge},
    {"Button5", into<&F::Button5>, {1152, 8, 60, 32}, "<<", {}, Sizing::RightEdge},
    {"Button6", into<&F::Button6>, {1216, 8, 60, 32}, ">>", {}, Sizing::RightEdge},
    // Text zoom and reading ruler, in one row under the picture.
    {"BoutonZoomPlus", nullptr, {835, 634, 90, 40}, nullptr, {}, kShared},
    {"BoutonZoomMoins", nullptr, {935, 634, 90, 40}, nullptr, {}, kShared},
    {"LabelZoom", nullptr, {1035, 634, 80, 40}, nullptr, {}, kShared},
    {"BoutonRegle", nullptr, {1125, 634, 90, 40}, nullptr, {}, kShared},
};
// clang-format on

} // namespace

orvane::FormTable readerTable() {
    return kRows;
}

orvane::Span readerColumn(int width) {
    constexpr int gap = 6, barGap = 8;
    const int shift = qMin(0, width - kReaderBase.width());
    const int pageEnd =
        kReaderPage.left() + qMin(kReaderPage.width(), int(std::ceil(width * kPageShare)));
    const int left = qMax(kReaderColumn.left + shift, pageEnd + gap);
    const int barLeft = kHeightBar.left() + width - kReaderBase.width();
    const int right = qMin(barLeft - barGap - 1,
                           qMax(kReaderColumn.right + shift, left + kReaderColumn.width() - 1));
    return {left, right};
}

} // namespace orvane::reader
