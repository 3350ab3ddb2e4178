/*
 * Carries a course both ways between its stored row and the card's plain values. Reading starts at
 * SchedaDaRiga, which picks the responsible component, then walks the reference lists in their
 * fixed order, and leaves the remaining boxes to CaselleDaRiga. A stored code is looked up among
 * the items of its list, and one that is absent gets a made-up item which still reads back as that
 * code. Writing goes through ValoriDaScheda, which takes the codes out of the item texts, converts
 * them for their columns and works the cost sheet out again. The caller's NonConvertibile decides
 * whether a text that does not convert throws or is passed on as it stands.
 */
#include "courses/RigaCorso.h"

#include "core/Campi.h"
#include "core/Numeri.h"
#include "courses/Preventivo.h"
#include "platform/Errore.h"

namespace RigaCorso {

namespace {

// A value as the card writes it in a box: a number in its plain Italian form, a text as it is.
QString testoValore(const QVariant& v)
{
    // QVariant's own text form of a double has a decimal point, so floating values go through
    // Numeri to get the form the card uses.
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float)
        return Numeri::TestoNumero(v.toDouble());
    return v.toString();
}

// A text column: an empty text is stored as "" and never as Null, which the card could not show.
QVariant testoColonna(const QString& testo)
{
    // A QString that was never assigned is null, while one assigned "" is merely empty; the first
    // is turned into the second here.
    return testo.isNull() ? QVariant(QStringLiteral("")) : QVariant(testo);
}

[[noreturn]] void nonConvertibile(const QString& colonna)
{
    throw Errore(13, QStringLiteral("Tipo non corrispondente (") + colonna + QLatin1Char(')'));
}

// A whole number of the column, or what the mapping gives for a text that is none.
QVariant intero(std::optional<qint16> numero, bool inIntervallo, const QString& testo, const QString& colonna,
                NonConvertibile modo)
{
    // A number outside the column's range is handled exactly like a text that is no number, so
    // both end in the same error or the same text.
    if (numero && inIntervallo)
        return QVariant(static_cast<int>(*numero));
    if (modo == NonConvertibile::Errore)
        nonConvertibile(colonna);
    return QVariant(testo);
}

QVariant intero16(const QString& testo, const QString& colonna, NonConvertibile modo)
{
    return intero(Numeri::Intero16(testo), true, testo, colonna, modo);
}

QVariant byte(const QString& codice, const QString& colonna, NonConvertibile modo)
{
    // Reading as 16 bits first lets a code such as 300 be recognised and then turned down by the 0
    // to 255 test. The test on v itself must come first, since an empty optional may not be
    // dereferenced.
    const auto v = Numeri::Intero16(codice);
    return intero(v, v && *v >= 0 && *v <= 255, codice, colonna, modo);
}

// The sheet's inputs as the store writes them. A box that does not convert is given as its text
// where the mapping says so, each other input as the store writes it: converted one at a time,
// with every other box empty, which always converts.
QList<Preventivo::ValoreColonna> ingressi(const Preventivo::Ingressi& dati, NonConvertibile modo)
{
    // The whole sheet is tried in one go; the slower conversion box by box is needed only when
    // some box fails and the caller wants texts instead of an error.
    try {
        return Preventivo::ValoriIngressi(dati);
    } catch (const Errore&) {
        if (modo == NonConvertibile::Errore)
            throw;
    }
    QList<Preventivo::ValoreColonna> valori;
    const QList<Preventivo::ColonnaIngresso>& tabella = Preventivo::TabellaIngressi();
    // Position i of the table must be position i of the list that ValoriIngressi returns, since
    // the result is picked by index. If just the box at index 2 fails, its round alone throws and
    // yields the typed text, while the rounds for 0, 1, 3 and on still give converted values in
    // table order.
    for (qsizetype i = 0; i < tabella.size(); ++i) {
        Preventivo::Ingressi solo;
        Preventivo::Valore(solo, tabella[i]) = Preventivo::Valore(dati, tabella[i]);
        try {
            valori << Preventivo::ValoriIngressi(solo).at(i);
        } catch (const Errore&) {
            valori.append({tabella[i].colonna, Preventivo::Valore(dati, tabella[i])});
        }
    }
    return valori;
}

// The figures that follow from the inputs. A total duration too long for its column gives, where
// the mapping says so, a value that no total the column can hold equals.
QList<Preventivo::ValoreColonna> derivati(const Preventivo::Ingressi& dati, NonConvertibile modo)
{
    Preventivo::Figure figure = Preventivo::Calcola(dati);
    try {
        return Preventivo::ValoriDerivati(figure);
    } catch (const Errore&) {
        if (modo == NonConvertibile::Errore)
            throw;
    }
    // Only the total is replaced; the other figures keep what Calcola gave. This second conversion
    // stands outside the try, so an error from it would reach the caller in either mode.
    figure.totaleOre = -1;
    return Preventivo::ValoriDerivati(figure);
}

} // namespace

QString Codice(const QString& voce, Lettura lettura)
{
    switch (lettura) {
    case Lettura::Token:
        // Trimming comes first because a leading blank would otherwise make the first section
        // empty.
        return voce.trimmed().section(QLatin1Char(' '), 0, 0);
    case Lettura::DueCaratteri: {
        // A one-digit code is followed by blanks, so "5  Testo" gives "5 " and then "5", while "12
        // Testo" gives "12". Leading blanks are kept.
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
    // The two blanks are what lets a one-character code be read back by its first two characters:
    // with a single blank the result would be the same, but VoceFuoriElenco and this function have
    // to keep one layout for the items.
    return (Nullo(codice) ? QString() : testoValore(codice)) + QStringLiteral("  ")
           + (Nullo(descrizione) ? QString() : descrizione.toString());
}

QString VoceFuoriElenco(const QVariant& codice, Lettura lettura)
{
    const QString testo = Nullo(codice) ? QString() : testoValore(codice).trimmed();
    const QString segno = QStringLiteral("(non presente nell'elenco)");
    // The code is padded so that the dash falls beyond the three characters that Codice reads: "7"
    // becomes "7   - ...", whose first three characters trim to "7". Unpadded, "7 - ..." would
    // read back as "7 -".
    if (lettura == Lettura::Componente)
        return testo.leftJustified(3, QLatin1Char(' ')) + QStringLiteral(" - ") + segno;
    return testo + QStringLiteral("  ") + segno;
}

int IndiceVoce(const QStringList& voci, const QVariant& codice, Lettura lettura)
{
    if (Nullo(codice))
        return -1;
    const QString cercato = testoValore(codice).trimmed();
    const bool perNumero = lettura != Lettura::Token;
    const auto numeroCercato = perNumero ? Numeri::Leggi(cercato) : std::nullopt;
    // A stored code that is no number can match nothing under a numeric reading, so the search
    // ends here; past this point numeroCercato holds a value whenever perNumero is true.
    if (perNumero && !numeroCercato)
        return -1;
    for (int i = 0; i < voci.size(); ++i) {
        const QString codiceVoce = Codice(voci.at(i), lettura);
        // Without this skip, a searched code that trims to nothing would match the blank item
        // under Token.
        if (codiceVoce.isEmpty())
            continue;
        if (perNumero) {
            const auto n = Numeri::Leggi(codiceVoce);
            // Values are compared, not spellings, and the first match wins if two items carry the
            // same code.
            if (n && *n == *numeroCercato)
                return i;
        } else if (codiceVoce.compare(cercato, Qt::CaseInsensitive) == 0) {
            return i;
        }
    }
    return -1;
}

QString TestoSemplice(const QVariant& valore)
{
    return Nullo(valore) ? QString() : testoValore(valore);
}

QString Opzione(const QVariant& valore)
{
    if (Nullo(valore))
        return {};
    const QString s = valore.toString();
    // The comparison is exact: a lower-case "s" or a letter with a blank beside it selects neither
    // option.
    return s == QLatin1String("S") || s == QLatin1String("N") ? s : QString();
}

bool Spunta(const QVariant& valore)
{
    // Both 1 and -1 count as ticked; a text that does not convert gives 0 and so no tick.
    return !Nullo(valore) && valore.toLongLong() != 0;
}

const QList<ListaRiferimento>& ListeRiferimento()
{
    // The order matters to SchedaDaRiga, which asks for each list's items with the card as filled
    // so far: with cmbMisura ahead of cmbAsse, its items would be requested while the axis is
    // still empty. The reading given here must also stay the one ValoriDaScheda uses for the same
    // column, or a course would not be stored with the code it was shown with.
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
    // value(0) gives an empty text when the list has no items, where at(0) would be out of range.
    if (Nullo(codice))
        return {0, voci.value(0), false};
    const int indice = IndiceVoce(voci, codice, lettura);
    if (indice >= 0)
        return {indice, voci.at(indice), false};
    return {-1, VoceFuoriElenco(codice, lettura), true};
}

VoceMostrata ComponenteMostrato(const QStringList& voci, const QVariant& componente)
{
    // The default result has index -1 and an empty text but is not marked as outside the list, so
    // the course check does not take it for an obsolete code, and ValoriDaScheda turns the empty
    // text back into Null.
    if (Nullo(componente))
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
    // The inputs must be in place before the closing call to Ricalcola, which derives its figures
    // from them.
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
    // The site is set before any list is requested, because voci receives this partly filled card.
    s.lblCompo = sede;
    const QString componente = QStringLiteral("cmbCompoResp");
    const VoceMostrata compo = ComponenteMostrato(voci(componente, s), riga(QStringLiteral("CompoResp")));
    s.cmbCompoResp = compo.testo;
    if (compo.fuoriElenco)
        s.fuoriElenco << componente;
    for (const ListaRiferimento& l : ListeRiferimento()) {
        const QStringList elenco = voci(l.lista, s);
        const VoceMostrata v = VoceDiCodice(elenco, riga(l.colonna), l.lettura);
        // The choice is written to the card at once, so that the next round's call to voci can
        // depend on it.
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

ValoriFinestra ValoriDaScheda(const SchedaCorso& s, NonConvertibile modo)
{
    ValoriFinestra c;
    const auto aggiungi = [&c](const QString& nome, const QVariant& valore) { c.append({nome, valore}); };
    // A Null that still carries the integer type, used where an empty list means that no code is
    // stored.
    const QVariant nulloIntero(QMetaType(QMetaType::Int));
    aggiungi(QStringLiteral("CompoResp"), s.cmbCompoResp.isEmpty()
                                              ? nulloIntero
                                              : intero16(Codice(s.cmbCompoResp, Lettura::Componente),
                                                         QStringLiteral("CompoResp"), modo));
    aggiungi(QStringLiteral("DesQualif"), testoColonna(s.txtDesQualif));
    aggiungi(QStringLiteral("CodAsse"), testoColonna(Codice(s.cmbAsse, Lettura::Token)));
    aggiungi(QStringLiteral("CodMisura"), testoColonna(Codice(s.cmbMisura, Lettura::Token)));
    aggiungi(QStringLiteral("CodAzione"), testoColonna(Codice(s.cmbAzione, Lettura::Token)));
    aggiungi(QStringLiteral("CodDest"), s.cmbDest.isEmpty() ? nulloIntero
                                                            : byte(Codice(s.cmbDest, Lettura::DueCaratteri),
                                                                   QStringLiteral("CodDest"), modo));
    aggiungi(QStringLiteral("CodScol"), byte(Codice(s.cmbScol, Lettura::DueCaratteri), QStringLiteral("CodScol"), modo));
    aggiungi(QStringLiteral("CodSetto"), byte(Codice(s.cmbSetto, Lettura::DueCaratteri), QStringLiteral("CodSetto"), modo));
    aggiungi(QStringLiteral("CodComp"), byte(Codice(s.cmbCompa, Lettura::DueCaratteri), QStringLiteral("CodComp"), modo));
    aggiungi(QStringLiteral("CodOra"), byte(Codice(s.cmbOra, Lettura::PrimoCarattere), QStringLiteral("CodOra"), modo));
    aggiungi(QStringLiteral("CodCert"), testoColonna(Codice(s.cmbCert, Lettura::Token)));
    // Read with the same Numeri::Intero16 as the pupils rule of the course check, so a count which
    // that rule could read converts here too.
    aggiungi(QStringLiteral("NumAll"), intero16(s.txtNumAll, QStringLiteral("NumAll"), modo));
    // The hours and the cost sheet: what the user typed, and the figures the card's rule works out
    // from it (whatever the boxes that show them hold).
    for (const Preventivo::ValoreColonna& v : ingressi(s.ingressi, modo) + derivati(s.ingressi, modo))
        aggiungi(v.nome, v.valore);
    aggiungi(QStringLiteral("Partner"), testoColonna(s.partner));
    aggiungi(QStringLiteral("Delega"), testoColonna(s.delega));
    aggiungi(QStringLiteral("DelegaDescrizione"), testoColonna(s.txtDelegaDescrizione));
    aggiungi(QStringLiteral("DelegaMotivazioni"), testoColonna(s.txtDelegaMotivazioni));
    // Ticks are written as 1 or 0, although Spunta accepts other non-zero values when reading.
    aggiungi(QStringLiteral("Delega1"), s.chkDelega1 ? 1 : 0);
    aggiungi(QStringLiteral("Delega2"), s.chkDelega2 ? 1 : 0);
    return c;
}

} // namespace RigaCorso
