#include "maitre/registry/registrytable.h"

#include "maitre/registry/unit2.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace orvane {

namespace {

using F = TForm2;
constexpr FontSpec kBold14{14, true}, kBold16{16, true}, kField{15, false};
constexpr Sizing kFixed = Sizing::Fixed;
constexpr Visibility kLater = Visibility::Later, kNever = Visibility::Never;

// Left: the list. Right: one field per row, 40 apart from y 80, with its
// label on its left; the two action buttons share the place below them.
// clang-format off
const ControlRow kRows[] = {
    {"Button1", into<&F::Button1>, {500, 320, 410, 46},
     "Enregistrer cet élève", {16, true, "Segoe UI Symbol"}},
    {"Edit1", into<&F::Edit1>, {500, 200, 410, 30}, "Nom", kField},
    {"NOM", into<&F::NOM>, {400, 200, 90, 30}, "NOM", kBold14},
    {"PrenomL", into<&F::PrenomL>, {400, 240, 90, 30}, "Prenom", kBold14},
    {"Classe", into<&F::Classe>, {400, 160, 90, 30}, "Classe", kBold14},
    {"Edit2", into<&F::Edit2>, {500, 240, 410, 30}, "Prénom", kField},
    {"Edit3", into<&F::Edit3>, {500, 160, 410, 30}, "Classe", kField},
    {"Label1", into<&F::Label1>, {20, 468, 910, 26}, "REPERTOIRE ACTUEL : ", kBold14},
    {"Label2", into<&F::Label2>, {400, 280, 90, 30}, "Mail", kBold14},
    {"Edit4", into<&F::Edit4>, {500, 280, 410, 30}, "@", kField},
    {"Image1", into<&F::Image1>, {20, 526, 900, 90}},
    // Lies on Button1, 8 narrower, and covers it when shown.
    {"Button2", into<&F::Button2>, {504, 320, 402, 46},
     "Suite -> Importer du texte", kBold16, kFixed, kLater},
    {"Label3", into<&F::Label3>, {5, 6, 930, 38},
     "Choisir un élève                  ou                  Enregistrer un nouvel élève",
     {24, true}},
    {"Label4", into<&F::Label4>, {20, 52, 340, 26}, "Elèves enregistrés", kBold14},
    // Above the fields: the whole class at a glance.
    {"ButtonClasse", into<&F::ButtonClasse>, {760, 46, 150, 30}, "La classe"},
    {"Label5", into<&F::Label5>, {20, 440, 910, 26}, "ELEVE ACTUEL : ", kBold14},
    {"ListView1", into<&F::ListView1>, {20, 80, 340, 256}},
    // Under the list: the chosen pupil out of the class, or one back in.
    {"ButtonRetirer", into<&F::ButtonRetirer>, {20, 342, 166, 40},
     "Retirer l'élève", {}, kFixed, kLater},
    {"ButtonRemettre", into<&F::ButtonRemettre>, {194, 342, 166, 40}, "Remettre un élève"},
    {"Edit5", into<&F::Edit5>, {0, 0, 0, 0}, nullptr, {}, kFixed, kNever},
    {"Edit6", into<&F::Edit6>, {0, 0, 0, 0}, nullptr, {}, kFixed, kNever},
    {"Edit7", into<&F::Edit7>, {0, 0, 0, 0}, nullptr, {}, kFixed, kNever},
    {"Edit8", into<&F::Edit8>, {500, 80, 410, 30}, "Ville", kField},
    {"Edit9", into<&F::Edit9>, {500, 120, 410, 30}, "Ecole", kField},
    {"Label6", into<&F::Label6>, {400, 80, 90, 30}, "Ville", kBold14},
    {"Label7", into<&F::Label7>, {400, 120, 90, 30}, "Ecole", kBold14},
    {"Edit10", into<&F::Edit10>, {0, 0, 0, 0}, nullptr, {}, kFixed, kNever},
    {"Image2", into<&F::Image2>, {400, 374, 56, 56}},
    {"Label8", into<&F::Label8>, {462, 366, 220, 70}, "Orvane", {48, true}},
    {"Button3", into<&F::Button3>, {690, 382, 80, 40}, "Info", kBold16},
    {"ButtonReglages", into<&F::ButtonReglages>, {780, 382, 150, 40}, "Réglages de publication"},
    // Under the list: the chosen pupil's saved texts.
    {"ButtonReprendre", into<&F::ButtonReprendre>, {20, 388, 340, 40},
     "Reprendre un texte", kBold16, kFixed, kLater},
};
// clang-format on

} // namespace

FormTable registryTable() {
    return kRows;
}

} // namespace orvane
