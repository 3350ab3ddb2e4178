/*
 * Fills a template by moving a selection through the document: a step finds a placeholder or
 * bookmark, which leaves the selection there, and the next step types or moves from that point, so
 * the order of calls matters. An absent placeholder or an unknown area is passed over silently,
 * while an absent bookmark, or a selection in no table, throws an Errore.
 */
#include "printing/mdStampa_Word.h"

#include "core/FileTesto.h"
#include "platform/Errore.h"

using platform::Docx;

namespace {

Docx::Alignment allineamento(qint32 valore)
{
    // Any value other than centre and right falls to left, so AllineamentoSinistra has no case of
    // its own.
    switch (valore) {
    case AllineamentoCentro:
        return Docx::Alignment::Center;
    case AllineamentoDestra:
        return Docx::Alignment::Right;
    default:
        return Docx::Alignment::Left;
    }
}

bool areaValida(qint32 area)
{
    return area == AreaIntestazione || area == AreaPiePagina;
}

Docx::Area areaDocumento(qint32 area)
{
    // Everything but AreaIntestazione becomes the footer here, so callers test areaValida first.
    return area == AreaIntestazione ? Docx::Area::Header : Docx::Area::Footer;
}

// Carries the same number as a missing bookmark; only the text tells the two apart.
Errore fuoriTabella(const QString& segnalibro)
{
    return Errore(SegnalibroAssente, QStringLiteral("Il segnalibro \"") + segnalibro
                                         + QStringLiteral("\" non sta in una tabella del modello."));
}

} // namespace

void SostituisciSegnaposto(Docx& documento, const QString& valore, const QString& segnaposto, const QString& font,
                           qint16 dimensione, bool grassetto, bool bordo)
{
    Q_UNUSED(font);
    Q_UNUSED(dimensione);
    Q_UNUSED(bordo);
    if (!documento.find(segnaposto))
        return;
    // Set before typing, so that the typed value takes it. With grassetto false the template's own
    // bold is left alone.
    if (grassetto)
        documento.setBold(true);
    documento.typeText(SostituisciTesto(valore, QStringLiteral("^"), QString()));
    // Looking again selects the next occurrence, which the next fill of the same placeholder takes.
    documento.find(segnaposto);
}

void SegnaCasella(Docx& documento, const QString& segnaposto, bool spuntata)
{
    if (!documento.find(segnaposto))
        return;
    ScriviCasella(documento, spuntata);
}

void ScriviCasella(Docx& documento, bool spuntata)
{
    documento.setFont(FontCaselle);
    documento.typeText(QString(QChar(spuntata ? CasellaSpuntata : CasellaVuota)));
}

void ScriviIntestazione(Docx& documento, qint32 area, const QString& testo, qint32 allineamentoTesto,
                        const QString& testo2)
{
    if (!areaValida(area))
        return;
    const QString riga = testo2.isEmpty() ? QStringLiteral("(") + testo + QStringLiteral(")")
                                          : QStringLiteral("(") + testo + QStringLiteral(").") + testo2;
    documento.setHeaderFooterText(areaDocumento(area), riga, allineamento(allineamentoTesto));
}

void NumeraPagine(Docx& documento, qint32 area, qint16 primo, qint32 allineamentoTesto, const QString& testo)
{
    if (!areaValida(area))
        return;
    // The page number runs on from primo page by page inside the brackets of the counter.
    documento.setPageNumberField(areaDocumento(area), QStringLiteral("( ") + testo, QStringLiteral(")"),
                                 allineamento(allineamentoTesto), primo);
}

void InserisciRigaTabella(Docx& documento, const QString& segnalibro)
{
    // Each call starts again from the bookmark, so a second row goes directly under the bookmark's
    // row, above the one added before.
    VaiASegnalibro(documento, segnalibro);
    if (!documento.insertRowBelow())
        throw fuoriTabella(segnalibro);
}

void VaiASegnalibro(Docx& documento, const QString& segnalibro)
{
    if (!documento.goToBookmark(segnalibro))
        throw Errore(SegnalibroAssente, QStringLiteral("Il segnalibro \"") + segnalibro
                                            + QStringLiteral("\" non esiste nel modello."));
}

void CelleADestra(Docx& documento, const QString& segnalibro, int quante)
{
    // Moves from wherever the selection is: segnalibro only names the place in the error, and the
    // caller must have gone there first.
    if (!documento.moveRightCell(quante))
        throw fuoriTabella(segnalibro);
}

QString TestoContatore(qint16 pagina)
{
    // Zero counts as not negative: 7 gives " 7", 0 gives " 0" and -3 gives "-3".
    return (pagina >= 0 ? QStringLiteral(" ") : QString()) + QString::number(pagina);
}
