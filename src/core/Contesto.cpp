#include "core/Contesto.h"

#include "core/Campi.h"
#include "core/DataEnvironment.h"
#include "core/Globali.h"
#include "core/Impostazioni.h"
#include "core/Numeri.h"
#include "core/TestiProgramma.h"
#include "core/clsFileINI.h"
#include "platform/Errore.h"
#include "platform/Filter.h"
#include "platform/MessageBox.h"
#include "platform/WaitAtMost.h"

#include <QLocale>

#include <cmath>
#include <limits>
#include <optional>
#include <type_traits>

using platform::Filter;
using platform::MsgBox;
using platform::Recordset;
namespace Msg = platform::Msg;

namespace {

// The value as a number, the way the original's IsNumeric took it: numbers, Booleans (True is -1)
// and texts that read as a number, with "." or "," as the decimal separator.
bool comeNumero(const QVariant& valore, double& numero)
{
    switch (valore.typeId()) {
    case QMetaType::Bool:
        numero = valore.toBool() ? -1.0 : 0.0;
        return true;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
        numero = valore.toDouble();
        return true;
    default:
        break;
    }
    const QString testo = valore.toString().trimmed();
    if (testo.isEmpty())
        return false;
    bool ok = false;
    numero = QLocale::c().toDouble(testo, &ok);
    if (!ok && testo.contains(QLatin1Char(',')) && !testo.contains(QLatin1Char('.')))
        numero = QLocale::c().toDouble(QString(testo).replace(QLatin1Char(','), QLatin1Char('.')), &ok);
    return ok && std::isfinite(numero);
}

// Rounds half to even; out of range is the original's overflow error.
template <typename Intero>
auto arrotondato(const std::optional<Intero>& valore)
{
    if (!valore)
        throw Errore(Errore::Overflow, QStringLiteral("Overflow"));
    return *valore;
}

// Null gives 0; a number rounded into T; anything else is reported and gives 0.
template <typename T>
T nonNullIntero(const QVariant& valore)
{
    if (Nullo(valore))
        return 0;
    double numero = 0;
    if (!comeNumero(valore, numero)) {
        MsgBox(QStringLiteral("ANOMALIA: parametro non numerico"), Msg::Critical, QStringLiteral("NonNull_Num (debug)"));
        return 0;
    }
    if constexpr (std::is_same_v<T, qint16>)
        return arrotondato(Numeri::Intero16(numero));
    else
        return arrotondato(Numeri::Intero32(numero));
}

// Opens the recordset afresh with the filter, which the open puts into its SELECT.
void apriPulito(Recordset& rs, const QString& sorgente, const Filter& filtro = Filter())
{
    if (rs.isOpen())
        rs.close();
    rs.setFilter(filtro);
    rs.openTable(sorgente);
}

QString leggiProvincia(const QString& prov, const char* colonna, Recordset& rs)
{
    QString risultato;
    apriPulito(rs, QStringLiteral("Province"), Filter::eq(QStringLiteral("Prov"), prov));
    if (!rs.eof())
        risultato = NonNull_Str(rs.value(QLatin1String(colonna)));
    rs.clearFilter();
    rs.close();
    return risultato;
}

QString leggiProvincia(const QString& prov, const char* colonna)
{
    return leggiProvincia(prov, colonna, DE().rs(QStringLiteral("Province")));
}

QString recuperaProvincia(const QString& prov, const char* colonna, const QString& routine)
{
    try {
        return leggiProvincia(prov, colonna);
    } catch (const Errore& e) {
        MsgBox(routine + QStringLiteral(" - ") + e.numeroTesto() + QStringLiteral(" - ") + e.descrizione(),
               Msg::Critical, QStringLiteral("Errore"));
        return {};
    }
}

qint16 contaDomandaCorrente(const QString& query)
{
    Recordset& rs = DE().rs(query);
    rs.setFilter(Filter::eq(QStringLiteral("NumDoma"), gNumDoma));
    rs.openTable(query);
    const int conteggio = rs.recordCount();
    rs.close();
    return arrotondato(Numeri::Intero16(double(conteggio)));
}

// An amount as whole cents: amounts are stored as numbers or as text with "." as the decimal
// point.
qint64 centesimi(const QVariant& valore)
{
    if (Nullo(valore))
        throw Errore(Errore::UsoNonValidoNull, QStringLiteral("Utilizzo non valido di Null"));
    double numero = 0;
    if (!comeNumero(valore, numero))
        throw Errore(Errore::TipoNonCorrispondente, QStringLiteral("Tipo non corrispondente"));
    const auto cent = Numeri::CentesimiDa(numero);
    if (!cent)
        throw Errore(Errore::Overflow, QStringLiteral("Overflow"));
    return *cent;
}

// The "none" values of every context variable but gNumDoma.
void nessunaDomanda()
{
    gGrupOpe.clear();
    gOperatore = QStringLiteral("0");
    gDenominazioneOp.clear();
    gDomanda = 0;
    gProv.clear();
    gDesProv.clear();
    gDomandaStampata = false;
    gFiltroOperatore = Filter();
}

bool stampata(const QVariant& valore)
{
    return !Nullo(valore) && valore.toLongLong() != 0;
}

Filter filtroDomanda(const QString& grupOpe, qint32 operatore, qint32 numDoma)
{
    return Filter::eq(QStringLiteral("GrupOpe"), grupOpe)
        .andEq(QStringLiteral("Operatore"), operatore)
        .andEq(QStringLiteral("NumDoma"), numDoma);
}

// The one read of an application's row: as it is stored now, through rs (opened afresh, closed
// afterwards); presente false when there is none. Every value is converted before the caller sets
// any variable, so that a failure leaves the context whole; every failure throws.
ContestoDomanda leggiDomanda(qint32 numDoma, Recordset& rs)
{
    apriPulito(rs, QStringLiteral("Domande"), Filter::eq(QStringLiteral("NumDoma"), numDoma));
    ContestoDomanda letti;
    letti.numDoma = numDoma;
    if (!rs.eof()) {
        letti.presente = true;
        letti.grupOpe = NonNull_Str(rs.value(QStringLiteral("GrupOpe")));
        // The table holds whole numbers only: a value the context cannot hold is an overflow
        // thrown, never the box of a value that is no number.
        letti.operatore = NonNull_Lng(rs.value(QStringLiteral("Operatore")));
        letti.denominazioneOp = NonNull_Str(rs.value(QStringLiteral("DenominazioneOp")));
        letti.domanda = NonNull_Num(rs.value(QStringLiteral("Domanda")));
        letti.prov = NonNull_Str(rs.value(QStringLiteral("PROV")));
        letti.stampata = stampata(rs.value(QStringLiteral("DomandaStampata")));
    }
    rs.clearFilter();
    rs.close();
    return letti;
}

void impostaVariabili(const ContestoDomanda& c)
{
    gNumDoma = c.numDoma;
    if (!c.presente) {
        nessunaDomanda();
        return;
    }
    gGrupOpe = c.grupOpe;
    gOperatore = QString::number(c.operatore);
    gDenominazioneOp = c.denominazioneOp;
    gDomanda = c.domanda;
    gProv = c.prov;
    gDesProv = c.desProv;
    gDomandaStampata = c.stampata;
    gFiltroOperatore = filtroDomanda(gGrupOpe, c.operatore, gNumDoma);
}

} // namespace

void CaricaDomandaCorrente()
{
    // The leading number of the remembered text, rounded; a number that no application number
    // can be counts as none.
    const double ricordata = Numeri::Val(Impostazioni::NumDoma.leggi());
    qint32 numero = 0;
    try {
        numero = arrotondato(Numeri::Intero32(ricordata));
    } catch (const Errore&) {
        numero = 0;
    }

    Recordset& rs = DE().rs(QStringLiteral("Domande"));
    apriPulito(rs, QStringLiteral("Domande"), Filter::eq(QStringLiteral("NumDoma"), numero));
    if (rs.eof()) {
        rs.clearFilter();
        if (rs.recordCount() == 1) {
            rs.moveFirst();
            numero = rs.value(QStringLiteral("NumDoma")).toInt();
        } else {
            numero = 0;
        }
    }
    rs.clearFilter();
    rs.close();

    SalvaVarINI(numero);
}

void SalvaVarINI(qint32 numDoma)
{
    try {
        ImpostaContesto(LeggiContesto(numDoma));
    } catch (const Errore& e) {
        MsgBox(QStringLiteral("Errore in 'SalvaVarINI' - ") + e.numeroTesto() + QStringLiteral(" - ") + e.descrizione(),
               Msg::Critical);
    }
}

ContestoDomanda LeggiContesto(qint32 numDoma)
{
    if (numDoma == 0)
        return {};
    Recordset domande(&DE().CorsiDB);
    domande.setColumns({QStringLiteral("NumDoma"), QStringLiteral("GrupOpe"), QStringLiteral("Operatore"),
                        QStringLiteral("DenominazioneOp"), QStringLiteral("Domanda"), QStringLiteral("PROV"),
                        QStringLiteral("DomandaStampata")});
    ContestoDomanda letti = leggiDomanda(numDoma, domande);
    if (letti.presente) {
        Recordset province(&DE().CorsiDB);
        letti.desProv = leggiProvincia(letti.prov, "DesProv", province);
    }
    return letti;
}

void ImpostaContesto(const ContestoDomanda& contesto)
{
    gFileINI().setSezione(QStringLiteral("BaseDati"));
    Impostazioni::NumDoma.scrivi(QString::number(contesto.numDoma));
    impostaVariabili(contesto);
}

bool RileggiContesto()
{
    if (gNumDoma == 0)
        return true;
    // Recordsets of its own: a window that calls this from its store keeps its commands as they
    // were. Every failure leaves the context as it was.
    const platform::WaitAtMost breve(DE().CorsiDB, AttesaLetturaBreveMs);
    ContestoDomanda letti;
    try {
        letti = LeggiContesto(gNumDoma);
    } catch (const Errore&) {
        return false;
    }
    // An application no longer stored is no longer current. The number remembered in the
    // configuration file stays: the next start, not finding it, picks the application as for any
    // number no longer stored. Nothing is written from inside a window's store.
    impostaVariabili(letti.presente ? letti : ContestoDomanda{});
    return true;
}

QString LeggiDenominazioneOp()
{
    if (gNumDoma == 0)
        return gDenominazioneOp;
    const QVariant nome = DE().CorsiDB.scalar(
        QStringLiteral("SELECT IFNULL(DenominazioneOp, '') FROM Domande WHERE NumDoma = ?"), {gNumDoma});
    if (nome.isValid())
        gDenominazioneOp = NonNull_Str(nome);
    return gDenominazioneOp;
}

QString RileggiDenominazioneOp()
{
    const platform::WaitAtMost breve(DE().CorsiDB, AttesaLetturaBreveMs);
    try {
        return LeggiDenominazioneOp();
    } catch (const Errore&) {
        return gDenominazioneOp;
    }
}

QString RecuperaSigProv(const QString& prov)
{
    return recuperaProvincia(prov, "SigProv", QStringLiteral("RecuperaSigProv"));
}

QString RecuperaDesProv(const QString& prov)
{
    return recuperaProvincia(prov, "DesProv", QStringLiteral("RecuperaDesProv"));
}

QString LeggiSigProv(const QString& prov)
{
    return leggiProvincia(prov, "SigProv");
}

QString LeggiDesProv(const QString& prov)
{
    return leggiProvincia(prov, "DesProv");
}

QString NonNull_Str(const QVariant& valore)
{
    if (Nullo(valore))
        return {};
    if (valore.typeId() == QMetaType::QString)
        return valore.toString();
    return valore.toString().trimmed();
}

qint16 NonNull_Num(const QVariant& valore)
{
    return nonNullIntero<qint16>(valore);
}

qint32 NonNull_Lng(const QVariant& valore)
{
    return nonNullIntero<qint32>(valore);
}

qint16 ContaSediIntCorsi()
{
    return contaDomandaCorrente(QStringLiteral("QrySediIntCorsi"));
}

qint16 ContaCorsi()
{
    return contaDomandaCorrente(QStringLiteral("QryCorsi"));
}

qint32 ContaDomande()
{
    return DE().CorsiDB.scalar(QStringLiteral("SELECT COUNT(*) FROM Domande")).toInt();
}

double SommaParametri()
{
    Recordset& rs = DE().rs(QStringLiteral("CorsiProp"));
    rs.setFilter(Filter::eq(QStringLiteral("NumDoma"), gNumDoma));
    rs.openTable(QStringLiteral("CorsiProp"));
    qint64 totale = 0;
    static const char* const parti[] = {"Param70", "Param71", "Param72", "Param73", "Param74"};
    try {
        while (!rs.eof()) {
            for (const char* parte : parti)
                totale += centesimi(rs.value(QLatin1String(parte)));
            rs.moveNext();
        }
    } catch (...) {
        rs.clearFilter();
        rs.close();
        throw;
    }
    rs.clearFilter();
    rs.close();
    return static_cast<double>(totale) / 100.0;
}
