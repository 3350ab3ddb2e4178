/*
 * Lists the courses that the site filter lets through, one line each, with the current course
 * selected. The constructor builds the list and then loads it, and confirming takes the code back
 * out of the selected line's text into gCorsoScelto, so the line's layout and its reading must
 * change together.
 */
#include "courses/EleCorsi.h"

#include "core/Connessione.h"
#include "core/DataEnvironment.h"
#include "core/Globali.h"
#include "core/Passi.h"
#include "platform/Busy.h"
#include "platform/HighlightedRow.h"

#include <QLabel>
#include <QListWidget>
#include <QSqlQuery>
#include <QVBoxLayout>

EleCorsi::EleCorsi(QWidget* parent)
    : FinestraElenco(parent, QStringLiteral("EleCorsi"), QStringLiteral("Elenco Corsi inseriti"))
{
    Label1 = new QLabel(QStringLiteral("Selezionare il corso che si vuole gestire"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    lstAllCorsi = new QListWidget(this);
    lstAllCorsi->setObjectName(QStringLiteral("lstAllCorsi"));
    lstAllCorsi->setSelectionMode(QAbstractItemView::SingleSelection);
    platform::keepCurrentRowHighlighted(lstAllCorsi);
    corpo()->addWidget(Label1);
    corpo()->addWidget(lstAllCorsi, 1);
    cmdSele2 = pulsanteConferma();
    cmdEsci2 = pulsanteAnnulla();
    confermaConDoppioClic(lstAllCorsi);
    sfondoProgramma();
    setFixedSize(520, 420);

    platform::Busy::clear();
    conTrappola([this] { ConRiconnessione([this] { carica(); }); });
}

void EleCorsi::carica()
{
    // Emptied first, so that a repeated load does not double the lines.
    lstAllCorsi->clear();
    QVariantList valori;
    const QString condizione = gFiltroSede.sql(valori);
    if (condizione.isEmpty())   // no site chosen: no course to list
        return;
    QSqlQuery q = DE().CorsiDB.execForward(QStringLiteral("SELECT Corso, DesQualif FROM QryCorsi WHERE ") + condizione
                                               + QStringLiteral(" ORDER BY Corso"),
                                           valori);
    // Stays -1 unless gCorso is among the rows read; the first line is then selected instead. The
    // count is taken before the line is added, so it is that line's index: with two lines already
    // in, the match gets 2.
    int corrente = -1;
    while (q.next()) {
        const QString corso = q.value(0).toString();
        if (corso == gCorso)
            corrente = lstAllCorsi->count();
        lstAllCorsi->addItem(corso + QLatin1Char(' ') + (q.value(1).isNull() ? QString() : q.value(1).toString()));
    }
    if (lstAllCorsi->count() > 0)
        lstAllCorsi->setCurrentRow(corrente < 0 ? 0 : corrente);
}

void EleCorsi::cmdSele2_Click()
{
    // The code opens the line, so "0012 Saldatura" gives "0012". With no current line gCorsoScelto
    // is left as it was, though the window still closes as accepted.
    if (const QListWidgetItem* scelto = lstAllCorsi->currentItem())
        gCorsoScelto = scelto->text().left(4);
    accept();
}

void EleCorsi::cmdEsci2_Click()
{
    reject();
}
