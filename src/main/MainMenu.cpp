/*
 * Builds the menu from the rows of MainAzioni::voci() and finds its widgets again by name. Each
 * button and label is kept in a list and, where the row names one, in a public member. Only layout
 * and look are set here; clicks and pictures are not connected in this code.
 */
#include "main/MainMenu.h"

#include "core/Caratteri.h"
#include "main/MainAzioni.h"
#include "main/TestoAcapo.h"
#include "platform/Help.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

// Accepts either name: "cmdOpe" and "label9" give the same row. The pointer leads into the static
// table, so it stays valid and must not be deleted.
const VoceMenu* MainMenu::voce(const QString& nome)
{
    for (const VoceMenu& v : MainAzioni::voci()) {
        if (v.pulsante.compare(nome, Qt::CaseInsensitive) == 0
            || v.etichetta.compare(nome, Qt::CaseInsensitive) == 0)
            return &v;
    }
    return nullptr;
}

// Setting a whole new font also clears bold and underline; in the palette only the text colour
// changes.
void MainMenu::ripristinaEtichetta(QLabel& etichetta)
{
    etichetta.setFont(CarattereTahoma(9));
    QPalette p = etichetta.palette();
    p.setColor(QPalette::WindowText, QColor(0, 0, 255));
    etichetta.setPalette(p);
}

MainMenu::MainMenu(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("MainMenu"));
    auto* griglia = new QGridLayout(this);
    griglia->setHorizontalSpacing(24);
    griglia->setVerticalSpacing(8);

    for (const VoceMenu& v : MainAzioni::voci()) {
        auto* cella = new QWidget(this);
        auto* riga = new QHBoxLayout(cella);
        riga->setContentsMargins(0, 0, 0, 0);
        auto* pulsante = new QPushButton(cella);
        pulsante->setObjectName(v.pulsante);
        pulsante->setFixedSize(40, 40);
        pulsante->setIconSize(QSize(32, 32));
        pulsante->setMouseTracking(true);
        auto* etichetta = new TestoAcapo(v.didascalia, cella);
        etichetta->setObjectName(v.etichetta);
        etichetta->setFixedWidth(170);
        etichetta->setMouseTracking(true);
        etichetta->setAttribute(Qt::WA_TranslucentBackground);
        // Must precede the width measurement for Label10 below, which uses the label's current
        // font.
        ripristinaEtichetta(*etichetta);
        // Clicking the caption opens the entry, as its button does.
        platform::Help::keepClear(*etichetta);
        riga->addWidget(pulsante);
        riga->addWidget(etichetta);
        riga->addStretch();
        // The table counts from 1 and the grid from 0: row 4, column 2 goes to cell (3, 1).
        griglia->addWidget(cella, v.riga - 1, v.colonna - 1);
        // The blanks of the section 2 caption carry "Sedi" onto the next line.
        if (v.etichetta == QLatin1String("Label10"))
            etichetta->setFixedWidth(qMin(170, etichetta->fontMetrics().horizontalAdvance(
                                                   QStringLiteral("Sezione 2 -") + QString(18, QLatin1Char(' ')))));
        // Writes through the row's member pointer, so the "cmdOpe" row sets this->cmdOpe.
        if (v.membro)
            this->*v.membro = pulsante;
        if (v.membroEtichetta)
            this->*v.membroEtichetta = etichetta;
        // Appended together, so the same index in both lists means the same entry.
        m_pulsanti.append(pulsante);
        m_etichette.append(etichetta);
    }
}

QPushButton* MainMenu::pulsante(const QString& nome) const
{
    for (QPushButton* p : m_pulsanti) {
        if (p->objectName().compare(nome, Qt::CaseInsensitive) == 0)
            return p;
    }
    return nullptr;
}

QLabel* MainMenu::etichetta(const QString& nome) const
{
    for (QLabel* l : m_etichette) {
        if (l->objectName().compare(nome, Qt::CaseInsensitive) == 0)
            return l;
    }
    return nullptr;
}

QList<QLabel*> MainMenu::etichette() const
{
    return m_etichette;
}

QList<QPushButton*> MainMenu::pulsanti() const
{
    return m_pulsanti;
}
