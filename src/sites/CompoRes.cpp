/*
 * Lets the user pick one component from a list read once, while the window is built. The code
 * travels inside the text of the list entry: carica writes it as the first three characters, and
 * cmdConfer_Click cuts it out again from there, so the two must change together. The outcome is
 * left in global variables before the dialog closes, for the caller to read afterwards.
 */
#include "sites/CompoRes.h"

#include "core/Connessione.h"
#include "core/Controlli.h"
#include "core/DataEnvironment.h"
#include "core/FileTesto.h"
#include "core/FuocoDopoRifiuto.h"
#include "core/Globali.h"
#include "core/Passi.h"
#include "core/TestiProgramma.h"
#include "platform/MessageBox.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>

using platform::MsgBox;
namespace Msg = platform::Msg;

namespace {

const QString kSeparatore = QStringLiteral(" - ");
const QString kVerifica = QStringLiteral("Verifica Dati");

} // namespace

CompoRes::CompoRes(QWidget* parent, qint32 sedeOcc)
    : FinestraElenco(parent, QStringLiteral("CompoRes"), QStringLiteral("Componente Responsabile"),
                     Pulsanti{.conferma = QStringLiteral("cmdConfer"),
                              .annulla = QStringLiteral("cmdAnnul"),
                              .figure = false,
                              .chiusura = true})
{
    lblDescri = new QLabel(QStringLiteral("Si sta eseguendo uno spostamento di corsi da un componente ad una sede "
                                          "occasionale. E' necessario specificare un componente responsabile per i "
                                          "corsi che saranno spostati."),
                           this);
    lblDescri->setObjectName(QStringLiteral("lblDescri"));
    lblDescri->setWordWrap(true);
    QFont grassetto = lblDescri->font();
    grassetto.setBold(true);
    lblDescri->setFont(grassetto);
    Command1 = new QPushButton(QStringLiteral("?"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    // Push buttons in a QDialog are auto-default unless told otherwise, so Enter with the focus
    // here could open the note instead of confirming.
    Command1->setAutoDefault(false);
    Command1->setFixedWidth(Command1->fontMetrics().horizontalAdvance(QStringLiteral("??")) + 16);
    Label1 = new QLabel(QStringLiteral("Selezionare il Componente Responsabile dall'elenco sottostante"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont corsivo = Label1->font();
    corsivo.setItalic(true);
    Label1->setFont(corsivo);
    cmbCompo = new QComboBox(this);
    cmbCompo->setObjectName(QStringLiteral("cmbCompo"));
    cmbCompo->setEditable(false);
    // Both buttons are made by the base class from the names passed to it above; these fields only
    // point to them.
    cmdConfer = pulsanteConferma();
    cmdAnnul = pulsanteAnnulla();

    auto* riga = new QHBoxLayout;
    riga->addWidget(Command1);
    riga->addWidget(Label1, 1);
    corpo()->addWidget(lblDescri);
    corpo()->addLayout(riga);
    corpo()->addWidget(cmbCompo);
    resize(640, 180);

    connect(Command1, &QPushButton::clicked, this, &CompoRes::Command1_Click);
    setHelp([] { MostraAiuto(ContestoAiuto); });
    // Comes last because carica fills cmbCompo, which must exist by then. sedeOcc is captured by
    // value, so the read does not depend on the constructor's parameter.
    conTrappola([this, sedeOcc] { ConRiconnessione([this, sedeOcc] { carica(sedeOcc); }); });
}

void CompoRes::carica(qint32 sedeOcc)
{
    // Emptied first, so that reading again does not list the components twice.
    cmbCompo->clear();
    QVariantList valori;
    const QString condizione = gFiltroOperatore.sql(valori);
    // The placeholders are positional: the filter's condition stands first in the WHERE, so its
    // values must precede sedeOcc and gProv.
    valori << sedeOcc << gProv;
    // Besides the occasional sites ('UO'), the <> test also drops rows whose TipoCompo is null, as
    // SQL comparisons with null are not true.
    QSqlQuery q = DE().CorsiDB.execForward(
        QStringLiteral("SELECT SedeInteressata, \"CorsiSediInteressate.Denominazione\", TipoCompo, Indirizzo "
                       "FROM QryCompoResp WHERE ")
            + condizione
            + QStringLiteral(" AND SedeOcc = ? AND Prov = ? AND TipoCompo <> 'UO' "
                             "ORDER BY GrupOpe, Operatore, SedeInteressata"),
        valori);
    while (q.next()) {
        // The code takes a field of three characters so that it can be read back by position; the
        // name is cut to 35 characters to keep entries short.
        cmbCompo->addItem(RiempiSpazi(q.value(0), 3) + kSeparatore + q.value(1).toString().left(35) + kSeparatore
                          + q.value(2).toString() + kSeparatore + q.value(3).toString());
    }
    // The first component is preselected; with an empty list the index is -1, which
    // cmdConfer_Click refuses.
    cmbCompo->setCurrentIndex(cmbCompo->count() > 0 ? 0 : -1);
}

void CompoRes::cmdConfer_Click()
{
    if (cmbCompo->currentIndex() < 0) {
        MsgBox(QStringLiteral("Selezionare un componente dalla lista."), Msg::Critical, kVerifica);
        FuocoDopoRifiuto(cmbCompo);
        return;
    }
    // Trimming removes the padding: an entry for code 12 starts with three characters that give
    // "12". This holds for codes of up to three characters.
    gCompoResp = cmbCompo->currentText().left(3).trimmed();
    gCompoRespConfermato = true;
    accept();
}

void CompoRes::cmdAnnul_Click()
{
    // Any answer but Yes keeps the window open with the globals untouched.
    if (MsgBox(QStringLiteral("Annulla l'operazione di spostamento ?"), Msg::YesNo, kVerifica) != Msg::Yes)
        return;
    gCompoRespConfermato = false;
    // The qualified call runs QDialog's own reject directly, not an override of it. gCompoResp
    // keeps its value, so the caller must look at gCompoRespConfermato.
    QDialog::reject();
}

void CompoRes::Command1_Click()
{
    MsgBox(notaComponentiResponsabili() + QStringLiteral("\r\n\r\n"), Msg::Information,
           QStringLiteral("Componenti Responsabili"));
}
