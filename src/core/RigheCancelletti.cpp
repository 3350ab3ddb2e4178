/*
 * Cuts '#'-delimited record lines into 51 slots, and turns a saved server reply into separate
 * files that can be put in the program folder together or taken back. SeparaFileRisposta writes
 * the files to a staging folder and hands them over in a RispostaSeparata. Its colloca() then
 * moves them out, parking whatever they replace in that same folder, so the folder must last until
 * conferma() or annulla() settles the matter. The list of placements in Stato is what an undo
 * works from, both after a failed placement and on request. A few small helpers count text and
 * test files for content.
 */
#include "core/RigheCancelletti.h"

#include "core/Globali.h"
#include "platform/Cp1252.h"
#include "platform/Errore.h"
#include "platform/ProgramFolder.h"
#include "platform/StagingFolder.h"
#include "platform/SystemError.h"

#include <QFile>
#include <QFileInfo>

#include <memory>

void SeparaCampiViste(QStringView riga, CampiRiga& campi)
{
    // Slots are cleared first because an empty value is skipped, not stored: its slot has to read
    // as empty, whatever the caller's array held from an earlier line.
    campi.fill(QStringView());
    const qsizetype n = riga.size();
    qsizetype pos = 1;      // 0-based: the first character is taken as the opening '#'
    size_t indice = 0;
    while (pos < n) {
        const qsizetype fine = riga.indexOf(QLatin1Char('#'), pos);
        const qsizetype stop = fine < 0 ? n : fine;
        if (stop > pos) {
            // Tested only for a non-empty value, so empty ones beyond slot 50 pass without error.
            if (indice >= campi.size())
                throw Errore(9, QStringLiteral("Indice non compreso nell'intervallo (più di %1 valori nella riga)")
                                    .arg(campi.size()));
            campi[indice] = riga.sliced(pos, stop - pos);
        }
        // With "#ab#,#c#", "ab" is cut at 1 to 3 and pos becomes 6, the "c". With "##,#x#", pos
        // goes from 1 to 4 and slot 0 stays empty. The separator is skipped by position and never
        // looked at.
        pos = stop + 3;   // closing '#', separator, next opening '#'
        ++indice;
    }
}

void SeparaCampi(const QString& riga)
{
    CampiRiga campi;
    // Copies all 51 slots, the empty ones too, so that no value of the previous line survives in
    // gCampiRiga.
    const auto copia = [&] {
        for (size_t i = 0; i < campi.size(); ++i)
            gCampiRiga[i] = campi[i].toString();
    };
    try {
        SeparaCampiViste(riga, campi);
    } catch (const Errore&) {
        // The values cut before the error are handed over as well, then the same error goes on to
        // the caller.
        copia();
        throw;
    }
    copia();
}

namespace {

// Lines of a file without their line ends (LF or CR LF), as bytes.
QList<QByteArray> righe(const QByteArray& contenuto)
{
    QList<QByteArray> out = contenuto.split('\n');
    // The piece after a final line end is not a line. Kept, it would pass for a blank line and end
    // the last file of a reply that was cut right after a record. Only one is dropped, so a real
    // blank line at the end still counts.
    if (!out.isEmpty() && out.last().isEmpty())
        out.removeLast();
    for (QByteArray& r : out) {
        if (r.endsWith('\r'))
            r.chop(1);
    }
    return out;
}

// Put before the name of a replaced file, so that it can lie in the staging folder beside the
// reply's file of the same name.
const QString kAccantonato = QStringLiteral("prec-");
// The staging folders of the replies, hidden in the program folder.
const QString kAppoggio = QStringLiteral(".risposta-");

} // namespace

// What a RispostaSeparata keeps between its calls. The entries of collocati are files already in
// the program folder; collocata turns true only when all of them are.
struct RispostaSeparata::Stato {
    std::unique_ptr<platform::StagingFolder> cartella;   // the staging folder, inside the program folder
    struct Collocato {
        QString nome;          // as the reply spells it
        QString destinazione;  // where it was placed
        bool sostituito = false;
    };
    QList<Collocato> collocati;
    bool collocata = false;

    QString staged(const QString& nome) const { return cartella->filePath(nome); }
    QString accantonato(const QString& nome) const { return cartella->filePath(kAccantonato + nome); }

    // Takes back the placements made so far, last first.
    void ritira()
    {
        // The reply's file has to go first: QFile::rename does not overwrite an existing file. The
        // replaced files come from the staging folder, which must still exist here.
        for (qsizetype i = collocati.size() - 1; i >= 0; --i) {
            const Collocato& c = collocati.at(i);
            QFile::remove(c.destinazione);
            if (c.sostituito)
                QFile::rename(accantonato(c.nome), c.destinazione);
        }
        collocati.clear();
    }
};

RispostaSeparata::RispostaSeparata() : d(std::make_unique<Stato>()) {}

RispostaSeparata::~RispostaSeparata()
{
    // Staged files that were never placed go with the staging folder; placed ones stay.
    if (d)
        d->cartella.reset();
}

// The moves are defined here, where Stato is complete, as unique_ptr needs. The object moved from
// has no Stato left, which is why the destructor tests d.
RispostaSeparata::RispostaSeparata(RispostaSeparata&&) noexcept = default;
RispostaSeparata& RispostaSeparata::operator=(RispostaSeparata&&) noexcept = default;

QString RispostaSeparata::percorso(const QString& nome) const
{
    if (!d->cartella || d->collocata)
        return QString();
    // The path is built from the spelling in creati, not the caller's, since the staged file bears
    // that name on disk and the file system may tell letter cases apart.
    for (const QString& n : creati) {
        if (n.compare(nome, Qt::CaseInsensitive) == 0)
            return d->staged(n);
    }
    return QString();
}

bool RispostaSeparata::colloca()
{
    // A second call after a success places nothing again and answers true. Without a staging
    // folder, as after a failed split or annulla(), the answer is false.
    if (d->collocata || !d->cartella)
        return d->collocata;
    for (const QString& nome : std::as_const(creati)) {
        Stato::Collocato c;
        c.nome = nome;
        c.destinazione = platform::ProgramFolder::file(nome);
        const QFileInfo esistente(c.destinazione);
        bool riuscito = true;
        // exists() follows a symbolic link and is false for one whose target is gone, so the link
        // itself is asked about too. Links and folders are refused, never replaced.
        if (esistente.exists() || esistente.isSymLink()) {
            if (!esistente.isFile() || esistente.isSymLink()) {
                problemi << QStringLiteral("Impossibile sostituire %1: non è un file").arg(c.destinazione);
                riuscito = false;
            } else if (!QFile::rename(c.destinazione, d->accantonato(nome))) {
                problemi << QStringLiteral("Impossibile sostituire %1").arg(c.destinazione);
                riuscito = false;
            } else {
                c.sostituito = true;
            }
        }
        if (riuscito && !QFile::rename(d->staged(nome), c.destinazione)) {
            problemi << QStringLiteral("Impossibile creare il file %1").arg(c.destinazione);
            // This file is not in collocati yet, so ritira() would not know of it: its predecessor
            // is put back here, and the placements before it are undone below.
            if (c.sostituito)
                QFile::rename(d->accantonato(nome), c.destinazione);
            riuscito = false;
        }
        if (!riuscito) {
            d->ritira();
            return false;
        }
        d->collocati.append(c);
    }
    d->collocata = true;
    return true;
}

void RispostaSeparata::conferma()
{
    // With the list empty, a later annulla() finds nothing to take back. The replaced files go
    // with the staging folder.
    d->collocati.clear();
    d->cartella.reset();
}

void RispostaSeparata::annulla()
{
    // This must come before the folder is dropped, because the replaced files are still inside it.
    if (d->collocata)
        d->ritira();
    d->collocata = false;
    d->cartella.reset();
}

RispostaSeparata SeparaFileRisposta(const QString& nomeRisposta, const QStringList& nomiAttesi)
{
    RispostaSeparata esito;
    QFile risposta(platform::ProgramFolder::file(nomeRisposta));
    // The name is tested before the open, so a name with a path in it is never opened.
    if (!platform::ProgramFolder::isBareName(nomeRisposta) || !risposta.open(QIODevice::ReadOnly)) {
        esito.problemi << QStringLiteral("Impossibile leggere la risposta %1").arg(nomeRisposta);
        return esito;
    }
    const QList<QByteArray> linee = righe(risposta.readAll());
    risposta.close();

    auto cartella = std::make_unique<platform::StagingFolder>(platform::ProgramFolder::path(), kAppoggio);
    if (!cartella->isValid()) {
        esito.problemi << QStringLiteral("Impossibile creare la cartella di appoggio nella cartella del programma: %1")
                              .arg(cartella->errorString());
        return esito;
    }
    // Handed over only once valid: after a failure the result has no folder, and colloca()
    // refuses.
    esito.d->cartella = std::move(cartella);

    std::unique_ptr<QFile> corrente;   // the file being written, in the staging folder
    QString nomeCorrente;
    bool scartaRecord = false;         // records of a refused name go nowhere

    auto chiudiCorrente = [&]() {
        if (!corrente)
            return;
        // Closed before the error is read, because buffered bytes may reach the disk, and fail,
        // only at the close.
        corrente->close();
        if (corrente->error() != QFileDevice::NoError) {
            esito.problemi << QStringLiteral("Errore di scrittura del file %1: %2").arg(nomeCorrente, platform::fileErrorText(*corrente));
            corrente->remove();
        } else if (!esito.creati.contains(nomeCorrente)) {
            esito.creati << nomeCorrente;
        }
        corrente.reset();
        nomeCorrente.clear();
    };

    // Each line meets one of three states: a file open, records being dropped (scartaRecord), or
    // neither. Only in the last can a name line open a file, and only a blank line or "EOF" leads
    // back to it.
    for (const QByteArray& linea : linee) {
        const QString testo = platform::Cp1252::decode(linea);
        const QString pulito = testo.trimmed();
        if (pulito.isEmpty() || pulito == QLatin1String("EOF")) {
            chiudiCorrente();
            scartaRecord = false;
            continue;
        }
        if (linea.startsWith('#')) {
            if (corrente && !scartaRecord) {
                // The bytes go out as received, not through the decoded text, and each line ends
                // in CR LF even if the reply used LF.
                if (corrente->write(linea) < 0 || corrente->write("\r\n", 2) < 0) {
                    // Qt keeps the system's reason of a failed buffered write only from the last
                    // flush: the close flushes again.
                    corrente->close();
                    esito.problemi << QStringLiteral("Errore di scrittura del file %1: %2").arg(nomeCorrente, platform::fileErrorText(*corrente));
                    corrente->remove();
                    corrente.reset();
                    scartaRecord = true;
                }
            }
            continue;
        }
        // A name line. While a file is open its records go on into it; the stray name is reported.
        if (corrente || scartaRecord) {
            esito.problemi << QStringLiteral("Nome di file %1 prima della fine del file precedente").arg(testo);
            continue;
        }
        const bool atteso = platform::ProgramFolder::isBareName(testo)
                            && nomiAttesi.contains(testo, Qt::CaseInsensitive);
        if (!atteso) {
            esito.problemi << QStringLiteral("Nome di file non atteso nella risposta: %1").arg(testo);
            // Besides dropping the records, this keeps the next name line from opening a file
            // before the refused one has ended.
            scartaRecord = true;
            continue;
        }
        // A second file of the same name in another letter case is the same file.
        QString nome = testo;
        for (const QString& n : std::as_const(esito.creati)) {
            if (n.compare(testo, Qt::CaseInsensitive) == 0)
                nome = n;
        }
        // For "oper.tx1" followed later by "OPER.TX1", the second is written to oper.tx1 and
        // truncates it: the last one sent counts, and creati keeps one entry.
        auto file = std::make_unique<QFile>(esito.d->staged(nome));
        if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            esito.problemi << QStringLiteral("Impossibile creare il file %1: %2").arg(testo, platform::fileErrorText(*file));
            scartaRecord = true;
            continue;
        }
        corrente = std::move(file);
        nomeCorrente = nome;
    }
    if (corrente) {
        // The server ends every file with "EOF" or a blank line: a file without it is a cut reply.
        esito.problemi << QStringLiteral("File %1 incompleto: la risposta finisce prima della sua riga EOF").arg(nomeCorrente);
        corrente->remove();
        corrente.reset();
        // The name may be listed from an earlier complete file that this one truncated. Left
        // there, colloca() would try to place a file that is no longer staged.
        esito.creati.removeAll(nomeCorrente);
    }
    return esito;
}

// Shares kAppoggio with SeparaFileRisposta, so the two cannot drift apart; dove keeps its default,
// the program folder, where those folders are made.
TipoResto RestoRisposte()
{
    TipoResto t;
    t.prefisso = kAppoggio;
    t.cartella = true;
    t.abbandono = Abbandono::Tenuta;
    t.cosa = QStringLiteral("la cartella di lavoro di una risposta del server");
    return t;
}

qint16 ContaOccorrenze(QString& testo, const QString& cosa, bool binario)
{
    QString cercato = cosa;
    if (!binario) {
        testo = testo.toUpper();
        cercato = cercato.toUpper();
    }
    // An empty text would be found at pos every time without moving it, and the loop would never
    // end. By now testo is already upper-cased.
    if (cercato.isEmpty())
        return 0;
    qint16 conta = 0;
    const int lunghezza = testo.size();
    int pos = 0;
    while (pos < lunghezza) {
        const int trovato = testo.indexOf(cercato, pos);
        if (trovato < 0)
            break;
        ++conta;
        // Going on after the whole match keeps matches apart: "aa" in "aaa" counts 1, as the
        // search resumes at 2.
        pos = trovato + cercato.size();
    }
    return conta;
}

bool FileVuoto(const QString& percorso)
{
    QFileInfo info(percorso);
    if (!info.exists())
        return true;
    return info.size() == 0;
}

bool FileConRighe(const QString& percorso)
{
    QFile file(percorso);
    if (!file.exists())
        throw Errore(Errore::FileNonTrovato, QStringLiteral("File non trovato: ") + percorso);
    if (!file.open(QIODevice::ReadOnly))
        throw Errore(Errore::PermessoNegato, QStringLiteral("Impossibile aprire ") + percorso + QStringLiteral(": ")
                                                 + platform::fileErrorText(file));
    // At the start of a file just opened, atEnd() is true only if there is nothing to read; a lone
    // line end already counts as a line.
    return !file.atEnd();
}
