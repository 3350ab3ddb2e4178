/*
 * Runs a printout from a small modal window that shows the page counter and a cancel button.
 * Showing the window starts the run, which walks the application's recordsets, or takes the
 * current course alone, and calls stampaSezione for each sheet. That loads a template, fills it
 * and hands it to the CorsaStampa object, whose concludi finally sends the documents out.
 * Cancelling only sets a flag, which the loops and lasciaPassare test, so the run unwinds by
 * itself. The sections read the current row of the shared recordsets, so a cursor may move only
 * after its sheets are filled.
 */
#include "printing/ViewStam.h"

#include "printing/CampiSezione.h"
#include "printing/mdStampa_Word.h"

#include "core/Connessione.h"
#include "core/Contesto.h"
#include "core/DataEnvironment.h"
#include "core/Globali.h"
#include "core/Immagini.h"
#include "core/Passi.h"
#include "core/Switch.h"
#include "core/Numeri.h"
#include "platform/Busy.h"
#include "platform/EndProgram.h"
#include "platform/Errore.h"
#include "platform/MessageBox.h"
#include "platform/Office.h"
#include "platform/Process.h"
#include "platform/Recordset.h"

#include <QApplication>
#include <QDate>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>
#include <QVersionNumber>

using platform::Docx;
using platform::Filter;
using platform::MsgBox;
using platform::Office;
using platform::Recordset;
namespace Msg = platform::Msg;

namespace {

// The box of a section's template or step that failed; the print run goes on after it.
void boxErroreSezione(const Errore& e)
{
    // The busy state is lifted first, because the box waits for the user.
    platform::Busy::clear();
    MsgBox(e.numeroTesto() + QStringLiteral("\r\n") + e.descrizione(), Msg::Critical,
           QStringLiteral("Errore in fase di stampa"));
}

// "BOZZA CORSO" is deliberately not among these: it prints one course and takes the other branch
// of Form_Activate.
bool tipoDomanda(const QString& tipo)
{
    return tipo == QLatin1String("BOZZA") || tipo == QLatin1String("ORIGINALE") || tipo == QLatin1String("COPIA");
}

// A step of the whole-application run: a connection that cannot be used binds the commands again
// and repeats it; any other error offers Retry (the step again) or Cancel (the program ends).
void passoDomanda(const std::function<void()>& azione)
{
    conTrappola([&] { ConRiconnessione(azione); });
}

} // namespace

// Reads gTipoStampa, gNumDoma and gPercorsoApp for the label and the print run, so these globals
// must be set before the window is built.
ViewStam::ViewStam(QWidget* parent)
    : platform::ExitOnlyDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                                           | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("ViewStam"));
    setWindowTitle(QStringLiteral("Stampa"));
    setModal(true);
    Immagini::sfondo(*this);

    Label3 = new QLabel(QStringLiteral("Pagina"), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    QFont grassetto = Label3->font();
    grassetto.setBold(true);
    grassetto.setPointSize(9);
    Label3->setFont(grassetto);
    lblPag = new QLabel(this);
    lblPag->setObjectName(QStringLiteral("lblPag"));
    lblPag->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Room for five digits, enough for the largest qint16 (32767), so the window does not change
    // width as the counter grows.
    lblPag->setMinimumWidth(lblPag->fontMetrics().horizontalAdvance(QStringLiteral("00000")));
    Label4 = new QLabel(QStringLiteral("Stampa ") + gTipoStampa + QStringLiteral(" in corso ..."), this);
    Label4->setObjectName(QStringLiteral("Label4"));
    QFont corsivo = Label4->font();
    corsivo.setItalic(true);
    corsivo.setPointSize(9);
    Label4->setFont(corsivo);
    QPalette blu = Label4->palette();
    blu.setColor(QPalette::WindowText, Qt::blue);
    Label4->setPalette(blu);
    cmAnnStamp = new QPushButton(QStringLiteral("Annulla"), this);
    cmAnnStamp->setObjectName(QStringLiteral("cmAnnStamp"));
    cmAnnStamp->setAutoDefault(false);

    // The counter in its frame.
    auto* contatore = new QFrame(this);
    contatore->setFrameShape(QFrame::Box);
    auto* riga = new QHBoxLayout(contatore);
    riga->addWidget(Label3);
    riga->addStretch(1);
    riga->addWidget(lblPag);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(contatore);
    layout->addWidget(Label4);
    auto* pulsanti = new QHBoxLayout;
    pulsanti->addStretch(1);
    pulsanti->addWidget(cmAnnStamp);
    pulsanti->addStretch(1);
    layout->addLayout(pulsanti);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    connect(cmAnnStamp, &QPushButton::clicked, this, &ViewStam::cmAnnStamp_Click);
    setExitButton(cmAnnStamp);

    // Date and version are taken once, so every section carries the same ones even if the run
    // passes midnight.
    mDataStampa = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    mVersioneStampa = TestoVersione(QCoreApplication::applicationVersion());
    const QString titolo = QStringLiteral("Domanda %1 %2").arg(gNumDoma).arg(gTipoStampa);
    // The run calls back through this window to show a page and learn whether to go on; the
    // callback holds this, and the window owns the run.
    m_corsa = std::make_unique<CorsaStampa>(gPercorsoApp, titolo, [this](qint16 pagina) { return lasciaPassare(pagina); });
}

ViewStam::~ViewStam() = default;

QString ViewStam::TestoVersione(const QString& versione)
{
    // Parts beyond the third are dropped and absent ones count as 0: "2.5" gives "(ver. 2.5.0)".
    const QVersionNumber v = QVersionNumber::fromString(versione);
    return QStringLiteral("(ver. %1.%2.%3)").arg(v.majorVersion()).arg(v.minorVersion()).arg(v.microVersion());
}

void ViewStam::showEvent(QShowEvent* e)
{
    platform::ExitOnlyDialog::showEvent(e);
    // The zero timer lets the show event finish before the long run begins. Showing the window
    // twice may queue two calls; the test in Form_Activate lets only the first one run.
    if (!m_avviata)
        QTimer::singleShot(0, this, &ViewStam::Form_Activate);
}

void ViewStam::mostraPagina(qint16 pagina)
{
    lblPag->setText(QString::number(pagina));
    // Painted at once, since the run keeps the event loop from doing it.
    lblPag->repaint();
}

// The gate before each piece of work: shows the page number and answers whether the run may go on.
bool ViewStam::lasciaPassare(qint16 pagina)
{
    if (m_annullata)
        return false;
    mostraPagina(pagina);
    // Delivers a pending click on the cancel button, whose slot may set m_annullata during this
    // very call. That is why the flag is tested again below.
    QApplication::processEvents();
    return !m_annullata;
}

void ViewStam::chiudi()
{
    // The result tells only whether the user cancelled; a printout that failed also closes as
    // Accepted.
    done(m_annullata ? QDialog::Rejected : QDialog::Accepted);
}

void ViewStam::cmAnnStamp_Click()
{
    // Set before anything else. The click is usually handled inside processEvents, with the print
    // run still on the stack: the window closes now, and the run returns as it meets the flag.
    m_annullata = true;
    // A conversion under way is stopped; handing a document to the printer is not cut off halfway.
    if (m_corsa && m_corsa->convertendo())
        platform::Process::cancel();
    chiudi();
}

void ViewStam::Form_Activate()
{
    if (m_avviata)
        return;
    // Set before the run starts, because the run processes events and could otherwise be entered a
    // second time.
    m_avviata = true;
    mStampaInterrotta = false;
    try {
        if (tipoDomanda(gTipoStampa))
            StampaDomanda(gTipoStampa);
        else if (gTipoStampa == QLatin1String("BOZZA CORSO"))
            StampaBozzaCorso(gTipoStampa);
    } catch (const Errore& e) {
        // Reached only by errors that no step has handled, such as a failed province lookup in the
        // course draft. They end the program, unlike those that concludi reports.
        platform::Busy::clear();
        MsgBox(QStringLiteral("Errore  ") + e.numeroTesto() + QStringLiteral(" --> ") + e.descrizione(),
               Msg::Exclamation, QStringLiteral("Errore generico"));
        chiudi();
        platform::endProgram();
    }
    // After a cancellation the documents already collected are not sent out.
    if (!m_annullata)
        concludi();
    chiudi();
}

// The printout's documents to the printer or to files. Whatever fails here fails the printout,
// not the program: the message says what failed and what was printed, and the run does not count
// as made.
void ViewStam::concludi()
{
    try {
        m_corsa->concludi();
        // A cancelled run returns before m_completata is touched.
        if (m_corsa->annullata() || m_annullata)
            return;
        // One section whose template failed is enough to make the printout incomplete, even though
        // all the others were sent. An error boxed by passo or passoCorso does not count here.
        m_completata = !m_sezioneMancante && !mStampaInterrotta;
        if (!m_completata && gTipoStampa == QLatin1String("ORIGINALE")) {
            MsgBox(QStringLiteral("Alcune sezioni dell'originale non sono state stampate (vedere i messaggi precedenti)."
                                  "\r\n\r\nLa stampa definitiva non è stata registrata: la domanda resta modificabile."),
                   Msg::Exclamation, QStringLiteral("Errore di stampa"));
        }
        return;
    } catch (const Errore& e) {
        platform::Busy::clear();
        QString testo = e.numero() == Office::PrinterError
                            ? QStringLiteral("Controllare la stampante.\r\n\r\n") + e.descrizione()
                            : e.descrizione() + QStringLiteral("\r\n\r\nLa stampa non è stata completata.");
        // What the run reports as already done is added only when there is something to tell.
        const QString resoconto = m_corsa->resoconto();
        if (!resoconto.isEmpty())
            testo += QStringLiteral("\r\n\r\n") + resoconto;
        if (gTipoStampa == QLatin1String("ORIGINALE"))
            testo += QStringLiteral("\r\n\r\nLa stampa definitiva non è stata registrata: la domanda resta modificabile.");
        MsgBox(testo, Msg::Exclamation, QStringLiteral("Errore di stampa"));
    }
}

// Prints the whole application: the applicant's sheets, the association if there is one, one sheet
// per site, then the group of sheets for each course, site by site. Each command is opened just
// before the sections that read it. The database steps go through passoDomanda, so a lost
// connection or a Retry repeats one step and not the run.
void ViewStam::StampaDomanda(const QString& tipo)
{
    // A printout is made once per window, also when its steps are called directly.
    m_avviata = true;
    DataEnvironment& de = DE();
    const Filter domanda = Filter::eq(QStringLiteral("NumDoma"), gNumDoma);

    Recordset& domande = de.rs(QStringLiteral("QryDomande"));
    // The province of the application is the same on every section of the printout. Read in the
    // run's first step: a file that another workstation holds is told once, in that step's box.
    passoDomanda([&] {
        m_sigProv = LeggiSigProv(gProv);
        ApriComando(domande, QStringLiteral("QryDomande"), domanda);
    });
    // The counter is raised before each later section, so it always holds the number of the sheet
    // being made.
    mContaPagine = 1;
    stampaSezione(Sezione::P01);
    ++mContaPagine;
    stampaSezione(Sezione::P02);
    ++mContaPagine;
    stampaSezione(Sezione::P03);
    // Closed only now because P01, P02 and P03 are printed while it is open; this also runs after
    // a cancellation.
    passoDomanda([&] { ChiudiComando(domande); });
    if (m_annullata)
        return;

    Recordset& ats = de.rs(QStringLiteral("QryATSAtt"));
    bool associazione = false;
    // Only asks whether there are members. The command is closed again at once, since StampaP3_0
    // opens it itself with its own sort.
    passoDomanda([&] {
        ApriComando(ats, QStringLiteral("QryATSAtt"), domanda);
        associazione = ats.recordCount() > 0;
        ChiudiComando(ats);
    });
    if (associazione) {
        ++mContaPagine;
        stampaSezione(Sezione::P3_0);
        if (mStampaInterrotta || m_annullata)
            return;
    }

    Recordset& sedi = de.rs(QStringLiteral("QrySediIntCorsi"));
    passoDomanda([&] { ApriComando(sedi, QStringLiteral("QrySediIntCorsi"), domanda); });
    for (bool fine = false; !m_annullata;) {
        // The end is read inside the step and tested outside it, because a lambda cannot break the
        // loop.
        passoDomanda([&] { fine = sedi.eof(); });
        if (fine)
            break;
        ++mContaPagine;
        stampaSezione(Sezione::P04);
        passoDomanda([&] { sedi.moveNext(); });
    }
    passoDomanda([&] { ChiudiComando(sedi); });

    Recordset& corsi = de.rs(QStringLiteral("QryCorsi"));
    // Opened once with an empty filter; the filter of a site is then set on the open recordset
    // before its courses are walked.
    passoDomanda([&] { ApriComando(corsi, QStringLiteral("QryCorsi"), Filter()); });
    // A site already chosen limits the courses to that site. The site sheets above are printed for
    // all sites in either case.
    if (!gSedeInteressata.isEmpty()) {
        passoDomanda([&] { corsi.setFilter(gFiltroSede); });
        StampaCorsiSede(tipo);
    } else {
        passoDomanda([&] { ApriComando(sedi, QStringLiteral("QrySediIntCorsi"), domanda); });
        for (bool fine = false; !m_annullata;) {
            // One step, so that a Retry reads the site again and rebuilds both globals and the
            // filter together. The filter starts anew from the application each time; adding to
            // the previous one would demand two sites at once.
            passoDomanda([&] {
                fine = sedi.eof();
                if (fine)
                    return;
                gSedeInteressata = NonNull_Str(sedi.value(QStringLiteral("SedeInteressata")));
                gFiltroSede = domanda;
                gFiltroSede.andEq(QStringLiteral("SedeInteressata"), sedi.value(QStringLiteral("SedeInteressata")));
                corsi.setFilter(gFiltroSede);
            });
            if (fine)
                break;
            StampaCorsiSede(tipo);
            passoDomanda([&] { sedi.moveNext(); });
        }
        passoDomanda([&] { ChiudiComando(sedi); });
    }
    passoDomanda([&] { ChiudiComando(corsi); });
}

// Expects QryCorsi to be open and already filtered to one site, and leaves it at its end unless
// cancelled.
void ViewStam::StampaCorsiSede(const QString& tipo)
{
    Recordset& corsi = DE().rs(QStringLiteral("QryCorsi"));
    for (bool fine = false; !m_annullata;) {
        QString corso;
        passoDomanda([&] {
            fine = corsi.eof();
            if (!fine)
                corso = NonNull_Str(corsi.value(QStringLiteral("Corso")));
        });
        if (fine)
            break;
        // The course's sections read the current row of QryCorsi, so the cursor moves on only
        // after the whole group.
        gruppoCorso(corso);
        passoDomanda([&] { corsi.moveNext(); });
    }
    Q_UNUSED(tipo);
}

void ViewStam::StampaBozzaCorso(const QString& tipo)
{
    Q_UNUSED(tipo);
    m_avviata = true;
    // The course's draft has no trap around its steps: the lookup tells its own error.
    m_sigProv = RecuperaSigProv(gProv);
    // No command is opened or moved here: QryCorsi must already stand on the course to print.
    const QString corso = NonNull_Str(DE().rs(QStringLiteral("QryCorsi")).value(QStringLiteral("Corso")));
    gruppoCorso(corso);
}

// Prints the four sheets of one course. From a counter of 7 they take 8, 9, 10 and 11; a sheet
// whose template fails still uses up its number.
void ViewStam::gruppoCorso(const QString& corso)
{
    ++mContaPagine;
    stampaSezione(Sezione::P05, corso);
    ++mContaPagine;
    stampaSezione(Sezione::P6_0, corso);
    ++mContaPagine;
    stampaSezione(Sezione::P6_1, corso);
    ++mContaPagine;
    stampaSezione(Sezione::P08, corso);
}

// Makes one sheet: asks whether to go on, loads the template, fills the common fields, then the
// section's own, and passes the document to the run.
void ViewStam::stampaSezione(Sezione sezione, const QString& corso)
{
    const SezioneStampa& s = DatiSezione(sezione);
    if (!lasciaPassare(mContaPagine))
        return;
    Docx documento;
    try {
        documento = m_corsa->modello(QString::fromLatin1(s.modello));
    } catch (const Errore& e) {
        // The printout goes on without the section, and is no whole printout any more.
        m_sezioneMancante = true;
        const QString modello = QString::fromLatin1(s.modello);
        // A template used many times, such as the one of a course sheet, is reported once per
        // window; every failed use still skips its sheet.
        if (!m_modelliSegnalati.contains(modello)) {
            m_modelliSegnalati << modello;
            boxErroreSezione(e);
        }
        return;
    }
    CompilaCampiComuni(documento, gTipoStampa);
    // A section without a function of its own gets the common fields alone.
    if (s.compila)
        s.compila(*this, documento, corso);
    if (s.multiPagina)
        NumeraPagine(documento, AreaPiePagina, mContaPagine, AllineamentoCentro, QString());
    // The association's sheet goes to a file under "DEBUG"; every other one under "STAMPA_SU_FILE".
    const bool suFile = sezione == Sezione::P3_0 ? Switch::Debug() : Switch::StampaSuFile();
    // The document is moved into the run and must not be used after this line. It takes along the
    // page number it was made with.
    m_corsa->aggiungi({QString::fromLatin1(s.nome), std::move(documento), s.multiPagina,
                       suFile ? CorsaStampa::Uscita::File : CorsaStampa::Uscita::Stampante, mContaPagine});
}

// Fills the placeholders shared by the templates and writes the sheet's counter in the footer, so
// mContaPagine must already hold this sheet's number. In these calls the value comes before the
// placeholder.
void ViewStam::CompilaCampiComuni(Docx& documento, const QString& tipo)
{
    const QString arial = QStringLiteral("Arial");
    SostituisciSegnaposto(documento, QString::number(gNumDoma), QStringLiteral("<NumDoma>"), arial, 10, true, false);
    SostituisciSegnaposto(documento, mDataStampa, QStringLiteral("<Data>"), arial, 10, false, false);
    SostituisciSegnaposto(documento, m_sigProv, QStringLiteral("<SigProv>"), arial, 10, false, false);
    SostituisciSegnaposto(documento, mVersioneStampa, QStringLiteral("<ver>"), QStringLiteral("Times New Roman"), 10,
                          false, false);
    SostituisciSegnaposto(documento, tipo, QStringLiteral("<TIPOSTAMPA>"), arial, 10, true, false);
    ScriviIntestazione(documento, AreaPiePagina, TestoContatore(mContaPagine), AllineamentoCentro, QString());
}

// Runs one step of a section and boxes its error instead of passing it on, so the following steps
// still run. With saltaNull the invalid use of a null is dropped without a box; other errors are
// reported as usual.
void ViewStam::passo(const std::function<void()>& azione, bool saltaNull)
{
    try {
        ConRiconnessione(azione);
    } catch (const Errore& e) {
        if (saltaNull && e.numero() == Errore::UsoNonValidoNull)
            return;
        boxErroreSezione(e);
    }
}

// Like passo, but without ConRiconnessione: a step that fails is reported at once and not
// repeated, and a null is never passed over in silence.
void ViewStam::passoCorso(const std::function<void()>& azione)
{
    try {
        azione();
    } catch (const Errore& e) {
        boxErroreSezione(e);
    }
}
