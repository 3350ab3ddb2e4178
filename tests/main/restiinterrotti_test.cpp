// The start's one pass over what runs killed half-way left (EliminaRestiInterrotti over the
// start's table): the idle rule on the file system's own clock, one listing of each folder, the
// temporary folder looked at until nothing of this user's is left there, and the one box.

#include "core/RestiInterrotti.h"
#include "core/RigheCancelletti.h"
#include "core/clsFileINI.h"
#include "main/TabellaResti.h"
#include "platform/MessageBox.h"
#include "platform/PrivateTempFolder.h"
#include "platform/ProgramFolder.h"
#include "platform/StagingFolder.h"

#include "main/ChiusuraAvvio.h"

#include "support/FileBytes.h"
#include "support/HelperProcess.h"
#include "support/PermissionBits.h"
#include "support/ScriptedMessages.h"
#include "support/TempProgramFolder.h"
#include "support/SystemTempFolder.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <iostream>
#include <memory>
#include <optional>
#include <utility>

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Msg = platform::Msg;

namespace {

// Sets a file's (or folder's) last write minuti minutes before now, on this machine's clock,
// which is its file system's.
void scrittoMinutiFa(const QString& percorso, int minuti)
{
    const struct timespec t[2] = {{::time(nullptr) - 60 * minuti, 0}, {::time(nullptr) - 60 * minuti, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(percorso).constData(), t, AT_SYMLINK_NOFOLLOW), 0)
        << percorso.toStdString();
}

// A workstation's program folder whose configuration names dati/QUORVA.mdb.
struct Postazione {
    TempProgramFolder folder{std::nullopt, false};
    QString database = folder.file(QStringLiteral("dati/QUORVA.mdb"));

    void prepara()
    {
        ASSERT_TRUE(QDir().mkpath(folder.file(QStringLiteral("dati"))));
        ASSERT_TRUE(QFile::copy(QStringLiteral(QUORVA_EMPTY_DB), database));
        folder.writeIni(iniAvvio(database));
        gFileINI().setNomeFile(QStringLiteral("QUORVA.INI"));
    }
};

} // namespace

// Not a test of its own: the start's pass on the program folder FOLDER, in a helper process whose
// wall clock is QUORVA_SCARTO_OROLOGIO seconds off its file system's (the library that moves it
// in LD_PRELOAD). It prints the clock it reads, and shows no box.
TEST(OrologioDellaPostazione, DISABLED_Passaggio)
{
    const QString cartella = qEnvironmentVariable("FOLDER");
    platform::ProgramFolder::setPath(cartella);
    QDir::setCurrent(cartella);
    gFileINI().setNomeFile(QStringLiteral("QUORVA.INI"));
    std::cout << "OROLOGIO " << QDateTime::currentSecsSinceEpoch() << std::endl;
    ScriptedMessages boxes;   // none
    EliminaRestiInterrotti(TabellaResti());
}

// Catches the ten minutes of an idle leftover counted between a time the file system set (a file
// server's clock) and this workstation's clock: with the workstation an hour behind its server, the
// file a copy killed a quarter of an hour ago left (beside the database, or in the program folder
// from a copy at exit) seemed written in the future and stayed for good; an hour ahead, the file of
// a copy writing a minute ago seemed long idle and was taken from under it. Both are judged on the
// file system's own clock.
TEST(RestiInterrotti, LaRegolaDeiDieciMinutiSegueLOrologioDelFileSystem)
{
    const struct {
        const char* caso;
        int scarto;   // the workstation's clock against its file system's, in seconds
        int minuti;   // since the leftovers were last written, on the file system's clock
        bool vanno;
    } casi[] = {
        {"the workstation an hour behind, left a quarter of an hour ago", -3600, 15, true},
        {"the workstation an hour ahead, written a minute ago", 3600, 1, false},
        {"clocks alike, left a quarter of an hour ago", 0, 15, true},
        {"clocks alike, written a minute ago", 0, 1, false},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.caso);
        Postazione postazione;
        ASSERT_NO_FATAL_FAILURE(postazione.prepara());
        const QString accanto = postazione.folder.writeFile(QStringLiteral("dati/.snapshot-a1b2c3"), "copia");
        const QString uscita = postazione.folder.writeFile(QStringLiteral(".snapshot-d4e5f6"), "copia");
        for (const QString& f : {accanto, uscita})
            ASSERT_NO_FATAL_FAILURE(scrittoMinutiFa(f, c.minuti));

        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        startHelperProcess(p, QStringLiteral("OrologioDellaPostazione.DISABLED_Passaggio"),
                           {{QStringLiteral("FOLDER"), postazione.folder.path()},
                            {QStringLiteral("LD_PRELOAD"), QStringLiteral(QUORVA_OROLOGIO_SPOSTATO)},
                            {QStringLiteral("QUORVA_SCARTO_OROLOGIO"), QString::number(c.scarto)}});
        ASSERT_TRUE(p.waitForFinished(60000));
        const QByteArray uscitaHelper = p.readAll();
        EXPECT_EQ(p.exitCode(), 0) << uscitaHelper.constData();
        // The helper's clock was the workstation's the case names.
        const qsizetype dove = uscitaHelper.indexOf("OROLOGIO ");
        ASSERT_GE(dove, 0) << uscitaHelper.constData();
        const qint64 letto = uscitaHelper.mid(dove + 9, uscitaHelper.indexOf('\n', dove) - dove - 9).toLongLong();
        EXPECT_NEAR(double(letto - QDateTime::currentSecsSinceEpoch()), double(c.scarto), 120.0);

        EXPECT_EQ(QFileInfo::exists(accanto), !c.vanno);
        EXPECT_EQ(QFileInfo::exists(uscita), !c.vanno);
    }
}

namespace {

// How often each folder watched is listed: a listing opens the folder and reads it, which the
// system tells as an access to the folder itself (inotify's IN_ACCESS, with no name) after its
// opening. The accesses of one reading come as one event, but where the folder's parent is
// watched too the parent's events about it come between: a listing is the first access after an
// opening.
class Elenchi {
public:
    Elenchi() : m_fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {}
    ~Elenchi() { ::close(m_fd); }
    Elenchi(const Elenchi&) = delete;
    Elenchi& operator=(const Elenchi&) = delete;

    void guarda(const QString& cartella)
    {
        const int wd = ::inotify_add_watch(m_fd, QFile::encodeName(cartella).constData(), IN_ACCESS | IN_OPEN | IN_CLOSE);
        ASSERT_GE(wd, 0) << cartella.toStdString();
        m_cartelle.insert(wd, cartella);
    }

    // The listings of each folder watched since the last call.
    QHash<QString, int> letti()
    {
        QHash<QString, int> volte;
        for (const QString& c : std::as_const(m_cartelle))
            volte.insert(c, 0);
        QHash<int, bool> aperta;
        alignas(struct inotify_event) char buffer[64 * 1024];
        for (;;) {
            const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
            if (n <= 0)
                break;
            for (ssize_t i = 0; i < n;) {
                const auto* e = reinterpret_cast<const struct inotify_event*>(buffer + i);
                if (e->len == 0 && (e->mask & IN_OPEN))
                    aperta[e->wd] = true;
                if (e->len == 0 && (e->mask & IN_ACCESS) && std::exchange(aperta[e->wd], false))
                    ++volte[m_cartelle.value(e->wd)];
                i += ssize_t(sizeof(struct inotify_event)) + e->len;
            }
        }
        return volte;
    }

private:
    int m_fd;
    QHash<int, QString> m_cartelle;
};

void cartellaConFile(const QString& cartella, const QStringList& file)
{
    ASSERT_TRUE(QDir().mkpath(cartella));
    for (const QString& f : file)
        writeBytes(cartella + QLatin1Char('/') + f, "dati");
}

} // namespace

// Catches the start's cleaners each listing the folders again (the program folder four times, the
// system's temporary folder three times: a cost that grows with that folder's other entries, which
// may be thousands). The pass lists each folder once, finding every kind there; the temporary
// folder, where only an earlier version made its work folders, is listed until a start finds none
// of this user's own left there (one still held keeps the search on), and then no more.
TEST(RestiInterrotti, OgniCartellaSiElencaUnaVoltaLaTemporaneaFinchéServe)
{
    Postazione postazione;
    ASSERT_NO_FATAL_FAILURE(postazione.prepara());
    QTemporaryDir temporanea;
    const SystemTempFolder comeTemporanea(temporanea.path());
    const QString programma = postazione.folder.path();
    const QString dati = postazione.folder.file(QStringLiteral("dati"));
    const QString archivi = postazione.folder.file(QStringLiteral("archivi"));
    const QString app = QCoreApplication::applicationName();
    const QString lavoro = platform::PrivateTempFolder::path();
    ASSERT_FALSE(lavoro.isEmpty());
    for (int i = 0; i < 50; ++i)
        writeBytes(temporanea.filePath(QStringLiteral("altro-%1").arg(i)), "di un altro programma");

    // What killed runs left, of every kind, in each folder.
    ASSERT_NO_FATAL_FAILURE(cartellaConFile(programma + QStringLiteral("/.risposta-AbCdEf"), {QStringLiteral("OPER.TX1")}));
    ASSERT_NO_FATAL_FAILURE(cartellaConFile(programma + QStringLiteral("/.salvataggio-Ab12Cd"),
                                            {QStringLiteral("QUORVA.mdb")}));
    writeBytes(programma + QStringLiteral("/.salvataggio-Ab12Cd/archivio"), (archivi + QStringLiteral("/QUORVA.zip")).toUtf8());
    ASSERT_NO_FATAL_FAILURE(cartellaConFile(archivi, {QStringLiteral(".zip-Ab12Cd-x1Y2z3"),
                                                      QStringLiteral(".zip-Ab12Cd-x1Y2z3.q1W2e3"),
                                                      QStringLiteral(".zip-Vec123"), QStringLiteral("QUORVA.zip")}));
    writeBytes(programma + QStringLiteral("/.zip-Vec456"), "parte");
    writeBytes(programma + QStringLiteral("/.snapshot-d4e5f6"), "copia all'uscita");
    writeBytes(dati + QStringLiteral("/.snapshot-a1b2c3"), "copia");
    ASSERT_NO_FATAL_FAILURE(cartellaConFile(lavoro + QStringLiteral("/stampa-AbCdEf"), {QStringLiteral("00000-P01.docx")}));
    ASSERT_NO_FATAL_FAILURE(cartellaConFile(temporanea.filePath(app + QStringLiteral("-stampa-GhIjKl")),
                                            {QStringLiteral("00000-P01.docx")}));
    ASSERT_NO_FATAL_FAILURE(cartellaConFile(temporanea.filePath(app + QStringLiteral("-Ab12Cd")), {QStringLiteral("QUORVA.mdb")}));
    for (const QString& f : {archivi + QStringLiteral("/.zip-Vec123"), programma + QStringLiteral("/.zip-Vec456"),
                             programma + QStringLiteral("/.snapshot-d4e5f6"), dati + QStringLiteral("/.snapshot-a1b2c3"),
                             temporanea.filePath(app + QStringLiteral("-Ab12Cd/QUORVA.mdb")),
                             temporanea.filePath(app + QStringLiteral("-Ab12Cd"))})
        ASSERT_NO_FATAL_FAILURE(scrittoMinutiFa(f, 11));
    // An earlier version's printout of this user still at work there.
    auto inCorso = std::make_unique<platform::StagingFolder>(temporanea.path(), app + QStringLiteral("-office-"));
    ASSERT_TRUE(inCorso->isValid());

    Elenchi elenchi;
    for (const QString& c : {programma, dati, archivi, lavoro, temporanea.path()})
        ASSERT_NO_FATAL_FAILURE(elenchi.guarda(c));
    const auto passaggio = [] {
        ScriptedMessages boxes;   // none
        EliminaRestiInterrotti(TabellaResti());
    };

    passaggio();
    const QHash<QString, int> primo = elenchi.letti();
    for (const QString& c : {programma, dati, archivi, lavoro, temporanea.path()})
        EXPECT_EQ(primo.value(c), 1) << c.toStdString();
    const QStringList lasciati{programma + QStringLiteral("/.risposta-AbCdEf"),
                               programma + QStringLiteral("/.salvataggio-Ab12Cd"),
                               archivi + QStringLiteral("/.zip-Ab12Cd-x1Y2z3"),
                               archivi + QStringLiteral("/.zip-Ab12Cd-x1Y2z3.q1W2e3"),
                               archivi + QStringLiteral("/.zip-Vec123"),
                               programma + QStringLiteral("/.zip-Vec456"),
                               programma + QStringLiteral("/.snapshot-d4e5f6"),
                               dati + QStringLiteral("/.snapshot-a1b2c3"),
                               lavoro + QStringLiteral("/stampa-AbCdEf"),
                               temporanea.filePath(app + QStringLiteral("-stampa-GhIjKl")),
                               temporanea.filePath(app + QStringLiteral("-Ab12Cd"))};
    for (const QString& l : lasciati)
        EXPECT_FALSE(QFileInfo::exists(l)) << l.toStdString();
    EXPECT_TRUE(QFileInfo::exists(inCorso->path()));
    EXPECT_TRUE(QFileInfo::exists(archivi + QStringLiteral("/QUORVA.zip")));
    EXPECT_TRUE(QFileInfo::exists(postazione.database));

    // The printout still at work kept the search on; once it has gone, the next start looks once
    // more, finds nothing of this user's, and the start after does not look there at all: an
    // earlier version's folder left there since is not looked for.
    passaggio();
    EXPECT_EQ(elenchi.letti().value(temporanea.path()), 1);
    inCorso.reset();
    passaggio();
    EXPECT_EQ(elenchi.letti().value(temporanea.path()), 1);
    ASSERT_NO_FATAL_FAILURE(cartellaConFile(temporanea.filePath(app + QStringLiteral("-stampa-MnOpQr")), {}));
    passaggio();
    EXPECT_EQ(elenchi.letti().value(temporanea.path()), 0);
    EXPECT_TRUE(QFileInfo::exists(temporanea.filePath(app + QStringLiteral("-stampa-MnOpQr"))));
}

// Catches the box of what stays speaking of a folder as of a file ("Sarà segnalato" for a work
// folder), and of several as of one: its last sentence agrees with what it lists.
TEST(RestiInterrotti, IlBoxConcordaConCiòCheResta)
{
    const struct {
        QStringList file;
        QStringList cartelle;
        const char* fine;
    } casi[] = {
        {{QStringLiteral(".snapshot-a1b2c3")}, {}, "si può eliminare senza perdere nulla. Sarà segnalato di nuovo a ogni avvio finché resta."},
        {{}, {QStringLiteral(".risposta-AbCdEf")}, "si può eliminare senza perdere nulla. Sarà segnalata di nuovo a ogni avvio finché resta."},
        {{}, {QStringLiteral(".risposta-AbCdEf"), QStringLiteral(".risposta-GhIjKl")},
         "si possono eliminare senza perdere nulla. Saranno segnalate di nuovo a ogni avvio finché restano."},
        {{QStringLiteral(".snapshot-a1b2c3")}, {QStringLiteral(".risposta-AbCdEf")},
         "si possono eliminare senza perdere nulla. Saranno segnalati di nuovo a ogni avvio finché restano."},
    };
    TipoResto file;
    file.prefisso = QStringLiteral(".snapshot-");
    file.cosa = QStringLiteral("il file temporaneo di una copia della base dati");
    TipoResto cartella = RestoRisposte();
    for (const auto& c : casi) {
        SCOPED_TRACE(c.fine);
        TempProgramFolder folder(std::nullopt, false);
        for (const QString& f : c.file) {
            writeBytes(folder.file(f), "copia");
            ASSERT_NO_FATAL_FAILURE(scrittoMinutiFa(folder.file(f), 11));
        }
        for (const QString& d : c.cartelle)
            ASSERT_TRUE(QDir().mkpath(folder.file(d)));
        ASSERT_EQ(::chmod(QFile::encodeName(folder.path()).constData(), 0555), 0);
        {
            ScriptedMessages boxes;
            boxes.expect(c.file.size() + c.cartelle.size() == 1
                             ? QStringLiteral("Un lavoro del programma interrotto prima della fine ha lasciato ciò che "
                                              "questa postazione non può eliminare:\r\n\r\n")
                             : QStringLiteral("Lavori del programma interrotti prima della fine hanno lasciato ciò che "
                                              "questa postazione non può eliminare:\r\n\r\n"),
                         Msg::Ok, platform::MessageBox::programTitle(), Msg::Exclamation);
            {
                // Root may write any folder: here the permission bits count, as for the user.
                const PermissionBitsCount comeUtente;
                EliminaRestiInterrotti({file, cartella});
            }
            ASSERT_EQ(boxes.shown().size(), 1);
            const QString testo = boxes.shown().first().text;
            EXPECT_TRUE(testo.endsWith(QString::fromUtf8(c.fine))) << testo.toStdString();
            for (const QString& nome : c.file + c.cartelle)
                EXPECT_TRUE(testo.contains(folder.file(nome) + QStringLiteral(" ("))) << nome.toStdString();
        }
        ASSERT_EQ(::chmod(QFile::encodeName(folder.path()).constData(), 0755), 0);
    }
}
