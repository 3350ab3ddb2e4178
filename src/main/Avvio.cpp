#include "main/Avvio.h"

#include "core/Caratteri.h"
#include "core/Contesto.h"
#include "main/ControllaIni.h"
#include "core/CopieBaseDati.h"
#include "core/Globali.h"
#include "core/Immagini.h"
#include "core/Inizializza.h"
#include "main/MDI_Main.h"
#include "main/Main.h"
#include "main/SplashScreen.h"
#include "main/TabellaResti.h"
#include "maintenance/Installazione.h"
#include "maintenance/frmBackup.h"
#include "platform/Modal.h"
#include "platform/ProgramFolder.h"
#include "platform/ShowPainted.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QTabWidget>
#include <QVBoxLayout>

#include <memory>


namespace {

std::unique_ptr<Avvio> g_avvio;

QLabel* etichetta(QWidget* genitore, const QString& nome, const QString& testo, bool blu)
{
    auto* l = new QLabel(testo, genitore);
    l->setObjectName(nome);
    l->setFont(CarattereArial(9, true));
    l->setAutoFillBackground(false);
    if (blu) {
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, QColor(0, 0, 255));
        l->setPalette(p);
    }
    return l;
}

// The restore of a backup archive in place of a database that the start cannot use: the backup
// window on its "Recupero Dati" tab, modal (no window of the program stands yet, and the start
// waits for it). The start judges the database again once the window has closed.
void recuperaArchivio()
{
    frmBackup finestra(nullptr);
    if (!finestra.Form_Load())
        return;
    finestra.SSTab1->setCurrentIndex(1);
    platform::Modal::exec(finestra);
}

} // namespace

Avvio& Avvio::istanza()
{
    if (!g_avvio)
        g_avvio.reset(new Avvio(nullptr));
    return *g_avvio;
}

Avvio* Avvio::esistente()
{
    return g_avvio.get();
}

void Avvio::rilascia()
{
    if (!g_avvio)
        return;
    g_avvio->mChiusuraConsentita = true;
    g_avvio->hide();
    g_avvio.reset();
}

void Avvio::avvia()
{
    Avvio& avvio = istanza();
    avvio.Form_Load();
    // Step 11: the start-up window is unloaded once the frame is shown.
    rilascia();
}

Avvio::Avvio(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("Avvio"));
    setWindowTitle(QStringLiteral("  Installazione"));
    setFixedSize(440, 190);
    setAutoFillBackground(true);

    lblTitolo = etichetta(this, QStringLiteral("lblTitolo"), QStringLiteral("INSTALLAZIONE"), true);
    Label4 = etichetta(this, QStringLiteral("Label4"), QStringLiteral("Attendere ...."), true);
    Label2 = etichetta(this, QStringLiteral("Label2"), QStringLiteral("file:"), false);
    lblFile = etichetta(this, QStringLiteral("lblFile"), QStringLiteral("------"), false);
    Label3 = etichetta(this, QStringLiteral("Label3"), QStringLiteral("tabella:"), false);
    lblTabe = etichetta(this, QStringLiteral("lblTabe"), QStringLiteral("------"), false);
    Label6 = etichetta(this, QStringLiteral("Label6"), QStringLiteral("Record   N° :"), false);
    lblNRec = etichetta(this, QStringLiteral("lblNRec"), QString(), false);
    lblTitolo->setAlignment(Qt::AlignCenter);
    Label4->setAlignment(Qt::AlignCenter);
    lblFile->setWordWrap(true);

    auto* colonna = new QVBoxLayout(this);
    colonna->addWidget(lblTitolo);
    colonna->addWidget(Label4);
    auto* griglia = new QGridLayout();
    griglia->addWidget(Label2, 0, 0);
    griglia->addWidget(lblFile, 0, 1);
    griglia->addWidget(Label3, 1, 0);
    griglia->addWidget(lblTabe, 1, 1);
    griglia->addWidget(Label6, 2, 0);
    griglia->addWidget(lblNRec, 2, 1);
    griglia->setColumnStretch(1, 1);
    colonna->addLayout(griglia);
    colonna->addStretch();

    if (const QScreen* schermo = QGuiApplication::primaryScreen())
        move(schermo->availableGeometry().center() - rect().center());
}

Avvio::~Avvio() = default;

void Avvio::aggiornaEtichetta(QLabel* etichetta, const QString& testo)
{
    if (!etichetta)
        return;
    etichetta->setText(testo);
    etichetta->repaint();
}

void Avvio::begin(const QString& title, const QString& note)
{
    Immagini::sfondo(*this);
    // The loads that follow do not run the event loop.
    platform::showPainted(*this);
    aggiornaEtichetta(lblTitolo, title);
    aggiornaEtichetta(Label4, note);
}

void Avvio::item(const QString& file, const QString& table)
{
    aggiornaEtichetta(lblFile, file);
    aggiornaEtichetta(lblTabe, table);
    aggiornaEtichetta(lblNRec, QStringLiteral("0"));
}

void Avvio::count(qint64 done)
{
    aggiornaEtichetta(lblNRec, QString::number(done));
}

void Avvio::Form_Load()
{
    // 1. The picture holder. This window takes its background picture when it shows (begin):
    //    most starts never show it.
    Immagini::carica();

    // 2. Bare file names resolve in the program folder.
    QDir::setCurrent(platform::ProgramFolder::path());

    // 3. The splash window, painted once.
    SplashScreen::mostra();

    // 4. The picture holder (already loaded by step 1).
    Immagini::carica();

    // 5. The configuration file and, on a first run, the installation dialogs.
    ControllaIni(this);

    // 6. What runs killed half-way left (the temporary file of a copy beside the database, the
    //    work folders of a server reply, a save, a printout and its converter, a partial archive),
    //    then the safety copy of a database update, dealt with before the connection is opened: a
    //    database that an interrupted update left damaged may not even open.
    EliminaRestiInterrotti(TabellaResti());
    ControllaAggiornamentoInterrotto();

    // 7. Configuration, connection, help file. The first use of the main window's help dialog
    //    loads the main window, whose load may end the program (an invalid version).
    Inizializza(nullptr, recuperaArchivio);
    Main::istanza().impostaFileAiuto(gFileHelp);

    // 8. The installation jobs of a first run (they show this window as their progress); before the
    //    reference-table job, what a download whose update did not end left goes aside.
    ControllaBaseDatiDelProgramma(recuperaArchivio);
    InstallaBaseDati(*this);
    AccantonaScarichiInterrotti();
    InstallaAggiornaTabelle(*this);

    // 9. The current application.
    gDenominazioneOp.clear();
    CaricaDomandaCorrente();

    // 10. The frame; its activation shows the main window.
    MDI_Main::istanza().showMaximized();
}

void Avvio::closeEvent(QCloseEvent* e)
{
    // No control box: only the start-up itself closes this window.
    if (!mChiusuraConsentita)
        e->ignore();
    else
        QDialog::closeEvent(e);
}

void Avvio::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        e->ignore();
        return;
    }
    QDialog::keyPressEvent(e);
}
