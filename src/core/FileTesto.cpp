/*
 * Pads, cuts and searches short texts, reads a text file whole, moves a file and shows a log. The
 * text routines leave their arguments alone and return a new string. Failures travel as a numbered
 * Errore to the caller, except in VisLog, which turns one into a message box.
 */
#include "core/FileTesto.h"

#include "platform/Cp1252.h"
#include "platform/Errore.h"
#include "platform/MessageBox.h"
#include "platform/ProgramFolder.h"
#include "platform/SystemError.h"
#include "platform/TextViewer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

Errore usoNonValidoDiNull()
{
    return Errore(Errore::UsoNonValidoNull, QStringLiteral("Uso non valido di Null"));
}

Errore argomentoNonValido()
{
    return Errore(5, QStringLiteral("Chiamata di routine o argomento non validi"));
}

// A zero or negative count gives no blanks, which is how RiempiSpazi lets an overlong text
// through.
QString blank(qsizetype n)
{
    return n > 0 ? QString(n, QLatin1Char(' ')) : QString();
}

} // namespace

// With larghezza 5, "42" gets 3 blanks in front; "1234567" gives 5 - 7 = -2, so none.
QString RiempiSpazi(const QVariant& valore, quint8 larghezza)
{
    if (valore.isNull())
        throw usoNonValidoDiNull();
    const QString testo = valore.toString();
    return blank(larghezza - testo.size()) + testo;
}

QString AllineaDestra(const QString& testo, qint16 larghezza)
{
    const qsizetype n = larghezza - testo.trimmed().size();
    if (n < 0)
        throw argomentoNonValido();
    return blank(n) + testo;
}

QString Allinea(const QString& Riga, qint16 Lungh, const QString& All)
{
    const qsizetype n = Lungh - Riga.size();
    if (n < 0)
        throw argomentoNonValido();
    if (All == QLatin1String("dx"))
        return blank(n) + Riga;
    if (All == QLatin1String("sx"))
        return Riga + blank(n);
    return QString();
}

QString SegnoTroncamento(const QString& testo, qint16 larghezza)
{
    return testo.size() > larghezza ? QStringLiteral(".") : QStringLiteral(" ");
}

QString SostituisciTesto(const QString& testo, const QString& cosa, const QString& sostituto)
{
    // An empty search text would match between the characters, so it is turned away first.
    if (cosa.isEmpty())
        return testo;
    QString out = testo;
    return out.replace(cosa, sostituto);
}

QString ElementoLista(const QString& testo, const QString& delimitatore, int indice)
{
    // Splitting an empty text gives one empty piece, so without this exit an indice of 1 would
    // throw.
    if (testo.isEmpty())
        return QString();
    const QStringList pezzi = testo.split(delimitatore);
    if (indice < 0 || indice >= pezzi.size())
        throw Errore(9, QStringLiteral("Indice non compreso nell'intervallo"));
    return pezzi.at(indice).trimmed();
}

QString CodiceDopoTrattino(const QString& riga)
{
    const int trattino = riga.indexOf(QLatin1Char('-'));
    if (riga.isEmpty() || trattino < 0)
        return QString();
    // Skips the dash and the one character after it: in "12 - ABC" the dash is at 3 and the code
    // is read from 5. Past the end, mid gives an empty text.
    return riga.mid(trattino + 2).trimmed();
}

QString LeggiFileTesto(const QString& nomeFile)
{
    QFile file(platform::ProgramFolder::file(nomeFile));
    if (!file.exists())
        throw Errore(Errore::FileNonTrovato, QStringLiteral("File non trovato: ") + nomeFile);
    if (!file.open(QIODevice::ReadOnly))
        throw Errore(Errore::PermessoNegato, QStringLiteral("Impossibile aprire ") + nomeFile + QStringLiteral(": ")
                                                 + platform::fileErrorText(file));
    QString risultato = nomeFile + QLatin1Char('\n');
    // Read as raw bytes, so a CR stays at the end of its line until the loop drops it.
    // "a\r\nb\r\n" splits into "a\r", "b\r" and an empty piece, which goes; an empty file leaves
    // only the name line.
    QList<QByteArray> righe = file.readAll().split('\n');
    // The last line end closes the last line; it does not open another one.
    if (!righe.isEmpty() && righe.last().isEmpty())
        righe.removeLast();
    for (QByteArray& riga : righe) {
        if (riga.endsWith('\r'))
            riga.chop(1);
        risultato += platform::Cp1252::decode(riga) + QLatin1Char('\n');
    }
    return risultato;
}

void SpostaFile(const QString& sorgente, const QString& destinazione)
{
    if (!QFileInfo(sorgente).isFile())
        return;
    QString dest = destinazione;
    // One kind of separator lets a single search find the folder part.
    dest.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const int barra = dest.lastIndexOf(QLatin1Char('/'));
    if (barra > 0) {
        const QString cartella = dest.left(barra);
        // mkdir makes only the last folder of the path, so a missing parent ends in Errore 76.
        if (!QFileInfo(cartella).isDir() && !QDir().mkdir(cartella))
            throw Errore(76, QStringLiteral("Impossibile trovare il percorso: ") + cartella);
    }
    // QFile::copy refuses to overwrite, so an existing target must go first.
    if (QFileInfo::exists(dest) && !QFile::remove(dest))
        throw Errore(Errore::PermessoNegato, QStringLiteral("Impossibile eliminare ") + dest);
    QFile file(sorgente);
    if (!file.copy(dest))
        throw Errore(Errore::PermessoNegato, QStringLiteral("Impossibile copiare ") + sorgente + QStringLiteral(": ")
                                                 + platform::fileErrorText(file));
    // The source is deleted last, so a failed copy leaves it in place; if this step fails, both
    // files remain.
    if (!QFile::remove(sorgente))
        throw Errore(Errore::PermessoNegato, QStringLiteral("Impossibile eliminare ") + sorgente);
}

void VisLog(const QString& percorso)
{
    // Only an Errore is caught here; another kind of exception would reach the caller.
    try {
        platform::TextViewer::showFile(percorso);
    } catch (const Errore& e) {
        platform::MsgBox(QStringLiteral("VisLog - ") + e.numeroTesto() + QStringLiteral(" - ") + e.descrizione()
                             + QStringLiteral("\r\nImpossibile visualizzare il file di log.\r\n\r\n")
                             + QStringLiteral("Sarà possibile visualizzarlo in un secondo tempo aprendo il file ")
                             + percorso + QStringLiteral(" con un editor di testo."),
                         platform::Msg::Critical, QStringLiteral("QUORVA"));
    }
}
