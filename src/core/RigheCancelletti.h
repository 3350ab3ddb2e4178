#pragma once

// The '#'-delimited record lines and the server replies that carry several such files.
//
// A record line: "#v1#,#v2#,#v3#" (the separator may be any one character). A multi-file reply:
// a file-name line, its '#' record lines, then "EOF" or a blank line; and so on.

#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>

// Cuts one record line into gCampiRiga (slots 0..50; unused slots ""). A non-empty value after the
// 51st throws Errore 9 (slots 0..50 then hold the first 51 values). A value that meets the end of
// the line without its closing '#' ends there.
void SeparaCampi(const QString& riga);

// The same cut without copies, for loops over many lines: the values are views into riga, which
// must outlive them.
using CampiRiga = std::array<QStringView, 51>;
void SeparaCampiViste(QStringView riga, CampiRiga& campi);

struct EsitoSeparazione {
    QStringList creati;     // names of the files written, as found in the program folder
    QStringList problemi;   // refused names, write errors, incomplete files: one text each
    bool riuscito() const { return problemi.isEmpty(); }
};

// Splits the saved reply nomeRisposta (a bare name in the program folder) into the files it names.
// Only bare names from nomiAttesi (compared without regard to case) are written; any other name
// line is refused and reported, and its records are dropped. Each file is written under a
// temporary name and renamed into place when its "EOF" or blank line comes; a file that is not
// ended before the reply ends is dropped and reported. Record lines with no current file are
// dropped. A name meets an existing file of the folder without regard to case.
EsitoSeparazione SeparaFileRisposta(const QString& nomeRisposta, const QStringList& nomiAttesi);

// Non-overlapping occurrences of cosa in testo. Unless binario, testo and cosa are upper-cased
// first and testo keeps the upper-case copy. An empty cosa counts 0.
qint16 ContaOccorrenze(QString& testo, const QString& cosa, bool binario);

// True when nothing exists at percorso or the file has no line (zero length).
bool FileVuoto(const QString& percorso);
// True when the file has at least one line; throws Errore 53 when it does not exist.
bool FileConRighe(const QString& percorso);
