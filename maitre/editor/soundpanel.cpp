#include "maitre/editor/soundpanel.h"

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
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

QString titreGroupe(sons::Groupe g) {
    switch (g) {
    case sons::Groupe::Voyelles:
        return QStringLiteral("Voyelles");
    case sons::Groupe::VoyellesNasales:
        return QStringLiteral("Voyelles nasales");
    case sons::Groupe::Consonnes:
        return QStringLiteral("Consonnes");
    case sons::Groupe::SonsComplexes:
        return QStringLiteral("Sons complexes");
    }
    return {};
}

} // namespace

SoundPanel::SoundPanel(const sons::Choix& choix, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("SoundPanel"));
    setWindowTitle(QStringLiteral("Sons en couleurs"));
    auto* layout = new QVBoxLayout(this);
    auto* groups = new QHBoxLayout;
    layout->addLayout(groups);
    QGridLayout* grid = nullptr;
    std::optional<sons::Groupe> current;
    for (const sons::SonFrancais& son : sons::sonsDuFrancais()) {
        if (current != son.groupe) {
            current = son.groupe;
            auto* box = new QGroupBox(titreGroupe(son.groupe), this);
            grid = new QGridLayout(box);
            groups->addWidget(box, 0, Qt::AlignTop);
        }
        const int index = int(m_rows.size());
        Row row{new QCheckBox(QStringLiteral("[%1] %2").arg(text(son.api), text(son.graphies))),
                new QPushButton, QString()};
        row.box->setObjectName(QStringLiteral("Son%1").arg(index));
        row.colour->setObjectName(QStringLiteral("Couleur%1").arg(index));
        row.colour->setToolTip(QStringLiteral("Changer la couleur"));
        row.colour->setFixedSize(28, 20);
        QString value = text(son.couleur);
        for (const auto& [api, couleur] : choix.sons)
            if (api == son.api) {
                row.box->setChecked(true);
                value = QString::fromStdString(couleur);
            }
        setColour(row, value);
        grid->addWidget(row.box, index, 0);
        grid->addWidget(row.colour, index, 1);
        connect(row.colour, &QPushButton::clicked, this, [this, index] { chooseColour(index); });
        connect(row.box, &QCheckBox::toggled, this, [this, index](bool on) {
            if (on)
                giveFreeColour(index);
        });
        m_rows.append(row);
    }
    m_muettes = new QCheckBox(QStringLiteral("Lettres muettes en gris"), this);
    m_muettes->setObjectName(QStringLiteral("CheckBoxSonsMuettes"));
    m_muettes->setChecked(choix.muettes);
    m_liaisons = new QCheckBox(QStringLiteral("Liaisons"), this);
    m_liaisons->setObjectName(QStringLiteral("CheckBoxLiaisons"));
    m_liaisons->setChecked(choix.liaisons);
    m_bdpq = new QCheckBox(QStringLiteral("b, d, p, q en couleurs"), this);
    m_bdpq->setObjectName(QStringLiteral("CheckBoxBdpq"));
    m_bdpq->setChecked(choix.bdpq);
    auto* options = new QHBoxLayout;
    for (QCheckBox* b : {m_muettes, m_liaisons, m_bdpq})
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
    const QSignalBlocker blocker(m_rows[index].box);
    m_rows[index].box->setChecked(false);
    const sons::Choix others = choix();
    m_rows[index].box->setChecked(true);
    const std::string value = m_rows[index].value.toStdString();
    setColour(m_rows[index], text(sons::couleurLibre(others, value)));
}

sons::Choix SoundPanel::choix() const {
    sons::Choix c;
    const auto all = sons::sonsDuFrancais();
    for (int i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].box->isChecked())
            c.sons.emplace_back(all[std::size_t(i)].api, m_rows[i].value.toStdString());
    c.muettes = m_muettes->isChecked();
    c.liaisons = m_liaisons->isChecked();
    c.bdpq = m_bdpq->isChecked();
    return c;
}

} // namespace orvane
