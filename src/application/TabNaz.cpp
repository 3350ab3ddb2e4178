/*
 * Lets the user pick a foreign state from a grid, with a search by the start of the name, and
 * returns its code and name in two globals. Unlike TabComu and TabIsti it never closes its
 * recordset, StatiEsteri, whose current row is the memory between one opening and the next. For
 * this reason both buttons align the recordset with the grid before the window closes.
 */
#include "application/TabNaz.h"

#include "core/Caratteri.h"
#include "core/DataEnvironment.h"
#include "core/FuocoDopoRifiuto.h"
#include "core/Griglia.h"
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
// Column 0 is the code and column 1 the name, as cmdSele2_Click reads them.
const QStringList kColonneStati = {QStringLiteral("CodStato"), QStringLiteral("DenomStato")};
}

TabNaz::TabNaz(QWidget* parent)
    : FinestraElenco(parent, QStringLiteral("TabNaz"), QStringLiteral("Tabella Stati esteri"),
                     Pulsanti{.dimensionabile = true})
{
    // A default QFont is the application font, so the window keeps the point size in use in the
    // rest of the program.
    setFont(CarattereTahoma(QFont().pointSize()));
    aggiungiRicerca(QStringLiteral("Nome Stato"), QStringLiteral("txtRicNaz"), txtRicNaz, cmdCerca2,
                    [this] { CercaStato(); });
    GrdNaz = NuovaGriglia(this, QStringLiteral("GrdNaz"), {QStringLiteral("Codice"), QStringLiteral("Deniminazione")});
    corpo()->addWidget(new QLabel(QStringLiteral("STATI ESTERI"), this));
    corpo()->addWidget(GrdNaz, 1);
    cmdSele2 = pulsanteConferma();
    cmdEsci2 = pulsanteAnnulla();
    resize(460, 400);
    sfondoProgramma();

    // The states' recordset keeps its row between openings: a closed one opens on its first row,
    // an open one is shown on the row it is on.
    conTrappola([this] {
        platform::Recordset& rs = DE().rs(QStringLiteral("StatiEsteri"));
        // No close here, unlike the other two choosers: closing would lose the row on which the
        // last opening ended.
        if (!rs.isOpen())
            rs.openTable(QStringLiteral("StatiEsteri"));
        RiempiGriglia(GrdNaz, rs, kColonneStati);
    });
}

void TabNaz::CercaStato()
{
    platform::Busy::set();
    platform::Recordset& rs = DE().rs(QStringLiteral("StatiEsteri"));
    platform::Filter criterio;
    // Typing Fra gives "Fra%". An empty box is not stopped beforehand: the pattern is then a lone
    // "%", which fits any name.
    criterio.and_(QStringLiteral("DenomStato"), platform::Filter::Op::Like,
                  platform::Filter::likeLiteral(txtRicNaz->text()) + QLatin1Char('%'));
    CercaNellaGriglia(GrdNaz, rs, criterio, QStringLiteral("Nessuno Stato trovato"), QStringLiteral("Ricerca stato"),
                      txtRicNaz);
    platform::Busy::clear();
}

void TabNaz::cmdSele2_Click()
{
    // With no code in the current row the globals stay as they are and the window remains open.
    if (TestoColonna(GrdNaz, 0).isEmpty()) {
        MsgBox(QStringLiteral("Selezionare uno Stato Estero oppure Uscire"), Msg::Exclamation,
               QStringLiteral("Stati esteri"));
        FuocoDopoRifiuto(GrdNaz);
        return;
    }
    gCodStatoScelto = TestoColonna(GrdNaz, 0);
    gStatoScelto = TestoColonna(GrdNaz, 1);
    // The highlight can have moved in the grid alone, so the recordset is brought to the same row
    // for the next opening.
    VaiARigaGriglia(GrdNaz, DE().rs(QStringLiteral("StatiEsteri")));
    accept();
}

void TabNaz::cmdEsci2_Click()
{
    // Cancelling returns nothing to the caller, but the row highlighted at that moment is still
    // the one the next opening starts from.
    VaiARigaGriglia(GrdNaz, DE().rs(QStringLiteral("StatiEsteri")));
    QDialog::reject();
}
