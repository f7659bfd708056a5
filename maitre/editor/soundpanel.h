#pragma once
// The panel of « Sons en couleurs »: the sounds of French as school groups
// them, each with its usual spellings and its colour, and the options. It
// only shows and reads a choice; the editor applies it.

#include "common/controls.h"
#include "maitre/marking/soundcolours.h"

#include <QDialog>
#include <QVector>

class QCheckBox;
class QPushButton;

namespace orvane {

class SoundPanel : public QDialog {
    Q_OBJECT
public:
    explicit SoundPanel(const soundcolours::Choice& choice, QWidget* parent = nullptr);

    // The choice the controls show: the sounds ticked, in the panel's order.
    soundcolours::Choice choice() const;

private:
    friend FormTable soundPanelTable();
    struct Row {
        QCheckBox* box;
        QPushButton* colour;
        QString value; // "#RRGGBB"
    };
    void setColour(Row& row, const QString& value);
    void chooseColour(int index);
    void giveFreeColour(int index);

    QVector<Row> m_rows; // one a sound of frenchSounds()
    QCheckBox* m_silentLetters = nullptr;
    QCheckBox* m_liaisons = nullptr;
    QCheckBox* m_bdpq = nullptr;
};

} // namespace orvane
