/*
 * Builds a dialog with one row for each French sound, plus three option boxes, from a given
 * choice, and reads the controls back into a choice. Row i of the panel stands for entry i of
 * frenchSounds(), and both the building and the reading rest on that shared order. A row's colour
 * lives in its value string, and the widgets only display it. Ticking a sound may change its
 * colour, since the row then asks for one that the other ticked rows do not use.
 */
#include "maitre/editor/soundpanel.h"

#include "maitre/editor/soundpaneltable.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <optional>

namespace orvane {

namespace {

QString text(std::string_view s) {
    // A string_view need not end with a zero, so its size is passed along.
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

QString groupTitle(soundcolours::Group g) {
    switch (g) {
    case soundcolours::Group::Vowels:
        return QStringLiteral("Voyelles");
    case soundcolours::Group::NasalVowels:
        return QStringLiteral("Voyelles nasales");
    case soundcolours::Group::Consonants:
        return QStringLiteral("Consonnes");
    case soundcolours::Group::ComplexSounds:
        return QStringLiteral("Sons complexes");
    }
    return {};
}

} // namespace

SoundPanel::SoundPanel(const soundcolours::Choice& choice, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("SoundPanel"));
    setWindowTitle(QStringLiteral("Sons en couleurs"));
    auto* layout = new QVBoxLayout(this);
    auto* groups = new QHBoxLayout;
    layout->addLayout(groups);
    QGridLayout* grid = nullptr;
    std::optional<soundcolours::Group> current;
    for (const soundcolours::FrenchSound& sound : soundcolours::frenchSounds()) {
        // The optional starts empty, so the first sound opens a box too. A new box begins at each
        // change of group, so the sounds of a group must follow one another in frenchSounds() to
        // share one.
        if (current != sound.group) {
            current = sound.group;
            auto* box = new QGroupBox(groupTitle(sound.group), this);
            grid = new QGridLayout(box);
            groups->addWidget(box, 0, Qt::AlignTop);
        }
        // The position this row will take in m_rows. The slots below capture this number and not
        // the row, which is a local copied into the vector at the end of the pass.
        const int index = int(m_rows.size());
        // Neither widget has a parent yet; adding them to the grid hands them to the group box.
        Row row{
            new QCheckBox(QStringLiteral("[%1] %2").arg(text(sound.api), text(sound.spellings))),
            new QPushButton, QString()};
        row.box->setObjectName(QStringLiteral("Son%1").arg(index));
        row.colour->setObjectName(QStringLiteral("Couleur%1").arg(index));
        row.colour->setToolTip(QStringLiteral("Changer la couleur"));
        row.colour->setFixedSize(kSoundSwatchSize);
        QString value = text(sound.colour);
        // The sound's own colour is the default, and a sound found in the choice is ticked and
        // takes the colour recorded there.
        for (const auto& [api, colour] : choice.sounds)
            if (api == sound.api) {
                row.box->setChecked(true);
                value = QString::fromStdString(colour);
            }
        setColour(row, value);
        grid->addWidget(row.box, index, 0);
        grid->addWidget(row.colour, index, 1);
        connect(row.colour, &QPushButton::clicked, this, [this, index] { chooseColour(index); });
        // Connected after the box got its first state: ticking it above must not run
        // giveFreeColour, which would replace the recorded colour and look up a row not yet in
        // m_rows.
        connect(row.box, &QCheckBox::toggled, this, [this, index](bool on) {
            if (on)
                giveFreeColour(index);
        });
        m_rows.append(row);
    }
    // Creates the three option boxes and fills their member pointers through the table, so it must
    // come before they are used below.
    buildControls(this, soundPanelTable());
    m_silentLetters->setChecked(choice.silentLetters);
    m_liaisons->setChecked(choice.liaisons);
    m_bdpq->setChecked(choice.bdpq);
    auto* options = new QHBoxLayout;
    for (QCheckBox* b : {m_silentLetters, m_liaisons, m_bdpq})
        options->addWidget(b);
    layout->addLayout(options);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Appliquer"));
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("ButtonAppliquer"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Annuler"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

void SoundPanel::setColour(Row& row, const QString& value) {
    row.value = value;
    row.colour->setStyleSheet(QStringLiteral("background:%1;").arg(value));
    row.box->setStyleSheet(QStringLiteral("color:%1;").arg(value));
}

// A cancelled colour dialog returns an invalid colour, and the row then stays as it was. A chosen
// one is stored in capitals, "#ff8000" as "#FF8000".
void SoundPanel::chooseColour(int index) {
    Row& row = m_rows[index];
    const QColor c = QColorDialog::getColor(QColor(row.value), this,
                                            QStringLiteral("Couleur de %1").arg(row.box->text()));
    if (c.isValid())
        setColour(row, c.name(QColor::HexRgb).toUpper());
}

// A sound ticked whose colour another ticked sound has takes a colour of
// the palette that none has.
void SoundPanel::giveFreeColour(int index) {
    // The box is unticked for a moment so that choice() lists the other sounds alone. With its
    // signals on, ticking it again would call this method from within itself, without end.
    const QSignalBlocker blocker(m_rows[index].box);
    m_rows[index].box->setChecked(false);
    const soundcolours::Choice others = choice();
    m_rows[index].box->setChecked(true);
    const std::string value = m_rows[index].value.toStdString();
    setColour(m_rows[index], text(soundcolours::freeColour(others, value)));
}

soundcolours::Choice SoundPanel::choice() const {
    soundcolours::Choice c;
    const auto all = soundcolours::frenchSounds();
    // The row number doubles as the index in frenchSounds(), so m_rows must never be reordered or
    // thinned out.
    for (int i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].box->isChecked())
            c.sounds.emplace_back(all[std::size_t(i)].api, m_rows[i].value.toStdString());
    c.silentLetters = m_silentLetters->isChecked();
    c.liaisons = m_liaisons->isChecked();
    c.bdpq = m_bdpq->isChecked();
    return c;
}

} // namespace orvane
