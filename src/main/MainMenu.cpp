#include "main/MainMenu.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

const QList<VoceMenu>& MainMenu::voci()
{
    // The blanks in the section 2 caption make it wrap after the dash, as designed.
    static const QList<VoceMenu> tabella = {
        {"cmdSelDoma", "Label8", "Selezione Domanda (Operatore)",
         "Inserimento/Cancellazione/Selezione Domanda da compilare", false, 1, 1},
        {"cmdSpostaCorsi", "lblMenu", "Riassegnazione Corsi ", "Riassegnazione Corsi", false, 1, 2},
        {"cmdOpzioni", "Label21", "Opzioni", "Impostazioni grafiche schermata principale", false, 1, 3},
        {"cmdAllega", "Label18", "Riepilogo dati della Domanda", "Riepilogo Dati Domanda", true, 2, 1},
        {"cmdStBozza", "Label12", "Stampa Bozza", "Stampa Bozza della Domanda in compilazione", true, 2, 2},
        {"cmdHelp", "Label14", "Aiuto (tasto F1)", "Aiuto contestuale in linea", false, 2, 3},
        {"cmdOpe", "Label9", "Sezione 1 - Scheda Operatore",
         "Compilazione Sezione 1 - Scheda Operatore (dati anagrafici Operatore proponente)", true, 3, 1},
        {"cmdInvia1", "Label13", "Stampa Definitivo Invio Domanda",
         "Stampa del modulo di Domanda in forma definitiva e invio dati alla Regione", true, 3, 2},
        {"cmdBackup", "Label16", "Salvataggio/ Recupero Dati", "Salvataggio/ Recupero Dati", false, 3, 3},
        {"cmdCompo", "Label10", "Sezione 2 -" + QString(18, QLatin1Char(' ')) + "Sedi Operative Interessate",
         "Compilazione Sezione 1 - Scheda Operatore (dati anagrafici Sede Legale)", true, 4, 1},
        {"cmdAggInst", "lblAggiorna", "Aggiorna base dati",
         "Aggiorna dati anagrafici operatori proponenti e sedi legali / aziende committenti dei corsi",
         true, 4, 2},
        // Leaving returns to the desktop of this system.
        {"cmdEsci", "Label15", "Esci", "Esci dal programma", false, 4, 3},
        {"cmdCorsi", "Label11", "Sezione 3 Corsi", "Compilazione schede Caratteristiche dei Corsi", true, 5, 1},
        {"cmdMailHelp", "Label20", "Contatta l'assistenza",
         "Avvia il programma di Posta Elettronica  per contattare l'Assistenza Z.E.T.", false, 5, 2},
    };
    return tabella;
}

const VoceMenu* MainMenu::voce(const QString& nome)
{
    for (const VoceMenu& v : voci()) {
        if (v.pulsante.compare(nome, Qt::CaseInsensitive) == 0
            || v.etichetta.compare(nome, Qt::CaseInsensitive) == 0)
            return &v;
    }
    return nullptr;
}

void MainMenu::ripristinaEtichetta(QLabel& etichetta)
{
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSize(9);
    f.setBold(false);
    f.setUnderline(false);
    etichetta.setFont(f);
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

    QPushButton** pulsantiMembri[] = {&cmdSelDoma, &cmdSpostaCorsi, &cmdOpzioni, &cmdAllega, &cmdStBozza,
                                      &cmdHelp, &cmdOpe, &cmdInvia1, &cmdBackup, &cmdCompo,
                                      &cmdAggInst, &cmdEsci, &cmdCorsi, &cmdMailHelp};
    QLabel** etichetteMembri[] = {&Label8, &lblMenu_5, &Label21, &Label18, &Label12,
                                  &Label14, &Label9, &Label13, &Label16, &Label10,
                                  &lblAggiorna, &Label15, &Label11, &Label20};

    int i = 0;
    for (const VoceMenu& v : voci()) {
        auto* cella = new QWidget(this);
        auto* riga = new QHBoxLayout(cella);
        riga->setContentsMargins(0, 0, 0, 0);
        auto* pulsante = new QPushButton(cella);
        pulsante->setObjectName(v.pulsante);
        pulsante->setFixedSize(40, 40);
        pulsante->setIconSize(QSize(32, 32));
        pulsante->setMouseTracking(true);
        auto* etichetta = new QLabel(v.didascalia, cella);
        etichetta->setObjectName(v.etichetta);
        etichetta->setWordWrap(true);
        etichetta->setFixedWidth(170);
        etichetta->setMouseTracking(true);
        etichetta->setAttribute(Qt::WA_TranslucentBackground);
        ripristinaEtichetta(*etichetta);
        riga->addWidget(pulsante);
        riga->addWidget(etichetta);
        riga->addStretch();
        griglia->addWidget(cella, v.riga - 1, v.colonna - 1);
        // The blanks of the section 2 caption carry "Sedi" onto the next line.
        if (v.etichetta == QLatin1String("Label10"))
            etichetta->setFixedWidth(qMin(170, etichetta->fontMetrics().horizontalAdvance(
                                                   QStringLiteral("Sezione 2 -") + QString(18, QLatin1Char(' ')))));
        *pulsantiMembri[i] = pulsante;
        *etichetteMembri[i] = etichetta;
        m_pulsanti.append(pulsante);
        m_etichette.append(etichetta);
        ++i;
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
