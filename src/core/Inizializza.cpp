#include "core/Inizializza.h"

#include "core/ChiamataServizio.h"
#include "core/Connessione.h"
#include "core/Controlli.h"
#include "core/DataEnvironment.h"
#include "core/Globali.h"
#include "core/Impostazioni.h"
#include "core/SchemaBaseDati.h"
#include "core/clsFileINI.h"
#include "platform/Cp1252.h"
#include "platform/DatabaseError.h"
#include "platform/DatabaseFile.h"
#include "platform/DatabaseFileState.h"
#include "platform/EndProgram.h"
#include "platform/Errore.h"
#include "platform/Help.h"
#include "platform/MessageBox.h"
#include "platform/ProgramFolder.h"

#include <QFileInfo>

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// Scheme and host of the new-number service's URL (ServerBase); an empty URL is an error of the
// start.
QString baseServer(const QString& url)
{
    if (url.isEmpty())
        throw Errore(5, QStringLiteral("Chiamata di routine o argomento non validi: [CONNESSIONE] NREG vuoto."));
    return ServerBase(url);
}

// The database file as a question about it found it: its state (DatabaseFileState: missing, written,
// replaced) and whether this workstation may write it where it lies. A reset answered Sì applies
// to it alone: a file that appeared, was put back, written or made writable while the question
// stood is told, and the installation stays for the next start to judge what is there now.
class FileAllaDomanda {
public:
    FileAllaDomanda() : m_file(PercorsoDatabase()), m_stato(platform::DatabaseFileState::of(m_file))
    {
        m_scrivibile = platform::DatabaseFile::checkWritable(m_file).fault;
    }
    bool operator==(const FileAllaDomanda&) const = default;

    // The reset of the installation, where the file is as the question found it.
    void azzera() const
    {
        if (FileAllaDomanda() == *this) {
            AzzeraImpostazioni();
            return;
        }
        platform::MsgBox(QStringLiteral("L'installazione non è stata reimpostata: mentre la domanda era aperta il file "
                                        "della base dati ")
                             + m_file
                             + QStringLiteral(" è cambiato, e la risposta non vale per ciò che c'è ora. Al prossimo "
                                              "avvio il programma lo esaminerà di nuovo.")
                             + kCrLf + QStringLiteral("Il programma verrà terminato."),
                         platform::Msg::Exclamation, QStringLiteral("Imposta base dati"));
    }

private:
    QString m_file;
    platform::DatabaseFileState m_stato;
    platform::DatabaseFile::Verdict::Fault m_scrivibile;
};

void baseDatiMancante()
{
    const FileAllaDomanda allaDomanda;
    const QString testo =
        QStringLiteral("File base dati non presente.") + gDatabase + kCrLf
        + QStringLiteral("Non è possibile utilizzare il programma.") + kCrLf + kCrLf
        + QStringLiteral("La base dati è stata rimossa o spostata oppure alcune impostazioni del file QUORVA.INI sono errate.")
        + kCrLf + kCrLf
        + QStringLiteral("E' possibile correggere l'errore reimpostando l'installazione del programma, eventuali dati salvati non verranno persi.")
        + kCrLf
        + QStringLiteral("Premere 'Sì' per procedere alla correzione automatica, quindi riavviare il programma.")
        + kCrLf + QStringLiteral("Se il problema persiste contattare l'assistenza tecnica.");
    const int risposta = platform::MsgBox(testo, platform::Msg::YesNo | platform::Msg::Critical,
                                          QStringLiteral("Imposta base dati"));
    if (risposta == platform::Msg::Yes)
        allaDomanda.azzera();
    platform::endProgram(0);
}

// Which setting names the database, for the boxes that name the database.
QString impostazioneBaseDati()
{
    return QStringLiteral("Il file è indicato dall'impostazione Database della sezione [BaseDati] del file di "
                          "configurazione ")
           + gFileINI().percorso() + QLatin1Char('.');
}

// How every box of a database that cannot be used begins: why, and the setting that names it. A
// box that offers to go on (a restore in the file's place) says that the file cannot be used as it
// is, not that the program cannot.
QString nonUtilizzabile(const QString& motivo, bool siProsegue = false)
{
    return motivo + kCrLf
        + (siProsegue ? QStringLiteral("Il programma non può utilizzarlo così com'è.")
                      : QStringLiteral("Non è possibile utilizzare il programma."))
        + kCrLf + kCrLf + impostazioneBaseDati() + kCrLf + kCrLf;
}

// The path set cannot be followed to a file now (FileBaseDati's words: a link to nothing, a loop of
// links, a folder this user may not pass), whatever lies where it leads: the installation stays,
// and the next start, once the file can be reached, goes on with it.
[[noreturn]] void baseDatiIrraggiungibile(const Errore& errore)
{
    platform::MsgBox(nonUtilizzabile(errore.descrizione())
                         + QStringLiteral("L'impostazione non è stata modificata: quando il file sarà di nuovo raggiungibile "
                                          "da questa postazione (per esempio, collegata la cartella condivisa in cui si "
                                          "trova), il programma potrà essere avviato di nuovo.")
                         + kCrLf + QStringLiteral("Il programma verrà terminato."),
                     platform::Msg::Critical, QStringLiteral("Imposta base dati"));
    platform::endProgram(0);
}

// The file cannot serve as the program's database as it is (no database of the program, or one
// this workstation may not write): why, and the choice of choosing it again; 'No' changes nothing,
// and daFare is what the user must then do before the next start.
[[noreturn]] void baseDatiDaScegliere(const QString& motivo, const QString& daFare)
{
    const FileAllaDomanda allaDomanda;
    const QString testo = nonUtilizzabile(motivo)
        + QStringLiteral("Premere 'Sì' per reimpostare l'installazione: al prossimo avvio sarà chiesto di scegliere di "
                         "nuovo la base dati del programma; eventuali dati salvati non verranno persi. Premere 'No' per "
                         "lasciare l'impostazione com'è; in tal caso, prima di avviare di nuovo il programma, occorre ")
        + daFare + QLatin1Char('.') + kCrLf + QStringLiteral("Il programma verrà terminato.");
    if (platform::MsgBox(testo, platform::Msg::YesNo | platform::Msg::Critical, QStringLiteral("Imposta base dati"))
        == platform::Msg::Yes)
        allaDomanda.azzera();
    platform::endProgram(0);
}

// A file that is no whole database: damaged, or no database at all (nonUnaBaseDati), which may
// also be another file that the setting names by mistake. The setting may well be right: what
// mends the file is a backup archive restored in its place, which the start offers (recupera), as
// well as choosing another database at the next start, which clears the installation. Returns only
// when the user went to the restore, once its window has closed: the caller judges again what now
// lies there. The program ends on any other answer.
void baseDatiDaRecuperare(const QString& motivo, bool nonUnaBaseDati, const RecuperoArchivio& recupera)
{
    namespace Msg = platform::Msg;
    const FileAllaDomanda allaDomanda;
    const QString azzera =
        QStringLiteral("reimpostare l'installazione: al prossimo avvio sarà chiesto di scegliere %1 base dati del "
                       "programma, e il file resta com'è")
            .arg(nonUnaBaseDati ? QStringLiteral("la") : QStringLiteral("un'altra"));
    if (!recupera) {
        // Not at the start: the next start offers the restore.
        const QString testo = nonUtilizzabile(motivo) + QStringLiteral("Premere 'Sì' per ") + azzera
            + QStringLiteral(". Premere 'No' per lasciare tutto com'è: al prossimo avvio il programma proporrà di "
                             "ripristinare un archivio di salvataggio al posto del file.")
            + kCrLf + QStringLiteral("Il programma verrà terminato.");
        if (platform::MsgBox(testo, Msg::YesNo | Msg::Critical | Msg::DefaultButton2, QStringLiteral("Imposta base dati"))
            == Msg::Yes)
            allaDomanda.azzera();
        platform::endProgram(0);
    }
    const QString ripristina =
        QStringLiteral("scegliere un archivio di salvataggio da ripristinare al posto del file, che sarà conservato "
                       "nella cartella del programma: il programma proseguirà con la base dati ripristinata.");
    const QString testo = nonUtilizzabile(motivo, true)
        + (nonUnaBaseDati ? QStringLiteral("Se il file era la base dati del programma, premere 'Sì' per ") + ripristina
                                + kCrLf + QStringLiteral("Se l'impostazione indica il file sbagliato, premere 'No' per ")
                          : QStringLiteral("Premere 'Sì' per ") + ripristina + kCrLf + QStringLiteral("Premere 'No' per "))
        + azzera + QLatin1Char('.') + kCrLf + QStringLiteral("Premere 'Annulla' per lasciare tutto com'è.") + kCrLf
        + QStringLiteral("Con 'No' o 'Annulla' il programma verrà terminato.");
    // A damaged database is what a restore mends; a file that is no database may be the wrong one.
    const int risposta = platform::MsgBox(testo,
                                          Msg::YesNoCancel | Msg::Critical
                                              | (nonUnaBaseDati ? Msg::DefaultButton3 : 0),
                                          QStringLiteral("Imposta base dati"));
    if (risposta == Msg::Yes) {
        recupera();
        return;
    }
    if (risposta == Msg::No)
        allaDomanda.azzera();
    platform::endProgram(0);
}

// The file cannot be used now, and may well be whole: another workstation holds it, or it may
// not be read. Why, and the setting that names it; the installation stays.
[[noreturn]] void baseDatiNonLeggibile(const QString& motivo)
{
    platform::MsgBox(nonUtilizzabile(motivo) + QStringLiteral("Il programma verrà terminato."),
                     platform::Msg::Critical, QStringLiteral("Imposta base dati"));
    platform::endProgram(0);
}

// What the check found wrong with the database that [BaseDati] Database names: a file that is no
// whole database of the program, or one that this workstation may not write where it lies, is
// offered to be chosen again, and a damaged one, or one that is no database at all, to be
// restored from a backup archive (baseDatiDaRecuperare, which alone returns: after the restore).
void baseDatiNonValida(const platform::DatabaseFile::Verdict& verdetto, const RecuperoArchivio& recupera)
{
    using Fault = platform::DatabaseFile::Verdict::Fault;
    const QString motivo = MotivoBaseDatiNonValida(verdetto, PercorsoDatabase());
    if (verdetto.unread())
        baseDatiNonLeggibile(motivo);
    if (verdetto.fault == Fault::NotWritable)
        baseDatiDaScegliere(motivo, QStringLiteral("rendere scrivibili il file della base dati e la sua cartella"));
    if (verdetto.fault == Fault::Damaged || verdetto.fault == Fault::NotADatabase) {
        baseDatiDaRecuperare(motivo, verdetto.fault == Fault::NotADatabase, recupera);
        return;
    }
    baseDatiDaScegliere(motivo, QStringLiteral("correggere l'impostazione nel file di configurazione"));
}

// The database that [BaseDati] Database names is there but cannot be opened. The box names the
// file and the setting, and says what to do: a file that is no database of the program (another
// file, a damaged one) or one that this workstation may not write where it lies (a read-only
// folder, file or medium) is chosen again at the next start on 'Sì', as a missing one is, and a
// damaged one may be restored from a backup archive (baseDatiNonValida, which returns after that
// restore); a database that cannot be opened now (another workstation holds it, permissions, an
// update left in the middle that only a workstation which may write it can roll back) is told with
// the reason, and the installation stays. The check that tells which waits over genitore for a
// file another workstation holds.
void baseDatiNonApribile(const Errore& errore, QWidget* genitore, const RecuperoArchivio& recupera)
{
    const QString file = PercorsoDatabase();
    using Verdict = platform::DatabaseFile::Verdict;
    // A file that another workstation holds has just been waited for: the check would wait again,
    // to the same end.
    const Verdict verdetto = platform::heldElsewhere(errore)
                                 ? Verdict{Verdict::Fault::InUse, errore.descrizione()}
                                 : VerificaBaseDatiInAttesa(genitore, file);
    if (verdetto.ok()) {
        platform::MsgBox(QStringLiteral("Impossibile aprire la base dati ") + file + QLatin1Char('.') + kCrLf
                             + errore.descrizione() + kCrLf + kCrLf + impostazioneBaseDati() + kCrLf + kCrLf
                             + QStringLiteral("Il programma verrà terminato."),
                         platform::Msg::Critical, QStringLiteral("Imposta base dati"));
        platform::endProgram(0);
    }
    baseDatiNonValida(verdetto, recupera);
}

// One run of the steps; false when the database could not be used and the user went to restore a
// backup archive in its place: the steps run again on what now lies there.
bool passi(QWidget* genitore, const RecuperoArchivio& recupera)
{
    gPercorsoApp = platform::ProgramFolder::path() + QLatin1Char('/');

    // The credential lives in memory only.
    gCredenziali = Impostazioni::leggiSegreto(Impostazioni::PWD);

    gDatabase = Impostazioni::Database.leggi();
    if (gDatabase.trimmed().isEmpty())
        baseDatiMancante();
    // A link that leads nowhere (the shared folder behind it not mounted), a loop of links or a
    // folder on the way that this user may not pass is no missing database: the database may well
    // be whole where the link leads.
    try {
        FileBaseDati(PercorsoDatabase());
    } catch (const Errore& e) {
        baseDatiIrraggiungibile(e);
    }
    if (!QFileInfo(PercorsoDatabase()).isFile())
        baseDatiMancante();

    // The name meets the folder without regard to case, as it did on the original file system.
    // The help of F1 and of MostraAiuto is in force before the open: the restore that a database
    // which cannot be used offers has its help too.
    const QString aiuto = Impostazioni::FILEHELP.leggi();
    gFileHelp = aiuto.isEmpty() ? gPercorsoApp : platform::ProgramFolder::file(aiuto);
    platform::Help::setIndexFile(gFileHelp);

    // A re-run (after the safety copy) finds the connection closed; a stray open one is closed so
    // that the configured mode always applies.
    if (DE().CorsiDB.isOpen())
        DE().CorsiDB.close();
    try {
        ApriConnessioneInAttesa(ModoConfigurato(), genitore);
    } catch (const Errore& e) {
        if (e.numero() == ProviderNonTrovato)
            throw;
        baseDatiNonApribile(e, genitore, recupera);
        return false;
    }
    // A database that opens may still refuse every store and lock: its folder or file was made
    // read-only after this workstation last used it, whose lock file is there already.
    const platform::DatabaseFile::Verdict scrivibile = platform::DatabaseFile::checkWritable(PercorsoDatabase());
    if (!scrivibile.ok()) {
        DE().chiudiTutti();
        DE().CorsiDB.close();
        baseDatiNonValida(scrivibile, recupera);
        return false;
    }

    // The start-up hands gFileHelp to the main window.
    if (!QFileInfo(gFileHelp).isFile())
        platform::MsgBox(QStringLiteral("File di Aiuto non presente"), platform::Msg::Exclamation,
                         QStringLiteral("Imposta Aiuto"));

    gServerBase = baseServer(Impostazioni::NREG.leggi());
    return true;
}

} // namespace

void Inizializza(QWidget* genitore, const RecuperoArchivio& recupera)
{
    try {
        while (!passi(genitore, recupera)) {
        }
    } catch (const Errore& e) {
        platform::MsgBox(e.testoBox(),
                         platform::Msg::Critical, QStringLiteral("Errore di inizializzazione"));
        platform::endProgram(0);
    }
}

void ControllaBaseDatiDelProgramma(const RecuperoArchivio& recupera)
{
    for (;;) {
        // A file that opens as a database but is another program's (or lost tables) would end the
        // start later on a box that names neither the file nor the setting. The quick look at the
        // open database's tables comes first: the whole proof reads every page of the file.
        if (TabelleMancanti(DE().CorsiDB).isEmpty())
            return;
        // No window of the program stands yet: the wait's window stands alone.
        const platform::DatabaseFile::Verdict verdetto = VerificaBaseDatiInAttesa(nullptr, PercorsoDatabase());
        if (verdetto.ok())
            return;
        DE().chiudiTutti();
        DE().CorsiDB.close();
        baseDatiNonValida(verdetto, recupera);
        // The restore's window has closed: the connection opens on what now lies there.
        Inizializza(nullptr, recupera);
    }
}

QString Decripta(QString testo, quint8 chiave)
{
    QByteArray byte = platform::Cp1252::encode(testo);
    for (char& b : byte)
        b = static_cast<char>(static_cast<quint8>(b) ^ chiave);
    return platform::Cp1252::decode(byte);
}

void AzzeraImpostazioni()
{
    Impostazioni::scriviInsieme(
        {{Impostazioni::Database, QString()}, {Impostazioni::NFileDB, QString()}, {Impostazioni::Tipo, QString()}});
}
