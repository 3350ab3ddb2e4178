#include "main/MainAzioni.h"

#include "application/Operator.h"
#include "application/Seldoma.h"
#include "application/frmRiepDomanda.h"
#include "courses/Corsi.h"
#include "sites/Componen.h"
#include "sites/Riass.h"
#include "sites/SelComp.h"
#include "transmission/Browser.h"
#include "transmission/Invia.h"

#include "core/Connessione.h"
#include "core/Controlli.h"
#include "core/DataEnvironment.h"
#include "core/Globali.h"
#include "core/Passi.h"
#include "core/Servizi.h"
#include "core/frmOpzioni.h"
#include "main/Main.h"
#include "main/MainMenu.h"
#include "main/PannelliAttesa.h"
#include "maintenance/frmBackup.h"
#include "maintenance/frmFlagAgg.h"
#include "printing/ControllaDatiDomanda.h"
#include "printing/SelBozza.h"
#include "platform/EndProgram.h"
#include "platform/MessageBox.h"
#include "platform/Modal.h"

#include <QLabel>
#include <QProgressBar>

using platform::MsgBox;
namespace Msg = platform::Msg;

namespace MainAzioni {

namespace {

template <class Finestra>
void mostraModale(QWidget* genitore)
{
    Finestra finestra(genitore);
    platform::Modal::exec(finestra);
}

Servizi cablaggio()
{
    Servizi s;
    s.Seldoma = mostraModale<Seldoma>;
    s.Operator = mostraModale<Operator>;
    s.Componen = mostraModale<Componen>;
    s.frmRiepDomanda = mostraModale<frmRiepDomanda>;
    s.SelComp = mostraModale<SelComp>;
    s.Riass = mostraModale<Riass>;
    s.Corsi = mostraModale<Corsi>;
    s.Invia = mostraModale<Invia>;
    s.frmOpzioni = mostraModale<frmOpzioni>;
    s.SelBozza = SelBozza::mostra;
    s.ControllaDatiDomanda = [] { return ::ControllaDatiDomanda(*Main::istanza().panel_Attesa); };
    s.frmBackup = MostraBackup;
    s.Browser = MostraBrowser;
    s.cmdAggInst = [] { ::cmdAggInst(Main::istanza()); };
    s.ApriDBEsclusivo = ::ApriDBEsclusivo;
    s.RiapriDB = [] {
        DE().chiudiTutti();
        DE().CorsiDB.close();
        ::RiapriDB();
    };
    s.MostraAiuto = [](int contesto) { ::MostraAiuto(static_cast<qint16>(contesto)); };
    return s;
}

platform::Filter filtroSedeLegale()
{
    platform::Filter f = gFiltroOperatore;
    f.andEq(QStringLiteral("TipoCompo"), QStringLiteral("SL"));
    return f;
}

void voceSelDoma(Main& main)
{
    clessidra();
    Servizi::istanza().Seldoma(&main);
    puntatoreNormale();
}

void voceOpe(Main& main)
{
    if (nessunaDomanda())
        return;
    clessidra();
    Servizi::istanza().Operator(&main);
    puntatoreNormale();
}

void voceCompo(Main& main)
{
    if (nessunaDomanda())
        return;
    clessidra();
    Servizi::istanza().Componen(&main);
    puntatoreNormale();
}

void voceCorsi(Main& main)
{
    if (nessunaDomanda())
        return;
    bool sedeLegale = false;
    conTrappola([&] { sedeLegale = haRighe(QStringLiteral("CorsiSediInteressate"), filtroSedeLegale()); });
    if (sedeLegale) {
        gFormChiamante = QStringLiteral("Main");
        Servizi::istanza().SelComp(&main);
    } else {
        MsgBox(QStringLiteral("Nessun Componente di tipo SEDE LEGALE trovato nella base dati per l'Operatore "
                              "presentatore della domanda selezionata.\r\nImpossibile gestire corsi "),
               Msg::Critical, QStringLiteral("Gestione Corsi"));
    }
}

void voceAllega(Main& main)
{
    if (nessunaDomanda())
        return;
    main.PB1->hide();
    main.panel_Attesa->impostaCaption(QStringLiteral("Controllo dati in corso. Attendere..."));
    main.panel_Attesa->show();
    clessidra();
    Servizi::istanza().frmRiepDomanda(&main);
    main.panel_Attesa->hide();
    puntatoreNormale();
}

void voceStBozza(Main& main)
{
    if (nessunaDomanda())
        return;
    gModoStampa = QStringLiteral("Stampa Bozza");
    bool sedeLegale = false;
    conTrappola([&] { sedeLegale = haRighe(QStringLiteral("QrySediInteressate"), filtroSedeLegale()); });
    if (!sedeLegale) {
        MsgBox(QStringLiteral("Sede Legale dell'Operatore presentatore non trovata! Impossibile stampare la bozza."),
               Msg::Critical, QStringLiteral("Stampa Bozza"));
        return;
    }
    if (Servizi::istanza().ControllaDatiDomanda())
        Servizi::istanza().SelBozza(&main);
}

void voceInvia1(Main& main)
{
    if (nessunaDomanda())
        return;
    bool corsi = false;
    conTrappola([&] {
        corsi = haRighe(QStringLiteral("CorsiProp"), platform::Filter::eq(QStringLiteral("NumDoma"), gNumDoma));
    });
    if (!corsi) {
        MsgBox(QStringLiteral("Nessun corso sulla domanda selezionata: impossibile stampare e inviare la domanda!"),
               Msg::Critical, QStringLiteral("Invio domanda"));
        return;
    }
    if (Servizi::istanza().ControllaDatiDomanda())
        Servizi::istanza().Invia(&main);
}

void voceSpostaCorsi(Main& main)
{
    const QString titolo = QStringLiteral("Riassegnazione Corsi");
    if (gDomandaStampata) {
        MsgBox(QStringLiteral("Domanda già inviata alla Regione\r\nNon è possibile modificare l'assegnazione dei "
                              "corsi alle sedi interessate"),
               Msg::Exclamation, titolo);
        return;
    }
    bool corsi = false;
    qint64 componenti = 0;
    // The course condition of the current application is bound value by value; with no
    // application chosen there is nothing to reassign.
    conTrappola([&] {
        platform::Database& db = DE().CorsiDB;
        corsi = false;
        if (!gFiltroOperatore.isEmpty()) {
            QVariantList valori;
            const QString condizione = gFiltroOperatore.sql(valori);
            platform::Recordset rs(&db);
            rs.openSql(QStringLiteral("SELECT Corso FROM CorsiProp WHERE ") + condizione, valori);
            corsi = rs.recordCount() > 0;
            rs.close();
        }
        if (corsi) {
            componenti = db.scalar(QStringLiteral("SELECT COUNT(*) FROM CorsiCompo WHERE GrupOpe = ? AND Operatore = ?"),
                                   {gGrupOpe, gOperatore.toLongLong()})
                             .toLongLong();
        }
    });
    if (!corsi) {
        MsgBox(QStringLiteral("Nessun corso inserito per l'operatore selezionato."), Msg::Critical, titolo);
        return;
    }
    if (componenti <= 1) {
        MsgBox(QStringLiteral("C'è una sola sede per l'operatore selezionato. Non è possibile alcuna riassegnazione."),
               Msg::Critical, titolo);
        return;
    }
    if (MsgBox(QStringLiteral("ATTENZIONE: prima di procedere assicurarsi che nessuna installazione CLIENT sia "
                              "connessa alla base dati.\r\n\r\nContinuare ?"),
               Msg::YesNo + Msg::Information, titolo)
        != Msg::Yes)
        return;
    if (!Servizi::istanza().ApriDBEsclusivo(true))
        platform::endProgram();
    Servizi::istanza().Riass(&main);
    // Left exclusive, the database would stay closed to every other workstation for the rest of
    // the run.
    conTrappola(Servizi::istanza().RiapriDB);
}

void voceAggInst(Main&)
{
    // The update guards itself (it is also reached from its label while disabled states change).
    Servizi::istanza().cmdAggInst();
}

void voceBackup(Main& main)
{
    Servizi::istanza().frmBackup(&main);
}

void voceOpzioni(Main& main)
{
    Servizi::istanza().frmOpzioni(&main);
    // The options may have just switched the highlight off; the label must not keep it.
    MainMenu::ripristinaEtichetta(*main.menu()->Label21);
}

void voceHelp(Main&)
{
    Servizi::istanza().MostraAiuto(Main::ContestoAiuto);
}

void voceMailHelp(Main& main)
{
    MsgBox(QStringLiteral("Verrà ora precompilata una mail da inviare all'assitenza Z.E.T.\r\n"
                          "E' opportuno indicare il numero di telefono, la persona di riferimento e il tipo di "
                          "problema riscontrato"),
           Msg::Information);
    Servizi::istanza().Browser(&main);
}

void voceEsci(Main& main)
{
    main.Form_Unload();
}

} // namespace

void ripristinaServizi()
{
    Servizi::istanza() = cablaggio();
}

bool nessunaDomanda()
{
    if (gNumDoma != 0)
        return false;
    puntatoreNormale();
    MsgBox(QStringLiteral("Selezionare prima la DOMANDA da compilare (Selezione Domanda)"), Msg::Exclamation,
           QStringLiteral("Funzione non disponibile"));
    return true;
}

void esegui(Main& main, const QString& pulsante)
{
    using Azione = void (*)(Main&);
    static const std::pair<const char*, Azione> azioni[] = {
        {"cmdSelDoma", voceSelDoma},   {"cmdOpe", voceOpe},         {"cmdCompo", voceCompo},
        {"cmdCorsi", voceCorsi},       {"cmdAllega", voceAllega},   {"cmdStBozza", voceStBozza},
        {"cmdInvia1", voceInvia1},     {"cmdSpostaCorsi", voceSpostaCorsi},
        {"cmdAggInst", voceAggInst},   {"cmdBackup", voceBackup},   {"cmdOpzioni", voceOpzioni},
        {"cmdHelp", voceHelp},         {"cmdMailHelp", voceMailHelp}, {"cmdEsci", voceEsci},
    };
    for (const auto& [nome, azione] : azioni) {
        if (pulsante.compare(QLatin1String(nome), Qt::CaseInsensitive) == 0) {
            azione(main);
            return;
        }
    }
}

} // namespace MainAzioni
