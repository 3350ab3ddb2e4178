#pragma once

// The operations with which the section printers fill a template: a placeholder replaced by a
// value, a check box marked, the selection moved to a bookmark and along its table, a table row
// added at a bookmark, the page number written in the footer. They work on the document of the section being filled.
//
// Placeholders are texts in angle brackets in the template ("<NumDoma>", "<ck1>"), found without
// regard to case from the selection forward, going on from the beginning of the document; one
// call fills one occurrence. Check boxes are the characters ☒ and ☐ in FontCaselle, a font the
// system has. None of these operations handles failures itself: a missing bookmark is an Errore
// that reaches the section's own error handling.

#include "platform/Docx.h"

#include <QString>

// Areas of ScriviIntestazione and NumeraPagine, and the alignment the callers pass.
inline constexpr qint32 AreaIntestazione = 9;
inline constexpr qint32 AreaPiePagina = 10;
inline constexpr qint32 AllineamentoSinistra = 0;
inline constexpr qint32 AllineamentoCentro = 1;
inline constexpr qint32 AllineamentoDestra = 2;

// The font of the check boxes, and their two characters.
inline const QString FontCaselle = QStringLiteral("DejaVu Sans");
inline constexpr char16_t CasellaSpuntata = u'\u2612';
inline constexpr char16_t CasellaVuota = u'\u2610';

// A bookmark that the template lacks.
inline constexpr qint64 SegnalibroAssente = 5941;

// The value, with every "^" removed, in place of the next occurrence of the placeholder; bold when
// grassetto. The font, size and border asked for do not reach the document: the value keeps the
// formatting that its placeholder has in the template. After the fill the selection moves on to
// the next occurrence of the same placeholder, if any. A placeholder not in the document leaves it
// unchanged.
void SostituisciSegnaposto(platform::Docx& documento, const QString& valore, const QString& segnaposto,
                           const QString& font, qint16 dimensione, bool grassetto, bool bordo);

// The check box in place of the next occurrence of the placeholder, ticked or not.
void SegnaCasella(platform::Docx& documento, const QString& segnaposto, bool spuntata);
// A check box typed at the selection (the cells of a table typed one by one).
void ScriviCasella(platform::Docx& documento, bool spuntata);

// "(" + testo + ")" (or "(" + testo + ")." + testo2 when testo2 is not empty) as the header (area
// 9) or footer (10) of the document, with the alignment; any other area does nothing.
void ScriviIntestazione(platform::Docx& documento, qint32 area, const QString& testo, qint32 allineamento,
                        const QString& testo2);

// The header or footer "(" + blank + testo + the page number + ")", the pages numbered from primo
// on, one number per page.
void NumeraPagine(platform::Docx& documento, qint32 area, qint16 primo, qint32 allineamento, const QString& testo);

// One empty row below the row of the bookmark, its first cell selected for typing.
void InserisciRigaTabella(platform::Docx& documento, const QString& segnalibro);

// The selection at the bookmark; Errore SegnalibroAssente when the template has none.
void VaiASegnalibro(platform::Docx& documento, const QString& segnalibro);
// The selection quante cells to the right (a table grows a row past its last cell); Errore
// SegnalibroAssente when the selection, reached from the bookmark, is in no table.
void CelleADestra(platform::Docx& documento, const QString& segnalibro, int quante);

// The page counter as the footer shows it: the number, with one blank before it when it is not
// negative.
QString TestoContatore(qint16 pagina);
