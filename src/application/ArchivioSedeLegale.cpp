#include "application/ArchivioSedeLegale.h"

#include "application/RegoleSedeLegale.h"
#include "platform/RowUpdate.h"

#include <QStringList>
#include <QVariantList>

#include <functional>

namespace ArchivioSedeLegale {

namespace {

const QString kVista = QStringLiteral("QryDomandeSedLeg");
const QString kSito = QStringLiteral("CorsiSediInteressate");
const QString kComponente = QStringLiteral("CorsiCompo");

// How the one question of a Salva names its two rows.
const RigheSalvate kRigheSede{.tutte = QStringLiteral("nella sede legale della domanda e in quella dell'anagrafe "
                                                     "dell'operatore"),
                              .nessuna = QStringLiteral("né nella domanda né nell'anagrafe dell'operatore"),
                              .reinserimento = TestoReinserimento(QStringLiteral("utente")),
                              .reinserita = QStringLiteral("Sede Legale reinserita.")};

const QStringList& chiaviSito()
{
    static const QStringList chiavi{QStringLiteral("NumDoma"), QStringLiteral("SedeInteressata")};
    return chiavi;
}

QVariantList valoriSito(const Sede& sede)
{
    return {sede.numDoma, sede.sedeInteressata};
}

const QStringList& chiaviComponente()
{
    static const QStringList chiavi{QStringLiteral("GrupOpe"), QStringLiteral("Operatore"), QStringLiteral("Componente")};
    return chiavi;
}

QVariantList valoriComponente(const Sede& sede)
{
    return {sede.grupOpe, sede.operatore, sede.sedeInteressata};
}

// The seat is named after its operator: the name that a pass wrote into the row (the operator's
// name the window showed, where the row still held what the window read) becomes the operator's
// name as stored when the pass runs, so that a name changed at another workstation since the
// window read it is not written back. An operator that has no name left keeps the one shown.
std::function<void(platform::Database&)> nomeDellOperatore(const Sede& sede, const QString& tabella,
                                                          const QStringList& chiavi, const QVariantList& valoriChiave,
                                                          const QVariant& mostrato)
{
    return [=](platform::Database& db) {
        const QVariant ora = db.scalar(QStringLiteral("SELECT Denominazione FROM CorsiOper WHERE GrupOpe = ? AND "
                                                      "Operatore = ?"),
                                       {sede.grupOpe, sede.operatore});
        if (!ora.isValid() || ora.isNull() || ora.toString().isEmpty() || ora.toString() == mostrato.toString())
            return;
        platform::updateRow(db, tabella, chiavi, valoriChiave,
                            {platform::ColumnEdit{QStringLiteral("Denominazione"), mostrato, ora, false}});
    };
}

} // namespace

Lettura Leggi(platform::Database& db, const Sede& sede)
{
    // One state of the file for the three: what the window shows is what its store matches.
    platform::Database::ReadTransaction lettura(db);
    Lettura letta;
    letta.mostrata = LeggiCopia(db, kVista, chiaviSito(), valoriSito(sede));
    letta.sito = LeggiCopia(db, kSito, chiaviSito(), valoriSito(sede));
    letta.componente = LeggiCopia(db, kComponente, chiaviComponente(), valoriComponente(sede));
    return letta;
}

Salvataggio DaSalvare(const Sede& sede, const Lettura& letta, const ValoriMostrati& mostrati, const Valori& valori)
{
    const ColonneLegate& legate = RegoleSedeLegale::Gruppi();
    RigaDaAggiornare sito = RigaDallaCopia(kSito, chiaviSito(), valoriSito(sede), letta.sito, mostrati, valori, legate);

    // The operator's group and number are the component's key, not columns it takes.
    const auto chiaveComponente = [](const QString& colonna) {
        return chiaviComponente().contains(colonna, Qt::CaseInsensitive);
    };
    QList<platform::ColumnEdit> colonneSede;
    RigaDaAggiornare::Copia copia;   // of the site row, the Salva's first
    for (const platform::ColumnEdit& c : sito.colonne) {
        if (!chiaveComponente(c.column)) {
            colonneSede << c;
            copia.colonne.append({c.column, c.column});
        }
    }
    RigaDaAggiornare componente;
    componente.tabella = kComponente;
    componente.chiavi = chiaviComponente();
    componente.valoriChiave = valoriComponente(sede);
    componente.colonne = ColonneCopia(colonneSede, letta.componente);
    componente.legate = legate;
    componente.letta = letta.componente;
    // Not in the registry when the window read the seat: put back, it holds the seat as the
    // window read it in the site row, with the window's values.
    if (componente.letta.isEmpty()) {
        for (const platform::ColumnEdit& c : colonneSede)
            componente.letta.insert(c.column.toLower(), letta.sito.value(c.column.toLower()));
    }
    // Put back, it holds what the site row holds once stored, another workstation's change to the
    // site that the user did not make here included.
    componente.copiaDi = copia;

    const QVariant nome = Mostrati(valori).value(QStringLiteral("denominazione"));
    sito.completa = nomeDellOperatore(sede, kSito, chiaviSito(), valoriSito(sede), nome);
    componente.completa = nomeDellOperatore(sede, kComponente, chiaviComponente(), valoriComponente(sede), nome);

    Salvataggio salvataggio;
    salvataggio.numDoma = sede.numDoma;
    salvataggio.righe = {sito, componente};
    salvataggio.nomi = kRigheSede;
    return salvataggio;
}

bool SitoPresente(platform::Database& db, const Sede& sede)
{
    return platform::rowExists(db, kSito, chiaviSito(), valoriSito(sede));
}

bool ComponentePresente(platform::Database& db, const Sede& sede)
{
    return platform::rowExists(db, kComponente, chiaviComponente(), valoriComponente(sede));
}

} // namespace ArchivioSedeLegale
