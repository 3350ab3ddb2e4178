#include "maintenance/frmBackup.h"

#include "core/AttesaBaseDati.h"
#include "core/Connessione.h"
#include "core/Contesto.h"
#include "core/Controlli.h"
#include "core/CopieBaseDati.h"
#include "core/DataEnvironment.h"
#include "core/FuocoDopoRifiuto.h"
#include "core/Globali.h"
#include "core/Immagini.h"
#include "core/Impostazioni.h"
#include "core/Passi.h"
#include "maintenance/ArchivioBaseDati.h"
#include "platform/Background.h"
#include "platform/Busy.h"
#include "platform/Clock.h"
#include "platform/DatabaseError.h"
#include "platform/DatabaseFile.h"
#include "platform/DatabaseLock.h"
#include "platform/DatabaseWait.h"
#include "platform/EndProgram.h"
#include "platform/FileDialog.h"
#include "platform/FilePermissions.h"
#include "platform/Errore.h"
#include "platform/MessageBox.h"
#include "platform/Modal.h"
#include "platform/ProgramFolder.h"
#include "platform/ReplacementFile.h"
#include "platform/Zip.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <utility>

using platform::MsgBox;
namespace Msg = platform::Msg;

namespace {

const QString kFiltro = QStringLiteral("Backup Predefinito (QUORVA.zip)|QUORVA.zip|WinZip File (*.zip)|*.zip");
const QString kArchivioProposto = QStringLiteral("QUORVA.zip");
// A write-ahead log's header: a log no longer than it holds no frame.
constexpr qint64 kIntestazioneWal = 32;

// The dialog's filter text as Qt's name filters: every other piece is a pattern that Qt reads
// from the description's brackets.
QStringList filtriQt()
{
    const QStringList pezzi = kFiltro.split(QLatin1Char('|'));
    QStringList out;
    for (int i = 0; i + 1 < pezzi.size(); i += 2)
        out << pezzi[i];
    return out;
}

QString unisci(const QString& cartella, const QString& nome)
{
    if (cartella.endsWith(QLatin1Char('/')))
        return cartella + nome;
    return cartella + QLatin1Char('/') + nome;
}

QString cartellaDi(const QString& percorso)
{
    const int i = percorso.lastIndexOf(QLatin1Char('/'));
    return i < 0 ? QString() : percorso.left(i);
}

// [BaseDati] Database as a path of this system (a relative path lies in the program folder).
QString databaseConfigurato()
{
    const QString valore = Impostazioni::Database.leggi();
    if (valore.isEmpty() || QDir::isAbsolutePath(valore))
        return valore;
    return platform::ProgramFolder::file(valore);
}

QString testoErrore(const Errore& e)
{
    return QStringLiteral("Errore ") + e.numeroTesto() + QLatin1Char('\n') + e.descrizione();
}

// A reason as a sentence, with its final stop.
QString frase(const QString& testo)
{
    return testo.endsWith(QLatin1Char('.')) ? testo : testo + QLatin1Char('.');
}

// The file at path as it lies: its device and file number, size and times of change. The same text
// later: the very same file, nothing written into it or changed in it meanwhile. Empty where
// nothing lies there.
QString comeGiace(const QString& percorso)
{
    struct stat f {};
    if (::lstat(QFile::encodeName(percorso).constData(), &f) != 0)
        return {};
    return QStringLiteral("%1:%2:%3:%4.%5:%6.%7")
        .arg(f.st_dev)
        .arg(f.st_ino)
        .arg(f.st_size)
        .arg(f.st_mtim.tv_sec)
        .arg(f.st_mtim.tv_nsec)
        .arg(f.st_ctim.tv_sec)
        .arg(f.st_ctim.tv_nsec);
}

// The copy kept before the first restore of the series that a restore of database continues
// (frmBackup.h): the one that the last restore remembered, where database is the file that it put
// in place, as it lay then, and that copy is still there. Empty where a new series begins.
QString primaCopiaDellaSerie(const QString& database)
{
    const QString serie = Impostazioni::SerieRecupero.leggi();
    const qsizetype separatore = serie.indexOf(QLatin1Char('|'));
    if (separatore <= 0 || serie.left(separatore) != comeGiace(database))
        return {};
    const QString copia = serie.mid(separatore + 1);
    return QFileInfo(copia).isFile() ? copia : QString();
}

QPushButton* bottone(const QString& nome, const QString& testo, QWidget* genitore)
{
    auto* b = new QPushButton(testo, genitore);
    b->setObjectName(nome);
    b->setAutoDefault(false);
    return b;
}

} // namespace

frmBackup::frmBackup(QWidget* parent) : QDialog(parent), m_main(parent ? parent->window() : nullptr)
{
    setObjectName(QStringLiteral("frmBackup"));
    setWindowTitle(QStringLiteral("Salvataggio/Recupero Dati"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));

    auto* tab0 = new QWidget(SSTab1);
    Label1_0 = new QLabel(QStringLiteral("File di Backup:"), tab0);
    Label1_0->setObjectName(QStringLiteral("Label1_0"));
    txtFileBak = new QLineEdit(tab0);
    txtFileBak->setObjectName(QStringLiteral("txtFileBak"));
    txtFileBak->setReadOnly(true);
    cmdSfogliaBak = bottone(QStringLiteral("cmdSfogliaBak"), QStringLiteral("..."), tab0);
    cmdSfogliaBak->setToolTip(QStringLiteral("Scegli il database"));
    cmdConfermaBak = bottone(QStringLiteral("cmdConfermaBak"), QString(), tab0);
    cmdEsci_0 = bottone(QStringLiteral("cmdEsci_0"), QString(), tab0);
    auto* g0 = new QGridLayout(tab0);
    g0->addWidget(Label1_0, 0, 0, 1, 2);
    g0->addWidget(txtFileBak, 1, 0);
    g0->addWidget(cmdSfogliaBak, 1, 1);
    g0->addWidget(cmdConfermaBak, 2, 0, Qt::AlignLeft);
    g0->addWidget(cmdEsci_0, 2, 1, Qt::AlignRight);
    SSTab1->addTab(tab0, QStringLiteral("Salvataggio Dati"));

    auto* tab1 = new QWidget(SSTab1);
    Label1_2 = new QLabel(QStringLiteral("File .zip da ripristinare:"), tab1);
    Label1_2->setObjectName(QStringLiteral("Label1_2"));
    txtFileZip = new QLineEdit(tab1);
    txtFileZip->setObjectName(QStringLiteral("txtFileZip"));
    txtFileZip->setReadOnly(true);
    cmdSfogliaZip = bottone(QStringLiteral("cmdSfogliaZip"), QStringLiteral("..."), tab1);
    cmdSfogliaZip->setToolTip(QStringLiteral("Scegli il database"));
    optSost = new QRadioButton(QStringLiteral("Sostituisci le basi dati recuperate a quelle corrente"), tab1);
    optSost->setObjectName(QStringLiteral("optSost"));
    optSost->setToolTip(QStringLiteral("La base dati recuperata viene sostituita a quella corrente. Uscendo da questa "
                                       "finestra sarà già possibile lavorare sul recupero appena effettuato."));
    optAll = new QRadioButton(
        QStringLiteral("Sostituisci le basi dati correnti e conservane una copia nella cartella \"BackupDB\""), tab1);
    optAll->setObjectName(QStringLiteral("optAll"));
    cmdConfermaZip = bottone(QStringLiteral("cmdConfermaZip"), QString(), tab1);
    cmdEsci_1 = bottone(QStringLiteral("cmdEsci_1"), QString(), tab1);
    auto* g1 = new QGridLayout(tab1);
    g1->addWidget(Label1_2, 0, 0, 1, 2);
    g1->addWidget(txtFileZip, 1, 0);
    g1->addWidget(cmdSfogliaZip, 1, 1);
    g1->addWidget(optSost, 2, 0, 1, 2);
    g1->addWidget(optAll, 3, 0, 1, 2);
    g1->addWidget(cmdConfermaZip, 4, 0, Qt::AlignLeft);
    g1->addWidget(cmdEsci_1, 4, 1, Qt::AlignRight);
    SSTab1->addTab(tab1, QStringLiteral("Recupero Dati"));

    // Our own addition: the save and the restore of a large database take seconds.
    prgAvanzamento = new QProgressBar(this);
    prgAvanzamento->setObjectName(QStringLiteral("prgAvanzamento"));
    prgAvanzamento->setRange(0, 1000);
    prgAvanzamento->setTextVisible(false);
    // Its room stays when it is hidden: the tabs keep their size as work starts and ends.
    QSizePolicy spazio = prgAvanzamento->sizePolicy();
    spazio.setRetainSizeWhenHidden(true);
    prgAvanzamento->setSizePolicy(spazio);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(SSTab1);
    layout->addWidget(prgAvanzamento);
    setFixedSize(sizeHint().expandedTo(QSize(520, 240)));
    prgAvanzamento->setVisible(false);

    connect(SSTab1, &QTabWidget::currentChanged, this, [this] { SSTab1_Click(); });
    connect(cmdSfogliaBak, &QPushButton::clicked, this, &frmBackup::cmdSfogliaBak_Click);
    connect(cmdSfogliaZip, &QPushButton::clicked, this, &frmBackup::cmdSfogliaZip_Click);
    connect(cmdConfermaBak, &QPushButton::clicked, this, &frmBackup::cmdConfermaBak_Click);
    connect(cmdConfermaZip, &QPushButton::clicked, this, &frmBackup::cmdConfermaZip_Click);
    connect(cmdEsci_0, &QPushButton::clicked, this, &frmBackup::cmdEsci_Click);
    connect(cmdEsci_1, &QPushButton::clicked, this, &frmBackup::cmdEsci_Click);
}

frmBackup::~frmBackup()
{
    // Closed without its steps (its owner went first): the connection comes back all the same. An
    // end of the program asked on the way has already stopped everything.
    try {
        chiusura();
    } catch (const platform::ProgramEnded&) {
    }
}

QString frmBackup::NomeArchivio(const QString& nomeFile)
{
    const int punto = nomeFile.lastIndexOf(QLatin1Char('.'));
    if (punto < 0)
        return {};
    return nomeFile.left(punto) + QStringLiteral(".zip");
}

bool frmBackup::Form_Load()
{
    const bool caricata = ConRiprova(
        [this] {
            if (m_main) {
                m_main->setEnabled(false);
                // Disabling the main window disables its child windows too: this one must stay usable.
                setEnabled(true);
            }
            Immagini::sfondo(*this);
            cmdConfermaZip->setIcon(Immagini::icona(QStringLiteral("imgConferma")));
            cmdConfermaBak->setIcon(Immagini::icona(QStringLiteral("imgConferma")));
            cmdEsci_0->setIcon(Immagini::icona(QStringLiteral("imgAnnulla")));
            cmdEsci_1->setIcon(Immagini::icona(QStringLiteral("imgAnnulla")));

            platform::Database& db = DE().CorsiDB;
            // Only a connection that was open is given back: at the start, where the database
            // could not be used, none is.
            m_percorsoConnessione = db.isOpen() ? db.path() : QString();
            m_driverConnessione = db.driver();
            m_modoConnessione = db.mode();
            if (db.isOpen()) {
                DE().chiudiTutti();
                db.close();
            }

            const QString ultimo = Impostazioni::FileBackup.leggi();
            if (!ultimo.isEmpty()) {
                m_cartellaIniziale = cartellaDi(ultimo);
                txtFileBak->setText(ultimo);
                txtFileZip->setText(ultimo);
            } else {
                m_cartellaIniziale = gPercorsoApp;
                txtFileBak->clear();
                txtFileZip->clear();
            }
            preimpostaSalvataggio();
        },
        [](const Errore& e) {
            platform::Busy::clear();
            return MsgBox(QStringLiteral("Si è verificato il seguente errore: ") + e.numeroTesto() + QStringLiteral(" - ")
                              + e.descrizione() + QStringLiteral("\nRitentare l'operazione?"),
                          Msg::RetryCancel | Msg::Critical, QStringLiteral("frmBackup_Load"))
                == Msg::Retry;
        });
    if (!caricata)
        chiudi();
    return caricata;
}

void frmBackup::preimpostaSalvataggio()
{
    m_fileProposto = unisci(m_cartellaIniziale, kArchivioProposto);
}

void frmBackup::SSTab1_Click()
{
    try {
        if (SSTab1->currentIndex() == 0) {
            preimpostaSalvataggio();
            cmdSfogliaBak->setFocus();
            return;
        }
        const QString bak = txtFileBak->text();
        if (!bak.isEmpty()) {
            m_cartellaIniziale = cartellaDi(bak);
            txtFileZip->setText(bak);
            m_fileProposto = QFileInfo::exists(bak) ? bak : QString();
        } else {
            m_cartellaIniziale = gPercorsoApp;
            txtFileZip->clear();
            m_fileProposto.clear();
        }
        cmdSfogliaZip->setFocus();
    } catch (const Errore&) {
        // The presets stay as far as they got.
    }
}

bool frmBackup::sfoglia(bool salva, QString& scelto)
{
    platform::FileDialog cmnSfoglia(this, QStringLiteral("File di Archivio"), m_cartellaIniziale);
    cmnSfoglia.setObjectName(QStringLiteral("cmnSfoglia"));
    cmnSfoglia.setNameFilters(filtriQt());
    if (salva) {
        cmnSfoglia.setAcceptMode(QFileDialog::AcceptSave);
        cmnSfoglia.setFileMode(QFileDialog::AnyFile);
    } else {
        cmnSfoglia.setAcceptMode(QFileDialog::AcceptOpen);
        cmnSfoglia.setFileMode(QFileDialog::ExistingFile);
    }
    if (!m_fileProposto.isEmpty())
        cmnSfoglia.selectFile(m_fileProposto);
    if (platform::Modal::exec(cmnSfoglia) != QDialog::Accepted)
        return false;
    const QStringList file = cmnSfoglia.selectedFiles();
    if (file.isEmpty() || file.first().isEmpty())
        return false;
    scelto = file.first();
    return true;
}

void frmBackup::cmdSfogliaBak_Click()
{
    QString scelto;
    if (sfoglia(true, scelto))
        txtFileBak->setText(scelto);
}

void frmBackup::cmdSfogliaZip_Click()
{
    QString scelto;
    if (sfoglia(false, scelto))
        txtFileZip->setText(scelto);
}

void frmBackup::cmdConfermaBak_Click()
{
    if (txtFileBak->text().isEmpty()) {
        MsgBox(QStringLiteral("Selezionare prima un nome per l'Archivio di Backup."), Msg::Critical,
               QStringLiteral("Errore"));
        FuocoDopoRifiuto(cmdSfogliaBak);
        return;
    }
    try {
        const QString database = databaseConfigurato();
        const QString scelto = txtFileBak->text();
        const QString nomeArchivio = NomeArchivio(QFileInfo(scelto).fileName());
        if (nomeArchivio.isEmpty())
            throw Errore(5, QStringLiteral("Chiamata di routine o argomento non validi."));
        // The new archive is written beside the old one and renamed over it: nothing is deleted
        // beforehand, so a failed save leaves the previous archive as it was.
        const QString archivio = unisci(cartellaDi(scelto), nomeArchivio);

        platform::Busy::set();
        inLavoro(true);
        std::optional<Errore> fallito;
        try {
            AttendiBaseDati(
                this,
                [&](const platform::ReportProgress& avanza, platform::WaitWatch& attesa) {
                    ScriviArchivioBaseDati(database, archivio, avanza, &attesa);
                },
                [this](double parte) { mostraAvanzamento(parte); });
        } catch (const Errore& e) {
            fallito = e;
        }
        inLavoro(false);
        if (!fallito) {
            Impostazioni::FileBackup.scrivi(archivio);
            platform::Busy::clear();
            MsgBox(QStringLiteral("Backup eseguito con successo."), Msg::Information);
        } else {
            // A database that another workstation held all through the wait (or until Annulla)
            // was never copied: the save stopped before its archive, and the last archive written
            // stays the one offered, as the wait's window promised that nothing would change.
            const bool inUso = platform::heldElsewhere(*fallito);
            if (!inUso)
                Impostazioni::FileBackup.scrivi(QString());
            platform::Busy::clear();
            // The box says why: a held database, which a save later will do, a link that leads
            // nowhere, a database larger than the restore takes.
            MsgBox(QStringLiteral("Backup fallito") + QStringLiteral("\r\n\r\n") + fallito->descrizione(),
                   Msg::Critical);
        }
    } catch (const Errore& e) {
        inLavoro(false);
        platform::Busy::clear();
        MsgBox(testoErrore(e), Msg::Critical, QStringLiteral("Errore"));
        chiudi();
    }
}

void frmBackup::cmdConfermaZip_Click()
{
    if (txtFileZip->text().isEmpty()) {
        MsgBox(QStringLiteral("Nessun file da ripristinare selezionato."), Msg::Critical, QStringLiteral("Errore"));
        FuocoDopoRifiuto(cmdSfogliaZip);
        return;
    }
    try {
        const QString archivio = txtFileZip->text();

        platform::Busy::set();
        inLavoro(true, false);
        const auto avvisa = [this](const QString& testo) {
            inLavoro(false);
            platform::Busy::clear();
            MsgBox(testo, Msg::Critical);
        };
        const auto rifiuta = [&avvisa](const QString& perche) {
            avvisa(QStringLiteral("Recupero fallito") + QStringLiteral("\r\n\r\n") + perche);
        };

        // A database named through a symbolic link is the file the link names, which the other
        // workstations open: that file is replaced, with its access, and the link stays. A link
        // that names no file is refused before anything is done.
        QString database;
        try {
            database = platform::DatabaseFile::fileNamed(databaseConfigurato());
        } catch (const Errore& e) {
            rifiuta(e.descrizione());
            return;
        }
        // The file the link names is the database: the copy kept of it takes that file's name,
        // whichever name this workstation's settings give it.
        const QString nomeDatabase = QFileInfo(database).fileName();

        // The file is replaced only while no other workstation has it open: one that had would
        // go on writing into a file that is no longer the database.
        const QString inUso =
            QStringLiteral("Impossibile eseguire il recupero: la base dati è in uso da un'altra postazione.")
            + QStringLiteral("\r\n\r\nChiudere il programma sulle altre postazioni e ritentare l'operazione.");
        platform::DatabaseLock esclusiva(database, platform::DatabaseLock::Mode::Exclusive);
        if (esclusiva.outcome() == platform::DatabaseLock::Outcome::InUse) {
            avvisa(inUso);
            return;
        }
        if (!esclusiva.held()) {
            rifiuta(esclusiva.errorText());
            return;
        }

        // Only an archive holding one database file alone, under a bare name, can take its place,
        // whatever name the workstation that saved it gave the database (the shared file's own, or
        // a link's); anything else (more entries, folders, a file of another kind) is refused
        // before the database is touched.
        QStringList voci;
        if (!platform::Zip::entryNames(archivio, voci)) {
            rifiuta(QStringLiteral("Il file scelto non è un archivio zip leggibile."));
            return;
        }
        if (!VociDiUnaBaseDati(voci)) {
            rifiuta(QStringLiteral("L'archivio deve contenere soltanto il file di una base dati del programma (con "
                                   "estensione .mdb), senza cartelle."));
            return;
        }

        // The rename that puts the new file in place takes the database out of its folder: where this
        // user may not (a folder it may not write, or one with the sticky bit and the database
        // another user's), nothing is done, and the box says who may.
        if (QFileInfo::exists(database)) {
            const platform::FileRights sostituzione = platform::removalOf(database);
            if (!sostituzione.allowed) {
                rifiuta(QStringLiteral("Impossibile sostituire la base dati %1: %2. Può sostituirla %3.")
                            .arg(database, sostituzione.why, sostituzione.who));
                return;
            }
        }

        // Extracted beside the database and proved whole before it takes its place, where it is
        // open to whoever could open the database it replaces (the other users' workstations). A
        // user who cannot give it the database's group is refused before anything is copied.
        platform::ReplacementFile nuovo(database, QStringLiteral(".ripristino-"));
        if (!nuovo.isValid() || !nuovo.takeAccessOf(database)) {
            rifiuta(frase(nuovo.errorString()));
            return;
        }
        const QString perche = EstraiBaseDati(archivio, voci.first(), nuovo.path());
        if (!perche.isEmpty()) {
            rifiuta(perche);
            return;
        }

        // Whatever the options, the database being replaced is kept: an application created since
        // the archive was written would otherwise be lost at one click. It is held under the
        // engine's locks from its copy to its replacement, so that no other program (another
        // version, a shell, a backup tool) reads or writes it meanwhile: one that holds it keeps
        // it, and nothing is touched. Holding it rolls back a journal that a writer left when it
        // died. Where no copy can be kept, nothing is replaced.
        QString copiaSicurezza;
        QString primaDellaSerie;
        std::optional<platform::DatabaseFile::Hold> tenuta;
        if (QFileInfo::exists(database)) {
            primaDellaSerie = primaCopiaDellaSerie(database);
            copiaSicurezza = CopiaDiSicurezza(nomeDatabase, platform::Clock::now());
            try {
                std::optional<Errore> nonTenuta;
                AttendiBaseDati(this, [&](const platform::ReportProgress& avanza, platform::WaitWatch& attesa) {
                    try {
                        tenuta.emplace(database, &attesa);
                    } catch (const Errore& e) {
                        nonTenuta = e;
                        return;
                    }
                    tenuta->copy(copiaSicurezza, avanza);
                });
                if (nonTenuta && platform::heldElsewhere(*nonTenuta)) {
                    avvisa(inUso);
                    return;
                }
                if (nonTenuta) {
                    // A file too damaged for the engine to open is what a restore usually replaces:
                    // it is held as it lies, so that no program reads or writes it until it is
                    // replaced (one that held it before it was damaged keeps it), and its bytes are
                    // kept as they are.
                    try {
                        tenuta.emplace(database, platform::DatabaseFile::Hold::AsItLies{});
                    } catch (const Errore& e) {
                        if (!platform::heldElsewhere(e))
                            throw;
                        avvisa(inUso);
                        return;
                    }
                    // A journal that could not be rolled back, or a log whose frames could not be
                    // folded into the file, would be played into the restored file at its first
                    // opening.
                    if (QFileInfo(database + QStringLiteral("-journal")).size() > 0
                        || QFileInfo(database + QStringLiteral("-wal")).size() > kIntestazioneWal) {
                        rifiuta(nonTenuta->descrizione());
                        return;
                    }
                    platform::runInBackground([&](const platform::ReportProgress& avanza) {
                        tenuta->copy(copiaSicurezza, avanza);
                    });
                }
                if (optAll->isChecked()) {
                    const QString cartellaCopia = platform::ProgramFolder::file(QStringLiteral("BackupDB"));
                    QDir().mkpath(cartellaCopia);
                    const QString copia = unisci(cartellaCopia, nomeDatabase);
                    platform::runInBackground([&](const platform::ReportProgress&) {
                        platform::DatabaseFile::copyAsIs(copiaSicurezza, copia);
                    });
                }
            } catch (const Errore& e) {
                tenuta.reset();
                rifiuta(QStringLiteral("Impossibile conservare una copia della base dati da sostituire, che resta "
                                       "com'era.\r\n")
                        + e.descrizione());
                return;
            }
        }
        // One rename puts the extracted file in place (never deleting the database first): the
        // current database stays whole until the new one stands there.
        if (nuovo.commit() != platform::ReplacementFile::Failure::None) {
            rifiuta(frase(nuovo.errorString()));
            return;
        }
        // The series goes on from the file just put in place, as it lies now.
        if (!copiaSicurezza.isEmpty()) {
            Impostazioni::SerieRecupero.scrivi(comeGiace(database) + QLatin1Char('|')
                                              + (primaDellaSerie.isEmpty() ? copiaSicurezza : primaDellaSerie));
        }
        tenuta.reset();
        esclusiva.release();
        m_ripristinata = true;
        if (!copiaSicurezza.isEmpty())
            TieniUltimeCopie(nomeDatabase, copiaSicurezza, primaDellaSerie);
        inLavoro(false);
        platform::Busy::clear();
        QString testo = QStringLiteral("Recupero eseguito con successo");
        if (!copiaSicurezza.isEmpty())
            testo += QStringLiteral("\r\n\r\nLa base dati sostituita è stata conservata nel file:\r\n")
                     + QDir::toNativeSeparators(copiaSicurezza);
        MsgBox(testo, Msg::Information);
    } catch (const Errore& e) {
        inLavoro(false);
        platform::Busy::clear();
        MsgBox(testoErrore(e), Msg::Critical);
        chiudi();
    }
}

void frmBackup::inLavoro(bool lavoro, bool misurabile)
{
    // The whole tab set, not only the running tab's buttons: the local loop that keeps the window
    // painted also delivers clicks, and the other tab's work must not start meanwhile.
    SSTab1->setEnabled(!lavoro);
    if (lavoro) {
        // A work that cannot tell how far it is shows a bar that only moves.
        prgAvanzamento->setRange(0, misurabile ? 1000 : 0);
        prgAvanzamento->setValue(0);
    }
    prgAvanzamento->setVisible(lavoro);
}

void frmBackup::mostraAvanzamento(double parte)
{
    prgAvanzamento->setValue(qRound(parte * prgAvanzamento->maximum()));
}

void frmBackup::cmdEsci_Click()
{
    chiudi();
}

void frmBackup::chiudi()
{
    m_uscita = true;
    close();
    chiusura();
}

void frmBackup::chiusura()
{
    if (m_chiusa)
        return;
    m_chiusa = true;
    if (!m_percorsoConnessione.isEmpty() && !DE().CorsiDB.isOpen()) {
        // Without its connection the program could do nothing more: an open that fails (another
        // workstation in a long write) is tried again on Riprova, and Annulla ends the program.
        conTrappola([this] {
            platform::Database& db = DE().CorsiDB;
            if (!db.isOpen())
                db.open(m_percorsoConnessione, m_modoConnessione, m_driverConnessione);
            ReimpostaConnessioneComandi();
            // The current application may not be in the restored database, or be another there:
            // it is chosen again as at start-up, and the main window shows it when enabled again.
            if (m_ripristinata)
                CaricaDomandaCorrente();
        });
    }
    if (m_main)
        m_main->setEnabled(true);
}

void frmBackup::reject()
{
    if (m_uscita)
        QDialog::reject();
}

void frmBackup::closeEvent(QCloseEvent* e)
{
    // The window manager's close does what the exit buttons do, except while a save or a restore
    // runs (the tabs are disabled then).
    if (!m_uscita && !SSTab1->isEnabled()) {
        e->ignore();
        return;
    }
    m_uscita = true;
    QDialog::closeEvent(e);
    chiusura();
}

void frmBackup::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_F1) {
        MostraAiuto(static_cast<qint16>(ContestoAiuto));
        return;
    }
    if (e->key() == Qt::Key_Escape) {
        if (SSTab1->isEnabled())
            cmdEsci_Click();
        return;
    }
    QDialog::keyPressEvent(e);
}

void MostraBackup(QWidget* genitore)
{
    auto* finestra = new frmBackup(genitore);
    finestra->setAttribute(Qt::WA_DeleteOnClose);
    if (!finestra->Form_Load())
        return;   // closed (and deleted) by the opening's Cancel
    finestra->show();
}
