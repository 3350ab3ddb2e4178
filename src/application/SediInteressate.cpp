/*
 * Fills CorsiSediInteressate for one application from the operator's components and from the
 * occasional sites they use. CompilaU_SediInteressate inserts the rows with SQL on CorsiDB;
 * AggiornaSediInteressateSediOcc then goes over the occasional sites of the application's province
 * through the shared recordsets of DE(). The application and operator come from the globals
 * gNumDoma, gGrupOpe and gOperatore, and the refresh also needs the Domande recordset open on the
 * application's row. Seldoma calls them in that order inside an open transaction and commits
 * afterwards.
 */
#include "application/SediInteressate.h"

#include "core/Campi.h"
#include "core/DataEnvironment.h"
#include "core/Globali.h"
#include "core/Passi.h"
#include "core/Switch.h"
#include "platform/Busy.h"
#include "platform/EndProgram.h"
#include "platform/Errore.h"
#include "platform/MessageBox.h"
#include "platform/Recordset.h"

#include <QSqlQuery>

#include <functional>

using platform::Filter;
using platform::MsgBox;
using platform::Recordset;
namespace Msg = platform::Msg;

namespace {

// Both inserts rely on this order of 18 columns: the SELECT list for components and the values
// built for occasional sites must follow it position by position.
const QString ColonneSede = QStringLiteral(
    "(NumDoma, SedeInteressata, GrupOpe, Operatore, TipoCompo, Denominazione, CodComune, Cap, CodBacino, "
    "Indirizzo, Pref, Tel, PrefFax, Fax, StatoEstero, CittaEstero, Email, Riferimento)");

qint32 operatoreCorrente()
{
    // Text that is blank or not a number gives 0.
    return gOperatore.trimmed().toInt();
}

void apriPulito(Recordset& rs, const QString& sorgente)
{
    // Closing first makes openTable read the rows again, and no filter from an earlier use hides
    // any of them.
    if (rs.isOpen())
        rs.close();
    rs.clearFilter();
    rs.openTable(sorgente);
}

void chiudi(Recordset& rs)
{
    if (rs.isOpen()) {
        // An error can leave a row half edited; the edit is dropped before the recordset is
        // closed.
        if (rs.editing())
            rs.cancelUpdate();
        rs.clearFilter();
        rs.close();
    }
}

// The Retry/Cancel trap of CompilaU_SediInteressate around one step.
void conRiprova(const std::function<void()>& passo)
{
    ConRiprova(passo, [](const Errore& e) {
        // The box waits for the user: the normal pointer over it, the caller's again for the retry.
        const bool occupato = platform::Busy::isSet();
        puntatoreNormale();
        const int risposta = MsgBox(QStringLiteral("Errore in CompilaU_SediInteressate ") + e.numeroTesto()
                                        + QStringLiteral("\r\n") + e.descrizione() + QStringLiteral("\r\n\r\n")
                                        + QStringLiteral("Si è verificato un errore imprevisto,"
                                                         "scegliere riprova per ritentare l'operazione."),
                                    Msg::RetryCancel + Msg::Exclamation);
        if (risposta != Msg::Retry)
            platform::endProgram();
        if (occupato)
            platform::Busy::set();
        // True asks for another run of the step. The handler has no path that returns false, so
        // conRiprova has no result to pass on.
        return true;
    });
}

} // namespace

void InserisciSediComponenti(qint32 numDoma, const QString& grupOpe, qint32 operatore)
{
    // A single statement copies all the components. The quoted "CorsiCompo.Denominazione" is one
    // column name containing a dot, not a table and a column.
    DE().CorsiDB.exec(QStringLiteral("INSERT INTO CorsiSediInteressate ") + ColonneSede
                          + QStringLiteral(" SELECT ?, Componente, GrupOpe, Operatore, TipoCompo, \"CorsiCompo.Denominazione\", "
                                           "CodComune, Cap, CodBacino, Indirizzo, Pref, Tel, PrefFax, Fax, StatoEstero, "
                                           "CittaEstero, Email, Riferimento FROM QryCompo WHERE GrupOpe = ? AND Operatore = ?"),
                      {numDoma, grupOpe, operatore});
}

void InserisciSediOccasionali(qint32 numDoma, const QString& grupOpe, qint32 operatore)
{
    platform::Database& db = DE().CorsiDB;
    // One row per use: a site used by two components is listed twice and must go in once. A site
    // the application already holds is left as it is, so the step can run again after an error.
    QSqlQuery usi = db.exec(
        QStringLiteral("SELECT \"CorsiSediOcc.SedeOcc\", GrupOpe, Operatore, TipoCompo, \"CorsiSediOcc.Denominazione\", "
                       "CodComune, Cap, CodBacino, Indirizzo, Pref, Tel, PrefFax, Fax, Email, Riferimento "
                       "FROM QrySediOccUtil WHERE GrupOpe = ? AND Operatore = ?"),
        {grupOpe, operatore});
    // The uses are read into memory first, so the inserts below do not run on the connection while
    // the query is still being read.
    QList<QVariantList> righe;
    while (usi.next()) {
        QVariantList r;
        for (int i = 0; i < 15; ++i)
            r << usi.value(i);
        righe << r;
    }
    for (const QVariantList& r : righe) {
        // The count is taken again for each use, so it also sees rows inserted by this loop: a
        // site listed twice counts 0 and goes in, then counts 1 and is skipped.
        const QVariant presente = db.scalar(
            QStringLiteral("SELECT COUNT(*) FROM CorsiSediInteressate WHERE NumDoma = ? AND SedeInteressata = ?"),
            {numDoma, r.at(0)});
        if (presente.toLongLong() > 0)
            continue;
        QVariantList valori{numDoma};
        // Positions 0 to 12 run from the site's code to Fax. E-mail and contact, at 13 and 14,
        // must wait until the two foreign columns are in place: 1 + 13 + 2 + 2 = 18 values.
        valori.append(r.mid(0, 13));
        // An occasional site has no foreign state or town.
        valori.append(QVariant(QStringLiteral("")));
        valori.append(QVariant(QStringLiteral("")));
        valori.append(r.at(13));
        valori.append(r.at(14));
        db.exec(QStringLiteral("INSERT INTO CorsiSediInteressate ") + ColonneSede
                    + QStringLiteral(" VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                valori);
    }
}

void CompilaU_SediInteressate()
{
    // Read once, so both steps and any retry work on the same application and operator.
    const qint32 numDoma = gNumDoma;
    const QString grupOpe = gGrupOpe;
    const qint32 operatore = operatoreCorrente();
    // The steps have separate traps: a retry of the occasional sites does not repeat the component
    // insert, which makes no check for rows already present.
    conRiprova([&] { InserisciSediComponenti(numDoma, grupOpe, operatore); });
    conRiprova([&] { InserisciSediOccasionali(numDoma, grupOpe, operatore); });
}

void AggiornaSediOccasionaliProvincia(qint32 numDoma)
{
    Recordset& domanda = DE().rs(QStringLiteral("Domande"));
    const QVariant grupOpe = domanda.value(QStringLiteral("GrupOpe"));
    const QVariant operatore = domanda.value(QStringLiteral("Operatore"));
    const QVariant prov = domanda.value(QStringLiteral("PROV"));
    // New rows take their number from the Domande row, while the search below uses numDoma. The
    // two must name the same application, or a row just added would not be found again.
    const QVariant numeroRiga = domanda.value(QStringLiteral("NumDoma"));

    Recordset& sedi = DE().rs(QStringLiteral("CorsiSediInteressate"));
    Recordset& usi = DE().rs(QStringLiteral("QrySediOccUtil"));
    apriPulito(sedi, QStringLiteral("CorsiSediInteressate"));
    apriPulito(usi, QStringLiteral("QrySediOccUtil"));
    usi.setFilter(Filter::eq(QStringLiteral("GrupOpe"), grupOpe)
                      .andEq(QStringLiteral("Operatore"), operatore)
                      .andEq(QStringLiteral("Prov"), prov));
    const QString vuota = QStringLiteral("");
    while (!usi.eof()) {
        const QVariant sede = usi.value(QStringLiteral("CorsiSediOcc.SedeOcc"));
        // The filter leaves at most the rows of this site in this application, so eof means it has
        // to be added. A site with several uses comes back here and finds the row stored by its
        // first use.
        sedi.setFilter(Filter::eq(QStringLiteral("SedeInteressata"), sede).andEq(QStringLiteral("NumDoma"), numDoma));
        if (sedi.eof()) {
            sedi.addNew();
            sedi.setValue(QStringLiteral("NumDoma"), numeroRiga);
            // E-mail and contact are not copied from the registry here: a new row starts with them
            // empty, and an existing row keeps its own.
            sedi.setValue(QStringLiteral("Riferimento"), vuota);
            sedi.setValue(QStringLiteral("Email"), vuota);
        }
        for (const char* colonna : {"GrupOpe", "Operatore", "TipoCompo"})
            sedi.setValue(QLatin1String(colonna), usi.value(QLatin1String(colonna)));
        sedi.setValue(QStringLiteral("SedeInteressata"), sede);
        sedi.setValue(QStringLiteral("Denominazione"), usi.value(QStringLiteral("CorsiSediOcc.Denominazione")));
        sedi.setValue(QStringLiteral("CodComune"), usi.value(QStringLiteral("CodComune")));
        sedi.setValue(QStringLiteral("CodBacino"), usi.value(QStringLiteral("CodBacino")));
        // A postal code already in the row wins over the registry's, as do the prefixes and
        // numbers below. Name, codes and address are overwritten, so with several uses the last
        // one decides them.
        if (NulloOVuoto(sedi.value(QStringLiteral("Cap"))))
            sedi.setValue(QStringLiteral("Cap"), usi.value(QStringLiteral("Cap")));
        sedi.setValue(QStringLiteral("Indirizzo"), usi.value(QStringLiteral("Indirizzo")));
        for (const char* colonna : {"Pref", "Tel", "PrefFax", "Fax"}) {
            if (NulloOVuoto(sedi.value(QLatin1String(colonna))))
                sedi.setValue(QLatin1String(colonna), usi.value(QLatin1String(colonna)));
        }
        sedi.setValue(QStringLiteral("StatoEstero"), vuota);
        sedi.setValue(QStringLiteral("CittaEstero"), vuota);
        // The row is stored before the filter is lifted and the next use is read.
        sedi.update();
        sedi.clearFilter();
        usi.moveNext();
    }
    usi.clearFilter();
    sedi.close();
    usi.close();
}

bool AggiornaSediInteressateSediOcc()
{
    // Under DEBUG each error shows its description and the refresh runs again, up to three runs
    // in all: an error that comes back every time ends in the box below.
    constexpr int TentativiDebug = 3;
    // Starts at 1 for the run about to be made. With an error that persists, runs 1 and 2 show the
    // description and raise the count to 3; run 3 then ends in the critical box.
    int tentativi = 1;
    return ConRiprova([] { AggiornaSediOccasionaliProvincia(gNumDoma); }, [&tentativi](const Errore& e) {
        // An error skips the closing lines of the refresh, so both recordsets are closed here,
        // with any pending edit and filter dropped, before a box waits or another run starts.
        chiudi(DE().rs(QStringLiteral("CorsiSediInteressate")));
        chiudi(DE().rs(QStringLiteral("QrySediOccUtil")));
        const bool occupato = platform::Busy::isSet();
        puntatoreNormale();
        if (Switch::Debug() && tentativi < TentativiDebug) {
            ++tentativi;
            MsgBox(e.descrizione(), Msg::OkOnly);
            if (occupato)
                platform::Busy::set();
            return true;
        }
        MsgBox(QStringLiteral("Errore in AggiornaSediInteressateSediOcc - ") + e.numeroTesto() + QStringLiteral(" - ")
                   + e.descrizione(),
               Msg::Critical);
        // False ends the attempts and reaches the caller through ConRiprova; Seldoma turns it into
        // an error that rolls back the new application.
        return false;
    });
}
