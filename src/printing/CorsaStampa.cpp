/*
 * Takes filled documents in print order, gives them continuous page numbers, then saves some as
 * files and sends the others to the printer. modello() supplies template copies to fill and
 * aggiungi() queues the results; concludi() numbers and lays out in one pass, then saves, then
 * prints. The entries in m_documenti carry start page, page count and PDF path from stage to
 * stage. m_salvati and m_stampati grow only after a document is out, so resoconto() can tell how
 * far an interrupted run got.
 */
#include "printing/CorsaStampa.h"

#include "printing/mdStampa_Word.h"

#include "platform/Errore.h"
#include "platform/Office.h"
#include "platform/PrivateTempFolder.h"
#include "platform/ProgramFolder.h"
#include "platform/ReplacementFile.h"
#include "platform/StagingFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTime>

#include <algorithm>
#include <optional>

using platform::Docx;
using platform::Office;

namespace {

// The work folder of a printout, in this user's own temporary folder.
const QString kLavoro = QStringLiteral("stampa-");

} // namespace

CorsaStampa::CorsaStampa(const QString& cartella, const QString& titolo, Passo passo)
    : m_cartella(cartella)
    , m_titolo(titolo)
    , m_passo(std::move(passo))
{
}

// Defined here, where StagingFolder is a complete type: the header only declares it, and the
// unique_ptr needs the full type to destroy the work folder.
CorsaStampa::~CorsaStampa() = default;

// Looks in m_modelli first, so a template used by several sections is opened from disk once. A
// template that is missing or fails to open is not cached, and the next request tries again.
Docx CorsaStampa::modello(const QString& file)
{
    auto it = m_modelli.find(file);
    if (it == m_modelli.end()) {
        const QString percorso = platform::ProgramFolder::findInFolder(m_cartella, file);
        if (!QFileInfo(percorso).isFile()) {
            throw Errore(Errore::FileNonTrovato, QStringLiteral("Il modello di stampa %1 non si trova nella cartella %2.")
                                                     .arg(file, QDir::toNativeSeparators(m_cartella)));
        }
        try {
            it = m_modelli.insert(file, Docx::open(percorso));
        } catch (const Errore& e) {
            throw Errore(e.numero(), QStringLiteral("Il modello di stampa %1 non è leggibile: %2").arg(file, e.descrizione()));
        }
    }
    return it.value();
}

void CorsaStampa::aggiungi(Documento documento)
{
    Voce voce;
    voce.d = std::move(documento);
    m_documenti.append(std::move(voce));
}

QList<qint16> CorsaStampa::inizi() const
{
    QList<qint16> out;
    for (const Voce& v : m_documenti)
        out << v.d.inizio;
    return out;
}

QList<int> CorsaStampa::pagine() const
{
    QList<int> out;
    for (const Voce& v : m_documenti)
        out << v.pagine;
    return out;
}

int CorsaStampa::daStampare() const
{
    return static_cast<int>(std::count_if(m_documenti.begin(), m_documenti.end(),
                                          [](const Voce& v) { return v.d.uscita == Uscita::Stampante; }));
}

// Everything not printed counts as saved. This holds while Uscita has just two values; the saving
// loop in concludi() would skip a third.
int CorsaStampa::daSalvare() const
{
    return static_cast<int>(m_documenti.size()) - daStampare();
}

QString CorsaStampa::resoconto() const
{
    QStringList righe;
    const int stampare = daStampare();
    if (stampare > 0) {
        const Voce* ultima = nullptr;
        const Voce* prossima = nullptr;
        int contati = 0;
        for (const Voce& v : m_documenti) {
            if (v.d.uscita != Uscita::Stampante)
                continue;
            // Printing follows the list order, so the first m_stampati printer entries are the
            // printed ones. With 2 printed out of 5, ultima ends on the second and prossima on the
            // third.
            if (++contati <= m_stampati)
                ultima = &v;
            else if (!prossima)
                prossima = &v;
        }
        if (m_stampati == 0) {
            righe << QStringLiteral("Nessuna sezione è stata inviata alla stampante.");
        } else if (m_stampati == stampare) {
            righe << QStringLiteral("Tutte le sezioni da stampare (%1) sono state inviate alla stampante.").arg(stampare);
        } else {
            // Some but not all were printed, so both pointers are set. The last page comes from
            // start and count: a section starting on page 5 with 3 pages ends on 5 + 3 - 1 = 7.
            righe << QStringLiteral("Sono state inviate alla stampante %1 sezioni su %2, fino alla pagina %3; la prima non "
                                    "stampata è la sezione %4 di pagina %5.")
                         .arg(m_stampati)
                         .arg(stampare)
                         .arg(ultima->d.inizio + ultima->pagine - 1)
                         .arg(prossima->d.nome)
                         .arg(prossima->d.inizio);
        }
    }
    const int salvare = daSalvare();
    const int salvati = static_cast<int>(m_salvati.size());
    if (salvare > 0) {
        if (salvati == 0)
            righe << QStringLiteral("Nessun documento è stato salvato.");
        else
            righe << QStringLiteral("Sono stati salvati %1 documenti su %2 nella cartella %3.")
                         .arg(salvati)
                         .arg(salvare)
                         .arg(QDir::toNativeSeparators(m_cartella));
    }
    return righe.join(QStringLiteral("\r\n"));
}

QStringList CorsaStampa::nomi() const
{
    QStringList out;
    for (const Voce& v : m_documenti)
        out << v.d.nome;
    return out;
}

// Splits at the last dot so that a number can go before the extension: "14-05-09_001_P05.docx"
// becomes "14-05-09_001_P05" and ".docx". A name without a dot is passed whole with an empty
// extension.
QString CorsaStampa::NomeLibero(const QString& cartella, const QString& orario, const QString& suffisso)
{
    const QString nome = orario + suffisso;
    const qsizetype punto = nome.lastIndexOf(QLatin1Char('.'));
    return punto < 0 ? platform::ProgramFolder::freeName(cartella, nome, QString())
                     : platform::ProgramFolder::freeName(cartella, nome.left(punto), nome.mid(punto));
}

// Stores the new start and writes it to the footer: a multi-page document gets page numbering that
// counts on from inizio, a single-page one just the text of that number.
void CorsaStampa::numera(Voce& voce, qint16 inizio)
{
    voce.d.inizio = inizio;
    if (voce.d.multiPagina)
        NumeraPagine(voce.d.documento, AreaPiePagina, inizio, AllineamentoCentro, QString());
    else
        ScriviIntestazione(voce.d.documento, AreaPiePagina, TestoContatore(inizio), AllineamentoCentro, QString());
}

// Meant for one call per object: the start pages are shifted in place and the tallies are not
// reset, so a second call would add to the first.
void CorsaStampa::concludi()
{
    m_annullata = false;
    const int n = static_cast<int>(m_documenti.size());
    // A printer that cannot print is told before the long conversion, not after it; the documents
    // that go to files are saved all the same, and then the printer's failure is told.
    std::optional<Errore> stampante;
    if (daStampare() > 0) {
        try {
            Office::checkPrinter(Office::sessionPrinter());
        } catch (const Errore& e) {
            // With nothing to save, the run ends here. Otherwise the error is copied, since e dies
            // with this handler, and thrown after the files are saved.
            if (daSalvare() == 0)
                throw;
            stampante = e;
        }
    }
    // Laid out: what goes to the printer (unless it cannot print) and what numbers its own pages.
    const auto daComporre = [&](const Voce& v) {
        return v.d.multiPagina || (!stampante && v.d.uscita == Uscita::Stampante);
    };
    // Finds the first document to lay out. When there is none, as with single-page documents that
    // all go to files, primo ends at n and no work folder is made.
    int primo = 0;
    while (primo < n && !daComporre(m_documenti[primo]))
        ++primo;

    // 1. and 2. In print order, every document starts after the last page of the one before; each
    //    one to be laid out goes to the converter as soon as it is numbered, and the pages of a
    //    multi-page one are counted before the next is numbered. So each document is laid out
    //    once, all in one start of the converter.
    if (primo < n) {
        // The documents before primo count one page each, so its start cannot move and the page
        // passed here is already the final one.
        if (!m_passo(m_documenti[primo].d.inizio)) {
            m_annullata = true;
            return;
        }
        if (!m_temp) {
            QString perche;
            const QString temporanea = platform::PrivateTempFolder::path(&perche);
            if (temporanea.isEmpty())
                throw Errore(Errore::PermessoNegato,
                             QStringLiteral("Impossibile creare una cartella temporanea per la stampa: %1.").arg(perche));
            auto cartella = std::make_unique<platform::StagingFolder>(temporanea, kLavoro);
            if (!cartella->isValid())
                throw Errore(Errore::PermessoNegato,
                             QStringLiteral("Impossibile creare una cartella temporanea per la stampa."));
            m_temp = std::move(cartella);
        }
    }
    try {
        Office::Conversion conversione(m_temp ? m_temp->path() : QString(), m_temp.get());
        // Pages gained so far over one page per document. With starts 1, 2, 3 and a second
        // document of 3 pages, scarto becomes 2 and the third starts on 3 + 2 = 5.
        int scarto = 0;
        for (int i = 0; i < n; ++i) {
            Voce& v = m_documenti[i];
            const qint16 inizio = static_cast<qint16>(v.d.inizio + scarto);
            if (inizio != v.d.inizio)
                numera(v, inizio);
            if (daComporre(v)) {
                // The index keeps the working names distinct when a section occurs more than once:
                // index 3 with section P05 becomes "00003-P05.docx".
                const QString nome =
                    m_temp->filePath(QStringLiteral("%1-%2.docx").arg(i, 5, 10, QLatin1Char('0')).arg(v.d.nome));
                // A working copy for the converter, gone with its folder: no wait for the disk.
                if (const platform::WriteResult scritto = platform::writeFileWhole(nome, v.d.documento.toBytes(), false);
                    !scritto)
                    throw Errore(Errore::FileNonTrovato, scritto.error);
                m_convertendo = true;
                v.pdf = conversione.add(nome);
            }
            // Multi-page documents always pass daComporre(), so v.pdf is set here. The others keep
            // the single page that Voce starts with.
            if (v.d.multiPagina)
                v.pagine = conversione.waitFor(v.pdf);
            scarto += v.pagine - 1;
        }
        m_avvii += conversione.finish();
        m_convertendo = false;
    } catch (const Errore&) {
        m_convertendo = false;
        // A cancel also arrives as an Errore; cancelled() tells it from a real failure, so that it
        // ends the run without an exception.
        if (Office::cancelled()) {
            m_annullata = true;
            return;
        }
        throw;
    }

    // 3. Documents to files: one time for the run and the order, so that they sort as printed.
    const QString orario = QTime::currentTime().toString(QStringLiteral("HH-mm-ss"));
    // Enough digits for the highest order number, at least 3: 12 files give 012 for the last, 1500
    // files give 0001 to 1500, so the names still sort in order.
    const int cifre = qMax(3, static_cast<int>(QString::number(daSalvare()).size()));
    for (Voce& v : m_documenti) {
        if (v.d.uscita != Uscita::File)
            continue;
        if (!m_passo(v.d.inizio)) {
            m_annullata = true;
            return;
        }
        const int ordine = static_cast<int>(m_salvati.size()) + 1;
        const QString nome = NomeLibero(m_cartella, orario,
                                        QStringLiteral("_%1_%2.docx").arg(ordine, cifre, 10, QLatin1Char('0')).arg(v.d.nome));
        try {
            v.d.documento.save(nome);
        } catch (const Errore& e) {
            throw Errore(Errore::FileNonTrovato, QStringLiteral("Impossibile salvare il documento %1 (sezione %2, pagina "
                                                                "%3): %4")
                                                     .arg(QFileInfo(nome).fileName(), v.d.nome)
                                                     .arg(v.d.inizio)
                                                     .arg(e.descrizione()));
        }
        m_salvati << nome;
    }

    // 4. Documents to the printer.
    if (stampante)
        throw *stampante;
    // A held printer error has been thrown by now, so each printer entry was laid out and has its
    // PDF.
    for (const Voce& v : m_documenti) {
        if (v.d.uscita != Uscita::Stampante)
            continue;
        if (!m_passo(v.d.inizio)) {
            m_annullata = true;
            return;
        }
        Office::print(v.pdf, Office::sessionPrinter(), m_titolo + QStringLiteral(" - ") + v.d.nome);
        ++m_stampati;
    }
}

QList<TipoResto> RestiDelleStampe()
{
    const auto tenuta = [](DoveResto dove, const QString& prefisso, const QString& cosa) {
        TipoResto t;
        t.dove = dove;
        t.prefisso = prefisso;
        t.cartella = true;
        t.abbandono = Abbandono::Tenuta;
        t.soloPropri = true;
        t.cosa = cosa;
        return t;
    };
    const QString documenti = QStringLiteral("la cartella di lavoro di una stampa, con i suoi documenti");
    const QString profilo = QStringLiteral("la cartella del profilo del convertitore di documenti");
    // An earlier version made them directly in the system's temporary folder, named after the
    // application so that no other program's folder of a like name was taken for one of its own.
    const QString vecchio = QCoreApplication::applicationName() + QLatin1Char('-');
    // The first prefix is the one concludi() gives its work folder; after a change to kLavoro,
    // folders left under the old prefix would no longer match.
    return {tenuta(DoveResto::CartellaLavoro, kLavoro, documenti),
            tenuta(DoveResto::CartellaLavoro, Office::workFolderPrefix(), profilo),
            tenuta(DoveResto::Temporanea, vecchio + kLavoro, documenti),
            tenuta(DoveResto::Temporanea, vecchio + Office::workFolderPrefix(), profilo)};
}
