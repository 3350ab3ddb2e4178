#include "printing/ControllaDatiDomanda.h"

#include "core/CalcoloPreventivo.h"
#include "core/Campi.h"
#include "core/Connessione.h"
#include "core/Contesto.h"
#include "core/Controlli.h"
#include "core/DataEnvironment.h"
#include "core/Globali.h"
#include "core/Numeri.h"
#include "core/Passi.h"
#include "core/SedeOccasionale.h"
#include "platform/Busy.h"
#include "platform/MessageBox.h"
#include "platform/Progress.h"
#include "platform/Recordset.h"
#include "transmission/mdCreaFileTrasm.h"

#include <QApplication>
#include <QDate>
#include <QList>
#include <QSqlQuery>

#include <functional>
#include <optional>
#include <utility>

using platform::Recordset;

namespace {

const QString Titolo = QStringLiteral("ControllaDatiDomanda");
const QString Fine = QStringLiteral(" Correggere la situazione, e ritentare la stampa.");
const QString FineElenco = QStringLiteral(" Correggere la situazione, e ritentare la stampa: ");
const QString ACapo = QStringLiteral("\r\n");

void passo(const std::function<void()>& azione)
{
    conTrappola(azione, Titolo);
}

QString testo(const Recordset& rs, const char* campo)
{
    return NonNull_Str(rs.value(QString::fromLatin1(campo)));
}

// Day, month and year, as typed, give a real calendar date (two-digit years as 1930-2029).
bool dataValida(const QString& gg, const QString& mm, const QString& aaaa)
{
    const auto numero = [](const QString& t, int cifre) -> int {
        const QString s = t.trimmed();
        if (s.isEmpty() || s.size() > cifre)
            return -1;
        for (const QChar c : s)
            if (!c.isDigit() || c.unicode() > '9')
                return -1;
        return s.toInt();
    };
    const int giorno = numero(gg, 2);
    const int mese = numero(mm, 2);
    int anno = numero(aaaa, 4);
    if (giorno < 0 || mese < 0 || anno < 0)
        return false;
    if (aaaa.trimmed().size() <= 2)
        anno += anno < 30 ? 2000 : 1900;
    else if (anno < 100)
        return false;
    return QDate(anno, mese, giorno).isValid();
}

bool numerico(const QString& t)
{
    return Numeri::Leggi(t).has_value();
}

// The rows of the application: operator data, legal seat, own sites with courses.
QString regoleOperatore()
{
    QString esito;
    passo([&] {
        Recordset rs(&DE().CorsiDB);
        rs.openSql(QStringLiteral("SELECT * FROM Domande WHERE NumDoma=?"), {gNumDoma});
        const auto v = [&](const char* campo) { return rs.value(QString::fromLatin1(campo)); };
        if (NulloOVuoto(v("DenominazioneOp")))
            esito = QStringLiteral("Nella Scheda Operatore deve essere inserita la DENOMINAZIONE DELL'OPERATORE .") + Fine;
        else if (v("Corrispondenza").isNull())
            esito = QStringLiteral("Nella Scheda Operatore deve essere indicato il COMPONENTE RESPONSABILE DELLA "
                                   "CORRISPONDENZA.") + Fine;
        else if (NulloOVuoto(v("LegNome")))
            esito = QStringLiteral("Nella Scheda Operatore deve essere inserito il LEGALE RAPPRESENTANTE O PROCURATORE "
                                   "FIRMATARIO DELLA CONVENZIONE.") + Fine;
        else if (NulloOVuoto(v("LegComNasc")))
            esito = QStringLiteral("Nella Scheda Operatore deve essere inserito il LUOGO DI NASCITA DEL LEGALE "
                                   "RAPPRESENTANTE O PROCURATORE FIRMATARIO DELLA CONVENZIONE.") + Fine;
        else if (const QString gg = testo(rs, "LegGGNasc"), mm = testo(rs, "LegMMNasc"), aaaa = testo(rs, "LegAAAANasc");
                 gg + QLatin1Char('-') + mm + QLatin1Char('-') + aaaa != QLatin1String("--") && !dataValida(gg, mm, aaaa))
            esito = QStringLiteral("Nella Scheda Operatore deve essere inserita una data valida come DATA DI NASCITA DEL "
                                   "LEGALE RAPPRESENTANTE O PROCURATORE FIRMATARIO DELLA CONVENZIONE.") + Fine;
        else if (const int vuoti = int(NulloOVuoto(v("ProvCCIAA"))) + int(NulloOVuoto(v("CodCCIAA"))) + int(NulloOVuoto(v("AnnoCCIAA")));
                 vuoti > 0 && vuoti < 3)
            esito = QStringLiteral("Nella Scheda Operatore il gruppo di dati CCIAA va lasciato completamente vuoto o "
                                   "compilato per intero.") + Fine;
        rs.close();
    });
    return esito;
}

QString regoleSedeLegale()
{
    QString esito;
    passo([&] {
        Recordset rs(&DE().CorsiDB);
        rs.openSql(QStringLiteral("SELECT * FROM CorsiSediInteressate WHERE TipoCompo='SL' AND NumDoma=?"), {gNumDoma});
        const QString cap = testo(rs, "Cap");
        const QString email = testo(rs, "Email");
        if (NulloOVuoto(rs.value(QStringLiteral("Denominazione"))))
            esito = QStringLiteral("Nella Scheda Sede Legale deve essere inserita la DENOMINAZIONE DELLA SEDE LEGALE.") + Fine;
        else if (!cap.isEmpty() && (cap.size() != 5 || !numerico(cap)))
            esito = QStringLiteral("Nella Scheda Sede Legale il CAP se specificato deve essere di 5 cifre.") + Fine;
        else if (!cap.isEmpty() && NulloOVuoto(rs.value(QStringLiteral("CodComune"))))
            esito = QStringLiteral("Nella Scheda Sede Legale se il CAP è specificato deve esserlo anche il COMUNE di "
                                   "ubicazione della sede.") + Fine;
        else if (!email.isEmpty() && !VerificaEmail(email).isEmpty())
            esito = VerificaEmail(email);
        else if (NulloOVuoto(rs.value(QStringLiteral("Riferimento"))))
            esito = QStringLiteral("Nella Sede Legale deve essere indicata la PERSONA DI RIFERIMENTO.") + Fine;
        else if (NulloOVuoto(rs.value(QStringLiteral("Tel"))))
            esito = QStringLiteral("Nella Sede Legale deve essere indicato il NUMERO DI TELEFONO.") + Fine;
        rs.close();
    });
    return esito;
}

// One walk over the sites: a line for every site that breaks the rule.
struct Giro {
    std::function<bool(const Recordset&)> elenca;
    std::function<QString(const Recordset&)> riga;
    QString intestazione;   // empty: the message is the lines alone
};

QString rigaSede(const Recordset& rs, const char* codice, const char* nome)
{
    return QStringLiteral("- ") + testo(rs, "GrupOpe") + QLatin1Char(' ') + testo(rs, "Operatore") + QStringLiteral(" - ")
           + testo(rs, codice) + QStringLiteral(" - ") + testo(rs, nome) + ACapo;
}

QString regoleSedi()
{
    const auto cap = [](const Recordset& rs) { return testo(rs, "Cap"); };
    const QString capCifre = QStringLiteral("Nella Scheda Sede Interessata, per le sedi qui elencate, il CAP se specificato "
                                            "deve essere di 5 cifre.") + FineElenco;
    const Giro giri[] = {
        {[&](const Recordset& rs) { return !cap(rs).isEmpty() && cap(rs).size() != 5; },
         [](const Recordset& rs) { return rigaSede(rs, "Componente", "CorsiSediInteressate.Denominazione"); }, capCifre},
        {[&](const Recordset& rs) { return !cap(rs).isEmpty() && !numerico(cap(rs)); },
         [](const Recordset& rs) { return rigaSede(rs, "Componente", "CorsiCompo.Denominazione"); }, capCifre},
        {[&](const Recordset& rs) { return !cap(rs).isEmpty() && NulloOVuoto(rs.value(QStringLiteral("CodComune"))); },
         [](const Recordset& rs) { return rigaSede(rs, "Componente", "CorsiCompo.Denominazione"); },
         QStringLiteral("Nella Scheda Sede Interessata, per le sedi qui elencate, se il CAP è specificato deve esserlo "
                        "anche il COMUNE di ubicazione della sede.") + FineElenco},
        {[](const Recordset& rs) {
             const QString email = testo(rs, "Email");
             return !email.isEmpty() && !VerificaEmail(email).isEmpty();
         },
         [](const Recordset& rs) {
             return QStringLiteral("- Sede Int. ") + testo(rs, "GrupOpe") + QLatin1Char(' ') + testo(rs, "Operatore")
                    + QStringLiteral(" - ") + testo(rs, "Componente") + QStringLiteral(": ")
                    + VerificaEmail(testo(rs, "Email")) + ACapo;
         },
         QString()},
        {[](const Recordset& rs) { return NulloOVuoto(rs.value(QStringLiteral("Riferimento"))); },
         [](const Recordset& rs) { return rigaSede(rs, "SedeInteressata", "CorsiSediInteressate.Denominazione"); },
         QStringLiteral("Nella Scheda Sede Interessata, per le sedi elencate di seguito, deve essere indicata la PERSONA "
                        "DI RIFERIMENTO.") + FineElenco},
        {[](const Recordset& rs) { return NulloOVuoto(rs.value(QStringLiteral("Tel"))); },
         [](const Recordset& rs) { return rigaSede(rs, "SedeInteressata", "CorsiSediInteressate.Denominazione"); },
         QStringLiteral("Nella Scheda Sede Interessata, per le sedi elencate di seguito, deve essere indicato il NUMERO DI "
                        "TELEFONO.") + FineElenco},
    };

    Recordset rs(&DE().CorsiDB);
    passo([&] {
        rs.openSql(QStringLiteral("SELECT * FROM QrySediIntCorsi WHERE SedeInteressata<? and NumDoma=?"),
                   {PrimaSedeOccasionale, gNumDoma});
    });
    QString esito;
    for (const Giro& giro : giri) {
        QString righe;
        passo([&] {
            righe.clear();
            if (rs.recordCount() > 0)
                rs.moveFirst();
            for (; !rs.eof(); rs.moveNext())
                if (giro.elenca(rs))
                    righe += giro.riga(rs);
        });
        if (!righe.isEmpty()) {
            esito = giro.intestazione.isEmpty() ? righe : giro.intestazione + ACapo + ACapo + righe;
            break;
        }
    }
    passo([&] {
        if (rs.isOpen())
            rs.close();
    });
    return esito;
}

// Last, every value that the transmission file would carry: an application that is printed, and
// so no longer editable, must be sendable as it was typed, with no record broken and no '?' in
// place of a character.
QString regolaFileTrasmissione()
{
    std::optional<ValoreNonTrasmissibile> valore;
    passo([&] { valore = VerificaContenutoFile(gNumDoma); });
    return valore ? valore->descrizione() + Fine : QString();
}

// A stored figure and the one the course's inputs give, as the course card shows them: hours as
// plain digits, amounts with two decimals.
QString valeOppureVuoto(const QVariant& memorizzato, bool importo)
{
    if (NulloOVuoto(memorizzato))
        return QStringLiteral("è vuoto");
    return QStringLiteral("vale ") + (importo ? Preventivo::TestoImporto(memorizzato) : Numeri::TestoColonna(memorizzato));
}

// The course card does not open a course with no value where it shows only a value
// (Preventivo::ColonneSoloConValore); it offers to delete that one instead.
QString nonApribile(const QString& corso, const QString& colonna)
{
    return QStringLiteral("La Scheda Corso non può aprire ") + corso + QStringLiteral(" perché il campo ")
           + EtichettaCampo(colonna)
           + QStringLiteral(" è vuoto: aprendolo, la Scheda Corso propone di eliminarlo; eliminarlo e inserirlo di nuovo.");
}

// What the user can do about a course whose figures disagree: the course card works them out
// again when it stores the course, if it can open it.
QString consiglio(const Preventivo::RigaMemorizzata& riga)
{
    const QStringList vuote = Preventivo::ColonneSenzaValore(riga);
    if (vuote.isEmpty())
        return QStringLiteral(": aprire il corso e salvarlo di nuovo.");
    return QStringLiteral(". ") + nonApribile(QStringLiteral("il corso"), vuote.first());
}

QString discordanza(const QSqlQuery& corso, const Preventivo::RigaMemorizzata& riga, const Preventivo::Figure& figure,
                    const Preventivo::Discordanza& d)
{
    QString dettaglio;
    if (d.colonna == QLatin1String("TotOreIter")) {
        dettaglio = valeOppureVuoto(d.memorizzato, false) + QStringLiteral(", mentre le ore del corso sommano a ")
                    + QString::number(figure.totaleOre);
    } else if (d.colonna == QLatin1String("ParamOre")) {
        dettaglio = valeOppureVuoto(d.memorizzato, false) + QStringLiteral(", mentre le ")
                    + EtichettaCampo(QStringLiteral("OreFF"))
                    + (figure.oreFormazione.isEmpty() ? QStringLiteral(" non sono indicate")
                                                      : QStringLiteral(" sono ") + figure.oreFormazione);
    } else {
        dettaglio = valeOppureVuoto(d.memorizzato, true)
                    + QStringLiteral(", mentre la ripartizione del totale complessivo spese del corso, ")
                    + Numeri::FormattaCentesimi(figure.corso, Numeri::MascheraImporto) + QStringLiteral(", dà ")
                    + Preventivo::TestoImporto(d.atteso);
    }
    return QStringLiteral("Nella Scheda Corso, per il ") + NomeCorso(corso) + QStringLiteral(", il campo ")
           + EtichettaCampo(d.colonna) + QLatin1Char(' ') + dettaglio + consiglio(riga) + Fine;
}

// A negative figure among those the user types on a course's card, the expected pupils and the
// sheet's inputs (an earlier version took a sign typed with Alt held): no figure of the card is
// one, and the card refuses it where the course is stored again.
QString negativa(const QSqlQuery& corso, const Preventivo::RigaMemorizzata& riga)
{
    QList<std::pair<QString, bool>> cifre{{QStringLiteral("NumAll"), false}};   // the column, an amount
    for (const Preventivo::ColonnaIngresso& c : Preventivo::TabellaIngressi())
        cifre.append({c.colonna, c.genere == Preventivo::Genere::Importo});
    for (const auto& [colonna, importo] : std::as_const(cifre)) {
        const QVariant valore = riga(colonna);
        const std::optional<double> numero = Numeri::NumeroColonna(valore);
        if (numero && *numero < 0)
            return QStringLiteral("Nella Scheda Corso, per il ") + NomeCorso(corso) + QStringLiteral(", il campo ")
                   + EtichettaCampo(colonna) + QLatin1Char(' ') + valeOppureVuoto(valore, importo)
                   + QStringLiteral(", una cifra negativa: aprire il corso, correggerla e salvarlo di nuovo.") + Fine;
    }
    return {};
}

// Last, each course's figures (total duration, training hours, split) against those that its
// stored inputs give with the course card's own rule: what is printed and sent must agree with
// itself; a course with a negative input is refused first, as the card refuses it. A course whose
// figures agree is still refused when the card cannot open it: printed in final form, it could be
// neither shown nor mended. The card's other rules are not run again here.
QString regolaPreventivi()
{
    QString esito;
    passo([&] {
        esito.clear();
        QStringList colonne = Preventivo::ColonneIngressi() + Preventivo::ColonneDerivate()
                              + Preventivo::ColonneSoloConValore();
        colonne.removeDuplicates();
        QSqlQuery q = DE().CorsiDB.execForward(QStringLiteral("SELECT GrupOpe, Operatore, SedeInteressata, Corso, ")
                                                   + colonne.join(QStringLiteral(", "))
                                                   + QStringLiteral(" FROM CorsiProp WHERE NumDoma = ? "
                                                                    "ORDER BY GrupOpe, Operatore, SedeInteressata, Corso"),
                                               {gNumDoma});
        const Preventivo::RigaMemorizzata riga = Preventivo::RigaDi(q);
        while (esito.isEmpty() && q.next()) {
            if (esito = negativa(q, riga); !esito.isEmpty())
                break;
            const Preventivo::Figure figure = Preventivo::Calcola(Preventivo::IngressiMemorizzati(riga));
            const QList<Preventivo::Discordanza> discordanze = Preventivo::Discordanze(figure, riga);
            if (!discordanze.isEmpty())
                esito = discordanza(q, riga, figure, discordanze.first());
            else if (const QStringList vuote = Preventivo::ColonneSenzaValore(riga); !vuote.isEmpty())
                esito = nonApribile(QStringLiteral("il ") + NomeCorso(q), vuote.first()) + Fine;
        }
    });
    return esito;
}

} // namespace

bool ControllaDatiDomanda(platform::Progress& attesa)
{
    if (gDomandaStampata)
        return true;

    // The rules and the file's values read one state of the application: a change stored at
    // another workstation lands before the check or after it, never halfway. The box comes after
    // the reads end, so that no other workstation waits on it.
    std::optional<platform::Database::ReadTransaction> lettura;
    passo([&] { lettura.emplace(DE().CorsiDB); });
    const qint32 corsi = ContaRecord(QStringLiteral("SELECT Corso FROM QryCorsi WHERE TipoCompo<>'UO' AND NumDoma=?"),
                                     {gNumDoma});
    // One row for each course held at an occasional site, whether or not its responsible component
    // is in the registry.
    const qint32 corsiOccasionali = ContaRecord(
        QStringLiteral("SELECT CorsiProp.Corso FROM QrySediIntCorsi "
                       "INNER JOIN CorsiProp ON QrySediIntCorsi.NumDoma = CorsiProp.NumDoma "
                       "AND QrySediIntCorsi.GrupOpe = CorsiProp.GrupOpe AND QrySediIntCorsi.Operatore = CorsiProp.Operatore "
                       "AND QrySediIntCorsi.SedeInteressata = CorsiProp.SedeInteressata "
                       "LEFT JOIN CorsiCompo ON CorsiCompo.Componente = CorsiProp.CompoResp "
                       "AND CorsiCompo.Operatore = CorsiProp.Operatore AND CorsiCompo.GrupOpe = CorsiProp.GrupOpe "
                       "WHERE QrySediIntCorsi.TipoCompo = 'UO' AND QrySediIntCorsi.NumDoma=?"),
        {gNumDoma});
    attesa.range(1, corsi + 3 + corsiOccasionali);
    attesa.begin(QStringLiteral("Controllo dati in corso. Attendere..."), QString());
    qint64 passi = 1;
    attesa.count(passi);
    platform::Busy::set();
    QApplication::processEvents();

    QString messaggio = regoleOperatore();
    if (messaggio.isEmpty()) {
        messaggio = regoleSedeLegale();
        if (messaggio.isEmpty()) {
            attesa.count(++passi);
            messaggio = regoleSedi();
            if (messaggio.isEmpty())
                messaggio = regolaFileTrasmissione();
            if (messaggio.isEmpty())
                messaggio = regolaPreventivi();
        }
    }
    lettura.reset();
    if (!messaggio.isEmpty()) {
        platform::Busy::clear();
        platform::MsgBox(messaggio, platform::Msg::Critical, QStringLiteral("Stampa non disponibile"));
    }
    attesa.end();
    platform::Busy::clear();
    QApplication::processEvents();
    return messaggio.isEmpty();
}
