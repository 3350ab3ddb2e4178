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

QVariant intero32(const QString& testo, const QString& colonna)
{
    const auto v = Numeri::Intero32(testo);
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

// An amount box: the empty text stores Null (and shows as empty again); a number its cents as
// plain text with "." before the decimals.
QVariant importo(const QString& testo, const QString& colonna)
{
    if (testo.isEmpty())
        return QVariant(QMetaType(QMetaType::QString));
    const auto cent = Numeri::Centesimi(testo);
    if (!cent)
        nonConvertibile(colonna);
    return Numeri::TestoPerDatabase(*cent);
}

// A box of a whole number whose empty text stores Null.
QVariant interoOpzionale(const QString& testo, const QString& colonna, bool a32)
{
    if (testo.isEmpty())
        return QVariant(QMetaType(QMetaType::Int));
    return a32 ? intero32(testo, colonna) : intero16(testo, colonna);
}

// An hours box: its focus handler puts "0" back when it is left empty.
QVariant ore(const QString& testo, const QString& colonna)
{
    return testo.isEmpty() ? QVariant(0) : intero32(testo, colonna);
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
    aggiungi(QStringLiteral("TotOreIter"), ore(s.txtTotIter, QStringLiteral("TotOreIter")));
    aggiungi(QStringLiteral("OreFF"), ore(s.txtOreFF, QStringLiteral("OreFF")));
    aggiungi(QStringLiteral("OreStage"), ore(s.txtOreStage, QStringLiteral("OreStage")));
    aggiungi(QStringLiteral("OreFI"), ore(s.txtOreFI, QStringLiteral("OreFI")));
    aggiungi(QStringLiteral("ParamA1"), importo(s.txtA1, QStringLiteral("ParamA1")));
    aggiungi(QStringLiteral("ParamC1"), interoOpzionale(s.TxtNumAllC, QStringLiteral("ParamC1"), false));
    aggiungi(QStringLiteral("ParamOre"), interoOpzionale(s.txtnOre, QStringLiteral("ParamOre"), true));
    aggiungi(QStringLiteral("ParamTA1"), importo(s.txtTA1, QStringLiteral("ParamTA1")));
    aggiungi(QStringLiteral("ParamTC1"), interoOpzionale(s.TxtTC1, QStringLiteral("ParamTC1"), false));
    aggiungi(QStringLiteral("ParamTOre"), interoOpzionale(s.txtTOre, QStringLiteral("ParamTOre"), true));
    aggiungi(QStringLiteral("ParamProgettazione"), importo(s.txtProgettazione, QStringLiteral("ParamProgettazione")));
    for (int i = 0; i < 5; ++i) {
        const QString nome = QStringLiteral("Param7%1").arg(i);
        aggiungi(nome, importo(s.importi[static_cast<size_t>(i)], nome));
    }
    for (int i = 0; i < 5; ++i)
        aggiungi(QStringLiteral("Param7%1P").arg(i),
                 static_cast<int>(Preventivo::PercentualeLetta(s.percentuali[static_cast<size_t>(i)])));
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
    if (!stessoIntero(caricata.txtNumAll, s.txtNumAll, false) || !stessoIntero(caricata.txtTotIter, s.txtTotIter, true)
        || !stessoIntero(caricata.txtOreFF, s.txtOreFF, true) || !stessoIntero(caricata.txtOreStage, s.txtOreStage, true)
        || !stessoIntero(caricata.txtOreFI, s.txtOreFI, true))
        return false;
    if (s.txtA1 != caricata.txtA1 || s.importi != caricata.importi || s.TxtNumAllC != caricata.TxtNumAllC
        || s.txtTA1 != caricata.txtTA1 || s.txtTOre != caricata.txtTOre || s.TxtTC1 != caricata.TxtTC1
        || s.txtProgettazione != caricata.txtProgettazione)
        return false;
    // A percentage stored as typed: over a total of 0,00 its split amounts stay 0,00 whatever it is.
    for (size_t i = 0; i < s.percentuali.size(); ++i) {
        if (Preventivo::PercentualeLetta(s.percentuali[i]) != Preventivo::PercentualeLetta(caricata.percentuali[i]))
            return false;
    }
    if (s.partner != caricata.partner || s.delega != caricata.delega)
        return false;
    if (s.txtDelegaDescrizione != caricata.txtDelegaDescrizione || s.txtDelegaMotivazioni != caricata.txtDelegaMotivazioni)
        return false;
    return s.chkDelega1 == caricata.chkDelega1 && s.chkDelega2 == caricata.chkDelega2;
}

} // namespace RigaCorso
