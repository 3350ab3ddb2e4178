#include "courses/VerificaCorso.h"

#include "core/FiltriInput.h"
#include "core/Numeri.h"
#include "core/SedeOccasionale.h"
#include "courses/Preventivo.h"
#include "courses/RigaCorso.h"

namespace VerificaCorso {

namespace {

using MassimaliAzione::LimitiAzione;
using MassimaliAzione::Massimali;
using RigaCorso::Codice;
using RigaCorso::Lettura;

constexpr int SchedaGenerale = 0;
constexpr int SchedaDurata = 1;
constexpr int SchedaSpese = 2;
constexpr int SchedaPartner = 3;
constexpr int SchedaDelega = 4;

Esito fallisce(const QString& messaggio, const QString& campo, int scheda)
{
    return Esito{messaggio, campo, scheda, true};
}

// A number of a reference table as its message shows it, in its plain form (20, 12,5), and the
// number that text stands for, which is what the rule compares: a bound that the plain form
// rounds (15 significant digits) is held where the user reads it. A Null has neither.
struct Limite {
    QString testo;
    std::optional<double> valore;
};

Limite limite(const std::optional<double>& valore)
{
    if (!valore)
        return {};
    const QString testo = Numeri::TestoNumero(*valore);
    return {testo, Numeri::Leggi(testo).value_or(*valore)};
}

QString nomeVoce(const QString& codiceSpesa)
{
    return codiceSpesa == MassimaliAzione::SpesaFormazione ? QStringLiteral("'Formazione c/o l'istituzione Formativa'")
                                                           : QStringLiteral("'Tutoring individualizzato'");
}

// A box of the cost sheet as the card labels it: its column's caption and its row.
QString casellaVoce(const char* etichetta, const QString& codiceSpesa)
{
    return QLatin1Char('\'') + QString::fromUtf8(etichetta) + QStringLiteral("' della voce ") + nomeVoce(codiceSpesa);
}

// What a box holds that its rule cannot read as its number ("casella ... è vuota"), said after the
// rule's words: the message then names what the user sees in place of a figure.
QString casellaIlleggibile(const QString& casella, const QString& testo)
{
    constexpr qsizetype Testa = 20;
    if (testo.trimmed().isEmpty())
        return QStringLiteral("casella ") + casella + QStringLiteral(" è vuota");
    const QString mostrato = testo.size() > Testa ? testo.left(Testa) + QStringLiteral("...") : testo;
    return QStringLiteral("casella ") + casella + QStringLiteral(" contiene \"") + mostrato
           + QStringLiteral("\", che non è un valore ammesso");
}

// A rule's message, followed, when its box does not read (letto false), by what the box holds.
QString conCasella(const QString& messaggio, bool letto, const QString& casella, const QString& testo)
{
    if (letto)
        return messaggio;
    return messaggio + (messaggio.endsWith(QLatin1Char('.')) ? QStringLiteral(" La ") : QStringLiteral(". La "))
           + casellaIlleggibile(casella, testo) + QLatin1Char('.');
}

Esito massimaliMancanti(const QString& chiave, const QString& codiceSpesa)
{
    return fallisce(QStringLiteral("Per l'azione ") + chiave + QStringLiteral(" le tabelle di riferimento non "
                                                                             "contengono i massimali di spesa della voce ")
                        + nomeVoce(codiceSpesa)
                        + QStringLiteral(": aggiornare le tabelle di riferimento o scegliere un'altra azione."),
                    QStringLiteral("cmbAzione"), SchedaGenerale);
}

struct Obbligatorio {
    QString SchedaCorso::*campo;
    const char* nome;
    const char* messaggio;
    int scheda;
    const char* dato;   // the field as the refusal of a code no longer in its list names it
};

// A list showing a stored code it no longer holds: the user is to pick a valid one.
Esito codiceFuoriElenco(const QString& voce, const QString& dato, const QString& campo, int scheda)
{
    return fallisce(QStringLiteral("Il codice ") + Codice(voce, Lettura::Token) + QLatin1Char(' ') + dato
                        + QStringLiteral(" non è più presente nell'elenco: selezionarne uno valido."),
                    campo, scheda);
}

// A whole number within the bounds there are: a Null bound is no bound.
bool entro(qint32 valore, const Limite& minimo, const Limite& massimo)
{
    return (!minimo.valore || valore >= *minimo.valore) && (!massimo.valore || valore <= *massimo.valore);
}

// The total duration, rounded to whole hours, within the bounds of the action; the message names
// only the bounds there are.
std::optional<Esito> durataAzione(double durata, const MassimaliAzione::LimitiDurata& d)
{
    const Limite minimo = limite(d.minOre);
    const Limite massimo = limite(d.maxOre);
    const auto ore = Numeri::Intero32(durata);
    if (ore && entro(*ore, minimo, massimo))
        return std::nullopt;
    QString messaggio;
    if (minimo.valore && massimo.valore)
        messaggio = QStringLiteral("E' possibile specificare un minimo di ") + minimo.testo
                    + QStringLiteral(" e un massimo ") + massimo.testo + QStringLiteral(" ore.");
    else if (minimo.valore)
        messaggio = QStringLiteral("E' possibile specificare un minimo di ") + minimo.testo + QStringLiteral(" ore.");
    else if (massimo.valore)
        messaggio = QStringLiteral("E' possibile specificare un massimo di ") + massimo.testo + QStringLiteral(" ore.");
    else
        messaggio = QStringLiteral("La Durata complessiva in ore deve essere un numero intero di ore.");
    return fallisce(messaggio, QStringLiteral("txtOreFF"), SchedaDurata);
}

// A unit cost at most its ceiling, both in cents as the message shows them.
std::optional<Esito> costoOrario(const QString& testo, const char* campo, const std::optional<double>& parA1,
                                 const QString& chiave, const QString& codiceSpesa)
{
    if (!parA1)
        return massimaliMancanti(chiave, codiceSpesa);
    const auto limite = Numeri::CentesimiDa(*parA1);
    const auto costo = Numeri::Centesimi(testo);
    if (!limite)
        return massimaliMancanti(chiave, codiceSpesa);
    if (!costo || *costo > *limite)
        return fallisce(conCasella(QStringLiteral("Il parametro 'A1' delle spese non deve superare i ")
                                       + Numeri::FormattaCentesimi(*limite, Numeri::MascheraLimite)
                                       + QStringLiteral(" euro."),
                                   costo.has_value(), casellaVoce("Euro", codiceSpesa), testo),
                        QLatin1String(campo), SchedaSpese);
    return std::nullopt;
}

// The tutoring hours within the bounds the table gives; the message names only the bounds there
// are, and the box when it holds no number.
std::optional<Esito> oreTutoring(const QString& testo, const Massimali& t)
{
    const Limite minimo = limite(t.oreMin);
    const Limite massimo = limite(t.oreMax);
    const auto ore = Numeri::Intero16(testo);
    if (ore && entro(*ore, minimo, massimo))
        return std::nullopt;
    QString messaggio = QStringLiteral("Il parametro 'num. ore' delle spese");
    if (minimo.valore && massimo.valore)
        messaggio += QStringLiteral(" deve essere compreso tra ") + minimo.testo + QStringLiteral("  e ") + massimo.testo;
    else if (minimo.valore)
        messaggio += QStringLiteral(" deve essere maggiore o uguale a ") + minimo.testo;
    else if (massimo.valore)
        messaggio += QStringLiteral(" deve essere minore o uguale a ") + massimo.testo;
    else
        messaggio += QStringLiteral(" deve essere un numero di ore");
    return fallisce(conCasella(messaggio + QLatin1Char('.'), ore.has_value(),
                               casellaVoce("X Num.Ore", MassimaliAzione::SpesaTutoring), testo),
                    QStringLiteral("txtTOre"), SchedaSpese);
}

std::optional<Esito> regoleSpese(const SchedaCorso& s, const LimitiAzione& limiti, const QString& chiave)
{
    // MassimaliFormazione
    if (!limiti.formazione)
        return massimaliMancanti(chiave, MassimaliAzione::SpesaFormazione);
    const Massimali& f = *limiti.formazione;
    if (auto e = costoOrario(s.ingressi.costoFormazione, "txtA1", f.parA1, chiave, MassimaliAzione::SpesaFormazione))
        return e;
    const Limite allieviMassimiC = limite(f.parC1);
    if (!allieviMassimiC.valore)
        return massimaliMancanti(chiave, MassimaliAzione::SpesaFormazione);
    // The pupils read here are those AllieviAttesi has already read.
    const auto allieviC = Numeri::Intero16(s.ingressi.allieviFormazione);
    if (!allieviC || *allieviC > *allieviMassimiC.valore)
        return fallisce(QStringLiteral("Il parametro 'C1' delle spese deve essere minore o uguale a ") + allieviMassimiC.testo
                            + QStringLiteral(" allievi."),
                        QStringLiteral("TxtNumAllC"), SchedaSpese);

    // MassimaliTutoring
    if (!limiti.tutoring)
        return massimaliMancanti(chiave, MassimaliAzione::SpesaTutoring);
    const Massimali& t = *limiti.tutoring;
    if (auto e = costoOrario(s.ingressi.costoTutoring, "txtTA1", t.parA1, chiave, MassimaliAzione::SpesaTutoring))
        return e;
    if (auto e = oreTutoring(s.ingressi.oreTutoring, t))
        return e;
    const Limite allieviMassimiT = limite(t.parC1);
    if (!allieviMassimiT.valore)
        return massimaliMancanti(chiave, MassimaliAzione::SpesaTutoring);
    const auto allieviT = Numeri::Intero16(s.ingressi.allieviTutoring);
    if (!allieviT || *allieviT > *allieviMassimiT.valore)
        return fallisce(conCasella(QStringLiteral("Il parametro 'C1' delle spese non deve superare i ")
                                       + allieviMassimiT.testo + QStringLiteral(" allievi."),
                                   allieviT.has_value(), casellaVoce("X Allievi", MassimaliAzione::SpesaTutoring),
                                   s.ingressi.allieviTutoring),
                        QStringLiteral("TxtTC1"), SchedaSpese);
    return std::nullopt;
}

// Each limit of the sheet is worked out in cents, rounded as its message shows it, and the amount
// compared with it is the one the card shows.
std::optional<Esito> regoleTotali(const SchedaCorso& s)
{
    // LimiteProgettazione
    if (!s.ingressi.progettazione.isEmpty()) {
        const qint64 limite = Preventivo::LimiteProgettazione(Numeri::CentesimiOZero(s.lbla1tot));
        const auto progettazione = Numeri::Centesimi(s.ingressi.progettazione);
        if (!progettazione || *progettazione > limite)
            return fallisce(conCasella(QStringLiteral("Le spese di progettazione non possono essere maggiori di ")
                                           + Numeri::FormattaCentesimi(limite, Numeri::MascheraImporto),
                                       progettazione.has_value(), QStringLiteral("'Progettazione'"),
                                       s.ingressi.progettazione),
                            QStringLiteral("txtProgettazione"), SchedaSpese);
    }
    // QuadraturaRipartizione
    const QString quadratura = QStringLiteral("La somma della ripartizione delle spese nelle sotto voci deve dare come totale: ")
                               + s.lblTot;
    // A percentage that is no whole number splits nothing the box shows: its box is named.
    static const char* const voci[] = {"a) Preparazione", "b) Realizzazione", "c) Diffusione risultati",
                                       "d) Direzione e controllo", "e) Indiretti"};
    for (int i = 0; i < Preventivo::NumeroVoci; ++i) {
        const QString& percentuale = s.ingressi.percentuali[static_cast<size_t>(i)];
        if (!percentuale.isEmpty() && !Numeri::Intero16(percentuale)) {
            const QString casella = QStringLiteral("'%' della voce '") + QString::fromUtf8(voci[i]) + QLatin1Char('\'');
            return fallisce(conCasella(quadratura, false, casella, percentuale), QStringLiteral("txt7%1P").arg(i),
                            SchedaSpese);
        }
    }
    const auto totale = Numeri::Centesimi(s.lblTot);
    const auto totaleRipartito = Numeri::Centesimi(s.lblTotAnno);
    if (!totale || !totaleRipartito || *totale != *totaleRipartito)
        return fallisce(quadratura, QStringLiteral("txt70P"), SchedaSpese);
    // MinimoRealizzazione: the share b) gets from its percentage, before the cents that the
    // split's rounding of the other items gives to it or takes from it so that the items add up to
    // the total. b) at 50 % may thus show a cent or two under the minimum named, half the total,
    // and pass; at 49 % it is refused.
    const qint64 minimo = Preventivo::MinimoRealizzazione(*totale);
    const qint64 realizzazione = Preventivo::QuotaVoce(*totale, s.ingressi.percentuali[Preventivo::VoceRealizzazione]);
    if (realizzazione < minimo)
        return fallisce(QStringLiteral("La percentuale riferita ai Costi di realizzazione non può essere inferiore al 50% "
                                       "della spesa totale: ")
                            + Numeri::FormattaCentesimi(minimo, Numeri::MascheraImporto),
                        QStringLiteral("txt71P"), SchedaSpese);
    // MassimoIndiretti: e) as the card shows it, which the split's rounding never touches: its
    // share, so that e) at 20 % is the maximum named and passes.
    const qint64 massimo = Preventivo::MassimoIndiretti(*totale);
    const auto indiretti = Numeri::Centesimi(s.importi[Preventivo::VoceIndiretti]);
    if (!indiretti || *indiretti > massimo)
        return fallisce(QStringLiteral("La percentuale riferita ai Costi indiretti di funzionamento non potrà superare il "
                                       "20% della spesa totale: ")
                            + Numeri::FormattaCentesimi(massimo, Numeri::MascheraImporto),
                        QStringLiteral("txt74P"), SchedaSpese);
    return std::nullopt;
}

// What the card shows in the box of a figure.
const QString& testoCifra(const SchedaCorso& s, const Cifra& cifra)
{
    const QString casella = QLatin1String(cifra.casella);
    if (casella == QLatin1String("txtNumAll"))
        return s.txtNumAll;
    for (const Preventivo::ColonnaIngresso& c : Preventivo::TabellaIngressi()) {
        if (c.casella == casella)
            return Preventivo::Valore(s.ingressi, c);
    }
    static const QString nessuno;
    return nessuno;
}

} // namespace

const QList<Cifra>& Cifre()
{
    static const QList<Cifra> cifre{
        {"txtNumAll", "N. allievi previsti", 0, SchedaDurata},
        {"txtOreFF", "Impegno presso l'istituzione formativa", 0, SchedaDurata},
        {"txtOreStage", "Project work e formazione d'impresa", 0, SchedaDurata},
        {"txtOreFI", "Auto apprendimento", 0, SchedaDurata},
        {"txtA1", "Formazione c/o l'istituzione Formativa - Euro", 2, SchedaSpese},
        {"TxtNumAllC", "Formazione c/o l'istituzione Formativa - X Allievi", 0, SchedaSpese},
        {"txtTA1", "Tutoring individualizzato - Euro", 2, SchedaSpese},
        {"txtTOre", "Tutoring individualizzato - X Num.Ore", 0, SchedaSpese},
        {"TxtTC1", "Tutoring individualizzato - X Allievi", 0, SchedaSpese},
        {"txtProgettazione", "Progettazione", 2, SchedaSpese},
        {"txt70P", "a) Preparazione - %", 0, SchedaSpese},
        {"txt71P", "b) Realizzazione - %", 0, SchedaSpese},
        {"txt72P", "c) Diffusione risultati - %", 0, SchedaSpese},
        {"txt73P", "d) Direzione e controllo - %", 0, SchedaSpese},
        {"txt74P", "e) Indiretti - %", 0, SchedaSpese},
    };
    return cifre;
}

const Cifra* CifraDi(const QString& casella)
{
    for (const Cifra& c : Cifre()) {
        if (casella == QLatin1String(c.casella))
            return &c;
    }
    return nullptr;
}

bool ConSegno(const QString& testo)
{
    return testo.contains(QLatin1Char('-')) || testo.contains(QLatin1Char('+'));
}

Esito RifiutoSegno(const QString& testo, const Cifra& cifra)
{
    return fallisce(QStringLiteral("Il valore \"") + testo + QStringLiteral("\" del campo \"") + QString::fromUtf8(cifra.nome)
                        + QStringLiteral("\" ha un segno.\r\nScrivere la cifra senza \"-\" e senza \"+\" (ad esempio ")
                        + (cifra.decimali == 0 ? QStringLiteral("15).") : QStringLiteral("1.000,50).")),
                    QLatin1String(cifra.casella), cifra.scheda);
}

QString ChiaveAzione(const SchedaCorso& s)
{
    if (s.cmbAzione.isEmpty())
        return {};
    return Codice(s.cmbAsse, Lettura::Token) + QLatin1Char('.') + Codice(s.cmbMisura, Lettura::Token) + QLatin1Char('.')
           + Codice(s.cmbAzione, Lettura::Token);
}

std::optional<Esito> Verifica(const SchedaCorso& s, const Contesto& c)
{
    if (c.domandaStampata)
        return std::nullopt;

    // What the texts' character rule refuses, in a text it did not see come in (an earlier
    // version stored it), first, as their keys would have been: named as the card's captions name
    // them.
    struct Testo {
        QString SchedaCorso::*campo;
        const char* casella;
        const char* nome;
        bool unaRiga;
        int scheda;
    };
    static const Testo testi[] = {
        {&SchedaCorso::txtDesQualif, "txtDesQualif", "Denominazione del corso", true, SchedaGenerale},
        {&SchedaCorso::txtDelegaDescrizione, "txtDelegaDescrizione", "Descrizione dettagliata dell'attività delegata",
         false, SchedaDelega},
        {&SchedaCorso::txtDelegaMotivazioni, "txtDelegaMotivazioni", "Motivazioni della delega", false, SchedaDelega},
    };
    for (const Testo& t : testi) {
        if (const QString rifiuto = RifiutoCarattere(s.*t.campo, t.unaRiga, QString::fromUtf8(t.nome)); !rifiuto.isEmpty())
            return fallisce(rifiuto, QLatin1String(t.casella), t.scheda);
    }

    // ObbligoCompoResp
    const bool occasionale = SedeOccasionale(s.lblCompo);
    if (occasionale && s.cmbCompoResp.isEmpty())
        return fallisce(QStringLiteral("Per i corsi svolti da una sede occasionale è obbligatorio specificare il componente "
                                       "responsabile"),
                        QStringLiteral("cmbCompoResp"), SchedaGenerale);
    if (occasionale && s.fuoriElenco.contains(QLatin1String("cmbCompoResp")))
        return fallisce(QStringLiteral("Il componente responsabile ") + Codice(s.cmbCompoResp, Lettura::Componente)
                            + QStringLiteral(" non è tra quelli che utilizzano la sede occasionale: selezionarne uno "
                                             "dall'elenco."),
                        QStringLiteral("cmbCompoResp"), SchedaGenerale);

    // CampiObbligatori
    static const Obbligatorio obbligatori[] = {
        {&SchedaCorso::cmbAsse, "cmbAsse", "Inserire una ASSE.OBIETTIVO SPECIFICO", SchedaGenerale,
         "dell'ASSE.OBIETTIVO SPECIFICO"},
        {&SchedaCorso::cmbMisura, "cmbMisura", "Inserire un'ATTIVITÀ", SchedaGenerale, "dell'ATTIVITÀ"},
        {&SchedaCorso::cmbAzione, "cmbAzione", "Inserire un'AZIONE", SchedaGenerale, "dell'AZIONE"},
        {&SchedaCorso::txtDesQualif, "txtDesQualif", "Inserire una qualifica", SchedaGenerale, nullptr},
        {&SchedaCorso::cmbDest, "cmbDest", "Inserire il destinatario PREVALENTE", SchedaGenerale,
         "del destinatario PREVALENTE"},
        {&SchedaCorso::cmbScol, "cmbScol", "Inserire la SCOLARITA'", SchedaGenerale, "della SCOLARITA'"},
        {&SchedaCorso::cmbSetto, "cmbSetto", "Inserire il SETTORE", SchedaGenerale, "del SETTORE"},
        {&SchedaCorso::cmbCompa, "cmbCompa", "Inserire il COMPARTO", SchedaGenerale, "del COMPARTO"},
        {&SchedaCorso::cmbOra, "cmbOra", "Inserire l'ORARIO", SchedaDurata, "dell'ORARIO"},
        {&SchedaCorso::cmbCert, "cmbCert", "Inserire la CERTIFICAZIONE", SchedaDurata, "della CERTIFICAZIONE"},
    };
    for (const Obbligatorio& o : obbligatori) {
        const QString nome = QLatin1String(o.nome);
        if (s.fuoriElenco.contains(nome))
            return codiceFuoriElenco(s.*o.campo, QString::fromUtf8(o.dato), nome, o.scheda);
        if (o.campo == &SchedaCorso::cmbCert && !s.cmbCertAbilitato)
            continue;
        if ((s.*o.campo).isEmpty())
            return fallisce(QString::fromUtf8(o.messaggio), nome, o.scheda);
    }

    // No figure is negative: the first that shows a sign is refused as such, before a rule of
    // range reads it as a figure below its bound (or one that the sum of the hours misses).
    for (const Cifra& cifra : Cifre()) {
        if (const QString& testo = testoCifra(s, cifra); ConSegno(testo))
            return RifiutoSegno(testo, cifra);
    }

    // AllieviAttesi: the expected value is the whole number of pupils the rule compares, read as
    // the cost sheet reads it (12,0 counts 12); a box that holds none (12,5 is none) is named, and
    // it is the box to mend.
    const QString allieviAttesi = QStringLiteral("Gli ALLIEVI PREVISTI devono essere maggiori o uguali al valore atteso");
    const auto previsti = Numeri::Intero16(s.txtNumAll);
    const auto attesi = Numeri::Intero16(s.ingressi.allieviFormazione);
    if (!previsti)
        return fallisce(allieviAttesi + (attesi ? QLatin1Char(' ') + QString::number(*attesi) : QString())
                            + QStringLiteral(": la ") + casellaIlleggibile(QStringLiteral("'N. allievi previsti'"), s.txtNumAll)
                            + QLatin1Char('.'),
                        QStringLiteral("txtNumAll"), SchedaDurata);
    if (!attesi)
        return fallisce(allieviAttesi + QStringLiteral(": la ")
                            + casellaIlleggibile(casellaVoce("X Allievi", MassimaliAzione::SpesaFormazione),
                                                 s.ingressi.allieviFormazione)
                            + QLatin1Char('.'),
                        QStringLiteral("TxtNumAllC"), SchedaSpese);
    if (*previsti < *attesi)
        return fallisce(allieviAttesi + QLatin1Char(' ') + QString::number(*attesi), QStringLiteral("txtNumAll"),
                        SchedaDurata);

    // DurataObbligatoria
    if (s.txtTotIter.isEmpty())
        return fallisce(QStringLiteral("Inserire la Durata complessiva in ore"), QStringLiteral("txtTotIter"), SchedaDurata);

    // LimitiDurataAzione
    const double durata = Numeri::Val(s.txtTotIter);
    if (s.txtTotIterAbilitato && durata == 0)
        return fallisce(QStringLiteral("La Durata complessiva in ore deve essere maggiore di 0"), QStringLiteral("txtOreFF"),
                        SchedaDurata);
    const QString chiave = ChiaveAzione(s);
    const LimitiAzione limiti = c.limiti ? c.limiti() : LimitiAzione{};
    if (!limiti.durata)
        return fallisce(QStringLiteral("Per l'azione ") + chiave
                            + QStringLiteral(" le tabelle di riferimento non contengono i limiti di durata del corso: "
                                             "aggiornare le tabelle di riferimento o scegliere un'altra azione."),
                        QStringLiteral("cmbAzione"), SchedaGenerale);
    if (auto e = durataAzione(durata, *limiti.durata))
        return e;

    // LimitiOreIter
    const auto oreFF = Numeri::Intero32(s.ingressi.oreFF);
    if (!oreFF || *oreFF < 300 || *oreFF > 400)
        return fallisce(conCasella(QStringLiteral("Le ore IMPEGNO PRESSO L'ISTITUZIONE FORMATIVA devono essere comprese tra "
                                                  "300 e 400."),
                                   oreFF.has_value(), QStringLiteral("'Impegno presso l'istituzione formativa'"),
                                   s.ingressi.oreFF),
                        QStringLiteral("txtOreFF"), SchedaDurata);
    const auto oreStage = Numeri::Intero32(s.ingressi.oreStage);
    if (!oreStage || *oreStage < 800)
        return fallisce(conCasella(QStringLiteral("Le ore PROJECT WORK e FORMAZIONE D'IMPRESA devono essere almeno 800."),
                                   oreStage.has_value(), QStringLiteral("'Project work e formazione d'impresa'"),
                                   s.ingressi.oreStage),
                        QStringLiteral("txtOreStage"), SchedaDurata);
    const auto oreFI = Numeri::Intero32(s.ingressi.oreFI);
    if (!oreFI || *oreFI < 200)
        return fallisce(conCasella(QStringLiteral("Le ore di AUTO APPRENDIMENTO devono essere almeno 200."), oreFI.has_value(),
                                   QStringLiteral("'Auto apprendimento'"), s.ingressi.oreFI),
                        QStringLiteral("txtOreFI"), SchedaDurata);

    // MassimaliFormazione, MassimaliTutoring
    if (auto e = regoleSpese(s, limiti, chiave))
        return e;
    // LimiteProgettazione, QuadraturaRipartizione, MinimoRealizzazione, MassimoIndiretti
    if (auto e = regoleTotali(s))
        return e;

    if (!c.verificaCompleta)
        return std::nullopt;

    // ObbligoPartner
    if (s.partner.isEmpty())
        return fallisce(QStringLiteral("Indicare se la realizzazione del corso prevede soggetti partner (Sez. 3.2)"),
                        QStringLiteral("OptPartner(0)"), SchedaPartner);
    if (s.partner == QLatin1String("S") && !(c.esistonoPartner && c.esistonoPartner()))
        return fallisce(QStringLiteral("Indicare almeno un soggetto partner nella apposita tabella (Sez. 3.2)"),
                        QStringLiteral("CmdInsPartner"), SchedaPartner);

    // ObbligoDelega
    if (s.delega == QLatin1String("S")) {
        if (!(c.esistonoVociDelegate && c.esistonoVociDelegate()))
            return fallisce(QStringLiteral("Indicare almeno un' attività da delegare nella apposita tabella (Sez. 3.3)"),
                            QStringLiteral("GrdSottoVociSpesa"), SchedaDelega);
        if (s.txtDelegaDescrizione.isEmpty())
            return fallisce(QStringLiteral("Inserire la DESCRIZIONE DELLA DELEGA"), QStringLiteral("txtDelegaDescrizione"),
                            SchedaDelega);
        if (s.txtDelegaMotivazioni.isEmpty())
            return fallisce(QStringLiteral("Inserire le MOTIVAZIONI DELLA DELEGA"), QStringLiteral("txtDelegaMotivazioni"),
                            SchedaDelega);
    } else if (s.delega.isEmpty()) {
        return Esito{QStringLiteral("Indicare se sono presenti attività delegate"), QString(), SchedaDelega, false};
    }
    return std::nullopt;
}

} // namespace VerificaCorso
