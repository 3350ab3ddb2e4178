#pragma once

// Small text, file and process routines shared by every window.

#include <QString>
#include <QVariant>

// value's text right-aligned to width with blanks in front; a longer text comes back unchanged.
// Throws Errore 94 for a null value.
QString RiempiSpazi(const QVariant& valore, quint8 larghezza);
// Blanks in front of testo, as many as width minus the length of the trimmed text; throws Errore 5
// when the trimmed text is longer than width.
QString AllineaDestra(const QString& testo, qint16 larghezza);
// "dx": right-aligned, "sx": left-aligned, anything else "". Throws Errore 5 when Riga is longer
// than Lungh (whatever All is).
QString Allinea(const QString& Riga, qint16 Lungh, const QString& All);
// "." when testo is longer than width (it is going to be cut), " " otherwise.
QString SegnoTroncamento(const QString& testo, qint16 larghezza);
// Every occurrence of cosa, left to right without overlap, replaced.
QString SostituisciTesto(const QString& testo, const QString& cosa, const QString& sostituto);
// Piece number indice (from 0) of testo cut at delimitatore, trimmed; "" for an empty text.
// Throws Errore 9 when there are fewer pieces.
QString ElementoLista(const QString& testo, const QString& delimitatore, int indice);
// The trimmed part of the line from two characters after its first "-"; "" for an empty line or
// a line without "-".
QString CodiceDopoTrattino(const QString& riga);

// The file name, LF, then each line of the file (program folder) followed by LF. Throws Errore 53
// when the file is missing.
QString LeggiFileTesto(const QString& nomeFile);
// Moves sorgente to destinazione: nothing when the source is missing; creates the target folder
// (one level); replaces an existing target. Errors of a step are thrown as Errore.
void SpostaFile(const QString& sorgente, const QString& destinazione);
// Shows the log file in the program's text viewer and returns when the viewer is closed; a failure
// is shown (title "QUORVA") and the routine returns.
void VisLog(const QString& percorso);
