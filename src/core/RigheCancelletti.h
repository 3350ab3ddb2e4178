#pragma once

// The '#'-delimited record lines and the server replies that carry several such files.
//
// A record line: "#v1#,#v2#,#v3#" (the separator may be any one character). A multi-file reply:
// a file-name line, its '#' record lines, then "EOF" or a blank line; and so on.

#include "core/RestiInterrotti.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>
#include <memory>

// Cuts one record line into gCampiRiga (slots 0..50; unused slots ""). A non-empty value after the
// 51st throws Errore 9 (slots 0..50 then hold the first 51 values). A value that meets the end of
// the line without its closing '#' ends there.
void SeparaCampi(const QString& riga);

// The same cut without copies, for loops over many lines: the values are views into riga, which
// must outlive them.
using CampiRiga = std::array<QStringView, 51>;
void SeparaCampiViste(QStringView riga, CampiRiga& campi);

// The files of a server reply, split into a staging folder inside the program folder, so that a
// reply that is refused leaves the program folder as it was (the installation package's registry
// files and a company file waiting to be loaded included).
//
//     RispostaSeparata r = SeparaFileRisposta("$tmpDenOp.tx1", {"oper.tx1", ...});
//     if (!r.riuscito() || !r.colloca()) ...refused: r.problemi says why; nothing changed
//     ...                        the files are in place; those they replaced are kept aside
//     r.conferma();              keeps the reply's files (also what the destructor does)
//     r.annulla();               or takes them away again and puts back what they replaced
class RispostaSeparata {
public:
    RispostaSeparata();
    ~RispostaSeparata();
    RispostaSeparata(RispostaSeparata&&) noexcept;
    RispostaSeparata& operator=(RispostaSeparata&&) noexcept;

    QStringList creati;     // names of the files of the reply, as the reply spells them
    QStringList problemi;   // refused names, write errors, incomplete files: one text each
    bool riuscito() const { return problemi.isEmpty(); }

    // The staged copy of the reply's file of that name (any letter case); "" when the reply has
    // none. Before colloca() only.
    QString percorso(const QString& nome) const;
    // Puts every file in place in the program folder, each replacing a file of the same name in
    // any letter case, which is kept aside. All or nothing: false (with a problem added) when one
    // cannot be placed, and then the folder is as it was.
    bool colloca();
    // Keeps the reply's files; what they replaced is gone.
    void conferma();
    // Before colloca(): drops the staged files. After: removes the reply's files and puts back
    // the files they replaced.
    void annulla();

private:
    friend RispostaSeparata SeparaFileRisposta(const QString& nomeRisposta, const QStringList& nomiAttesi);
    struct Stato;
    std::unique_ptr<Stato> d;
};

// Splits the saved reply nomeRisposta (a bare name in the program folder) into the files it names,
// into a staging folder. Only bare names from nomiAttesi (compared without regard to case) are
// written; any other name line is refused and reported, and its records are dropped. A file ends
// at its "EOF" or blank line; a file that the reply does not end is reported as incomplete, so
// that only what the server sent can end a file. Record lines with no current file are dropped.
RispostaSeparata SeparaFileRisposta(const QString& nomeRisposta, const QStringList& nomiAttesi);

// The staging folders that replies split by a run killed half-way leave in the program folder,
// for the start's pass (EliminaRestiInterrotti): once no run holds them (another copy of the
// program may be putting its reply in place).
TipoResto RestoRisposte();

// Non-overlapping occurrences of cosa in testo. Unless binario, testo and cosa are upper-cased
// first and testo keeps the upper-case copy. An empty cosa counts 0.
qint16 ContaOccorrenze(QString& testo, const QString& cosa, bool binario);

// True when nothing exists at percorso or the file has no line (zero length).
bool FileVuoto(const QString& percorso);
// True when the file has at least one line; throws Errore 53 when it does not exist.
bool FileConRighe(const QString& percorso);
