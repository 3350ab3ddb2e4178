/*
 * Shows the current application's own sites as fixed-width text lines and returns the chosen one
 * through two globals. The constructor builds the list and fills it, preselecting the site whose
 * code the caller left in gSedeScelta. Confirming cuts the code back out of the line's text, so
 * the layout made by RigaSede and the parsing in cmdSele2_Click must change together. The caller
 * reads gSedeSceltaOk after the window closes to know whether gSedeScelta holds a choice.
 */
#include "sites/FrmEleSedi.h"

#include "core/Connessione.h"
#include "core/Controlli.h"
#include "core/DataEnvironment.h"
#include "core/FileTesto.h"
#include "core/FuocoDopoRifiuto.h"
#include "core/Globali.h"
#include "core/Passi.h"
#include "core/SedeOccasionale.h"
#include "platform/Busy.h"
#include "platform/HighlightedRow.h"
#include "platform/MessageBox.h"

#include <QFont>
#include <QLabel>
#include <QListWidget>
#include <QSqlQuery>
#include <QVBoxLayout>

namespace {

const QString kSeparatore = QStringLiteral(" - ");

} // namespace

FrmEleSedi::FrmEleSedi(QWidget* parent)
    : FinestraElenco(parent, QStringLiteral("FrmEleSedi"), QStringLiteral("Elenco Sedi Interessate"))
{
    Label1 = new QLabel(QStringLiteral("Selezionare la sede interessata"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    lstSedi = new QListWidget(this);
    lstSedi->setObjectName(QStringLiteral("lstSedi"));
    lstSedi->setSelectionMode(QAbstractItemView::SingleSelection);
    platform::keepCurrentRowHighlighted(lstSedi);
    // The lines are laid out in character columns: they line up only in a fixed-pitch face.
    QFont fissa(QStringLiteral("Courier New"));
    // The hint steers Qt to another typewriter face where the named one is not installed.
    fissa.setStyleHint(QFont::TypeWriter);
    fissa.setFixedPitch(true);
    fissa.setPointSizeF(8.25);
    lstSedi->setFont(fissa);
    corpo()->addWidget(Label1);
    corpo()->addWidget(lstSedi, 1);
    cmdSele2 = pulsanteConferma();
    cmdEsci2 = pulsanteAnnulla();
    confermaConDoppioClic(lstSedi);
    resize(620, 320);
    setHelp([] { MostraAiuto(ContestoAiuto); });

    lstSedi->clear();
    platform::Busy::clear();
    // Runs last, since carica needs the list widget to exist.
    conTrappola([this] { ConRiconnessione([this] { carica(); }); }, QStringLiteral("FrmEleSedi_Load"));
}

QString FrmEleSedi::RigaSede(qint32 sede, const QString& denominazione, const QString& tipo, const QString& indirizzo)
{
    // The name takes 21 columns: up to 20 characters plus one for the cut mark, so a 25-character
    // name keeps its first 20.
    const QString nome = denominazione.left(20) + SegnoTroncamento(denominazione, 20);
    return Allinea(QString::number(sede), 5, QStringLiteral("sx")) + kSeparatore
           + Allinea(nome, 21, QStringLiteral("sx")) + kSeparatore + tipo + kSeparatore + indirizzo;
}

void FrmEleSedi::carica()
{
    lstSedi->clear();
    QSqlQuery q = DE().CorsiDB.execForward(
        QStringLiteral("SELECT SedeInteressata, \"CorsiSediInteressate.Denominazione\", TipoCompo, Indirizzo "
                       "FROM QrySediInteressate WHERE GrupOpe = ? AND Operatore = ? AND NumDoma = ? "
                       "AND SedeInteressata < ? ORDER BY GrupOpe, Operatore, SedeInteressata"),
        {gGrupOpe, gOperatore.toLongLong(), gNumDoma, PrimaSedeOccasionale});
    int scelta = -1;
    while (q.next()) {
        const qint32 sede = q.value(0).toInt();
        lstSedi->addItem(RigaSede(sede, q.value(1).toString(), q.value(2).toString(), q.value(3).toString()));
        // Compared as text, so gSedeScelta must hold the plain number: "12" finds site 12, "012"
        // would not.
        if (QString::number(sede) == gSedeScelta)
            scelta = lstSedi->count() - 1;
    }
    // With no match the current row is explicitly cleared, so that confirming without a choice is
    // refused and does not take the first site.
    if (scelta >= 0)
        lstSedi->setCurrentRow(scelta);
    else
        lstSedi->setCurrentRow(-1);
}

void FrmEleSedi::cmdSele2_Click()
{
    const QListWidgetItem* riga = lstSedi->currentItem();
    // A list can have a current item that is not selected, so both are tested.
    if (!riga || !riga->isSelected()) {
        platform::MsgBox(QStringLiteral("Selezionare una sede oppure Uscire"), platform::Msg::Exclamation);
        FuocoDopoRifiuto(lstSedi);
        return;
    }
    // The code fills columns 1 to 5 and column 6 is the separator's leading blank, so six
    // characters trimmed give just the number: "12" for site 12.
    gSedeScelta = riga->text().left(6).trimmed();
    gSedeSceltaOk = true;
    accept();
}

void FrmEleSedi::cmdEsci2_Click()
{
    // The flag alone marks the cancel; gSedeScelta keeps the caller's value. The qualified call
    // runs QDialog's own reject, without dispatch to an override.
    gSedeSceltaOk = false;
    QDialog::reject();
}
