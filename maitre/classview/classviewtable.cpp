#include "maitre/classview/classviewtable.h"

#include "maitre/classview/formclasse.h"

#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

namespace orvane {

namespace {

using F = TFormClasse;

// The class's name on top, the pupils and their texts, the actions below.
// clang-format off
const ControlRow kRows[] = {
    {"LabelClasse", into<&F::LabelClasse>, {20, 10, 860, 30}, "", {16, true}},
    {"TreeClasse", into<&F::TreeClasse>, {20, 48, 860, 440}},
    {"ButtonNomAffiche", into<&F::ButtonNomAffiche>, {20, 500, 200, 44}, "Nom affiché", {15, true}},
    {"ButtonToutPublier", into<&F::ButtonToutPublier>, {680, 500, 200, 44}, "Tout publier",
     {15, true}},
};
// clang-format on

} // namespace

FormTable classViewTable() {
    return kRows;
}

} // namespace orvane
