#include "courses/VerificaCorso.h"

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

// A number of a reference table in its plain form (20, 12,5); a Null shows as nothing.
QString testoLimite(const std::optional<double>& valore)
{
    return valore ? Numeri::TestoNumero(*valore) : QString();
}

QString nomeVoce(const QString& codiceSpesa)
{
    return codiceSpesa == MassimaliAzione::SpesaFormazione ? QStringLiteral("'Formazione c/o l'istituzione Formativa'")
                                                           : QStringLiteral("'Tutoring individualizzato'");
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

// Rule 8.2 and 9.1: a unit cost at most its ceiling, both in cents as the message shows them.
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
        return fallisce(QStringLiteral("Il parametro 'A1' delle spese non deve superare i ")
                            + Numeri::FormattaCentesimi(*limite, Numeri::MascheraLimite) + QStringLiteral(" euro."),
                        QLatin1String(campo), SchedaSpese);
    return std::nullopt;
}

std::optional<Esito> regoleSpese(const SchedaCorso& s, const LimitiAzione& limiti, const QString& chiave)
{
    // MassimaliFormazione
    if (!limiti.formazione)
        return massimaliMancanti(chiave, MassimaliAzione::SpesaFormazione);
    const Massimali& f = *limiti.formazione;
    if (auto e = costoOrario(s.ingressi.costoFormazione, "txtA1", f.parA1, chiave, MassimaliAzione::SpesaFormazione))
        return e;
    if (!f.parC1)
        return massimaliMancanti(chiave, MassimaliAzione::SpesaFormazione);
    const auto allieviC = Numeri::Intero16(s.ingressi.allieviFormazione);
    if (!allieviC || *allieviC > *f.parC1)
        return fallisce(QStringLiteral("Il parametro 'C1' delle spese deve essere minore o uguale a ") + testoLimite(f.parC1)
                            + QStringLiteral(" allievi."),
                        QStringLiteral("TxtNumAllC"), SchedaSpese);

    // MassimaliTutoring
    if (!limiti.tutoring)
        return massimaliMancanti(chiave, MassimaliAzione::SpesaTutoring);
    const Massimali& t = *limiti.tutoring;
    if (auto e = costoOrario(s.ingressi.costoTutoring, "txtTA1", t.parA1, chiave, MassimaliAzione::SpesaTutoring))
        return e;
    const auto oreTutoring = Numeri::Intero16(s.ingressi.oreTutoring);
    if (!oreTutoring || (t.oreMin && *oreTutoring < *t.oreMin) || (t.oreMax && *oreTutoring > *t.oreMax))
        return fallisce(QStringLiteral("Il parametro 'num. ore' delle spese deve essere compreso tra ") + testoLimite(t.oreMin)
                            + QStringLiteral("  e ") + testoLimite(t.oreMax) + QLatin1Char('.'),
                        QStringLiteral("txtTOre"), SchedaSpese);
    if (!t.parC1)
        return massimaliMancanti(chiave, MassimaliAzione::SpesaTutoring);
    const auto allieviT = Numeri::Intero16(s.ingressi.allieviTutoring);
    if (!allieviT || *allieviT > *t.parC1)
        return fallisce(QStringLiteral("Il parametro 'C1' delle spese non deve superare i ") + testoLimite(t.parC1)
                            + QStringLiteral(" allievi."),
                        QStringLiteral("TxtTC1"), SchedaSpese);
    return std::nullopt;
}

std::optional<Esito> regoleTotali(const SchedaCorso& s)
{
    // LimiteProgettazione
    if (!s.ingressi.progettazione.isEmpty()) {
        const qint64 limite = Preventivo::LimiteProgettazione(Numeri::CentesimiOZero(s.lbla1tot));
        const auto progettazione = Numeri::Centesimi(s.ingressi.progettazione);
        if (!progettazione || *progettazione > limite)
            return fallisce(QStringLiteral("Le spese di progettazione non possono essere maggiori di ")
                                + Numeri::FormattaCentesimi(limite, Numeri::MascheraImporto),
                            QStringLiteral("txtProgettazione"), SchedaSpese);
    }
    // QuadraturaRipartizione
    const auto totale = Numeri::Centesimi(s.lblTot);
    const auto totaleRipartito = Numeri::Centesimi(s.lblTotAnno);
    if (!totale || !totaleRipartito || *totale != *totaleRipartito)
        return fallisce(QStringLiteral("La somma della ripartizione delle spese nelle sotto voci deve dare come totale: ")
                            + s.lblTot,
                        QStringLiteral("txt70P"), SchedaSpese);
    // MinimoRealizzazione: b) without the cents that the split's rounding gave it, so that an exact
    // 50 % never fails for a rounding cent.
    const qint64 minimo = Preventivo::MinimoRealizzazione(*totale);
    const auto realizzazione = Numeri::Centesimi(s.importi[Preventivo::VoceRealizzazione]);
    if (!realizzazione || *realizzazione - Preventivo::Residuo(*totale, s.ingressi.percentuali) < minimo)
        return fallisce(QStringLiteral("La percentuale riferita ai Costi di realizzazione non può essere inferiore al 50% "
                                       "della spesa totale: ")
                            + Numeri::FormattaCentesimi(minimo, Numeri::MascheraImporto),
                        QStringLiteral("txt71P"), SchedaSpese);
    // MassimoIndiretti
    const qint64 massimo = Preventivo::MassimoIndiretti(*totale);
    const auto indiretti = Numeri::Centesimi(s.importi[Preventivo::VoceIndiretti]);
    if (!indiretti || *indiretti > massimo)
        return fallisce(QStringLiteral("La percentuale riferita ai Costi indiretti di funzionamento non potrà superare il "
                                       "20% della spesa totale: ")
                            + Numeri::FormattaCentesimi(massimo, Numeri::MascheraImporto),
                        QStringLiteral("txt74P"), SchedaSpese);
    return std::nullopt;
}

} // namespace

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

    // AllieviAttesi
    const auto previsti = Numeri::Intero16(s.txtNumAll);
    const auto attesi = Numeri::Intero16(s.ingressi.allieviFormazione);
    if (!previsti || !attesi || *previsti < *attesi)
        return fallisce(QStringLiteral("Gli ALLIEVI PREVISTI devono essere maggiori o uguali al valore atteso ")
                            + s.ingressi.allieviFormazione,
                        QStringLiteral("txtNumAll"), SchedaDurata);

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
    const auto oreTotali = Numeri::Intero32(durata);
    const auto& d = *limiti.durata;
    if (!oreTotali || (d.maxOre && *oreTotali > *d.maxOre) || (d.minOre && *oreTotali < *d.minOre))
        return fallisce(QStringLiteral("E' possibile specificare un minimo di ") + testoLimite(d.minOre)
                            + QStringLiteral(" e un massimo ") + testoLimite(d.maxOre) + QStringLiteral(" ore."),
                        QStringLiteral("txtOreFF"), SchedaDurata);

    // LimitiOreIter
    const auto oreFF = Numeri::Intero32(s.ingressi.oreFF);
    if (!oreFF || *oreFF < 300 || *oreFF > 400)
        return fallisce(QStringLiteral("Le ore IMPEGNO PRESSO L'ISTITUZIONE FORMATIVA devono essere comprese tra 300 e 400."),
                        QStringLiteral("txtOreFF"), SchedaDurata);
    const auto oreStage = Numeri::Intero32(s.ingressi.oreStage);
    if (!oreStage || *oreStage < 800)
        return fallisce(QStringLiteral("Le ore PROJECT WORK e FORMAZIONE D'IMPRESA devono essere almeno 800."),
                        QStringLiteral("txtOreStage"), SchedaDurata);
    const auto oreFI = Numeri::Intero32(s.ingressi.oreFI);
    if (!oreFI || *oreFI < 200)
        return fallisce(QStringLiteral("Le ore di AUTO APPRENDIMENTO devono essere almeno 200."), QStringLiteral("txtOreFI"),
                        SchedaDurata);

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
