/*
 * Fills one combo box either with the sites of the current application or with the components of
 * an operator, and turns the confirmed item into globals that the rest of the program can read.
 * The constructor fixes the mode and loads the list. An item is plain text with its code in front,
 * so confirming cuts that text apart instead of looking up a row. In site mode confirming opens
 * the course card and, if the application is still the same afterwards, reloads the list; in
 * component mode it checks the choice against the database and closes the dialog.
 */
#include "sites/SelComp.h"

#include "core/Campi.h"
#include "core/Controlli.h"
#include "core/DataEnvironment.h"
#include "core/FuocoDopoRifiuto.h"
#include "core/Globali.h"
#include "core/Passi.h"
#include "core/Servizi.h"
#include "platform/Busy.h"
#include "platform/Filter.h"
#include "platform/MessageBox.h"
#include "platform/Recordset.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using platform::Filter;
using platform::MsgBox;
using platform::Recordset;
namespace Msg = platform::Msg;

namespace {

// Joins the parts of an item when a list is built and finds the code again when one is chosen, so
// a code must not contain it.
const QString kSeparatore = QStringLiteral(" - ");

} // namespace

SelComp::SelComp(QWidget* parent)
    : FinestraElenco(parent, QStringLiteral("SelComp"), QStringLiteral("Selezione Sede Interessata"),
                     Pulsanti{.conferma = QStringLiteral("cmdConfer"), .annulla = QStringLiteral("cmdAnnul")})
{
    lblDescri = new QLabel(QStringLiteral("Selezionare la Sede Interessata  per la gestione corsi"), this);
    lblDescri->setObjectName(QStringLiteral("lblDescri"));
    cmbCompo = new QComboBox(this);
    cmbCompo->setObjectName(QStringLiteral("cmbCompo"));
    cmbCompo->setEditable(false);
    cmdConfer = pulsanteConferma();
    cmdAnnul = pulsanteAnnulla();
    cmdConfer->setDefault(true);
    corpo()->addWidget(lblDescri);
    corpo()->addWidget(cmbCompo);
    resize(560, 140);

    // The context is read when help is asked for, so the value set by the loading below is the one
    // that counts.
    setHelp([this] { MostraAiuto(m_contesto); });
    // Read once: a later change of gFormChiamante does not alter this window's mode. Any value but
    // this one gives the site list.
    m_modoATS = gFormChiamante == QLatin1String("frmComposizioneATS");
    conTrappola([this] {
        if (m_modoATS)
            caricaComponenti();
        else
            caricaSedi();
    });
}

void SelComp::caricaSedi()
{
    m_contesto = 22000;
    cmbCompo->clear();
    // The name is cut to 35 characters, and gDesSedeInteressata, later taken from the item, holds
    // the cut name too.
    auto voce = [](const Recordset& rs) {
        return TestoCampo(rs.value(QStringLiteral("SedeInteressata"))) + kSeparatore
               + TestoCampo(rs.value(QStringLiteral("CorsiSediInteressate.Denominazione"))).left(35) + kSeparatore
               + TestoCampo(rs.value(QStringLiteral("TipoCompo"))) + kSeparatore + TestoCampo(rs.value(QStringLiteral("Indirizzo")));
    };
    Recordset& sedi = DE().rs(QStringLiteral("QrySediInteressate"));
    // The recordset is fetched by name and may still be open from an earlier use; it is closed
    // before the new filter and sort are set.
    if (sedi.isOpen())
        sedi.close();
    sedi.setFilter(Filter::eq(QStringLiteral("NumDoma"), gNumDoma));
    sedi.setSort({{QStringLiteral("GrupOpe")}, {QStringLiteral("Operatore")}, {QStringLiteral("SedeInteressata")}});
    sedi.openTable(QStringLiteral("QrySediInteressate"));
    for (; !sedi.eof(); sedi.moveNext())
        cmbCompo->addItem(voce(sedi));
    // Filter and sort are taken off again, or they would stay on the recordset for its next use.
    sedi.close();
    sedi.clearFilter();
    sedi.setSort({});
    // Qt makes the first item added to an empty combo box current; this undoes it, so no site
    // counts as chosen unless the courses below point to one.
    cmbCompo->setCurrentIndex(-1);

    Recordset& conCorsi = DE().rs(QStringLiteral("QrySediIntCorsi"));
    if (conCorsi.isOpen())
        conCorsi.close();
    conCorsi.setFilter(Filter::eq(QStringLiteral("NumDoma"), gNumDoma));
    conCorsi.openTable(QStringLiteral("QrySediIntCorsi"));
    if (conCorsi.recordCount() > 0) {
        conCorsi.moveFirst();
        selezionaSede(TestoCampo(conCorsi.value(QStringLiteral("SedeInteressata"))));
    }
    conCorsi.close();
    conCorsi.clearFilter();
}

// The item of the site, found by its code: its description may have changed since it was stored.
void SelComp::selezionaSede(const QString& sede)
{
    // Codes are compared whole, so "3" does not match "13". A code not in the list leaves the
    // selection as it was.
    for (int i = 0; i < cmbCompo->count(); ++i) {
        if (codiceVoce(cmbCompo->itemText(i)) == sede) {
            cmbCompo->setCurrentIndex(i);
            return;
        }
    }
}

void SelComp::caricaComponenti()
{
    m_contesto = 2500;
    lblDescri->setText(QStringLiteral("Se l'operatore ") + gGrupOpeCompo + kSeparatore + gOperatoreCompo
                       + QStringLiteral(" eroga formazione selezionare il componente"));
    setWindowTitle(QStringLiteral("Selezione Sede Accreditata"));
    cmbCompo->clear();
    cmbCompo->addItem(QString());
    Recordset& compo = DE().rs(QStringLiteral("Componenti"));
    if (compo.isOpen())
        compo.close();
    Filter f = Filter::eq(QStringLiteral("GrupOpe"), gGrupOpeCompo);
    f.andEq(QStringLiteral("Operatore"), gOperatoreCompo.toLongLong());
    compo.setFilter(f);
    compo.setSort({{QStringLiteral("GrupOpe")}, {QStringLiteral("Operatore")}, {QStringLiteral("Componente")}});
    compo.openTable(QStringLiteral("Componenti"));
    for (; !compo.eof(); compo.moveNext())
        cmbCompo->addItem(TestoCampo(compo.value(QStringLiteral("Componente"))) + kSeparatore
                          + TestoCampo(compo.value(QStringLiteral("Denominazione"))).left(35));
    compo.close();
    compo.clearFilter();
    compo.setSort({});
    cmbCompo->setCurrentIndex(-1);
}

QString SelComp::codiceVoce(const QString& voce)
{
    // "3 - Sede Nord - S - Via Roma" gives "3"; a text without separator is all code.
    const int i = voce.indexOf(kSeparatore);
    return (i < 0 ? voce : voce.left(i)).trimmed();
}

QString SelComp::descrizioneVoce(const QString& voce)
{
    // Only the first separator splits: the same item gives "Sede Nord - S - Via Roma", and a text
    // without separator gives an empty description.
    const int i = voce.indexOf(kSeparatore);
    return i < 0 ? QString() : voce.mid(i + kSeparatore.size()).trimmed();
}

void SelComp::cmdConfer_Click()
{
    const QString scelta = cmbCompo->currentIndex() < 0 ? QString() : cmbCompo->currentText();
    if (m_modoATS) {
        // Stored before the check, which reads the code from this global. No selection and the
        // blank item both become "0".
        gCompoScelto = scelta.trimmed().isEmpty() ? QStringLiteral("0") : codiceVoce(scelta);
        if (ControllaAziendaATS())
            accept();
        return;
    }
    if (scelta.trimmed().isEmpty())
        return;
    gSedeInteressata = codiceVoce(scelta);
    gDesSedeInteressata = descrizioneVoce(scelta);
    gFiltroSede = Filter::eq(QStringLiteral("NumDoma"), gNumDoma);
    gFiltroSede.andEq(QStringLiteral("SedeInteressata"), gSedeInteressata.toLongLong());
    // The course card restores the normal pointer once it has loaded; the picker stays open under
    // it, so that the user can choose another site afterwards.
    platform::Busy::set();
    // Kept aside because gNumDoma may change while the card is open.
    const qint32 domanda = gNumDoma;
    Servizi::istanza().Corsi(this);
    platform::Busy::clear();
    // The card met the application deleted at another workstation (the user was told, and no
    // application is current any more): there is no site left to choose.
    if (gNumDoma != domanda) {
        cmdAnnul_Click();
        return;
    }
    // Meanwhile a site may have been renamed or deleted (by another workstation, a registry
    // update): the list shows the sites as stored, on the site the user chose.
    const QString sede = gSedeInteressata;
    // The reload first proposes a site that has courses, then the user's own choice replaces it;
    // if that site is gone, the proposal stays.
    conTrappola([this, &sede] {
        caricaSedi();
        selezionaSede(sede);
    });
}

bool SelComp::ControllaAziendaATS()
{
    // Under the program's error box, as the window's load.
    int presenti = 0;
    conTrappola([&] {
        // The group is matched without regard to case, and code "0" is looked up like any other.
        presenti = DE().CorsiDB
                       .scalar(QStringLiteral("SELECT COUNT(*) FROM CorsiOperAtt WHERE NumDoma = ? AND GrupOpe = ? "
                                              "COLLATE NOCASE AND Operatore = ? AND Componente = ?"),
                               {gNumDoma, gGrupOpeCompo, gOperatoreCompo.toLongLong(), gCompoScelto.toLongLong()})
                       .toInt();
    });
    if (presenti == 0)
        return true;
    MsgBox(QStringLiteral("L'azienda è già stata selezionata per la domanda in compilazione."), Msg::Critical,
           QStringLiteral("Selezione azienda"));
    gCompoScelto.clear();
    FuocoDopoRifiuto(cmbCompo);
    return false;
}

void SelComp::cmdAnnul_Click()
{
    // In site mode the globals of the last confirmed site are left as they are.
    if (m_modoATS)
        gCompoScelto.clear();
    QDialog::reject();
}



