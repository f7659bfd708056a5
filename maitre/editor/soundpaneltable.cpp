#include "maitre/editor/soundpaneltable.h"

#include "maitre/editor/soundpanel.h"

#include <QCheckBox>

namespace orvane {

// A friend of the panel, whose controls are its own.
FormTable soundPanelTable() {
    using P = SoundPanel;
    static const ControlRow rows[] = {
        {"CheckBoxSonsMuettes", into<&P::m_silentLetters>, {}, "Lettres muettes en gris"},
        {"CheckBoxLiaisons", into<&P::m_liaisons>, {}, "Liaisons"},
        {"CheckBoxBdpq", into<&P::m_bdpq>, {}, "b, d, p, q en couleurs"},
    };
    return rows;
}

} // namespace orvane
