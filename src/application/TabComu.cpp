/*
 * Fills a grid with the Italian municipalities, searches it by the start of the name and hands the
 * chosen row to the caller through four global variables. The rows come from the shared recordset
 * QryComuniProv, which the constructor opens afresh and which both buttons and the destructor
 * close through chiudi. Confirming copies the grid texts into the globals first and closes
 * afterwards; leaving without a choice does not touch them.
 */
#include "application/TabComu.h"

#include "core/DataEnvironment.h"
#include "core/FuocoDopoRifiuto.h"
#include "core/Globali.h"
#include "core/Passi.h"
#include "platform/Busy.h"
#include "platform/Filter.h"
#include "platform/MessageBox.h"
#include "platform/Recordset.h"

#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QVBoxLayout>

using platform::MsgBox;
namespace Msg = platform::Msg;

namespace {
// Same order as the headings given to NuovaGriglia. cmdSele2_Click reads the grid by position (0
// code, 1 name, 2 CAP, 3 province), so moving a field means changing all three places.
const QStringList kColonneComuni = {QStringLiteral("CodComune"), QStringLiteral("Denominazione"),
                                    QStringLiteral("Cap"), QStringLiteral("SigProv")};
}

TabComu::TabComu(QWidget* parent)
    : FinestraElenco(parent, QStringLiteral("TabComu"), QStringLiteral("Tabella Comuni"))
{
    aggiungiRicerca(QStringLiteral("Nome Comune"), QStringLiteral("txtRicComu"), txtRicComu, cmdCerca2,
                    [this] { CercaComune(); });
    GrdComu = NuovaGriglia(this, QStringLiteral("GrdComu"),
                           {QStringLiteral("Cod. Istat"), QStringLiteral("Denominazione"), QStringLiteral("CAP"),
                            QStringLiteral("Prov")});
    corpo()->addWidget(new QLabel(QStringLiteral("COMUNI ITALIANI"), this));
    corpo()->addWidget(GrdComu, 1);
    cmdSele2 = pulsanteConferma();
    cmdEsci2 = pulsanteAnnulla();
    resize(560, 420);

    conTrappola([this] {
        platform::Recordset& rs = DE().rs(QStringLiteral("QryComuniProv"));
        // The recordset is shared by name and may still be open from an earlier use; it is closed
        // so that the table is opened under the sort set below.
        if (rs.isOpen())
            rs.close();
        rs.setSort({{QStringLiteral("Denominazione")}});
        rs.openTable(QStringLiteral("QryComuniProv"));
        RiempiGriglia(GrdComu, rs, kColonneComuni);
    });
    platform::Busy::clear();
}

TabComu::~TabComu()
{
    // Covers a window destroyed without either button. After a button this is a second call, so
    // chiudi has to bear being repeated.
    chiudi();
}

void TabComu::CercaComune()
{
    const QString testo = txtRicComu->text();
    // An empty box would give the bare pattern "%", which fits any name, so no search is made.
    if (testo.isEmpty())
        return;
    platform::Busy::set();
    platform::Recordset& rs = DE().rs(QStringLiteral("QryComuniProv"));
    // The typed text is a literal prefix: its own wildcard characters match only themselves.
    platform::Filter criterio;
    // Typing Rom gives "Rom%", which fits Roma but not a name that has Rom further in.
    criterio.and_(QStringLiteral("Denominazione"), platform::Filter::Op::Like,
                  platform::Filter::likeLiteral(testo) + QLatin1Char('%'));
    CercaNellaGriglia(GrdComu, rs, criterio, QStringLiteral("Nessun comune trovato"), QStringLiteral("Ricerca comune"),
                      txtRicComu);
    platform::Busy::clear();
}

void TabComu::cmdSele2_Click()
{
    // An empty code means that no usable row is current; the window stays open and the globals
    // keep their values.
    if (TestoColonna(GrdComu, 0).isEmpty()) {
        MsgBox(QStringLiteral("Selezionare un comune oppure Uscire"), Msg::Exclamation);
        FuocoDopoRifiuto(GrdComu);
        return;
    }
    gCodComuneScelto = TestoColonna(GrdComu, 0);
    gComuneScelto = TestoColonna(GrdComu, 1);
    gSigProvScelta = TestoColonna(GrdComu, 3);
    gCapScelto = TestoColonna(GrdComu, 2);
    chiudi();
    accept();
}

void TabComu::cmdEsci2_Click()
{
    chiudi();
    QDialog::reject();
}

void TabComu::chiudi()
{
    // trova may give null, and then there is nothing to close. The filter is dropped as well, so
    // that the next user of the shared recordset does not inherit it.
    if (platform::Recordset* rs = DE().trova(QStringLiteral("QryComuniProv"))) {
        rs->close();
        rs->clearFilter();
    }
}
