#include "application/ArchivioOperatore.h"

#include "application/Domande.h"
#include "application/RegoleOperatore.h"
#include "platform/Database.h"
#include "platform/RowUpdate.h"

namespace {

const QString kDomande = QStringLiteral("Domande");
const QString kMaster = QStringLiteral("CorsiOper");

// How the one question of a Salva names its two rows.
const RigheSalvate kRigheOperatore{
    QStringLiteral("nella domanda e nei dati dell'operatore da cui partono le sue nuove domande"),
    QStringLiteral("né nella domanda né nei dati dell'operatore"), TestoReinserimento(),
    QStringLiteral("Operatore reinserito.")};

} // namespace

ArchivioOperatore::ArchivioOperatore(platform::Database& db, qint32 numDoma, const QString& grupOpe, qint64 operatore)
    : mDb(db), mNumDoma(numDoma), mGrupOpe(grupOpe), mOperatore(operatore)
{
}

QString ArchivioOperatore::ColonnaMaster(const QString& colonnaDomanda)
{
    if (colonnaDomanda.compare(QLatin1String("DenominazioneOp"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Denominazione");
    return colonnaDomanda;
}

QStringList ArchivioOperatore::chiaviMaster() const
{
    return {QStringLiteral("GrupOpe"), QStringLiteral("Operatore")};
}

QVariantList ArchivioOperatore::valoriChiaveMaster() const
{
    return {mGrupOpe, mOperatore};
}

CopiaLetta ArchivioOperatore::leggiMaster() const
{
    return LeggiCopia(mDb, kMaster, chiaviMaster(), valoriChiaveMaster());
}

void ArchivioOperatore::prendi(CopiaLetta domanda, CopiaLetta master, ValoriMostrati mostrati)
{
    mDomanda = std::move(domanda);
    mMaster = std::move(master);
    mMostrati = std::move(mostrati);
}

RigaDaAggiornare ArchivioOperatore::rigaDomanda(const Valori& blocco, const Valori& altre) const
{
    RigaDaAggiornare riga = RigaDallaCopia(kDomande, {QStringLiteral("NumDoma")}, {mNumDoma}, mDomanda, mMostrati,
                                           blocco + altre, RegoleOperatore::Gruppi());
    riga.domanda = true;
    return riga;
}

// The master row takes every column of the block, as the application row does: the user's
// changes matched on what the window read of the master, the rest written where the master still
// holds what the window read, so that what another workstation (another application of the
// operator, a registry update) stored meanwhile in a column the user did not change stays.
RigaDaAggiornare ArchivioOperatore::rigaMaster(const Valori& blocco, const QStringList& mantenute) const
{
    QList<platform::ColumnEdit> colonne;
    CopiaLetta bloccoLetto;
    RigaDaAggiornare::Copia copia;   // of the application row, the Salva's first
    QStringList scritte;
    for (const auto& [colonna, valore] : blocco) {
        const QVariant letto = mDomanda.value(colonna.toLower());
        colonne.append({ColonnaMaster(colonna), letto, valore, ModificaUtente(mMostrati, colonna, valore)});
        bloccoLetto.insert(ColonnaMaster(colonna).toLower(), letto);
        copia.colonne.append({ColonnaMaster(colonna), colonna});
        scritte << colonna;
    }
    // The rest of the block, which the window does not write into the application row: a value it
    // keeps there (a list that cannot show it) goes into the master as the application row holds
    // it, the user's change nowhere; put back, the master takes every column of the block from
    // the application row, the VAT number that no box shows included.
    for (const auto& [colonnaMaster, colonna] : ColonneBloccoOperatore(mDb)) {
        if (scritte.contains(colonna, Qt::CaseInsensitive))
            continue;
        const QVariant letto = mDomanda.value(colonna.toLower());
        if (mantenute.contains(colonna, Qt::CaseInsensitive))
            colonne.append({colonnaMaster, letto, letto, false});
        bloccoLetto.insert(colonnaMaster.toLower(), letto);
        copia.colonne.append({colonnaMaster, colonna});
    }
    RigaDaAggiornare riga;
    riga.tabella = kMaster;
    riga.chiavi = chiaviMaster();
    riga.valoriChiave = valoriChiaveMaster();
    riga.colonne = ColonneCopia(colonne, mMaster);
    riga.legate = RegoleOperatore::Gruppi();
    riga.letta = mMaster.isEmpty() ? bloccoLetto : mMaster;
    riga.seCancellata = SeCancellata::ChiediOLascia;
    // Put back, the master holds what the application row holds once stored: another
    // workstation's change to the application that the user did not make here stays in both.
    riga.copiaDi = copia;
    return riga;
}

EsitoSalvataggio ArchivioOperatore::salva(const Valori& blocco, const Valori& altre, const BoxErrore& errore,
                                          const MostraSalvato& mostra, const QStringList& mantenute,
                                          const AzioniFinestra& finestra)
{
    Salvataggio salvataggio;
    salvataggio.numDoma = mNumDoma;
    salvataggio.righe = {rigaDomanda(blocco, altre), rigaMaster(blocco, mantenute)};
    salvataggio.nomi = kRigheOperatore;
    salvataggio.errore = errore;
    salvataggio.finestra = finestra;
    return SalvaRighe(mDb, std::move(salvataggio), mostra);
}
