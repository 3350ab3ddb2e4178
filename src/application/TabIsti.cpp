/*
 * Lists the institutes admitted by the filter in gFiltro, searches them by a part of the name and
 * returns the pick in two globals. The caller has to set gFiltro before building the window,
 * because only the constructor reads it, while opening the shared recordset Istituti. Both buttons
 * and the destructor close that recordset and clear its own filter, but gFiltro keeps its value
 * for the next opening.
 */
#include "application/TabIsti.h"

#include "core/DataEnvironment.h"
#include "core/Griglia.h"
#include "core/Passi.h"
#include "platform/Busy.h"
#include "platform/MessageBox.h"
#include "platform/Recordset.h"

#include <QLineEdit>
#include <QTableWidget>
#include <QVBoxLayout>

using platform::MsgBox;
namespace Msg = platform::Msg;

platform::Filter gFiltro;
qint32 gCodIstiScelto = 0;
QString gDesIstiScelto;

namespace {
// The position in this list is the grid column: cmdSele2_Click takes the code from 0 and the name
// from 1.
const QStringList kColonneIstituti = {QStringLiteral("CodIsti"), QStringLiteral("DesIsti")};
}

TabIsti::TabIsti(QWidget* parent)
    : FinestraElenco(parent, QStringLiteral("TabIsti"), QStringLiteral("Tabella Istituti"))
{
    aggiungiRicerca(QStringLiteral("Nome Istituto"), QStringLiteral("txtRicIsti"), txtRicIsti, cmdCerca2,
                    [this] { CercaIstituto(); });
    GrdIsti = NuovaGriglia(this, QStringLiteral("GrdIsti"), {QStringLiteral("Codice"), QStringLiteral("Denominazione")});
    corpo()->addWidget(GrdIsti, 1);
    cmdSele2 = pulsanteConferma();
    cmdEsci2 = pulsanteAnnulla();
    resize(520, 400);

    conTrappola([this] {
        platform::Recordset& rs = DE().rs(QStringLiteral("Istituti"));
        // Closed before the sort and the filter change, so that the table is opened with both
        // already in place.
        if (rs.isOpen())
            rs.close();
        rs.setSort({{QStringLiteral("DesIsti")}});
        rs.setFilter(gFiltro);
        rs.openTable(QStringLiteral("Istituti"));
        RiempiGriglia(GrdIsti, rs, kColonneIstituti);
    });
    platform::Busy::clear();
}

TabIsti::~TabIsti()
{
    // Needed when the window goes away without a button; after a button it repeats the closing.
    chiudi();
}

void TabIsti::CercaIstituto()
{
    const QString testo = txtRicIsti->text();
    if (testo.isEmpty())
        return;
    platform::Busy::set();
    platform::Recordset& rs = DE().rs(QStringLiteral("Istituti"));
    // The name contains the typed text, its wildcard characters taken literally.
    platform::Filter criterio;
    // Typing agr gives "%agr%", so the text may stand anywhere in the name, whereas TabComu and
    // TabNaz match only its start.
    criterio.and_(QStringLiteral("DesIsti"), platform::Filter::Op::Like,
                  QLatin1Char('%') + platform::Filter::likeLiteral(testo) + QLatin1Char('%'));
    CercaNellaGriglia(GrdIsti, rs, criterio, QStringLiteral("Nessun istituto trovato"), QStringLiteral("Ricerca istituto"));
    platform::Busy::clear();
}

void TabIsti::cmdSele2_Click()
{
    // Without a code in the current row nothing is returned and the user can choose again.
    if (TestoColonna(GrdIsti, 0).isEmpty()) {
        MsgBox(QStringLiteral("Selezionare un istituto oppure Uscire"), Msg::Exclamation);
        return;
    }
    // The grid holds text while the caller gets a number; toInt yields 0 for text that is not a
    // whole number.
    gCodIstiScelto = TestoColonna(GrdIsti, 0).toInt();
    gDesIstiScelto = TestoColonna(GrdIsti, 1);
    chiudi();
    accept();
}

void TabIsti::cmdEsci2_Click()
{
    chiudi();
    QDialog::reject();
}

void TabIsti::chiudi()
{
    // Does nothing when the environment has no such recordset. Clearing the filter keeps this
    // caller's condition from reaching a later use of it.
    if (platform::Recordset* rs = DE().trova(QStringLiteral("Istituti"))) {
        rs->close();
        rs->clearFilter();
    }
}
