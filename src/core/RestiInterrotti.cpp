#include "core/RestiInterrotti.h"

#include "core/Connessione.h"
#include "platform/DatabaseLock.h"
#include "platform/Descriptor.h"
#include "platform/Errore.h"
#include "platform/FilePermissions.h"
#include "platform/MessageBox.h"
#include "platform/PrivateTempFolder.h"
#include "platform/ProgramFolder.h"
#include "platform/StagingFolder.h"
#include "platform/SystemError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <utility>

namespace {

// A run at work writes its file all along, and a copy waits for the database at most the copy's
// wait (30 s) before it writes: one left as it is for longer is one that a killed run left.
constexpr qint64 kFermaSecondi = 10 * 60;

// Where the temporary folder has been looked at for an earlier version's leftovers, and none of
// this user's own stayed there: in this user's own temporary folder, which lives as long as the
// temporary folder does (emptied with it at a restart).
const QString kTemporaneaEsaminata = QStringLiteral(".temporanea-esaminata");

bool seiLettereOCifre(QStringView s)
{
    return s.size() == 6 && std::all_of(s.begin(), s.end(), [](QChar c) {
               return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
           });
}

bool nomeDelTipo(const QString& nome, const TipoResto& tipo)
{
    if (!nome.startsWith(tipo.prefisso))
        return false;
    const QStringView resto = QStringView(nome).mid(tipo.prefisso.size());
    if (resto.size() == 6)
        return seiLettereOCifre(resto);
    return tipo.conEstensione && resto.size() == 13 && resto[6] == u'.' && seiLettereOCifre(resto.left(6))
           && seiLettereOCifre(resto.mid(7));
}

qint64 secondi(const struct timespec& t)
{
    return qint64(t.tv_sec);
}

// What stays, as the box names it.
struct Resto {
    QString percorso;
    bool cartella = false;
    int errore = 0;
    QString cosa;
};

// The owner of a file as the box names it.
QString proprietario(const QFileInfo& info)
{
    return info.owner().isEmpty() ? QStringLiteral("con numero %1").arg(info.ownerId()) : info.owner();
}

// One leftover: where, what, whose, why this user may not remove it and who may. Another user's
// folder in a folder that this user may write goes at that user's next start (the pass runs there
// as here).
QString descrivi(const Resto& r)
{
    const QFileInfo info(r.percorso);
    const QString vocale = r.cartella ? QStringLiteral("a") : QStringLiteral("o");
    QString testo = QStringLiteral("%1 (%2), dell'utente %3: questa postazione non può eliminarl%4 (%5).")
                        .arg(QDir::toNativeSeparators(r.percorso), r.cosa, proprietario(info), vocale,
                             platform::systemErrorText(r.errore));
    const platform::FileRights rimozione = platform::removalOf(r.percorso);
    if (!rimozione.allowed) {
        QString perche = rimozione.why;
        perche.front() = perche.front().toUpper();
        testo += QLatin1Char(' ') + perche + QStringLiteral("; può eliminarl%1 ").arg(vocale) + rimozione.who
                 + QLatin1Char('.');
    } else if (r.cartella && info.ownerId() != ::geteuid()) {
        testo += QStringLiteral(" La elimina il programma al prossimo avvio da parte dell'utente %1; altrimenti può "
                                "eliminarla l'amministratore del sistema.")
                     .arg(proprietario(info));
    } else {
        testo += QStringLiteral(" Può eliminarl%1 %2.").arg(vocale, rimozione.who);
    }
    return testo;
}

// The one box of what stays: each leftover, that it holds nothing the database lacks, and that it
// is told again; the words agree with what is told (a file, a folder, several).
void segnala(const QList<Resto>& restano)
{
    if (restano.isEmpty())
        return;
    const QString aCapo = QStringLiteral("\r\n\r\n");
    const bool uno = restano.size() == 1;
    const bool tutteCartelle =
        std::all_of(restano.begin(), restano.end(), [](const Resto& r) { return r.cartella; });
    QStringList voci;
    for (const Resto& r : restano)
        voci << descrivi(r);
    const QString testa =
        uno ? QStringLiteral("Un lavoro del programma interrotto prima della fine ha lasciato ciò che questa postazione "
                             "non può eliminare:")
            : QStringLiteral("Lavori del programma interrotti prima della fine hanno lasciato ciò che questa "
                             "postazione non può eliminare:");
    const QString coda =
        uno ? QStringLiteral("Non contiene nulla che la base dati non abbia già: si può eliminare senza perdere nulla. "
                             "Sarà segnalat%1 di nuovo a ogni avvio finché resta.")
                  .arg(tutteCartelle ? QStringLiteral("a") : QStringLiteral("o"))
            : QStringLiteral("Non contengono nulla che la base dati non abbia già: si possono eliminare senza perdere "
                             "nulla. Saranno segnalat%1 di nuovo a ogni avvio finché restano.")
                  .arg(tutteCartelle ? QStringLiteral("e") : QStringLiteral("i"));
    platform::MsgBox(testa + aCapo + voci.join(aCapo) + aCapo + coda, platform::Msg::Exclamation);
}

class Passaggio final : public PassaggioResti {
public:
    explicit Passaggio(const QString& baseDati) : m_baseDati(baseDati) {}

    bool cerca(const QString& cartella, const TipoResto& tipo) override;
    bool ferma(const QString& percorso) override;

    // This user's own leftovers that stayed, of any kind, since the count was last read.
    int propriRimasti()
    {
        return std::exchange(m_propriRimasti, 0);
    }
    void lasciaBaseDati() { m_sola.reset(); }
    const QList<Resto>& restano() const { return m_restano; }

private:
    struct Cartella {
        QStringList nomi;
    };

    Cartella& cartella(const QString& canonica);
    qint64 adessoSu(dev_t dev, const QString& canonica);
    bool baseDatiSola();
    bool resta(const QString& percorso, bool diCartella, int errore, const TipoResto& tipo, bool proprio);

    QString m_baseDati;
    QHash<QString, Cartella> m_cartelle;
    QHash<QString, bool> m_cercati;
    QHash<dev_t, qint64> m_orologi;
    std::optional<platform::DatabaseLock> m_sola;
    bool m_solaProvata = false;
    QList<Resto> m_restano;
    int m_propriRimasti = 0;
};

// The folder listed, once in the pass, whatever is looked for there.
Passaggio::Cartella& Passaggio::cartella(const QString& canonica)
{
    auto it = m_cartelle.find(canonica);
    if (it != m_cartelle.end())
        return it.value();
    Cartella c;
    const int fd = ::open(QFile::encodeName(canonica).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (DIR* voci = fd < 0 ? nullptr : ::fdopendir(fd)) {
        while (const dirent* e = ::readdir(voci)) {
            if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
                c.nomi << QFile::decodeName(e->d_name);
        }
        ::closedir(voci);
        // In name order, as the box names what stays.
        c.nomi.sort();
    } else if (fd >= 0) {
        ::close(fd);
    }
    return m_cartelle.insert(canonica, c).value();
}

// The time now on the file system of the folder canonica (its device dev): the folder's last
// change once this start has set it to now, which the file system does by its own clock (a file
// server's, not this workstation's); read once in the pass for each file system. Where this user
// may not write the folder its last change stands in, a time the file system set and never later
// than now: what lies there is then judged idle later, never sooner.
qint64 Passaggio::adessoSu(dev_t dev, const QString& canonica)
{
    auto it = m_orologi.find(dev);
    if (it == m_orologi.end()) {
        const QByteArray nome = QFile::encodeName(canonica);
        ::utimensat(AT_FDCWD, nome.constData(), nullptr, 0);
        struct stat info {};
        it = m_orologi.insert(dev, ::stat(nome.constData(), &info) == 0 ? secondi(info.st_mtim) : 0);
    }
    return it.value();
}

bool Passaggio::ferma(const QString& percorso)
{
    const QFileInfo info(percorso);
    struct stat file {};
    if (::lstat(QFile::encodeName(info.absoluteFilePath()).constData(), &file) != 0)
        return false;
    return adessoSu(file.st_dev, info.absolutePath()) - secondi(file.st_mtim) >= kFermaSecondi;
}

// The database held alone, taken once in the pass and only when first needed: held, no
// workstation is connected, and no copy but one at exit can be at work beside it.
bool Passaggio::baseDatiSola()
{
    if (!m_solaProvata) {
        m_solaProvata = true;
        if (!m_baseDati.isEmpty())
            m_sola.emplace(m_baseDati, platform::DatabaseLock::Mode::Exclusive);
    }
    return m_sola && m_sola->held();
}

bool Passaggio::resta(const QString& percorso, bool diCartella, int errore, const TipoResto& tipo, bool proprio)
{
    m_restano.append({percorso, diCartella, errore, tipo.cosa});
    if (proprio)
        ++m_propriRimasti;
    return false;
}

bool Passaggio::cerca(const QString& cartellaData, const TipoResto& tipo)
{
    const QString canonica = QFileInfo(cartellaData).canonicalFilePath();
    if (canonica.isEmpty())
        return true;
    const QString chiave = canonica + QLatin1Char('\n') + tipo.prefisso;
    if (const auto fatto = m_cercati.constFind(chiave); fatto != m_cercati.constEnd())
        return fatto.value();
    m_cercati.insert(chiave, true);
    const QStringList nomi = cartella(canonica).nomi;
    const uid_t io = ::geteuid();
    bool nessunoResta = true;
    for (const QString& nome : nomi) {
        if (!nomeDelTipo(nome, tipo))
            continue;
        const QString percorso = canonica + QLatin1Char('/') + nome;
        struct stat info {};
        if (::lstat(QFile::encodeName(percorso).constData(), &info) != 0)
            continue;
        if (tipo.cartella ? !S_ISDIR(info.st_mode) : !S_ISREG(info.st_mode))
            continue;
        const bool proprio = info.st_uid == io;
        if (tipo.soloPropri && !proprio)
            continue;
        PrimaDiEliminare detto = PrimaDiEliminare::Elimina;
        const auto prima = [&](const QString& p) {
            if (tipo.prima)
                detto = tipo.prima(p, *this);
            return detto == PrimaDiEliminare::Elimina;
        };
        if (tipo.abbandono == Abbandono::Tenuta) {
            int errore = 0;
            switch (platform::StagingFolder::removeIfAbandoned(canonica, nome, prima, &errore)) {
            case platform::StagingFolder::Outcome::Removed:
                break;
            case platform::StagingFolder::Outcome::Left:
                nessunoResta = resta(percorso, true, errore, tipo, proprio);
                break;
            case platform::StagingFolder::Outcome::Kept:
                nessunoResta = nessunoResta && detto == PrimaDiEliminare::Estraneo;
                if (proprio && detto == PrimaDiEliminare::Resta)
                    ++m_propriRimasti;
                break;
            case platform::StagingFolder::Outcome::NotAbandoned:
                if (proprio)
                    ++m_propriRimasti;
                break;
            }
            continue;
        }
        if (tipo.abbandono == Abbandono::Ferma && adessoSu(info.st_dev, canonica) - secondi(info.st_mtim) < kFermaSecondi) {
            if (proprio)
                ++m_propriRimasti;
            continue;
        }
        // Another workstation connected may have a copy at work here: left to a later start.
        if (tipo.conBaseDatiSola && !baseDatiSola())
            continue;
        if (!prima(percorso)) {
            nessunoResta = nessunoResta && detto == PrimaDiEliminare::Estraneo;
            if (proprio && detto == PrimaDiEliminare::Resta)
                ++m_propriRimasti;
            continue;
        }
        int errore = 0;
        if (tipo.cartella)
            errore = platform::StagingFolder::removeFolder(canonica, nome);
        else if (::unlink(QFile::encodeName(percorso).constData()) != 0 && errno != ENOENT)
            errore = errno;
        if (errore)
            nessunoResta = resta(percorso, tipo.cartella, errore, tipo, proprio);
    }
    m_cercati.insert(chiave, nessunoResta);
    return nessunoResta;
}

// The file that the database set in the configuration is (a symbolic link followed), beside which
// every copy makes its files whichever name the copying workstation gave; "" where none is set or
// the name leads nowhere (which the start's opening of the database tells).
QString baseDatiImpostata()
{
    const QString impostata = PercorsoBaseDatiImpostata();
    if (impostata.isEmpty())
        return {};
    try {
        const QString file = FileBaseDati(impostata);
        return QFileInfo(file).isFile() ? file : QString();
    } catch (const Errore&) {
        return {};
    }
}

} // namespace

void EliminaRestiInterrotti(const QList<TipoResto>& tabella)
{
    const QString baseDati = baseDatiImpostata();
    Passaggio passaggio(baseDati);
    const QString lavoro = platform::PrivateTempFolder::existing();
    const bool temporaneaEsaminata =
        !lavoro.isEmpty() && QFileInfo::exists(lavoro + QLatin1Char('/') + kTemporaneaEsaminata);
    // The kinds beside the database first: where the program folder is the database's, a copy's
    // file there is judged with the database held alone.
    QList<TipoResto> tipi = tabella;
    std::stable_sort(tipi.begin(), tipi.end(), [](const TipoResto& a, const TipoResto& b) {
        return (a.dove == DoveResto::AccantoBaseDati) > (b.dove == DoveResto::AccantoBaseDati);
    });
    bool temporanea = false;
    int propriInTemporanea = 0;
    for (const TipoResto& tipo : std::as_const(tipi)) {
        switch (tipo.dove) {
        case DoveResto::AccantoBaseDati:
            if (!baseDati.isEmpty())
                passaggio.cerca(QFileInfo(baseDati).absolutePath(), tipo);
            break;
        case DoveResto::CartellaProgramma:
            passaggio.cerca(platform::ProgramFolder::path(), tipo);
            break;
        case DoveResto::CartellaLavoro:
            if (!lavoro.isEmpty())
                passaggio.cerca(lavoro, tipo);
            break;
        case DoveResto::Temporanea:
            if (temporaneaEsaminata)
                break;
            temporanea = true;
            passaggio.propriRimasti();
            passaggio.cerca(QDir::tempPath(), tipo);
            propriInTemporanea += passaggio.propriRimasti();
            break;
        }
    }
    // What stays is told with the database let go: the others start meanwhile.
    passaggio.lasciaBaseDati();
    if (temporanea && propriInTemporanea == 0) {
        const QString cartella = platform::PrivateTempFolder::path();
        if (!cartella.isEmpty()) {
            QFile segno(cartella + QLatin1Char('/') + kTemporaneaEsaminata);
            segno.open(QIODevice::WriteOnly);
        }
    }
    segnala(passaggio.restano());
}

QList<TipoResto> RestiDelleCopie()
{
    // A restore and a put-back hold the database alone for as long as their files lie beside it,
    // and an update the whole time but for its safety copy: held alone, only a copy of that kind,
    // or one at exit, can be at work there, and each writes its file all along.
    const QString cosa = QStringLiteral("il file temporaneo di una copia della base dati");
    QList<TipoResto> tipi;
    for (const char* prefisso : {".snapshot-", ".ripristino-", ".unzip-", ".conserva-"}) {
        TipoResto t;
        t.dove = DoveResto::AccantoBaseDati;
        t.prefisso = QLatin1String(prefisso);
        t.conBaseDatiSola = true;
        t.cosa = cosa;
        tipi << t;
    }
    // The copy at exit (backup.00N) writes its file in the program folder, whoever has the
    // database open.
    TipoResto uscita;
    uscita.prefisso = QStringLiteral(".snapshot-");
    uscita.cosa = cosa;
    tipi << uscita;
    return tipi;
}
