/*
 * Reads oper.tx1 line by line and, for each line, filters the Domande recordset to the rows of
 * that operator's group and number, rewriting their operator columns unless the row is locked. The
 * fields pass through the global gCampiRiga, which SeparaCampi fills. Locked rows add to a log
 * text held in memory, which reaches the disk after the last line and before the commit. An Errore
 * raised on the way ends in the one handler, which closes the recordset, tells the user and
 * returns false.
 */
#include "maintenance/AggDomandeOper.h"

#include "core/Connessione.h"
#include "core/DataEnvironment.h"
#include "core/Globali.h"
#include "core/RigheCancelletti.h"
#include "maintenance/CaricamentoComune.h"
#include "platform/Cp1252.h"
#include "platform/Errore.h"
#include "platform/Filter.h"
#include "platform/MessageBox.h"
#include "platform/LineReader.h"
#include "platform/ProgramFolder.h"
#include "platform/ReplacementFile.h"


namespace {

// An empty value is stored as the empty text, never as Null (a null QString binds as Null).
QString testo(const QString& valore)
{
    return valore.isNull() ? QString(QLatin1String("")) : valore;
}

// Leaves a column alone only where the application holds Null: an empty text is overwritten too.
void scriviSeNonNull(platform::Recordset& rs, const QString& colonna, const QString& valore)
{
    if (!rs.value(colonna).isNull())
        rs.setValue(colonna, testo(valore));
}

bool bloccata(const QVariant& stampata)
{
    // Null counts as locked, and so does any nonzero number: 0 gives false, 1 and -1 both give
    // true.
    return stampata.isNull() || stampata.toLongLong() != 0;
}

// The log is written whole once its lines are known, readable by the user alone: it names the
// applications.
void scriviLog(const QString& fileLog, const QString& righe)
{
    if (righe.isEmpty())
        return;
    const platform::WriteResult scritto = platform::writeFileWhole(fileLog, platform::Cp1252::encode(righe));
    if (!scritto)
        throw Errore(Errore::AccessoPercorso, QStringLiteral("Errore di accesso al percorso/file (") + scritto.error
                                                  + QLatin1Char(')'));
}

} // namespace

bool AggDomandeOper(const QString& fileLog)
{
    platform::Recordset& rs = DE().rs(QStringLiteral("Domande"));
    try {
        platform::LineReader righe(platform::ProgramFolder::file(QStringLiteral("oper.tx1")));
        // Local to the try block, so it is destroyed before the handler below runs.
        platform::Database::Transaction tx(DE().CorsiDB);
        ConRiconnessione([&] {
            // The recordset is shared through DE() and may already be open; closing it first also
            // lets this block run more than once.
            if (rs.isOpen())
                rs.close();
            rs.openTable(QStringLiteral("Domande"));
        });
        QString grezza;
        QString log;
        while (righe.next(grezza)) {
            SeparaCampi(grezza.trimmed());
            // A reference to the global, not a copy: another SeparaCampi call before the row is
            // written would change the values under it.
            const auto& c = gCampiRiga;
            const QString gruppo = TogliSpazi(c[0].left(1));
            const QVariant operatore = Numero(c[1]);
            rs.setFilter(platform::Filter::eq(QStringLiteral("GrupOpe"), gruppo).andEq(QStringLiteral("Operatore"), operatore));
            while (!rs.eof()) {
                if (bloccata(rs.value(QStringLiteral("DomandaStampata")))) {
                    log += QStringLiteral("- Proposta N. ") + rs.value(QStringLiteral("NumDoma")).toString() +
                           QStringLiteral(" dell'Operatore ") + gruppo + QLatin1Char('-') + c[1] +
                           QStringLiteral(" non aggiornata perchè bloccata (sostituita o stampata in definitivo)\r\n");
                } else {
                    // Eight characters, day, month and year: "05121960" gives "05", "12" and
                    // "1960". On a shorter value mid returns what there is, or an empty string,
                    // without failing.
                    const QString nascita = c[8];
                    rs.setValue(QStringLiteral("GrupOpe"), testo(gruppo));
                    rs.setValue(QStringLiteral("Operatore"), operatore);
                    rs.setValue(QStringLiteral("DenominazioneOp"), testo(Taglia(c[2], 100)));
                    rs.setValue(QStringLiteral("TipoOper"), testo(Taglia(c[3], 2)));
                    rs.setValue(QStringLiteral("CodFisc"), testo(Taglia(c[4], 16)));
                    scriviSeNonNull(rs, QStringLiteral("LegNome"), Taglia(c[5], 35));
                    scriviSeNonNull(rs, QStringLiteral("LegComNasc"), Taglia(c[6], 30));
                    scriviSeNonNull(rs, QStringLiteral("LegProvNasc"), Taglia(c[7], 2));
                    scriviSeNonNull(rs, QStringLiteral("LegGGNasc"), TogliSpazi(nascita.mid(0, 2)));
                    scriviSeNonNull(rs, QStringLiteral("LegMMNasc"), TogliSpazi(nascita.mid(2, 2)));
                    scriviSeNonNull(rs, QStringLiteral("LegAAAANasc"), TogliSpazi(nascita.mid(4, 4)));
                    scriviSeNonNull(rs, QStringLiteral("ProvCCIAA"), Taglia(c[9], 2));
                    scriviSeNonNull(rs, QStringLiteral("CodCCIAA"), Taglia(c[10], 7));
                    scriviSeNonNull(rs, QStringLiteral("AnnoCCIAA"), Taglia(c[11], 4));
                    rs.setValue(QStringLiteral("AttEcono"), Numero(c[12]));
                    rs.update();
                }
                // Outside both branches, because a locked row must be stepped over too or the loop
                // would never end.
                rs.moveNext();
            }
            rs.clearFilter();
        }
        rs.close();
        // Written before the commit, so that a log that cannot be written throws while the changes
        // are still uncommitted.
        scriviLog(fileLog, log);
        tx.commit();
        return true;
    } catch (const Errore& e) {
        if (rs.isOpen()) {
            // An error between the first setValue and update() leaves an edit pending, which is
            // dropped before the close.
            if (rs.editing())
                rs.cancelUpdate();
            rs.close();
        }
        // The exception skipped the clearFilter in the loop; without this the shared recordset
        // could keep one operator's filter for its next user.
        rs.clearFilter();
        platform::MsgBox(TestoErrore(e) + QStringLiteral("\n\r") +
                             QStringLiteral("durante il caricamento dei dati anagrafici dell' OPERATORE/I"),
                         platform::Msg::OkOnly | platform::Msg::Critical,
                         QStringLiteral("Aggiornamento Base Dati - AggCorsiOper"));
        return false;
    }
}
