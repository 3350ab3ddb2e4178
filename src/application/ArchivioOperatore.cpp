#include "application/ArchivioOperatore.h"

#include "application/RegoleOperatore.h"
#include "platform/Database.h"
#include "platform/RowUpdate.h"

namespace {

const QString kDomande = QStringLiteral("Domande");
const QString kMaster = QStringLiteral("CorsiOper");

// How the one question of a Salva names its two rows.
const RigheSalvate kRigheOperatore{
    QStringLiteral("nella domanda e nei dati dell'operatore da cui partono le sue nuove domande"),
    QStringLiteral("né nella domanda né nei dati dell'operatore")};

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
    return RigaDallaCopia(kDomande, {QStringLiteral("NumDoma")}, {mNumDoma}, mDomanda, mMostrati, blocco + altre,
                          RegoleOperatore::Gruppi());
}

// The master row takes the user's changes alone, so that what another workstation (another
// application of the operator, a registry update) stored there meanwhile in the other columns stays.
RigaDaAggiornare ArchivioOperatore::rigaMaster(const Valori& blocco) const
{
    QList<platform::ColumnEdit> modifiche;
    CopiaLetta bloccoLetto;
    for (const auto& [colonna, valore] : blocco) {
        const QVariant letto = mDomanda.value(colonna.toLower());
        modifiche.append({ColonnaMaster(colonna), letto, valore, ModificaUtente(mMostrati, colonna, valore)});
        bloccoLetto.insert(ColonnaMaster(colonna).toLower(), letto);
    }
    RigaDaAggiornare riga;
    riga.tabella = kMaster;
    riga.chiavi = chiaviMaster();
    riga.valoriChiave = valoriChiaveMaster();
    riga.colonne = ModificheCopia(modifiche, mMaster, RegoleOperatore::Gruppi());
    riga.legate = RegoleOperatore::Gruppi();
    riga.intera = mMaster.isEmpty() ? bloccoLetto : mMaster;
    return riga;
}

EsitoAggiornamento ArchivioOperatore::salva(const Valori& blocco, const Valori& altre, const Strade& strade,
                                            const MostraSalvato& mostra)
{
    mDomandaReinserita = false;
    mMasterReinserito = false;
    Salvataggio salvataggio;
    salvataggio.righe = {rigaDomanda(blocco, altre), rigaMaster(blocco)};
    salvataggio.nomi = kRigheOperatore;
    // The application row is the first, the master row the second; only the master row is ever
    // left out, so the application row keeps its place.
    salvataggio.assente = [this, &strade](qsizetype riga) {
        if (riga == 0) {
            if (ChiediReinserimento()) {
                mDomandaReinserita = true;
                return RigaAssente::Reinserisci;
            }
            if (strade.domandaNonReinserita)
                strade.domandaNonReinserita();
            return RigaAssente::Fine;
        }
        if (ChiediReinserimento()) {
            mMasterReinserito = true;
            return RigaAssente::Reinserisci;
        }
        return RigaAssente::Lascia;
    };
    salvataggio.errore = strade.errore;
    return SalvaRighe(mDb, std::move(salvataggio), mostra);
}
