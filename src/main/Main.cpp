#include "main/Main.h"

#include "core/AttesaBaseDati.h"
#include "core/Caratteri.h"
#include "core/ClientServizio.h"
#include "core/Contesto.h"
#include "core/Controlli.h"
#include "core/DataEnvironment.h"
#include "core/Immagini.h"
#include "main/MDI_Main.h"
#include "core/Impostazioni.h"
#include "core/clsFileINI.h"
#include "core/Globali.h"
#include "main/MainAzioni.h"
#include "core/Passi.h"
#include "core/Servizi.h"
#include "core/TestiProgramma.h"
#include "main/MainMenu.h"
#include "main/PannelliAttesa.h"
#include "main/TestoAcapo.h"
#include "core/Numeri.h"
#include "platform/Busy.h"
#include "platform/Database.h"
#include "platform/DatabaseError.h"
#include "platform/DatabaseFile.h"
#include "platform/EndProgram.h"
#include "platform/Errore.h"
#include "platform/Help.h"
#include "platform/MessageBox.h"
#include "platform/ReplacementFile.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCloseEvent>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScreen>
#include <QStatusBar>
#include <QTime>
#include <QTimer>
#include <QVBoxLayout>

#include <cerrno>
#include <memory>

using platform::MsgBox;
namespace Msg = platform::Msg;

namespace {

std::unique_ptr<Main> g_main;

const QString FrecciaGiu = QStringLiteral("↓");
const QString FrecciaSu = QStringLiteral("↑");

QLabel* nuovaEtichetta(QWidget* genitore, const QString& nome, const QString& testo = {})
{
    auto* l = new QLabel(testo, genitore);
    l->setObjectName(nome);
    return l;
}

QLabel* nuovoTestoAcapo(QWidget* genitore, const QString& nome, const QString& testo)
{
    auto* l = new TestoAcapo(testo, genitore);
    l->setObjectName(nome);
    return l;
}

QWidget* nuovaBarra(QWidget* genitore, const QString& nome)
{
    auto* barra = new QFrame(genitore);
    barra->setObjectName(nome);
    barra->setFrameShape(QFrame::Panel);
    barra->setFrameShadow(QFrame::Sunken);
    auto* layout = new QHBoxLayout(barra);
    layout->setContentsMargins(6, 2, 6, 2);
    return barra;
}

void coloreTesto(QLabel& l, const QColor& colore)
{
    QPalette p = l.palette();
    p.setColor(QPalette::WindowText, colore);
    l.setPalette(p);
}

// The controls whose hover returns the menu to normal but leaves the status text alone.
const QStringList NeutriSenzaStato = {"Label3", "Label4", "Label5", "Label6", "SSPanel1", "SSPanel2", "SSPanel3",
                                      "calendario"};

// Why the rotating copy was not made: the error number that the copy's error box shows (0 when
// copied), or another workstation that held the database for longer than the copy waits.
struct EsitoCopia {
    qint64 errore = 0;
    bool inUso = false;
};

// A consistent copy of the database over destinazione (replaced only by a whole copy). Other
// workstations may keep the database open and write meanwhile; one that holds it for longer than
// a moment is waited for in words over finestra, and the user may give the wait up. A copy that
// goes on for seconds shows how far it has come.
EsitoCopia copiaFile(const QString& origine, const QString& destinazione, QWidget* finestra)
{
    QFileInfo info(origine);
    if (!info.exists())
        return {info.dir().exists() ? 53 : 76};
    try {
        CopiaBaseDatiInAttesa(finestra, QStringLiteral("Copia di riserva della base dati in corso..."),
                              [&](const platform::ReportProgress& avanza, platform::WaitWatch& attesa) {
                                  platform::DatabaseFile::snapshot(origine, destinazione, avanza, &attesa);
                              });
    } catch (const Errore& e) {
        if (platform::heldElsewhere(e))
            return {75, true};
        return {e.numero() == Errore::PermessoNegato ? 70 : 75};
    }
    return {};
}

} // namespace

Main& Main::istanza()
{
    if (!g_main) {
        g_main.reset(new Main(nullptr));
        try {
            g_main->Form_Load();
        } catch (...) {
            g_main.reset();
            throw;
        }
    }
    return *g_main;
}

Main* Main::esistente()
{
    return g_main.get();
}

void Main::rilascia()
{
    g_main.reset();
}

// A dialog for the window manager: it belongs to the frame (see MDI_Main::Form_Activate), and only
// such a window is kept in front of the window it belongs to.
Main::Main(QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                          | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("Main"));
    ImpostaFinestraAiuto(this);
    costruisci();
}

Main::~Main() = default;

void Main::costruisci()
{
    setWindowTitle(QStringLiteral("Velmora Ardentia 2010 - (QUORVA) - Ver."));
    setFont(CarattereArial(9, true));
    setAutoFillBackground(true);
    QPalette sfondo = palette();
    sfondo.setColor(QPalette::Window, QColor(192, 192, 192));
    setPalette(sfondo);
    setMouseTracking(true);

    auto* colonna = new QVBoxLayout(this);
    // The window has its own fixed size (below): the layout sets no minimum size on it, which would
    // ask every word-wrapped text for its own size before the window is shown.
    colonna->setSizeConstraint(QLayout::SetNoConstraint);
    colonna->setContentsMargins(0, 0, 0, 0);
    colonna->setSpacing(6);

    Image1 = nuovaEtichetta(this, QStringLiteral("Image1"));
    Image1->setScaledContents(true);
    Image1->setFixedHeight(60);
    colonna->addWidget(Image1);

    auto* riquadro = new QFrame(this);
    riquadro->setObjectName(QStringLiteral("Shape1"));
    riquadro->setFrameShape(QFrame::Box);
    riquadro->setMouseTracking(true);
    auto* testi = new QVBoxLayout(riquadro);
    const TestiBando bando = testiBando();
    Label4 = nuovoTestoAcapo(riquadro, QStringLiteral("Label4"), bando.titolo);
    Label4->setFont(CarattereTahoma(12, true));
    Label4->setAlignment(Qt::AlignCenter);
    Label3 = nuovoTestoAcapo(riquadro, QStringLiteral("Label3"), bando.descrizione);
    Label3->setFont(CarattereTahoma(9, true));
    coloreTesto(*Label3, QColor(0, 0, 192));
    Label5 = nuovoTestoAcapo(riquadro, QStringLiteral("Label5"),
                            QStringLiteral("Tutti i dati e le informazioni raccolte dalla procedura si intendono "
                                           "autocertificati sotto la responsabilità  dell'operatore che sottoscrive "
                                           "la domanda e sarannno ufficializzati solo a seguito della presentazione, "
                                           "presso gli uffici regionali preposti, della modulistica cartacea della "
                                           "domanda."));
    testi->addWidget(Label4);
    testi->addWidget(Label3);
    testi->addWidget(Label5);
    auto* margine = new QHBoxLayout;
    margine->setContentsMargins(12, 0, 12, 0);
    margine->addWidget(riquadro);
    colonna->addLayout(margine);

    m_menu = new MainMenu(this);
    m_menu->setMouseTracking(true);
    auto* centro = new QWidget(this);
    centro->setObjectName(QStringLiteral("centro"));
    centro->setMouseTracking(true);
    auto* centroLayout = new QGridLayout(centro);
    centroLayout->setContentsMargins(12, 0, 12, 0);
    centroLayout->addWidget(m_menu, 0, 0);

    // The wait panels stand over the menu, in the middle of the window.
    panel_Attesa = new PannelloAttesa(centro);
    PB1 = panel_Attesa->PB1;
    panel_Attesa->setFixedSize(360, 80);
    centroLayout->addWidget(panel_Attesa, 0, 0, Qt::AlignCenter);
    pnlAttesa = new PannelloAggiornamento(centro);
    LblCont = pnlAttesa->LblCont;
    cmdAnnullaAgg = pnlAttesa->cmdAnnullaAgg;
    pnlAttesa->setFixedSize(360, 120);
    centroLayout->addWidget(pnlAttesa, 0, 0, Qt::AlignCenter);
    pnlAttesa->hide();

    // The calendar sits at the right edge, with its toggle just right of its top edge; it is made
    // when first shown (creaCalendario), so that a start does not build it.
    lblCalendario = nuovaEtichetta(centro, QStringLiteral("lblCalendario"), FrecciaGiu);
    lblCalendario->setFrameShape(QFrame::Box);
    lblCalendario->setAlignment(Qt::AlignCenter);
    lblCalendario->setFixedSize(18, 18);
    lblCalendario->setAutoFillBackground(true);
    QPalette grigio = lblCalendario->palette();
    grigio.setColor(QPalette::Window, QColor(224, 224, 224));
    lblCalendario->setPalette(grigio);
    lblCalendario->setToolTip(QStringLiteral("Mostra calendario"));
    // A click on it shows or hides the calendar.
    platform::Help::keepClear(*lblCalendario);
    m_angolo = new QHBoxLayout;
    m_angolo->setSpacing(0);
    m_angolo->addWidget(lblCalendario, 0, Qt::AlignTop);
    centroLayout->addLayout(m_angolo, 0, 0, Qt::AlignTop | Qt::AlignRight);
    colonna->addWidget(centro, 1);

    auto* barre = new QHBoxLayout;
    barre->setContentsMargins(12, 0, 12, 0);
    const QFont barraFont = CarattereTahoma(10, true);
    SSPanel1 = nuovaBarra(this, QStringLiteral("SSPanel1"));
    Label6 = nuovaEtichetta(SSPanel1, QStringLiteral("Label6"), QStringLiteral("Op."));
    lblGrOpe = nuovaEtichetta(SSPanel1, QStringLiteral("lblGrOpe"));
    lblCodOpe = nuovaEtichetta(SSPanel1, QStringLiteral("lblCodOpe"));
    lblDenOpe = nuovaEtichetta(SSPanel1, QStringLiteral("lblDenOpe"));
    auto* rigaOperatore = static_cast<QHBoxLayout*>(SSPanel1->layout());
    for (QLabel* l : {Label6, lblGrOpe, lblCodOpe, lblDenOpe}) {
        l->setFont(barraFont);
        coloreTesto(*l, QColor(0, 0, 192));
        // The name takes the room the short codes leave.
        rigaOperatore->addWidget(l, l == lblDenOpe ? 1 : 0);
    }
    for (QLabel* l : {Label6, lblGrOpe, lblCodOpe})
        l->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    lblDenOpe->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    rigaOperatore->setSpacing(10);
    SSPanel2 = nuovaBarra(this, QStringLiteral("SSPanel2"));
    Label30_0 = nuovaEtichetta(SSPanel2, QStringLiteral("Label30"), QStringLiteral("Prov."));
    lblDenProv = nuovaEtichetta(SSPanel2, QStringLiteral("lblDenProv"));
    SSPanel2->layout()->addWidget(Label30_0);
    SSPanel2->layout()->addWidget(lblDenProv);
    SSPanel2->hide();
    SSPanel3 = nuovaBarra(this, QStringLiteral("SSPanel3"));
    Label30_1 = nuovaEtichetta(SSPanel3, QStringLiteral("Label30"), QStringLiteral("Dom."));
    LblNumDoma = nuovaEtichetta(SSPanel3, QStringLiteral("LblNumDoma"));
    for (QLabel* l : {Label30_0, lblDenProv, Label30_1, LblNumDoma}) {
        l->setFont(barraFont);
        coloreTesto(*l, QColor(0, 0, 192));
    }
    SSPanel3->layout()->addWidget(Label30_1);
    SSPanel3->layout()->addWidget(LblNumDoma);
    barre->addWidget(SSPanel1, 4);
    barre->addWidget(SSPanel2, 1);
    barre->addWidget(SSPanel3, 1);
    colonna->addLayout(barre);

    StBar = new QStatusBar(this);
    StBar->setObjectName(QStringLiteral("StBar"));
    StBar->setSizeGripEnabled(false);
    for (int i = 0; i < 3; ++i) {
        m_pannelliStato[i] = new QLabel(StBar);
        m_pannelliStato[i]->setObjectName(QStringLiteral("StBarPanel%1").arg(i + 1));
        m_pannelliStato[i]->setFrameShape(QFrame::Panel);
        m_pannelliStato[i]->setFrameShadow(QFrame::Sunken);
    }
    m_pannelliStato[0]->setText(QStringLiteral("Z.E.T. Alboria"));
    StBar->addWidget(m_pannelliStato[0]);
    StBar->addWidget(m_pannelliStato[1], 1);
    StBar->addPermanentWidget(m_pannelliStato[2]);
    colonna->addWidget(StBar);

    Timer = new QTimer(this);
    Timer->setObjectName(QStringLiteral("Timer"));
    Timer->setInterval(1000);
    connect(Timer, &QTimer::timeout, this, [this] { aggiornaOrologio(); });
    Timer->start();

    m_rilettura = new QTimer(this);
    m_rilettura->setObjectName(QStringLiteral("rilettura"));
    m_rilettura->setSingleShot(true);
    m_rilettura->setInterval(RiletturaMs);
    connect(m_rilettura, &QTimer::timeout, this, [this] { rileggiContesto(); });

    Inet = new ClientServizio(mRisposta, mRispostaCompleta, mCodiceErrore, mFineRisposta, this);
    Inet->setObjectName(QStringLiteral("Inet"));
    // The update's downloads read the error message from the reply slot.
    Inet->StateChanged = [this](int stato) { Inet->GestioneStandard(stato, true); };

    connect(cmdAnnullaAgg, &QPushButton::clicked, this, [this] { cmdAnnullaAgg_Click(); });
    for (QPushButton* p : m_menu->pulsanti()) {
        const QString nome = p->objectName();
        connect(p, &QPushButton::clicked, this, [this, nome] { eseguiVoce(nome); });
        p->installEventFilter(this);
    }
    for (QLabel* l : m_menu->etichette()) {
        l->setCursor(Immagini::puntatore(QStringLiteral("ImgMouse")));
        l->installEventFilter(this);
    }
    for (QWidget* w : std::initializer_list<QWidget*>{Label3, Label4, Label5, Label6, SSPanel1, SSPanel2, SSPanel3,
                                                      lblCalendario}) {
        w->setMouseTracking(true);
        w->installEventFilter(this);
    }
    // The window's own size, which its contents fit within: asking the layout for its size hint
    // first would lay the whole window out once more before it is shown at this size.
    setFixedSize(760, 600);
    if (const QScreen* schermo = QGuiApplication::primaryScreen())
        move(schermo->availableGeometry().center() - rect().center());
}

void Main::impostaFileAiuto(const QString& file)
{
    m_fileAiuto = file;
}

void Main::Form_Load()
{
    PB1->hide();
    panel_Attesa->show();
    // Built inside the start-up, which runs no event loop of its own here.
    platform::Busy::set();
    QDir::setCurrent(gPercorsoApp);
    mPrimaAttivazione = true;

    Immagini::sfondo(*this, QStringLiteral("imgSfondoMain"));
    Image1->setPixmap(Immagini::immagine(QStringLiteral("imgIntestazione")));
    aggiornaOrologio();

    setWindowTitle(windowTitle() + QLatin1Char(' ') + versioneProgramma());

    lblGrOpe->clear();
    lblCodOpe->clear();
    lblDenOpe->clear();
    lblDenProv->clear();

    for (const VoceMenu& v : MainAzioni::voci()) {
        if (!v.figura.isEmpty())
            m_menu->pulsante(v.pulsante)->setIcon(QIcon(Immagini::immagine(v.figura)));
    }
    m_menu->lblMenu_5->setCursor(m_menu->Label12->cursor());

    gOptSottolinea = Impostazioni::OptSottolinea.attiva();
    gOptAumenta = Impostazioni::OptAumenta.attiva();
    gOptCambia = Impostazioni::OptCambia.attiva();

    gVersione = leggiVersione();
    if (gVersione == QLatin1String("SERVER")) {
        setWindowTitle(windowTitle() + QStringLiteral(" ***SERVER***"));
        m_menu->cmdAggInst->setEnabled(true);
        m_menu->cmdAggInst->setIcon(QIcon(Immagini::immagine(QStringLiteral("imgAggiorna"))));
        m_menu->lblAggiorna->show();
    } else if (gVersione == QLatin1String("CLIENT")) {
        setWindowTitle(windowTitle() + QStringLiteral(" ___CLIENT___"));
        m_menu->cmdAggInst->setEnabled(false);
        m_menu->cmdAggInst->setIcon(QIcon(Immagini::immagine(QStringLiteral("imgAggiornaD"))));
        m_menu->lblAggiorna->hide();
    } else {
        puntatoreNormale();
        MsgBox(QStringLiteral("Le impostazioni del file QUORVA.INI riguardo la versione\r\n"
                              "Non sono Valide. Contattare l'assistenza tecnica."),
               Msg::Critical, QStringLiteral("Errore nel file ini"));
        RilasciaFileINI();
        DE().chiudiTutti();
        DE().CorsiDB.close();
        platform::endProgram();
    }
}

bool Main::event(QEvent* e)
{
    // The first showing runs the first activation even where nothing activates the window (no
    // window manager, or one that does not give it the focus): the chooser loop and the bars
    // must come up in any case.
    if (e->type() == QEvent::Show && mPrimaAttivazione && !m_attivazioneProgrammata) {
        m_attivazioneProgrammata = true;
        QTimer::singleShot(0, this, [this] {
            if (!m_inAttivazione && !m_uscita && mPrimaAttivazione && isVisible())
                Form_Activate();
        });
    }
    // The backup window keeps the main window disabled while it is open, and a restore there may
    // change the current application: the bars show the context as it stands when it comes back.
    // An entry's own wait disables it too; the entry shows the context once it is over.
    if (e->type() == QEvent::EnabledChange && isEnabled() && !mPrimaAttivazione && !m_uscita && !m_inVoce)
        mostraContesto();
    if (e->type() == QEvent::WindowActivate && !m_inAttivazione && !m_uscita && isVisible())
        QTimer::singleShot(0, this, [this] {
            if (!m_inAttivazione && !m_uscita && isActiveWindow())
                Form_Activate();
        });
    return QWidget::event(e);
}

void Main::Form_Activate()
{
    if (m_inAttivazione)
        return;
    const QScopedValueRollback attivazione(m_inAttivazione, true);

    repaint();
    QApplication::processEvents();

    if (mPrimaAttivazione) {
        if (MDI_Main* cornice = MDI_Main::esistente())
            cornice->setEnabled(false);
        if (gCaricamentoIniziale) {
            puntatoreNormale();
            panel_Attesa->hide();
            Servizi::istanza().MostraAiuto(ContestoAiuto);
        }
        cicloSceltaDomanda();
        impostaPuntatoriMouse();
        mPrimaAttivazione = false;
        // The start-up or the chooser has just loaded the context.
        aggiornaBarre();
        aggiornaVoceAggiorna();
    } else {
        mostraContesto();
    }
    gPrimaInstallazione = false;
}

void Main::mostraContesto()
{
    // Whatever changed while another window was in front (its own stores, another workstation's,
    // a registry update, the application deleted elsewhere) is shown as it is stored, and an
    // application that is no longer stored is no longer worked on.
    // A read that another workstation's long write holds up is not told: every box that closed
    // would activate the window again and read again, one box after another. It waits briefly
    // and gives up; the bars keep what they showed and the timer reads again a moment later, while
    // activations and returns meanwhile read nothing (each would make the user wait again).
    if (!m_rilettura->isActive())
        leggiContesto();
    aggiornaBarre();
    aggiornaVoceAggiorna();
}

void Main::leggiContesto()
{
    const qint32 prima = gNumDoma;
    // Nobody asked for this read: its short wait for a held file leaves the pointer alone.
    if (!RileggiContesto()) {
        m_rilettura->start();
        return;
    }
    if (prima != 0 && gNumDoma == 0) {
        // Told once: from now on no application is current, and the next read has nothing to read.
        aggiornaBarre();
        aggiornaVoceAggiorna();
        puntatoreNormale();
        MsgBox(QStringLiteral("La domanda è stata cancellata da un'altra postazione."), Msg::Exclamation,
               QStringLiteral("Accesso concorrente"));
    }
}

void Main::rileggiContesto()
{
    // Inside another window (a modal one, the backup window, an entry's own wait) the context
    // belongs to that window's work: the read is left to the return or activation that follows.
    if (m_uscita || m_inAttivazione || m_inVoce || mPrimaAttivazione || !isEnabled()
        || QApplication::activeModalWidget() != nullptr)
        return;
    mostraContesto();
}

void Main::cicloSceltaDomanda()
{
    do {
        clessidra();
        int domande = 0;
        conTrappola([&] { domande = ContaDomande(); });
        if (!(domande <= 1 && gNumDoma != 0)) {
            puntatoreNormale();
            panel_Attesa->hide();
            // With several applications the chooser opens at every start, over the bars: they show
            // the application that the start (or the chooser's last round) made current, not
            // the empty captions of the window's load, which read as if none were.
            aggiornaBarre();
            eseguiVoce(QStringLiteral("cmdSelDoma"));
        }
        puntatoreNormale();
        panel_Attesa->hide();
    } while (gNumDoma == 0);
    puntatoreNormale();
    panel_Attesa->hide();
}

void Main::impostaPuntatoriMouse()
{
    for (QWidget* w : findChildren<QWidget*>()) {
        const QString nome = w->objectName().toUpper();
        if (nome == QLatin1String("LABEL3") || nome == QLatin1String("LABEL4") || nome == QLatin1String("LABEL5"))
            continue;
        if (nome.startsWith(QLatin1String("CMD")) || nome.startsWith(QLatin1String("LABEL"))
            || nome == QLatin1String("LBLAGGIORNA"))
            w->setCursor(Immagini::puntatore(QStringLiteral("ImgMouse")));
    }
}

void Main::aggiornaBarre()
{
    lblGrOpe->setText(gGrupOpe);
    lblCodOpe->setText(QString::number(static_cast<qint64>(Numeri::Val(gOperatore))));
    if (gDenominazioneOp.size() <= 24) {
        lblDenOpe->setText(QStringLiteral("-  ") + gDenominazioneOp);
        lblDenOpe->setToolTip(QString());
    } else {
        lblDenOpe->setText(QStringLiteral("-  ") + gDenominazioneOp.left(24) + QStringLiteral("..."));
        lblDenOpe->setToolTip(gDenominazioneOp);
    }
    lblDenProv->setText(gDesProv);
    LblNumDoma->setText(QString::number(gNumDoma));
}

void Main::aggiornaVoceAggiorna()
{
    if (gVersione != QLatin1String("SERVER"))
        return;
    m_menu->cmdAggInst->setEnabled(!gDomandaStampata);
    m_menu->cmdAggInst->setIcon(
        QIcon(Immagini::immagine(gDomandaStampata ? QStringLiteral("imgAggiornaD") : QStringLiteral("imgAggiorna"))));
    m_menu->lblAggiorna->setVisible(!gDomandaStampata);
}

void Main::aggiornaOrologio()
{
    m_pannelliStato[2]->setText(QTime::currentTime().toString(QStringLiteral("hh:mm")));
}

QString Main::testoStato(int pannello) const
{
    if (pannello < 1 || pannello > 3)
        return {};
    return m_pannelliStato[pannello - 1]->text();
}

void Main::eseguiVoce(const QString& pulsante)
{
    // One entry at a time: an entry's work runs the event loop (to paint its panel, for a download,
    // a wait), and a click or key that the user queued meanwhile would start another entry inside
    // it, on a connection that the first one may hold alone, or may be changing.
    if (m_inVoce)
        return;
    {
        const QScopedValueRollback voce(m_inVoce, true);
        MainAzioni::esegui(*this, pulsante);
    }
    // The window the entry opened is closed: what it or another workstation stored meanwhile is
    // shown now, also where the window manager gives this window no activation as that window
    // goes (it closed itself behind a box, and the focus went with the box).
    if (!m_uscita && !mPrimaAttivazione)
        mostraContesto();
}

void Main::EvidenziaVoce(const QString& nome)
{
    if (!gOptSottolinea && !gOptAumenta && !gOptCambia)
        return;
    for (QLabel* l : m_menu->etichette()) {
        const bool evidenziata = l->objectName().compare(nome, Qt::CaseInsensitive) == 0;
        if (!evidenziata && l == m_menu->lblAggiorna && !m_menu->cmdAggInst->isEnabled())
            continue;
        QFont f = l->font();
        if (gOptCambia)
            coloreTesto(*l, evidenziata ? QColor(255, 0, 0) : QColor(0, 0, 255));
        if (gOptAumenta)
            f.setBold(evidenziata);
        if (gOptSottolinea)
            f.setUnderline(evidenziata);
        l->setFont(f);
    }
}

void Main::passaggioMouse(const QString& controllo)
{
    if (const VoceMenu* voce = MainMenu::voce(controllo)) {
        EvidenziaVoce(voce->etichetta);
        const QString testo =
            voce->pulsante == QLatin1String("cmdBackup") ? m_menu->Label16->text() : voce->testoStato;
        m_pannelliStato[1]->setText(testo);
        return;
    }
    EvidenziaVoce(QStringLiteral("XX"));
    if (!NeutriSenzaStato.contains(controllo, Qt::CaseInsensitive))
        m_pannelliStato[1]->clear();
}

void Main::mouseMoveEvent(QMouseEvent* e)
{
    passaggioMouse(objectName());
    QWidget::mouseMoveEvent(e);
}

bool Main::eventFilter(QObject* watched, QEvent* e)
{
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w)
        return QWidget::eventFilter(watched, e);
    if (e->type() == QEvent::MouseMove || e->type() == QEvent::Enter) {
        if (w != lblCalendario)
            passaggioMouse(w->objectName());
    } else if (e->type() == QEvent::MouseButtonRelease) {
        // A disabled window (a wait stands over it) still hands its widgets' mouse events to their
        // filters: a caption takes a click only as its button does.
        if (!w->isEnabled())
            return QWidget::eventFilter(watched, e);
        if (w == lblCalendario) {
            lblCalendario_Click();
            return true;
        }
        if (auto* etichetta = qobject_cast<QLabel*>(w); etichetta && etichetta->parentWidget()
                                                           && m_menu->isAncestorOf(etichetta)) {
            if (const VoceMenu* voce = MainMenu::voce(etichetta->objectName())) {
                eseguiVoce(voce->pulsante);
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, e);
}

void Main::creaCalendario()
{
    calendario = new QCalendarWidget(lblCalendario->parentWidget());
    calendario->setObjectName(QStringLiteral("calendario"));
    // Its own size: at a smaller one the day names and the last week are cut.
    calendario->setFixedSize(calendario->sizeHint().expandedTo(QSize(240, 170)));
    calendario->setSelectedDate(QDate::currentDate());
    calendario->setMouseTracking(true);
    calendario->installEventFilter(this);
    m_angolo->insertWidget(0, calendario, 0, Qt::AlignTop);
}

void Main::lblCalendario_Click()
{
    if (!calendario)
        creaCalendario();
    if (lblCalendario->text() != FrecciaGiu) {
        calendario->hide();
        lblCalendario->setText(FrecciaGiu);
        lblCalendario->setToolTip(QStringLiteral("Mostra calendario"));
    } else {
        calendario->show();
        lblCalendario->setToolTip(QStringLiteral("Nascondi calendario"));
        lblCalendario->setText(FrecciaSu);
    }
}

void Main::mostraAttesaAggiornamento(const QString& didascalia)
{
    pnlAttesa->impostaCaption(didascalia);
    pnlAttesa->show();
}

void Main::nascondiAttesaAggiornamento()
{
    pnlAttesa->hide();
}

platform::Progress& Main::progressoAggiornamento()
{
    return *pnlAttesa;
}

void Main::cmdAnnullaAgg_Click()
{
    if (Inet->StillExecuting())
        Inet->Cancel();
    mRisposta.clear();
    pnlAttesa->hide();
}

void Main::closeEvent(QCloseEvent* e)
{
    e->accept();
    if (!m_uscita)
        Form_Unload();
}

void Main::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_F1) {
        MostraAiuto(ContestoAiuto);
        return;
    }
    QWidget::keyPressEvent(e);
}

void Main::Form_Unload()
{
    m_uscita = true;
    Timer->stop();
    Immagini::scarica();
    if (DE().CorsiDB.isOpen()) {
        DE().chiudiTutti();
        DE().CorsiDB.close();
    }
    if (leggiVersione() == QLatin1String("SERVER"))
        CopiaDiRiserva();
    RilasciaFileINI();
    platform::endProgram();
}

void Main::CopiaDiRiserva()
{
    clessidra();
    const QDir cartella(gPercorsoApp);
    const QStringList marcatori =
        cartella.entryList({QStringLiteral("00?.lst")}, QDir::Files | QDir::Hidden, QDir::Name | QDir::IgnoreCase);
    const QString trovato = marcatori.isEmpty() ? QString() : marcatori.first();

    QString copia = QStringLiteral("backup.001");
    QString nuovoMarcatore = QStringLiteral("001.lst");
    const QString maiuscolo = trovato.toUpper();
    if (maiuscolo == QLatin1String("001.LST")) {
        copia = QStringLiteral("backup.002");
        nuovoMarcatore = QStringLiteral("002.lst");
    } else if (maiuscolo == QLatin1String("002.LST")) {
        copia = QStringLiteral("backup.003");
        nuovoMarcatore = QStringLiteral("003.lst");
    }
    // "003.LST" and anything else start the round again at 001.

    // The main window takes no click while the copy runs in the background (the program is ending).
    QWidget* finestra = g_main ? g_main->window() : nullptr;
    const bool abilitata = finestra && finestra->isEnabled();
    if (abilitata)
        finestra->setEnabled(false);
    // The old marker goes only once the new copy stands: a copy refused (the database in use)
    // leaves the round where it was, and the next exit replaces the oldest copy, not this one.
    EsitoCopia esito = copiaFile(gDatabase, cartella.filePath(copia), finestra);
    if (abilitata)
        finestra->setEnabled(true);
    if (esito.errore == 0 && (maiuscolo == QLatin1String("001.LST") || maiuscolo == QLatin1String("002.LST")
                              || maiuscolo == QLatin1String("003.LST"))) {
        if (!QFile::remove(cartella.filePath(trovato)))
            esito.errore = 75;
    }
    if (esito.errore == 0) {
        const platform::WriteResult scritto =
            platform::writeFileWhole(cartella.filePath(nuovoMarcatore), "\"ultimo backup\"\r\n");
        if (!scritto)
            esito.errore = scritto.systemError == EACCES || scritto.systemError == EPERM ? 70 : 75;
    }
    const QString titolo = QStringLiteral("Errore nella copia di riserva");
    if (esito.inUso) {
        // The program ends after this box: what the user must know is that nothing was lost.
        puntatoreNormale();
        MsgBox(QStringLiteral("La copia di riserva non è stata fatta: il database è in uso da un'altra postazione.")
                   + QStringLiteral("\r\nI dati del database sono integri; le copie di riserva fatte in precedenza "
                                    "restano com'erano."),
               Msg::Exclamation, titolo);
    } else if (esito.errore != 0 && esito.errore != 70) {
        puntatoreNormale();
        MsgBox(QStringLiteral("Errore ") + QString::number(esito.errore) + QStringLiteral(" -> ")
                   + Errore::testoStandard(esito.errore),
               Msg::Exclamation, titolo);
    }
    puntatoreNormale();
}
