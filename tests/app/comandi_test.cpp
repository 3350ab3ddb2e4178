// Every window of the program, opened on a sample application, and every command it offers (each
// enabled button, the choice of another entry in a list or a drop-down list, another tab, the
// window manager's close), run while another workstation holds the database file: nothing may
// leave the command, every failure is told in a box, and Riprova, answered once the file is free,
// completes the command as if the file had never been held.
//
// The windows are the program's own: the slots through which the main window and the parts open
// them (core/Servizi.h), the main window's menu, and every window that a command opens on the way.
// A window that one of them reaches without a row in finestre[] fails the test.

#include "courses/AmbienteCorsi.h"

#include "application/FrmSedeLeg.h"
#include "application/FrmnReg.h"
#include "application/Operator.h"
#include "application/Seldoma.h"
#include "application/TabComu.h"
#include "application/TabNaz.h"
#include "application/frmComposizioneATS.h"
#include "application/frmElencoAziende.h"
#include "application/frmRiepDomanda.h"
#include "core/FrmProxy.h"
#include "core/Impostazioni.h"
#include "core/Frm_Impostazioni.h"
#include "core/Servizi.h"
#include "core/Testo.h"
#include "core/clsFileINI.h"
#include "core/frmMailAggInst.h"
#include "core/frmOpzioni.h"
#include "core/frmServerClient.h"
#include "courses/Corsi.h"
#include "courses/EleCorsi.h"
#include "courses/FrmPartner.h"
#include "main/Avvio.h"
#include "main/MDI_Main.h"
#include "main/Main.h"
#include "main/MainAzioni.h"
#include "main/MainMenu.h"
#include "main/SplashScreen.h"
#include "maintenance/FrmScaricoAziende.h"
#include "maintenance/frmBackup.h"
#include "maintenance/frmConferma.h"
#include "maintenance/frmFlagAgg.h"
#include "maintenance/frmInstOper.h"
#include "platform/EndProgram.h"
#include "platform/Errore.h"
#include "platform/Help.h"
#include "platform/MessageBox.h"
#include "platform/Modal.h"
#include "platform/SetByProgram.h"
#include "printing/StBozza.h"
#include "printing/ViewStam.h"
#include "sites/CompoRes.h"
#include "sites/Componen.h"
#include "sites/FrmEleSedi.h"
#include "sites/Riass.h"
#include "sites/SelComp.h"
#include "transmission/Browser.h"
#include "transmission/Invia.h"
#include "transmission/Trasmis.h"
#include "transmission/frmInet.h"

#include "support/EmailPrompt.h"
#include "support/HeldDatabase.h"
#include "support/NumberWait.h"
#include "support/SecondConnection.h"
#include "support/StandInServer.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QRegularExpression>
#include <QPointer>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QWindow>

#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace {

using Aperta = std::shared_ptr<QWidget>;

struct Finestra {
    const char* nome;
    std::function<Aperta()> apri;
    // Commands whose trap is a box of their own that gives the command up (no Riprova), by name,
    // with words of that box.
    std::map<std::string, const char*> soloRiquadro = {};
};

void PrintTo(const Finestra& f, std::ostream* os)
{
    *os << f.nome;
}

template <class T>
Aperta propria()
{
    return std::make_shared<T>(nullptr);
}

// A window with an edit of the user's, which its Salva, its moves and its exit store.
template <class T>
std::function<Aperta()> modificata(void (*modifica)(T&))
{
    return [modifica] {
        auto w = std::make_shared<T>(nullptr);
        modifica(*w);
        return Aperta(w);
    };
}

// The card of the application's legal seat, as the site picker opens it.
void sceltaSedeLegale()
{
    gSedeInteressata = QStringLiteral("1");
    gDesSedeInteressata = QStringLiteral("OPERATORE UNO SEDE LEGALE - SL - VIA ROMA 1");
    gFiltroSede = platform::Filter::eq(QStringLiteral("NumDoma"), gNumDoma).andEq(QStringLiteral("SedeInteressata"), 1);
}

// The current application printed in final form.
void domandaStampata()
{
    DE().CorsiDB.exec(QStringLiteral("UPDATE Domande SET DomandaStampata = 1 WHERE NumDoma = ?"), {gNumDoma});
    gDomandaStampata = true;
}

const Finestra finestre[] = {
    // The database update and the exit need the file itself: another workstation that holds it is
    // told, the update given up with nothing changed, and the program ends as without the hold
    // (the rotating copy not taken). The reassignment waits for it in words from its first count,
    // and gives up, nothing changed, when the wait ends.
    {"Main", [] { return Aperta(&Main::istanza(), [](QWidget*) { Main::rilascia(); }); },
     {{"pulsante cmdAggInst", "L'aggiornamento della base dati non è stato eseguito: la base dati non è stata modificata."},
      {"pulsante cmdSpostaCorsi", "La riassegnazione dei corsi non è stata eseguita."},
      {"pulsante cmdEsci", "Errore nella copia di riserva"},
      {"chiusura", "Errore nella copia di riserva"}}},
    {"MDI_Main", [] { return Aperta(&MDI_Main::istanza(), [](QWidget*) { MDI_Main::rilascia(); }); }},
    {"Avvio", [] { return Aperta(&Avvio::istanza(), [](QWidget*) { Avvio::rilascia(); }); }},
    {"SplashScreen", [] { return Aperta(&SplashScreen::mostra(), [](QWidget*) { SplashScreen::chiudi(); }); }},
    {"Frm_Impostazioni", propria<Frm_Impostazioni>},
    {"frmServerClient", propria<frmServerClient>},
    {"frmInstOper", propria<frmInstOper>},
    {"frmConferma", propria<frmConferma>},
    {"FrmScaricoAziende", propria<FrmScaricoAziende>},
    {"frmFlagAgg", [] { return Aperta(std::make_shared<frmFlagAgg>(Main::istanza(), nullptr)); }},
    {"frmBackup",
     [] {
         auto w = std::make_shared<frmBackup>(nullptr);
         w->Form_Load();
         return Aperta(w);
     }},
    {"frmOpzioni", propria<frmOpzioni>},
    {"frmMailAggInst", propria<frmMailAggInst>},
    {"FrmProxy", propria<FrmProxy>},
    {"Testo", propria<Testo>},
    {"Seldoma", propria<Seldoma>},
    // A row that the granted number cannot be stored in is waited for in the window; the wait given
    // up is told, and the window closes without a number.
    {"FrmnReg",
     [] {
         auto w = std::make_shared<FrmnReg>(nullptr);
         auto rinuncia = std::make_shared<WhenNumberWaitShown>(*w, [](FrmnReg& f) { f.Command2->click(); });
         return Aperta(w.get(), [w, rinuncia](QWidget*) mutable {
             rinuncia.reset();
             w.reset();
         });
     },
     {{"pulsante CmdnReg", "Impossibile registrare il numero della nuova proposta"}}},
    {"Operator", propria<Operator>},
    {"OperatorModificata", modificata<Operator>([](Operator& w) { w.txtLegNome->setText(QStringLiteral("VERDI LUCA")); })},
    {"FrmSedeLeg", propria<FrmSedeLeg>},
    {"FrmSedeLegModificata", modificata<FrmSedeLeg>([](FrmSedeLeg& w) { w.txtTel->setText(QStringLiteral("0633333")); })},
    // A member that cannot be removed is said so, as one that cannot be added.
    {"frmComposizioneATS", propria<frmComposizioneATS>,
     {{"pulsante cmdCancellaEnte", "Errore in frmComposizioneATS.cmdCancellaEnte_Click"}}},
    {"frmRiepDomanda", propria<frmRiepDomanda>},
    {"frmRiepDomandaModificata", modificata<frmRiepDomanda>([](frmRiepDomanda& w) { w.txtMod1->setText(QStringLiteral("7")); })},
    {"TabComu", propria<TabComu>},
    {"TabNaz", propria<TabNaz>},
    {"frmElencoAziende", propria<frmElencoAziende>},
    {"SelComp", propria<SelComp>},
    // The picker of a member's accredited site, from the association's window.
    {"SelCompATS",
     [] {
         gFormChiamante = QStringLiteral("frmComposizioneATS");
         gGrupOpeCompo = QStringLiteral("B");
         gOperatoreCompo = QStringLiteral("30");
         return propria<SelComp>();
     }},
    {"FrmEleSedi", propria<FrmEleSedi>},
    {"Componen", propria<Componen>},
    {"ComponenModificata", modificata<Componen>([](Componen& w) {
         w.txtTel->setText(QStringLiteral("0633333"));
         w.txtRiferimento->setText(QStringLiteral("BIANCHI ADA"));
     })},
    {"Riass", propria<Riass>},
    {"CompoRes", [] { return Aperta(std::make_shared<CompoRes>(nullptr, 1001)); }},
    {"Corsi",
     [] {
         sceltaSedeLegale();
         return propria<Corsi>();
     }},
    {"CorsiModificata",
     [] {
         sceltaSedeLegale();
         auto w = std::make_shared<Corsi>(nullptr);
         w->txtDesQualif->setText(QStringLiteral("CORSO MODIFICATO"));
         return Aperta(w);
     }},
    {"EleCorsi",
     [] {
         sceltaSedeLegale();
         return propria<EleCorsi>();
     }},
    {"FrmPartner", propria<FrmPartner>},
    {"StBozza", propria<StBozza>},
    {"StBozzaDefinitivo",
     [] {
         gModoStampa = QStringLiteral("Stampa Definitivo");
         return propria<StBozza>();
     }},
    {"ViewStam", propria<ViewStam>},
    {"Invia", propria<Invia>},
    {"Trasmis", propria<Trasmis>},
    // Printed in final form, the copy and the sending are open. The transmission file cannot be
    // written while the file is held: said, and the copy not made.
    {"TrasmisStampata",
     [] {
         domandaStampata();
         return propria<Trasmis>();
     },
     {{"pulsante cmdSalva", "CreaFile: Errore"}}},
    {"frmInet", propria<frmInet>},
    // The transmission file cannot be written while the file is held: said, nothing sent.
    {"frmInetConMittente",
     [] {
         domandaStampata();
         Impostazioni::EMail.scrivi(QStringLiteral("utente@esempio.it"));
         return propria<frmInet>();
     },
     {{"pulsante Cmd_Send", "CreaFile: Errore"}}},
    // The request's archive of the database cannot be made while the file is held: said, and the
    // window closes.
    {"Browser",
     [] {
         auto w = std::make_shared<Browser>(nullptr);
         w->Form_Load();
         return Aperta(w);
     },
     {{"pulsante Command2", "Il database è in uso"}}},
};

// Windows of the platform layer and of Qt that the program's windows open: they run no command
// of the program's.
bool finestraDellaPiattaforma(const QString& nome)
{
    static const QStringList nomi = {QStringLiteral("QMessageBox"), QStringLiteral("QFileDialog"),
                                     QStringLiteral("TextViewer"), QStringLiteral("PrinterDialog"),
                                     QStringLiteral("HelpWindow")};
    return nomi.contains(nome);
}

bool haRiga(const QString& nome)
{
    for (const Finestra& f : finestre) {
        if (nome == QLatin1String(f.nome))
            return true;
    }
    return finestraDellaPiattaforma(nome);
}

QString nomeFinestra(const QWidget* w)
{
    // Qt's file dialog by its kind: the program names each of its own.
    if (w->inherits("QFileDialog"))
        return QStringLiteral("QFileDialog");
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
}

// One command of a shown window, found again by its name in a fresh copy of the window.
struct Comando {
    QString nome;
    std::function<void()> esegui;
};

bool dellaFinestra(const QWidget* controllo, const QWidget& finestra)
{
    if (controllo->window() != &finestra || !controllo->isVisible() || !controllo->isEnabled())
        return false;
    // Qt's own parts of a control (a grid's corner button, the calendar's arrows, a tab bar's
    // scroll buttons) have no name of the program's.
    if (controllo->objectName().isEmpty() || controllo->objectName().startsWith(QLatin1String("qt_")))
        return false;
    for (const QWidget* w = controllo->parentWidget(); w && w != &finestra; w = w->parentWidget()) {
        if (qobject_cast<const QCalendarWidget*>(w) || qobject_cast<const QTabBar*>(w))
            return false;
    }
    return true;
}

QList<Comando> comandiDi(QWidget& finestra)
{
    QList<Comando> comandi;
    for (QAbstractButton* b : finestra.findChildren<QAbstractButton*>()) {
        if (!dellaFinestra(b, finestra))
            continue;
        const QPointer<QAbstractButton> p(b);
        comandi.append({QStringLiteral("pulsante ") + nomeFinestra(b), [p] {
                            if (p)
                                p->click();
                        }});
    }
    for (QComboBox* c : finestra.findChildren<QComboBox*>()) {
        if (!dellaFinestra(c, finestra) || c->count() < 2)
            continue;
        const QPointer<QComboBox> p(c);
        comandi.append({QStringLiteral("lista ") + nomeFinestra(c), [p] {
                            if (p)
                                platform::selectIndex(p, p->currentIndex() == 1 ? 0 : 1);
                        }});
    }
    for (QAbstractItemView* v : finestra.findChildren<QAbstractItemView*>()) {
        if (!dellaFinestra(v, finestra) || qobject_cast<QHeaderView*>(v) || qobject_cast<QComboBox*>(v->parentWidget())
            || !v->model() || v->model()->rowCount() < 2)
            continue;
        const QPointer<QAbstractItemView> p(v);
        comandi.append({QStringLiteral("elenco ") + nomeFinestra(v), [p] {
                            if (!p)
                                return;
                            const int riga = p->currentIndex().row() == 1 ? 0 : 1;
                            p->setCurrentIndex(p->model()->index(riga, 0));
                        }});
    }
    for (QTabWidget* t : finestra.findChildren<QTabWidget*>()) {
        if (!dellaFinestra(t, finestra))
            continue;
        for (int i = 0; i < t->count(); ++i) {
            if (i == t->currentIndex() || !t->isTabEnabled(i))
                continue;
            const QPointer<QTabWidget> p(t);
            comandi.append({QStringLiteral("scheda ") + nomeFinestra(t) + QLatin1Char(' ') + QString::number(i),
                            [p, i] {
                                if (p)
                                    p->setCurrentIndex(i);
                            }});
        }
    }
    const QPointer<QWidget> p(&finestra);
    comandi.append({QStringLiteral("chiusura"), [p] {
                        if (p && p->windowHandle())
                            p->windowHandle()->close();
                    }});
    return comandi;
}

// What a window shows: the texts of its boxes, labels, lists and grids and the state of its
// option buttons, outside its status bar (the clock).
QString schermo(const QWidget& finestra)
{
    QStringList testi;
    for (const QWidget* c : finestra.findChildren<QWidget*>()) {
        if (!c->isVisible() || c->window() != &finestra)
            continue;
        bool inBarra = false;
        for (const QWidget* p = c; p && p != &finestra; p = p->parentWidget())
            inBarra = inBarra || qobject_cast<const QStatusBar*>(p);
        if (inBarra)
            continue;
        const QString nome = nomeFinestra(c) + QLatin1Char('=');
        if (const auto* l = qobject_cast<const QLabel*>(c))
            testi << nome + l->text();
        else if (const auto* e = qobject_cast<const QLineEdit*>(c))
            testi << nome + e->text();
        else if (const auto* b = qobject_cast<const QComboBox*>(c))
            testi << nome + b->currentText() + QStringLiteral(" (%1)").arg(b->count());
        else if (const auto* b = qobject_cast<const QAbstractButton*>(c); b && b->isCheckable())
            testi << nome + (b->isChecked() ? QStringLiteral("x") : QString());
        else if (const auto* v = qobject_cast<const QAbstractItemView*>(c); v && v->model() && !qobject_cast<const QHeaderView*>(c)) {
            QStringList celle;
            for (int r = 0; r < v->model()->rowCount(); ++r) {
                for (int k = 0; k < v->model()->columnCount(); ++k)
                    celle << v->model()->index(r, k).data().toString();
            }
            testi << nome + celle.join(QLatin1Char('|')) + QStringLiteral(" @%1").arg(v->currentIndex().row());
        }
    }
    return testi.join(QLatin1Char('\n'));
}

// What a command left.
struct Esito {
    QStringList riquadri;        // the boxes that are not the held file's error, title and text
    QStringList errori;          // the boxes of the error
    QStringList finestre;        // windows opened on the way
    QString eccezione;           // what left the command
    bool fine = false;           // it ended the program (its own end, ProgramEnded)
    QString stato;               // the window and the program's connection afterwards
    QString schermo;             // and what it shows
    QString dati;                // every row of the database file afterwards
    QString datiPrima;           // and before the command
};

// Every row of every table of the file, read through a connection of its own (the command may have
// closed the program's).
QString contenutoFile(const QString& file)
{
    QStringList righe;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("comandi-lettura"));
        db.setDatabaseName(file);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (!db.open())
            return QStringLiteral("<illeggibile>");
        for (const QString& tabella : db.tables()) {
            QSqlQuery q(db);
            q.exec(QStringLiteral("SELECT * FROM \"%1\"").arg(tabella));
            while (q.next()) {
                // A new row's GUID differs from run to run.
                static const QRegularExpression guid(QStringLiteral("^[0-9A-F]{32}$"));
                QStringList v{tabella};
                for (int i = 0; i < q.record().count(); ++i) {
                    const QString testo = q.value(i).isNull() ? QStringLiteral("<null>") : q.value(i).toString();
                    v << (guid.match(testo).hasMatch() ? QStringLiteral("<guid>") : testo);
                }
                righe << v.join(QLatin1Char('|'));
            }
        }
        righe.sort();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("comandi-lettura"));
    return righe.join(QLatin1Char('\n'));
}

// A box that tells an error: the program's Retry/Cancel box, or a box that names the error or the
// held file, or one with words that a window's own box for it has (propria).
bool rigaDiErrore(const QString& testo, int flags, const char* propria)
{
    if (propria && testo.contains(QString::fromUtf8(propria)))
        return true;
    return (flags & 0x7) == platform::Msg::RetryCancel || testo.contains(QLatin1String("in uso"))
        || testo.contains(QLatin1String("Errore"));
}

// The answer that goes on with what the box asks about.
int rispostaAvanti(int flags)
{
    switch (flags & 0x7) {
    case platform::Msg::RetryCancel:
    case platform::Msg::AbortRetryIgnore:
        return platform::Msg::Retry;
    case platform::Msg::YesNo:
    case platform::Msg::YesNoCancel:
        return platform::Msg::Yes;
    default:
        return platform::Msg::Ok;
    }
}

// Boxes and modal windows handed to the given handlers while the object lives, whatever they are.
class RiquadriPermessi {
public:
    RiquadriPermessi(platform::MessageBox::Handler riquadri, platform::Modal::Hook finestre)
        : m_riquadri(platform::MessageBox::handler()), m_finestre(platform::Modal::hook())
    {
        platform::MessageBox::setHandler(std::move(riquadri));
        platform::Modal::setHook(std::move(finestre));
    }
    ~RiquadriPermessi()
    {
        platform::Modal::setHook(m_finestre);
        platform::MessageBox::setHandler(m_riquadri);
    }
    RiquadriPermessi(const RiquadriPermessi&) = delete;
    RiquadriPermessi& operator=(const RiquadriPermessi&) = delete;

private:
    platform::MessageBox::Handler m_riquadri;
    platform::Modal::Hook m_finestre;
};

class AmbienteComandi : public AmbienteCorsi {
protected:
    void SetUp() override { prepara(); }
    void TearDown() override { smonta(); }

    void prepara()
    {
        AmbienteCorsi::SetUp();
        folder->writeIni(QStringLiteral("[Installazione]\nTipo=StandAlone\nVersione=SERVER\nPROVIDER=QSQLITE\n"
                                        "[BaseDati]\nDatabase=%1\nNFileDB=QUORVA.mdb\nNumDoma=5\n")
                                 .arg(gDatabase)
                             + server().iniText());
        gCredenziali = StandInServer::credential();
        gServerBase = server().urlBase();
        gFileINI().setNomeFile(QStringLiteral("QUORVA.INI"));
        corsoValido(QStringLiteral("0001"));
        corsoValido(QStringLiteral("0002"));
        corsoValido(QStringLiteral("0001"), 1001);
        esegui(QStringLiteral("INSERT INTO CorsiOperAtt VALUES (5, 'B', 30, 0, 1)"));
        // The application's province among those of the chooser.
        esegui(QStringLiteral("UPDATE Province SET REGIONE = '00' WHERE Prov = '001'"));
        boxes.reset();
    }

    // The authority's services, for the commands that reach them on their way to the database.
    StandInServer& server() { return m_server; }
    StandInServer m_server;

    void smonta()
    {
        Main::rilascia();
        MDI_Main::rilascia();
        platform::Help::closeWindow();
        MainAzioni::ripristinaServizi();
        RilasciaFileINI();
        AmbienteCorsi::TearDown();
    }

    // Runs the command named nome on a fresh window over a fresh database, the file held by
    // another workstation when tenuto.
    Esito lancia(const Finestra& finestra, const QString& nome, bool tenuto)
    {
        smonta();
        prepara();
        Esito esito;
        const auto proprio = finestra.soloRiquadro.find(nome.toStdString());
        const char* propria = proprio == finestra.soloRiquadro.end() ? nullptr : proprio->second;
        QList<QPointer<QWidget>> prima;
        for (QWidget* w : QApplication::topLevelWidgets())
            prima << w;

        // Every box is answered as going on (Riprova, Sì, OK): while the file is held a box of
        // the error frees it first. Those of the window's opening are not the command's.
        std::unique_ptr<SecondConnection> presa;
        QStringList apertura;
        QStringList* riquadri = &apertura;
        int contati = 0;
        const RiquadriPermessi permessi([&](const QString& testo, int flags, const QString& titolo) {
            if (++contati > 30)
                return platform::closedAnswer(flags);
            const QString riquadro = titolo + QStringLiteral(": ") + testo;
            // A question asked again and again (the e-mail address that a closed prompt never
            // gave) is answered the other way the third time.
            if (riquadri->count(riquadro) >= 2) {
                riquadri->append(riquadro);
                return platform::closedAnswer(flags);
            }
            if (presa && presa->held() && rigaDiErrore(testo, flags, propria)) {
                esito.errori << riquadro;
                presa->release();
            } else {
                riquadri->append(riquadro);
            }
            return rispostaAvanti(flags);
        }, [&](QDialog& d) {
            esito.finestre << nomeFinestra(&d);
            // The e-mail prompt gives an address: the commands that ask for one go on to the
            // server and to the database.
            if (d.objectName() == QLatin1String("frmMailAggInst"))
                return answerEmailPrompt(QStringLiteral("utente@esempio.it"))(d);
            d.reject();
            return int(QDialog::Rejected);
        });

        Aperta w = finestra.apri();
        w->show();
        QCoreApplication::processEvents();
        const QList<Comando> comandi = comandiDi(*w);
        const auto trovato = std::find_if(comandi.begin(), comandi.end(), [&](const Comando& c) { return c.nome == nome; });
        if (trovato == comandi.end()) {
            esito.eccezione = QStringLiteral("<comando non trovato>");
            return esito;
        }
        esito.finestre.clear();
        riquadri = &esito.riquadri;
        esito.datiPrima = contenutoFile(gDatabase);

        std::unique_ptr<ShortStoreWait> breve;
        // The copies of the file (the exit's, the assistance archive) give up as soon.
        std::optional<ShortCheckWait> copieBrevi;
        if (tenuto) {
            presa = std::make_unique<SecondConnection>(gDatabase, SecondConnection::Hold::Exclusive);
            EXPECT_TRUE(presa->held()) << qPrintable(presa->error());
            // A window that keeps the connection closed (the backup) has nothing to wait with.
            if (DE().CorsiDB.isOpen())
                breve = std::make_unique<ShortStoreWait>(DE().CorsiDB);
            copieBrevi.emplace();
        }
        const auto protetto = [&](const std::function<void()>& passo) {
            try {
                passo();
            } catch (const platform::ProgramEnded&) {
                esito.fine = true;
            } catch (const Errore& e) {
                esito.eccezione = QStringLiteral("Errore ") + e.numeroTesto() + QStringLiteral(" - ") + e.descrizione();
            } catch (const std::exception& e) {
                esito.eccezione = QString::fromLocal8Bit(e.what());
            }
        };
        protetto(trovato->esegui);
        protetto([] { QCoreApplication::processEvents(); });
        if (contati > 30)
            esito.eccezione += QStringLiteral(" <boxes without end>");
        breve.reset();
        copieBrevi.reset();
        presa.reset();

        // Windows that the command left open (not modal ones: those went through the hook).
        for (QWidget* t : QApplication::topLevelWidgets()) {
            if (t->isVisible() && t != w.get() && !prima.contains(t) && !qobject_cast<QMenu*>(t)) {
                esito.finestre << nomeFinestra(t);
                t->hide();
            }
        }
        auto* dialogo = qobject_cast<QDialog*>(w.get());
        esito.stato = QStringLiteral("visibile=%1 esito=%2 connessione=%3")
                          .arg(w->isVisible())
                          .arg(dialogo ? dialogo->result() : -1)
                          .arg(DE().CorsiDB.isOpen());
        // Each run has a program folder of its own.
        esito.schermo = schermo(*w).replace(folder->path(), QStringLiteral("<cartella>"));
        esito.riquadri.replaceInStrings(folder->path(), QStringLiteral("<cartella>"));
        riquadri = &apertura;
        protetto([&] { w.reset(); });
        esito.dati = contenutoFile(gDatabase);
        return esito;
    }
};

// The rows that only one of two contents holds, "-" for the first and "+" for the second.
QString differenze(const QString& a, const QString& b)
{
    const QStringList righeA = a.split(QLatin1Char('\n'));
    const QStringList righeB = b.split(QLatin1Char('\n'));
    QStringList d;
    for (const QString& r : righeA) {
        if (!righeB.contains(r))
            d << QStringLiteral("- ") + r;
    }
    for (const QString& r : righeB) {
        if (!righeA.contains(r))
            d << QStringLiteral("+ ") + r;
    }
    return d.join(QLatin1Char('\n'));
}

class ComandiTest : public AmbienteComandi, public ::testing::WithParamInterface<Finestra> {};

QString elenco(const QStringList& l)
{
    return l.isEmpty() ? QStringLiteral("(nessuno)") : l.join(QStringLiteral("\n  "));
}

// Catches a command that lets the error of a held file out of the window (the program aborted),
// that fails without a box or with one that does not say that the database is in use at another
// workstation (an error code, a server's fault), or whose Riprova does not complete it: it shows
// other boxes, opens other windows, leaves the window or the data otherwise than the same command
// on a free file.
TEST_P(ComandiTest, EveryCommandTrapsTheHeldFile)
{
    const Finestra& finestra = GetParam();
    QStringList nomi;
    {
        const RiquadriPermessi permessi([](const QString&, int flags, const QString&) { return rispostaAvanti(flags); },
                                        [](QDialog& d) {
                                            d.reject();
                                            return int(QDialog::Rejected);
                                        });
        Aperta w = finestra.apri();
        w->show();
        QCoreApplication::processEvents();
        for (const Comando& c : comandiDi(*w))
            nomi << c.nome;
    }
    ASSERT_FALSE(nomi.isEmpty());
    for (const QString& nome : nomi) {
        SCOPED_TRACE(nome.toStdString());
        const Esito libero = lancia(finestra, nome, false);
        const Esito tenuto = lancia(finestra, nome, true);
        EXPECT_EQ(libero.eccezione, QString()) << "on a free file";
        EXPECT_EQ(tenuto.eccezione, QString()) << "left the command";
        for (const QString& f : tenuto.finestre + libero.finestre)
            EXPECT_TRUE(haRiga(f)) << "a window without a row in finestre[]: " << f.toStdString();
        // What ends the wait for the held file says so, whatever the box.
        for (const QString& errore : tenuto.errori)
            EXPECT_TRUE(errore.contains(QStringLiteral("in uso da un'altra postazione"))) << errore.toStdString();
        if (const auto proprio = finestra.soloRiquadro.find(nome.toStdString()); proprio != finestra.soloRiquadro.end()) {
            EXPECT_TRUE(tenuto.errori.join(QLatin1Char('\n')).contains(QString::fromUtf8(proprio->second)))
                << "the window's own box did not tell the error: " << elenco(tenuto.errori + tenuto.riquadri).toStdString();
            // Given up, it stored nothing half-way.
            EXPECT_TRUE(tenuto.dati == tenuto.datiPrima) << differenze(tenuto.datiPrima, tenuto.dati).toStdString();
            continue;
        }
        EXPECT_EQ(tenuto.riquadri, libero.riquadri)
            << "boxes:\n  " << elenco(tenuto.riquadri).toStdString() << "\nerrors:\n  " << elenco(tenuto.errori).toStdString()
            << "\non a free file:\n  " << elenco(libero.riquadri).toStdString();
        EXPECT_EQ(tenuto.finestre, libero.finestre);
        EXPECT_EQ(tenuto.fine, libero.fine);
        EXPECT_EQ(tenuto.stato, libero.stato);
        EXPECT_TRUE(tenuto.schermo == libero.schermo) << "the window shows, held (-) and on a free file (+):\n"
                                                      << differenze(tenuto.schermo, libero.schermo).toStdString();
        EXPECT_TRUE(tenuto.dati == libero.dati) << "rows held (-) and on a free file (+):\n"
                                                << differenze(tenuto.dati, libero.dati).toStdString() << "\nerrors:\n  "
                                                << elenco(tenuto.errori).toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Finestre, ComandiTest, ::testing::ValuesIn(finestre),
                         [](const auto& info) { return std::string(info.param.nome); });

// The slots of the registry that open a window, each opened as the program opens it.
struct Slot {
    const char* nome;
    void (*apri)();
};

const Slot finestreDelRegistro[] = {
    {"Seldoma", [] { Servizi::istanza().Seldoma(nullptr); }},
    {"Operator", [] { Servizi::istanza().Operator(nullptr); }},
    {"Componen", [] { Servizi::istanza().Componen(nullptr); }},
    {"SelComp", [] { Servizi::istanza().SelComp(nullptr); }},
    {"Corsi",
     [] {
         sceltaSedeLegale();
         Servizi::istanza().Corsi(nullptr);
     }},
    {"frmRiepDomanda", [] { Servizi::istanza().frmRiepDomanda(nullptr); }},
    {"SelBozza",
     [] {
         gModoStampa = QStringLiteral("Stampa Bozza");
         Servizi::istanza().SelBozza(nullptr);
     }},
    {"Invia", [] { Servizi::istanza().Invia(nullptr); }},
    {"Riass", [] { Servizi::istanza().Riass(nullptr); }},
    {"frmOpzioni", [] { Servizi::istanza().frmOpzioni(nullptr); }},
    {"frmBackup", [] { Servizi::istanza().frmBackup(nullptr); }},
    {"Browser", [] { Servizi::istanza().Browser(nullptr); }},
};
// The routines beside them (the update, the completeness check, the connection's two opens, the
// help) open no window of their own that the menu's row does not reach.
constexpr std::size_t kRoutineDelRegistro = 5;
static_assert(sizeof(Servizi) == (std::size(finestreDelRegistro) + kRoutineDelRegistro) * sizeof(Servizi::Finestra),
              "a slot of Servizi without a line in finestreDelRegistro[]");

class RegistroTest : public AmbienteComandi {};

// Catches a window of the program that the test of every command leaves out: one that a slot of
// the registry or an entry of the main window's menu opens without a row in finestre[].
TEST_F(RegistroTest, EveryWindowOfTheRegistryHasARow)
{
    for (const Slot& slot : finestreDelRegistro) {
        SCOPED_TRACE(slot.nome);
        smonta();
        prepara();
        QStringList aperte;
        QList<QPointer<QWidget>> prima;
        for (QWidget* w : QApplication::topLevelWidgets())
            prima << w;
        {
            const RiquadriPermessi permessi([](const QString&, int flags, const QString&) { return rispostaAvanti(flags); },
                                            [&](QDialog& d) {
                                                aperte << nomeFinestra(&d);
                                                d.reject();
                                                return int(QDialog::Rejected);
                                            });
            slot.apri();
            QCoreApplication::processEvents();
        }
        for (QWidget* t : QApplication::topLevelWidgets()) {
            if (t->isVisible() && !prima.contains(t)) {
                aperte << nomeFinestra(t);
                t->close();
            }
        }
        QCoreApplication::processEvents();
        EXPECT_FALSE(aperte.isEmpty()) << "the slot opened no window";
        for (const QString& f : aperte)
            EXPECT_TRUE(haRiga(f)) << "a window without a row in finestre[]: " << f.toStdString();
    }

    // Every entry of the menu is a command of the main window's row.
    smonta();
    prepara();
    Main& main = Main::istanza();
    main.show();
    QCoreApplication::processEvents();
    QStringList comandi;
    for (const Comando& c : comandiDi(main))
        comandi << c.nome;
    for (const VoceMenu& v : MainAzioni::voci())
        EXPECT_TRUE(comandi.contains(QStringLiteral("pulsante ") + v.pulsante)) << v.pulsante.toStdString();
}

} // namespace
