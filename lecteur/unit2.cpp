#include "unit2.h"

namespace lecteur {

TForm2::TForm2(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Orvane Lecteur"));
    resize(1000, 700);
}

} // namespace lecteur
