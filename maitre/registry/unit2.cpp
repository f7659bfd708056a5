#include "unit2.h"

TForm2::TForm2(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Orvane Maître - Élèves"));
    resize(1000, 700);
}
