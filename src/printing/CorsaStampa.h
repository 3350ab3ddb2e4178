#pragma once

// The documents of one printout, from their filling to the printer or to files. The print run
// adds each section's filled document in order; concludi() then:
//   0. when a document goes to the printer, checks that the printer (the one chosen in the print
//      setup, else the system's default) can take it, before any conversion;
//   1. numbers every document in order: a document starts on the page after the last page of the
//      one before (numbers skipped while filling stay skipped);
//   2. lays out, as each is numbered, the documents to be printed and those that number their own
//      pages, learning how many pages each of these has before the next document is numbered;
//   3. saves the documents that go to files, in the program folder, under the time the saving
//      started, their order in the run and their name ("14-05-09_001_P01.docx",
//      "14-05-09_002_P02.docx" ...: they sort as printed; "_2", "_3" before ".docx" when a name is
//      taken). They are OOXML documents, hence ".docx";
//   4. hands the documents to be printed to the printer one by one, in order, to the printer
//      chosen in the print setup (the system's default when none).
// So each document is laid out once, all in one start of the converter, whatever their number.
// The documents to be laid out, and their PDFs, lie meanwhile in a work folder of this user's own
// temporary folder that the printout (and its converter) holds: what a printout killed half-way
// leaves there goes at the next start (RestiDelleStampe).

#include "core/RestiInterrotti.h"
#include "platform/Docx.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace platform {
class StagingFolder;
}

class CorsaStampa {
public:
    enum class Uscita { Stampante, File };
    struct Documento {
        QString nome;                 // "P05"
        platform::Docx documento;
        bool multiPagina = false;
        Uscita uscita = Uscita::Stampante;
        qint16 inizio = 1;            // first page as numbered while filling
    };
    // Runs before each step that can be stopped, with the page the step concerns: it shows the page
    // and lets the window handle input. False stops the printout there (cancelled).
    using Passo = std::function<bool(qint16 pagina)>;

    CorsaStampa(const QString& cartella, const QString& titolo, Passo passo);
    ~CorsaStampa();
    CorsaStampa(const CorsaStampa&) = delete;
    CorsaStampa& operator=(const CorsaStampa&) = delete;

    // A copy of the template file of the program folder (read once per printout). Throws Errore
    // whose description names the template and says what is wrong with it.
    platform::Docx modello(const QString& file);
    void aggiungi(Documento documento);
    int documenti() const { return static_cast<int>(m_documenti.size()); }

    // Throws Errore: the converter's and the printer's failures with platform::Office's numbers,
    // a document that cannot be saved with FileNonTrovato (its description names the document and
    // says why). What was printed and saved until then stays counted. A cancel ends it quietly.
    void concludi();
    bool annullata() const { return m_annullata; }
    // Whether the converter is running now (a cancel stops it).
    bool convertendo() const { return m_convertendo; }

    // What the printout did: the converter's starts that ended well, the files saved, the
    // documents handed to the printer (in order) and those that were to go to it.
    int avviiConvertitore() const { return m_avvii; }
    const QStringList& fileSalvati() const { return m_salvati; }
    int stampati() const { return m_stampati; }
    int daStampare() const;
    int daSalvare() const;
    // What the printout has done, for the message of one that did not end: the sections handed
    // to the printer (up to which page, and the first one not printed) and the documents saved.
    QString resoconto() const;
    // The documents' names, the page each starts on (as filled, then as numbered by concludi), the
    // pages each has, and the documents themselves.
    QStringList nomi() const;
    QList<qint16> inizi() const;
    QList<int> pagine() const;
    const platform::Docx& documento(int indice) const { return m_documenti.at(indice).d.documento; }

    // The path of the name orario ("hh-mm-ss") + suffisso ("_001_P05.docx") in the folder, with
    // "_2", "_3" ... before its extension when a file of that name is already there.
    static QString NomeLibero(const QString& cartella, const QString& orario, const QString& suffisso);

private:
    struct Voce {
        Documento d;
        int pagine = 1;
        QString pdf;           // laid out
    };
    void numera(Voce& voce, qint16 inizio);

    QString m_cartella;
    QString m_titolo;
    Passo m_passo;
    QList<Voce> m_documenti;
    QHash<QString, platform::Docx> m_modelli;
    std::unique_ptr<platform::StagingFolder> m_temp;
    int m_avvii = 0;
    bool m_annullata = false;
    bool m_convertendo = false;
    QStringList m_salvati;
    int m_stampati = 0;
};

// What printouts killed half-way leave, for the start's pass (EliminaRestiInterrotti): the work
// folders in this user's own temporary folder ("stampa-" and six letters or digits, with the
// documents of the printout) and those of the document converter they started
// (platform::Office::workFolderPrefix), once no printout, converter or other copy of the program
// holds them; and those that an earlier version made directly in the system's temporary folder
// ("<application>-stampa-", "<application>-office-").
QList<TipoResto> RestiDelleStampe();
