/*
 * Turns failures of files, processes and system calls into short Italian texts for the user. Qt
 * reports a failure as a broad category plus a text, so the system's error number is first
 * recovered from that text by comparing it with the reason of each number. A number found gives
 * the precise wording; otherwise the category chooses a more general one. Code that already holds
 * an errno value goes straight to the table of numbers. Nothing here keeps state between calls.
 */
#include "platform/SystemError.h"

#include <QFileInfo>

#include <cerrno>

namespace platform {

namespace {

// Beyond the numbers that the system uses.
constexpr int LastSystemError = 255;

// What failed, when Qt's text carries no system reason.
QString fileFailure(QFileDevice::FileError error)
{
    // The switch has no default, so a compiler that warns about unhandled enumerators can point
    // out a new one. Cases that say nothing useful break out to the general text at the end, which
    // also serves values outside the enumeration.
    switch (error) {
    case QFileDevice::NoError:
    case QFileDevice::UnspecifiedError:
        break;
    case QFileDevice::ReadError:
        return QStringLiteral("errore di lettura del file");
    case QFileDevice::WriteError:
        return QStringLiteral("errore di scrittura del file");
    case QFileDevice::FatalError:
        return QStringLiteral("errore grave del sistema");
    case QFileDevice::ResourceError:
        return QStringLiteral("risorse del sistema esaurite (disco pieno o troppi file aperti)");
    case QFileDevice::OpenError:
        return QStringLiteral("il file non si apre");
    case QFileDevice::AbortError:
        return QStringLiteral("operazione interrotta");
    case QFileDevice::TimeOutError:
        return QStringLiteral("tempo scaduto");
    case QFileDevice::RemoveError:
        return QStringLiteral("il file non si elimina");
    case QFileDevice::RenameError:
        return QStringLiteral("il file non si rinomina");
    case QFileDevice::PositionError:
        return QStringLiteral("errore di posizione nel file");
    case QFileDevice::ResizeError:
        return QStringLiteral("la dimensione del file non si cambia");
    case QFileDevice::PermissionsError:
        return QStringLiteral("i permessi del file non si cambiano");
    case QFileDevice::CopyError:
        return QStringLiteral("la copia del file non riesce");
    }
    return QStringLiteral("errore sconosciuto del sistema");
}

// The counterpart of fileFailure for processes, reached only when the text names no system reason.
// The read and write errors here concern the exchange of data with the program, not a file on
// disk.
QString processFailure(QProcess::ProcessError error)
{
    switch (error) {
    case QProcess::FailedToStart:
        return QStringLiteral("il programma non si avvia");
    case QProcess::Crashed:
        return QStringLiteral("il programma si è interrotto");
    case QProcess::Timedout:
        return QStringLiteral("il programma non ha risposto in tempo");
    case QProcess::WriteError:
        return QStringLiteral("errore nell'invio dei dati al programma");
    case QProcess::ReadError:
        return QStringLiteral("errore nella lettura dei dati dal programma");
    case QProcess::UnknownError:
        break;
    }
    return QStringLiteral("errore sconosciuto del programma");
}

} // namespace

// Expects a positive errno value. Zero has no case and would come out as "errore di sistema 0", so
// callers that may hold 0 test for it first.
QString systemErrorText(int error)
{
    switch (error) {
    case ENOSPC:
        return QStringLiteral("spazio esaurito sul disco");
    // Kept apart from ENOSPC: the user's share is used up although the disk itself may still have
    // room.
    case EDQUOT:
        return QStringLiteral("quota del disco superata");
    case EFBIG:
        return QStringLiteral("file troppo grande per il disco o per i limiti del sistema");
    case EACCES:
    case EPERM:
        return QStringLiteral("permesso negato");
    case EROFS:
        return QStringLiteral("il disco è di sola lettura");
    // StagingFolder passes this number by itself, without a failed call, when the folder it has
    // locked is no longer the one at its path.
    case ENOENT:
        return QStringLiteral("cartella o file inesistente");
    case ENOTDIR:
        return QStringLiteral("il percorso non è una cartella");
    case EISDIR:
        return QStringLiteral("il percorso è una cartella");
    case EIO:
        return QStringLiteral("errore di lettura o scrittura sul disco");
    case EBUSY:
    case ETXTBSY:
        return QStringLiteral("file in uso");
    case ENAMETOOLONG:
        return QStringLiteral("nome troppo lungo");
    // The first is the limit of this process, the second that of the whole system; the user reads
    // the same text for both.
    case EMFILE:
    case ENFILE:
        return QStringLiteral("troppi file aperti");
    case EEXIST:
        return QStringLiteral("il file esiste già");
    case ELOOP:
        return QStringLiteral("troppi collegamenti simbolici nel percorso");
    case ENOEXEC:
        return QStringLiteral("il file non è un programma eseguibile");
    case ENOMEM:
        return QStringLiteral("memoria insufficiente");
    case ENXIO:
    case ENODEV:
        return QStringLiteral("dispositivo inesistente");
    // What a file system without permissions, links or locks (FAT, some FUSE and network mounts)
    // answers for what it cannot do, and what a network or removable medium answers when it is gone.
    case ENOSYS:
        return QStringLiteral("operazione non prevista dal sistema o dal file system");
    // On Linux ENOTSUP has the same number, so it is covered here; adding it as a second label
    // would be a duplicate case and would not compile.
    case EOPNOTSUPP:
        return QStringLiteral("operazione non supportata dal file system");
    case EINVAL:
        return QStringLiteral("operazione non valida per questo file o file system");
    case EXDEV:
        return QStringLiteral("i due percorsi sono su dischi diversi");
    case EMLINK:
        return QStringLiteral("troppi collegamenti al file");
    case ENOLCK:
        return QStringLiteral("il file system non permette di bloccare il file");
    case EDEADLK:
        return QStringLiteral("blocco del file non concesso per evitare un'attesa senza fine");
    // Removing a folder can end here even after it was emptied, if an entry was added in the
    // meantime.
    case ENOTEMPTY:
        return QStringLiteral("la cartella non è vuota");
    case EILSEQ:
        return QStringLiteral("il nome contiene caratteri non ammessi dal file system");
    case EOVERFLOW:
        return QStringLiteral("file troppo grande per essere letto");
    case EUCLEAN:
    case EBADMSG:
        return QStringLiteral("il file system è danneggiato e va controllato");
    case ESTALE:
        return QStringLiteral("il file non è più valido sul disco di rete: riaprire la cartella");
    case ENOTCONN:
        return QStringLiteral("il disco o la cartella di rete non è più collegato");
    case ENOMEDIUM:
        return QStringLiteral("nessun supporto nell'unità");
    case EMEDIUMTYPE:
        return QStringLiteral("tipo di supporto non riconosciuto");
    case EREMOTEIO:
        return QStringLiteral("errore di lettura o scrittura sul computer remoto");
    case ETIMEDOUT:
        return QStringLiteral("tempo scaduto");
    case ENETDOWN:
    case ENETUNREACH:
        return QStringLiteral("rete non raggiungibile");
    case EHOSTDOWN:
    case EHOSTUNREACH:
        return QStringLiteral("computer non raggiungibile in rete");
    case ECONNREFUSED:
        return QStringLiteral("connessione rifiutata");
    case ECONNRESET:
    case ECONNABORTED:
        return QStringLiteral("connessione interrotta");
    // On Linux EWOULDBLOCK is the same number, so a lock asked for with LOCK_NB and held by
    // another process gets this text.
    case EAGAIN:
        return QStringLiteral("risorsa momentaneamente non disponibile");
    case EINTR:
        return QStringLiteral("operazione interrotta");
    case ECANCELED:
        return QStringLiteral("operazione annullata");
    case EBADF:
        return QStringLiteral("file non aperto correttamente");
    case ESPIPE:
        return QStringLiteral("posizionamento non consentito in questo file");
    case EPIPE:
        return QStringLiteral("comunicazione con il programma interrotta");
    case E2BIG:
        return QStringLiteral("elenco degli argomenti troppo lungo");
    default:
        // The number is kept in the text so that an unlisted error can still be identified: 200
        // gives "errore di sistema 200".
        return QStringLiteral("errore di sistema %1").arg(error);
    }
}

// Returns the errno value whose reason the text is or ends with, 0 when there is none. The match
// is on words, so it works only while qt_error_string answers in the language in which the text
// was made. If two numbers shared a reason, the lower one would be returned.
int systemErrorIn(const QString& qtText)
{
    // Leaves early, since an empty text would otherwise cost a lookup of all the numbers and match
    // none.
    if (qtText.isEmpty())
        return 0;
    for (int error = 1; error <= LastSystemError; ++error) {
        const QString reason = qt_error_string(error);
        // Every text ends with an empty reason, so without this skip a text that ends in ": "
        // would match here.
        if (reason.isEmpty())
            continue;
        // Either the whole text is the reason, or the reason follows a colon and a space: "x: No
        // such file or directory" loses the reason, leaves "x: " and gives ENOENT. The separator
        // keeps a longer phrase that merely ends in the same words from matching.
        if (qtText == reason
            || (qtText.endsWith(reason) && qtText.chopped(reason.size()).endsWith(QLatin1String(": "))))
            return error;
    }
    return 0;
}

QString fileErrorText(QFileDevice::FileError error, const QString& qtText)
{
    // The system's reason wins over Qt's category because it is more exact: a WriteError whose
    // text names ENOSPC is reported as a full disk, not as a general write error.
    const int system = systemErrorIn(qtText);
    return system ? systemErrorText(system) : fileFailure(error);
}

QString fileErrorText(const QFileDevice& file)
{
    // Qt refuses to open a folder with a text of its own, which names no system error.
    if (file.error() == QFileDevice::OpenError && !systemErrorIn(file.errorString())
        && QFileInfo(file.fileName()).isDir())
        return systemErrorText(EISDIR);
    // Reached also when a folder could not be opened for a reason that the system did name, so
    // that a refused permission is still reported as such.
    return fileErrorText(file.error(), file.errorString());
}

// Same order as for files: the system's reason first, then the category.
QString processErrorText(QProcess::ProcessError error, const QString& qtText)
{
    const int system = systemErrorIn(qtText);
    return system ? systemErrorText(system) : processFailure(error);
}

QString processErrorText(const QProcess& process)
{
    // Error and text are read from the same object, so this must be called before another
    // operation on the process replaces them.
    return processErrorText(process.error(), process.errorString());
}

} // namespace platform
