#pragma once
// The pupil's reader window.

#include <QWidget>

namespace lecteur {

class TForm2 : public QWidget {
    Q_OBJECT
public:
    explicit TForm2(QWidget* parent = nullptr);
};

} // namespace lecteur
