#include "courses/RigaCorso.h"

#include "core/Numeri.h"
#include "courses/Preventivo.h"
#include "platform/Errore.h"

namespace RigaCorso {

namespace {

bool nullo(const QVariant& v)
{
    return !v.isValid() || v.isNull();
}

// A value as the card writes it in a box: a number in its plain Italian form, a text as it is.
QString testoValore(const QVariant& v)
{
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float)
        return Numeri::TestoNumero(v.toDouble());
    return v.toString();
}

// A text column: an empty text is stored as "" and never as Null, which the card could not show.
QVariant testoColonna(const QString& testo)
{
    return testo.isNull() ? QVariant(QStringLiteral("")) : QVariant(testo);
}

[[noreturn]] void nonConvertibile(const QString& colonna)
{
    throw Errore(13, QStringLiteral("Tipo non corrispondente (") + colonna + QLatin1Char(')'));
}

QVariant intero16(const QString& testo, const QString& colonna)
{
    const auto v = Numeri::Intero16(testo);
    if (!v)
        nonConvertibile(colonna);
    return QVariant(static_cast<int>(*v));
}

QVariant byte(const QString& codice, const QString& colonna)
{
    const auto v = Numeri::Intero16(codice);
    if (!v || *v < 0 || *v > 255)
        nonConvertibile(colonna);
    return QVariant(static_cast<int>(*v));
}

double numeroIniziale(const QString& voce, int caratteri)
{
    return Numeri::Val(voce.left(caratteri));
}

bool stessoNumeroIniziale(const QString& prima, const QString& ora, int caratteri)
{
    return numeroIniziale(prima, caratteri) == numeroIniziale(ora, caratteri);
}

// A pupils or hours box: the same number, or the same text when either is no number.
bool stessoIntero(const QString& prima, const QString& ora, bool a32)
{
    const auto leggi = [a32](const QString& testo) {
        return a32 ? std::optional<qint64>(Numeri::Intero32(testo)) : std::optional<qint64>(Numeri::Intero16(testo));
    };
    const std::optional<qint64> numeroPrima = leggi(prima);
    const std::optional<qint64> numeroOra = leggi(ora);
    if (numeroPrima && numeroOra)
        return *numeroPrima == *numeroOra;
    return !numeroPrima && !numeroOra && prima == ora;
}

// An input box of the sheet: the hours as their number; a percentage as the split reads it, since
// it is stored as typed and over a total of 0,00 its split amounts stay 0,00 whatever it is; the
// amounts and the other numbers as typed.
bool stessoIngresso(Preventivo::Genere genere, const QString& prima, const QString& ora)
{
    switch (genere) {
    case Preventivo::Genere::Ore:
        return stessoIntero(prima, ora, true);
    case Preventivo::Genere::Percentuale:
        return Preventivo::PercentualeLetta(prima) == Preventivo::PercentualeLetta(ora);
    case Preventivo::Genere::Allievi:
    case Preventivo::Genere::OreFacoltative:
    case Preventivo::Genere::Importo:
        break;
    }
    return prima == ora;
}

} // namespace

QString Codice(const QString& voce, Lettura lettura)
{
    switch (lettura) {
    case Lettura::Token:
        return voce.trimmed().section(QLatin1Char(' '), 0, 0);
    case Lettura::DueCaratteri: {
        QString codice = voce.left(2);
        while (codice.endsWith(QLatin1Char(' ')))
            codice.chop(1);
        return codice;
    }
    case Lettura::PrimoCarattere:
        return voce.left(1);
    case Lettura::Componente:
        return voce.left(3).trimmed();
    }
    return {};
}

QString Voce(const QVariant& codice, const QVariant& descrizione)
{
    return (nullo(codice) ? QString() : testoValore(codice)) + QStringLiteral("  ")
           + (nullo(descrizione) ? QString() : descrizione.toString());
}

QString VoceFuoriElenco(const QVariant& codice, Lettura lettura)
{
    const QString testo = nullo(codice) ? QString() : testoValore(codice).trimmed();
    const QString segno = QStringLiteral("(non presente nell'elenco)");
    if (lettura == Lettura::Componente)
        return testo.leftJustified(3, QLatin1Char(' ')) + QStringLiteral(" - ") + segno;
    return testo + QStringLiteral("  ") + segno;
}

int IndiceVoce(const QStringList& voci, const QVariant& codice, Lettura lettura)
{
    if (nullo(codice))
        return -1;
    const QString cercato = testoValore(codice).trimmed();
    const bool perNumero = lettura != Lettura::Token;
    const auto numeroCercato = perNumero ? Numeri::Leggi(cercato) : std::nullopt;
    if (perNumero && !numeroCercato)
        return -1;
    for (int i = 0; i < voci.size(); ++i) {
        const QString codiceVoce = Codice(voci.at(i), lettura);
        if (codiceVoce.isEmpty())
            continue;
        if (perNumero) {
            const auto n = Numeri::Leggi(codiceVoce);
            if (n && *n == *numeroCercato)
                return i;
        } else if (codiceVoce.compare(cercato, Qt::CaseInsensitive) == 0) {
            return i;
        }
    }
    return -1;
}

QString TestoRegola(const QVariant& valore)
{
    if (nullo(valore))
        throw Errore(94, QStringLiteral("Utilizzo non valido di Null"));
    return testoValore(valore);
}

QString TestoSemplice(const QVariant& valore)
{
    return nullo(valore) ? QString() : testoValore(valore);
}

QString Opzione(const QVariant& valore)
{
    if (nullo(valore))
        return {};
    const QString s = valore.toString();
    return s == QLatin1String("S") || s == QLatin1String("N") ? s : QString();
}

bool Spunta(const QVariant& valore)
{
    return !nullo(valore) && valore.toLongLong() != 0;
}

const QList<ListaRiferimento>& ListeRiferimento()
{
    static const QList<ListaRiferimento> liste{
        {QStringLiteral("cmbAsse"), &SchedaCorso::cmbAsse, QStringLiteral("CodAsse"), Lettura::Token},
        {QStringLiteral("cmbMisura"), &SchedaCorso::cmbMisura, QStringLiteral("CodMisura"), Lettura::Token},
        {QStringLiteral("cmbAzione"), &SchedaCorso::cmbAzione, QStringLiteral("CodAzione"), Lettura::Token},
        {QStringLiteral("cmbDest"), &SchedaCorso::cmbDest, QStringLiteral("CodDest"), Lettura::DueCaratteri},
        {QStringLiteral("cmbScol"), &SchedaCorso::cmbScol, QStringLiteral("CodScol"), Lettura::DueCaratteri},
        {QStringLiteral("cmbSetto"), &SchedaCorso::cmbSetto, QStringLiteral("CodSetto"), Lettura::DueCaratteri},
        {QStringLiteral("cmbCompa"), &SchedaCorso::cmbCompa, QStringLiteral("CodComp"), Lettura::DueCaratteri},
        {QStringLiteral("cmbOra"), &SchedaCorso::cmbOra, QStringLiteral("CodOra"), Lettura::PrimoCarattere},
        {QStringLiteral("cmbCert"), &SchedaCorso::cmbCert, QStringLiteral("CodCert"), Lettura::Token},
    };
    return liste;
}

VoceMostrata VoceDiCodice(const QStringList& voci, const QVariant& codice, Lettura lettura)
{
    if (nullo(codice))
        return {0, voci.value(0), false};
    const int indice = IndiceVoce(voci, codice, lettura);
    if (indice >= 0)
        return {indice, voci.at(indice), false};
    return {-1, VoceFuoriElenco(codice, lettura), true};
}

VoceMostrata ComponenteMostrato(const QStringList& voci, const QVariant& componente)
{
    if (nullo(componente))
        return {};
    return VoceDiCodice(voci, componente, Lettura::Componente);
}

bool SceltaUnicaBloccata(qsizetype vociProprie, bool fuoriElenco)
{
    return vociProprie == 2 && !fuoriElenco;
}

void CaselleDaRiga(const RigaMemorizzata& riga, SchedaCorso& s)
{
    const auto col = [&riga](const char* nome) { return riga(QLatin1String(nome)); };
    s.txtDesQualif = TestoSemplice(col("DesQualif"));
    s.txtNumAll = TestoSemplice(col("NumAll"));
    s.txtTotIter = TestoSemplice(col("TotOreIter"));
    s.ingressi = Preventivo::IngressiMemorizzati(riga);
    s.partner = Opzione(col("Partner"));
    s.delega = Opzione(col("Delega"));
    s.txtDelegaDescrizione = TestoSemplice(col("DelegaDescrizione"));
    s.txtDelegaMotivazioni = TestoSemplice(col("DelegaMotivazioni"));
    s.chkDelega1 = Spunta(col("Delega1"));
    s.chkDelega2 = Spunta(col("Delega2"));
    // The hours of the training row and the split are not shown as stored: the card works them
    // out from the stored inputs, as it does for what the user types.
    Preventivo::Ricalcola(s);
}

SchedaCorso SchedaDaRiga(const RigaMemorizzata& riga, const QString& sede, const VociLista& voci)
{
    SchedaCorso s;
    s.lblCompo = sede;
    const QString componente = QStringLiteral("cmbCompoResp");
    const VoceMostrata compo = ComponenteMostrato(voci(componente, s), riga(QStringLiteral("CompoResp")));
    s.cmbCompoResp = compo.testo;
    if (compo.fuoriElenco)
        s.fuoriElenco << componente;
    for (const ListaRiferimento& l : ListeRiferimento()) {
        const QStringList elenco = voci(l.lista, s);
        const VoceMostrata v = VoceDiCodice(elenco, riga(l.colonna), l.lettura);
        s.*l.campo = v.testo;
        if (v.fuoriElenco)
            s.fuoriElenco << l.lista;
        // The lock as the card sets it on a stored course (Corsi::BloccaCombo).
        if (l.campo == &SchedaCorso::cmbCert)
            s.cmbCertAbilitato = !SceltaUnicaBloccata(elenco.size(), v.fuoriElenco);
    }
    CaselleDaRiga(riga, s);
    return s;
}

int CodiceSettore(const SchedaCorso& scheda)
{
    return static_cast<int>(Numeri::Val(scheda.cmbSetto.section(QStringLiteral("  "), 0, 0)));
}

int CodiceComparto(const SchedaCorso& scheda)
{
    return static_cast<int>(Numeri::Val(scheda.cmbCompa.section(QStringLiteral("  "), 0, 0)));
}

QList<Colonna> ValoriDaScheda(const SchedaCorso& s, const QString& annoSettore, const QString& annoComparto)
{
    QList<Colonna> c;
    const auto aggiungi = [&c](const QString& nome, const QVariant& valore) { c.push_back({nome, valore}); };
    aggiungi(QStringLiteral("CompoResp"), s.cmbCompoResp.isEmpty() ? QVariant(QMetaType(QMetaType::Int))
                                                                   : intero16(Codice(s.cmbCompoResp, Lettura::Componente),
                                                                              QStringLiteral("CompoResp")));
    aggiungi(QStringLiteral("DesQualif"), testoColonna(s.txtDesQualif));
    aggiungi(QStringLiteral("CodAsse"), testoColonna(Codice(s.cmbAsse, Lettura::Token)));
    aggiungi(QStringLiteral("CodMisura"), testoColonna(Codice(s.cmbMisura, Lettura::Token)));
    aggiungi(QStringLiteral("CodAzione"), testoColonna(Codice(s.cmbAzione, Lettura::Token)));
    aggiungi(QStringLiteral("CodDest"), s.cmbDest.isEmpty() ? QVariant(QMetaType(QMetaType::Int))
                                                            : byte(Codice(s.cmbDest, Lettura::DueCaratteri),
                                                                   QStringLiteral("CodDest")));
    aggiungi(QStringLiteral("CodScol"), byte(Codice(s.cmbScol, Lettura::DueCaratteri), QStringLiteral("CodScol")));
    aggiungi(QStringLiteral("CodSetto"), byte(Codice(s.cmbSetto, Lettura::DueCaratteri), QStringLiteral("CodSetto")));
    aggiungi(QStringLiteral("AnnoInizioValSett"), testoColonna(annoSettore));
    aggiungi(QStringLiteral("CodComp"), byte(Codice(s.cmbCompa, Lettura::DueCaratteri), QStringLiteral("CodComp")));
    aggiungi(QStringLiteral("AnnoInizioValComp"), testoColonna(annoComparto));
    aggiungi(QStringLiteral("CodOra"), byte(Codice(s.cmbOra, Lettura::PrimoCarattere), QStringLiteral("CodOra")));
    aggiungi(QStringLiteral("CodCert"), testoColonna(Codice(s.cmbCert, Lettura::Token)));
    aggiungi(QStringLiteral("NumAll"), intero16(s.txtNumAll, QStringLiteral("NumAll")));
    // The hours and the cost sheet: what the user typed, and the figures the card's rule works out
    // from it (whatever the boxes that show them hold).
    const QList<Preventivo::ValoreColonna> ingressi = Preventivo::ValoriIngressi(s.ingressi);
    const QList<Preventivo::ValoreColonna> derivati = Preventivo::ValoriDerivati(Preventivo::Calcola(s.ingressi));
    c << ingressi << derivati;
    aggiungi(QStringLiteral("Partner"), testoColonna(s.partner));
    aggiungi(QStringLiteral("Delega"), testoColonna(s.delega));
    aggiungi(QStringLiteral("DelegaDescrizione"), testoColonna(s.txtDelegaDescrizione));
    aggiungi(QStringLiteral("DelegaMotivazioni"), testoColonna(s.txtDelegaMotivazioni));
    aggiungi(QStringLiteral("Delega1"), s.chkDelega1 ? 1 : 0);
    aggiungi(QStringLiteral("Delega2"), s.chkDelega2 ? 1 : 0);
    return c;
}

bool CorsoNonModificato(const SchedaCorso& caricata, const SchedaCorso& s)
{
    if (Codice(s.cmbCompoResp, Lettura::Componente) != Codice(caricata.cmbCompoResp, Lettura::Componente))
        return false;
    if (s.txtDesQualif != caricata.txtDesQualif)
        return false;
    if (Codice(s.cmbAsse, Lettura::Token) != Codice(caricata.cmbAsse, Lettura::Token)
        || Codice(s.cmbMisura, Lettura::Token) != Codice(caricata.cmbMisura, Lettura::Token)
        || Codice(s.cmbAzione, Lettura::Token) != Codice(caricata.cmbAzione, Lettura::Token))
        return false;
    if (!stessoNumeroIniziale(caricata.cmbDest, s.cmbDest, 2))
        return false;
    if (!s.cmbScol.isEmpty() && !stessoNumeroIniziale(caricata.cmbScol, s.cmbScol, 2))
        return false;
    if (!stessoNumeroIniziale(caricata.cmbSetto, s.cmbSetto, 2) || !stessoNumeroIniziale(caricata.cmbCompa, s.cmbCompa, 2))
        return false;
    if (!s.cmbOra.isEmpty() && !stessoNumeroIniziale(caricata.cmbOra, s.cmbOra, 1))
        return false;
    if (!s.cmbCert.isEmpty() && !stessoNumeroIniziale(caricata.cmbCert, s.cmbCert, 2))
        return false;
    if (!stessoIntero(caricata.txtNumAll, s.txtNumAll, false) || !stessoIntero(caricata.txtTotIter, s.txtTotIter, true))
        return false;
    for (const Preventivo::ColonnaIngresso& c : Preventivo::TabellaIngressi()) {
        if (!stessoIngresso(c.genere, Preventivo::Valore(caricata.ingressi, c), Preventivo::Valore(s.ingressi, c)))
            return false;
    }
    if (s.importi != caricata.importi)
        return false;
    if (s.partner != caricata.partner || s.delega != caricata.delega)
        return false;
    if (s.txtDelegaDescrizione != caricata.txtDelegaDescrizione || s.txtDelegaMotivazioni != caricata.txtDelegaMotivazioni)
        return false;
    return s.chkDelega1 == caricata.chkDelega1 && s.chkDelega2 == caricata.chkDelega2;
}

} // namespace RigaCorso
