/*
 * Drives the window that moves one course or all courses of a site to another site. Choosing the
 * source site refills both the course list and the target list; the confirm button checks the
 * choices and hands over to RiassegnaCorsi. That method opens one write transaction, settles what
 * becomes of each course's responsible component, moves the courses one by one through DatiRiass
 * and commits whatever succeeded. It then reports the courses left behind and reloads the lists
 * from the database. In each list item 0 is a blank line, and the code travels as item data, not
 * in the text.
 */
#include "sites/Riass.h"

#include "core/SalvaRighe.h"
#include "core/Campi.h"
#include "core/Connessione.h"
#include "core/DataEnvironment.h"
#include "core/Controlli.h"
#include "core/FileTesto.h"
#include "core/FuocoDopoRifiuto.h"
#include "core/Globali.h"
#include "core/Immagini.h"
#include "core/Passi.h"
#include "platform/Busy.h"
#include "platform/Errore.h"
#include "platform/MessageBox.h"
#include "platform/Modal.h"
#include "sites/CompoRes.h"
#include "sites/DatiRiass.h"

#include <QComboBox>
#include <QHash>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <initializer_list>
#include <optional>

using platform::MsgBox;
namespace Msg = platform::Msg;

namespace {

const QString kSeparatore = QStringLiteral(" - ");
const QString kTitoloControlli = QStringLiteral("Riassegnazione Corsi e Schede Handicap");

// Selects an item as the program does; the list's own handler runs even when the item was already
// selected, as the lists are refilled around it.
void seleziona(QComboBox* lista, int indice, const std::function<void()>& gestore = {})
{
    // Setting the index from code does not emit activated, the signal the window listens to, so
    // dependent lists are refilled only if the handler is called here.
    lista->setCurrentIndex(indice);
    if (gestore)
        gestore();
}

// Asks CompoRes for the component responsible for courses moving to the occasional site a; no
// value when the user cancelled the move.
std::optional<qint32> chiediComponente(QWidget* finestra, qint32 a)
{
    // The picker answers through globals. Both are reset first, so that a confirmation from an
    // earlier use cannot pass for an answer to this one.
    gCompoResp = QStringLiteral("0");
    gCompoRespConfermato = false;
    CompoRes picker(finestra, a);
    platform::Modal::exec(picker);
    if (!gCompoRespConfermato)
        return std::nullopt;
    return gCompoResp.toInt();
}

} // namespace

Riass::Riass(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                          | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("Riass"));
    setWindowTitle(QStringLiteral("Riassegnazione Corsi"));

    auto lista = [this](const QString& nome) {
        auto* c = new QComboBox(this);
        c->setObjectName(nome);
        c->setEditable(false);
        c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        c->setMinimumContentsLength(60);
        return c;
    };
    lblDescri = NuovaEtichetta(this, QStringLiteral("lblDescri"),
                               QStringLiteral("Selezionare la sede dalla quale spostare il/i corsi"));
    cmbSedeDa = lista(QStringLiteral("cmbSedeDa"));
    Label1 = NuovaEtichetta(this, QStringLiteral("Label1"), QStringLiteral("Selezionare il/i corsi da spostare"));
    OpzTuttiCorsi = new QRadioButton(QStringLiteral(" Tutti i corsi della sede selezionata"), this);
    OpzTuttiCorsi->setObjectName(QStringLiteral("OpzTuttiCorsi"));
    OpzCorso = new QRadioButton(QStringLiteral(" Corso"), this);
    OpzCorso->setObjectName(QStringLiteral("OpzCorso"));
    cmbCorso = lista(QStringLiteral("cmbCorso"));
    cmbCorso->setMinimumContentsLength(50);
    Label2 = NuovaEtichetta(this, QStringLiteral("Label2"),
                            QStringLiteral("Selezionare la sede su cui spostare il/i corsi"));
    cmbSedeA = lista(QStringLiteral("cmbSedeA"));
    // A site's item runs to its address: the site lists grow with their items, so that none is cut.
    for (QComboBox* sedi : {cmbSedeDa, cmbSedeA})
        sedi->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    cmdConfer = new QPushButton(QStringLiteral("Sposta"), this);
    cmdConfer->setObjectName(QStringLiteral("cmdConfer"));
    cmdAnnul = new QPushButton(QStringLiteral("Esci"), this);
    cmdAnnul->setObjectName(QStringLiteral("cmdAnnul"));
    cmdAiuto = NuovoPulsanteFigura(this, QStringLiteral("cmdAiuto"), QStringLiteral("Aiuto"));
    cmdAiuto->setIcon(Immagini::icona(QStringLiteral("imgHelp")));
    // With autoDefault off, pressing Enter in one of the lists does not trigger a move or close
    // the window by way of these two buttons.
    for (QPushButton* b : {cmdConfer, cmdAnnul})
        b->setAutoDefault(false);

    auto* corso = new QHBoxLayout;
    corso->addWidget(OpzCorso);
    corso->addWidget(cmbCorso, 1);
    auto* pulsanti = new QHBoxLayout;
    pulsanti->addWidget(cmdAiuto);
    pulsanti->addStretch(1);
    pulsanti->addWidget(cmdConfer);
    pulsanti->addWidget(cmdAnnul);
    auto* v = new QVBoxLayout(this);
    v->addWidget(lblDescri);
    v->addWidget(cmbSedeDa);
    v->addSpacing(8);
    v->addWidget(Label1);
    v->addWidget(OpzTuttiCorsi);
    v->addLayout(corso);
    v->addSpacing(8);
    v->addWidget(Label2);
    v->addWidget(cmbSedeA);
    v->addSpacing(8);
    v->addLayout(pulsanti);

    // The signals activated and clicked come from user actions only. Code that changes a list or a
    // radio button itself must call the matching handler, as showEvent and the end of
    // RiassegnaCorsi do.
    connect(cmbSedeDa, &QComboBox::activated, this, &Riass::cmbSedeDa_Click);
    connect(OpzTuttiCorsi, &QRadioButton::clicked, this, &Riass::OpzTuttiCorsi_Click);
    connect(OpzCorso, &QRadioButton::clicked, this, &Riass::OpzCorso_Click);
    connect(cmdConfer, &QPushButton::clicked, this, &Riass::cmdConfer_Click);
    connect(cmdAnnul, &QPushButton::clicked, this, &Riass::cmdAnnul_Click);
    connect(cmdAiuto, &QPushButton::clicked, this, &Riass::cmdAiuto_Click);

    // Only the source list is loaded here; the course and target lists depend on a chosen source
    // and are first filled in showEvent.
    conTrappola([this] { CaricaSediDa(); });
    platform::Busy::clear();
}

void Riass::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // A show event can come more than once in a window's life; the initial selection is made on
    // the first only, so later ones keep the user's choices.
    if (!m_primaAttivazione)
        return;
    m_primaAttivazione = false;
    // Selects the blank source, whose handler leaves the other two lists with just their blank
    // line.
    seleziona(cmbSedeDa, 0, [this] { cmbSedeDa_Click(); });
    OpzTuttiCorsi->setChecked(true);
    OpzTuttiCorsi_Click();
}

void Riass::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_F1) {
        cmdAiuto_Click();
        return;
    }
    QDialog::keyPressEvent(e);
}

QString Riass::VoceSede(qint32 sede, const QString& denominazione, const QString& tipo, const QString& indirizzo)
{
    // Occasional codes start at 1000 and get five columns, and the closing label takes the place
    // of the type; own codes have at most three digits and get three.
    if (DatiRiass::SedeOccasionale(sede)) {
        return RiempiSpazi(sede, 5) + kSeparatore + denominazione.left(35) + kSeparatore + indirizzo
               + QStringLiteral("   (SEDE OCCASIONALE)");
    }
    return RiempiSpazi(sede, 3) + kSeparatore + denominazione.left(35) + kSeparatore + tipo + kSeparatore + indirizzo;
}

qint32 Riass::codiceSede(const QComboBox* lista)
{
    // The blank line has no data, and neither does a list with nothing selected; both give -1,
    // which callers test as "no site chosen".
    const QVariant codice = lista->currentData();
    return codice.isValid() ? codice.toInt() : -1;
}

void Riass::CaricaSediDa()
{
    cmbSedeDa->clear();
    // The blank line must stay first: selection resets go to index 0, and the loop that collects
    // all courses starts at 1.
    cmbSedeDa->addItem(QString());
    for (const DatiRiass::Sede& s : DatiRiass::SediConCorsi())
        cmbSedeDa->addItem(VoceSede(s.codice, s.denominazione, s.tipo, s.indirizzo), s.codice);
}

void Riass::CaricaCorsiSede()
{
    cmbCorso->clear();
    cmbCorso->addItem(QString());
    // Without a source site the list keeps only the blank line, and no query is run.
    const qint32 da = codiceSede(cmbSedeDa);
    if (da < 0)
        return;
    for (const DatiRiass::Corso& c : DatiRiass::CorsiSede(da))
        cmbCorso->addItem(c.codice + QStringLiteral("   ") + c.desQualif, c.codice);
}

void Riass::CaricaSediA()
{
    cmbSedeA->clear();
    cmbSedeA->addItem(QString());
    // The source itself is left out of the targets, so a course cannot be moved onto its own site.
    const qint32 da = codiceSede(cmbSedeDa);
    if (da < 0)
        return;
    for (const DatiRiass::Sede& s : DatiRiass::AltreSedi(da))
        cmbSedeA->addItem(VoceSede(s.codice, s.denominazione, s.tipo, s.indirizzo), s.codice);
}

void Riass::cmbSedeDa_Click()
{
    conTrappola([this] {
        // Both lists depend on the source, so they are rebuilt together and put back on the blank
        // line. A course or target picked for the previous source therefore does not survive the
        // change.
        CaricaCorsiSede();
        seleziona(cmbCorso, 0);
        CaricaSediA();
        seleziona(cmbSedeA, 0);
    });
}

void Riass::OpzTuttiCorsi_Click()
{
    // Going back to the blank line removes a course picked earlier, which would otherwise remain
    // visible in the disabled list.
    seleziona(cmbCorso, 0);
    cmbCorso->setEnabled(false);
}

void Riass::OpzCorso_Click()
{
    cmbCorso->setEnabled(true);
}

void Riass::cmdConfer_Click()
{
    // Every refusal shows its message and then names the list to be corrected as the place for the
    // focus.
    auto rifiuta = [](const QString& testo, QComboBox* lista) {
        MsgBox(testo, Msg::Critical, kTitoloControlli);
        FuocoDopoRifiuto(lista);
    };
    // The checks follow the window from source to target to course, and stop at the first one that
    // fails, so the user gets one message at a time.
    if (codiceSede(cmbSedeDa) < 0) {
        rifiuta(QStringLiteral("Selezionare la sede da cui spostare il/i corsi"), cmbSedeDa);
        return;
    }
    if (codiceSede(cmbSedeA) < 0) {
        rifiuta(QStringLiteral("Selezionare la sede su cui spostare il/i corsi"), cmbSedeA);
        return;
    }
    QString modo = QStringLiteral("Tutti");
    if (!OpzTuttiCorsi->isChecked()) {
        // Index 0 is the blank line and -1 means no selection; neither names a course.
        if (cmbCorso->currentIndex() <= 0) {
            rifiuta(QStringLiteral("Selezionare il corso o i corsi da spostare"), cmbCorso);
            return;
        }
        modo = QStringLiteral("Uno");
    }
    RiassegnaCorsi(modo);
}

void Riass::RiassegnaCorsi(const QString& modo)
{
    const qint32 da = codiceSede(cmbSedeDa);
    const qint32 a = codiceSede(cmbSedeA);
    if (da < 0 || a < 0)
        return;

    // The codes are copied out before anything is written, so the loop and the final report work
    // on the same fixed list even though the combo boxes are reloaded later.
    QStringList corsi;
    if (modo == QLatin1String("Uno")) {
        corsi << cmbCorso->currentData().toString();
    } else {
        // Starts at 1 to skip the blank line.
        for (int i = 1; i < cmbCorso->count(); ++i)
            corsi << cmbCorso->itemData(i).toString();
    }

    // The moves are one write transaction, begun first: another program in the middle of a write
    // is waited for there, in words, as the database update waits for it (its Annulla gives the
    // reassignment up, nothing moved, and the window stays), and once it is begun no other
    // program's write can hold up what this command reads and writes, the component's question
    // included. Each course is a step of its own inside it, undone alone when it fails.
    const QString titolo = QStringLiteral("Riassegnazione Corsi");
    platform::Database& db = DE().CorsiDB;
    QString motivo;
    if (!PassoInAttesa(this, UsoEsclusivo::Scrittura, [&db] { db.begin(); }, &motivo)) {
        MsgBox(motivo + QStringLiteral("\r\n\r\nLa riassegnazione dei corsi non è stata eseguita."), Msg::Critical,
               titolo);
        return;
    }
    // Guards the open transaction: every return below, such as a cancelled component question,
    // rolls back through the destructor. The flag aperta ensures that rollback is attempted at
    // most once and not after a successful commit.
    struct Scrittura {
        platform::Database& db;
        bool aperta = true;
        void annulla()
        {
            if (!aperta)
                return;
            // Cleared before the attempt, so a rollback that throws is not repeated by the
            // destructor. The exception is swallowed because it must not leave a destructor.
            aperta = false;
            try {
                db.rollback();
            } catch (const Errore&) {
                // The connection's end rolls it back.
            }
        }
        ~Scrittura() { annulla(); }
    } scrittura{db};

    using Responsabile = DatiRiass::Responsabile;
    QHash<QString, Responsabile> responsabili;   // by course; a course not named keeps its component
    const bool daOccasionale = DatiRiass::SedeOccasionale(da);
    const bool aOccasionale = DatiRiass::SedeOccasionale(a);
    QStringList daAssegnare;
    // Own to own, say 3 to 7, enters no branch, so every course keeps its component. Own to
    // occasional, say 3 to 1002, needs one for each course; occasional to own empties it; between
    // occasional sites it depends on the course.
    if (!daOccasionale && aOccasionale) {
        daAssegnare = corsi;
    } else if (daOccasionale && !aOccasionale) {
        for (const QString& corso : corsi)
            responsabili.insert(corso, {Responsabile::Modo::Vuoto, 0});
    } else if (daOccasionale && aOccasionale) {
        // A course keeps its component where that component uses the new site too; any other would
        // name a component that the new site's list does not offer.
        conTrappola([&] {
            // Emptied at the start of the block, so that running it again would not list a course
            // twice.
            daAssegnare.clear();
            const QList<qint32> ammessi = DatiRiass::ComponentiAmmessi(a);
            for (const QString& corso : corsi) {
                const std::optional<qint32> componente = DatiRiass::ComponenteDelCorso(da, corso);
                // If the new site admits components 3 and 8, a course with 3 keeps it, while one
                // with 5 or with none goes on the list to be asked about.
                if (!componente || !ammessi.contains(*componente))
                    daAssegnare << corso;
            }
        });
    }
    // The question is put once, and its answer goes to every listed course. Cancelling it gives up
    // the whole command, including courses that needed no answer.
    if (!daAssegnare.isEmpty()) {
        const std::optional<qint32> componente = chiediComponente(this, a);
        if (!componente)
            return;
        for (const QString& corso : daAssegnare)
            responsabili.insert(corso, {Responsabile::Modo::Componente, *componente});
    }

    // Set only now, after the component question, so the user does not answer it under the busy
    // state.
    platform::Busy::set();
    QHash<QString, QString> nonSpostati;   // by course: why
    for (const QString& corso : corsi) {
        try {
            // For a course absent from the hash, value() returns a default Responsabile, whose
            // mode is Invariato. An ordinary failure is recorded below and the loop goes on with
            // the next course.
            DatiRiass::SpostaCorso(da, corso, a, responsabili.value(corso));
        } catch (const Errore& e) {
            // Printed before the database was taken exclusively: no course can move, and the
            // window only shows the sites as stored.
            if (e.numero() == ErroreDomandaStampata) {
                // Rolls back before the message is shown, so the database is not kept locked while
                // the box waits for the user. Courses moved earlier in this loop are undone too.
                scrittura.annulla();
                platform::Busy::clear();
                AvvisaDomandaStampata();
                conTrappola([this] { CaricaSediDa(); });
                seleziona(cmbSedeDa, 0, [this] { cmbSedeDa_Click(); });
                mostraSolaLettura();
                return;
            }
            nonSpostati.insert(corso, e.descrizione());
        }
    }
    // A commit refused (another program reading the file for longer than the connection waits)
    // undoes every move: none of them is stored.
    try {
        // The flag is cleared only once the commit has returned; if it throws, aperta is still
        // true and the handler's rollback takes effect.
        db.commit();
        scrittura.aperta = false;
    } catch (const Errore& e) {
        scrittura.annulla();
        for (const QString& corso : corsi) {
            // A course that had already failed keeps its own reason; only those undone by the
            // refused commit receive the commit's error.
            if (!nonSpostati.contains(corso))
                nonSpostati.insert(corso, e.descrizione());
        }
    }
    platform::Busy::clear();

    if (nonSpostati.isEmpty()) {
        MsgBox(QStringLiteral("RIASSEGNAZIONE EFFETTUATA."), Msg::Information, titolo);
    } else {
        QStringList righe;
        // Walks the course list and not the hash, whose order is arbitrary, so the report follows
        // the order in which the courses were listed.
        for (const QString& corso : corsi) {
            if (nonSpostati.contains(corso))
                righe << corso + kSeparatore + nonSpostati.value(corso);
        }
        // Compares the failures with the courses requested: 3 out of 3 means that nothing moved, 1
        // out of 3 that the other two did.
        const QString esito = nonSpostati.size() == corsi.size()
                                  ? QStringLiteral("RIASSEGNAZIONE NON EFFETTUATA.")
                                  : QStringLiteral("RIASSEGNAZIONE EFFETTUATA SOLO IN PARTE.");
        MsgBox(esito + QStringLiteral("\r\n\r\nI seguenti corsi non sono stati spostati e restano nella sede di "
                                      "partenza:\r\n")
                   + righe.join(QStringLiteral("\r\n")),
               Msg::Exclamation, titolo);
    }

    // Read again because the move changes which sites hold courses: a source emptied by it drops
    // out, and a target that had none now appears.
    conTrappola([this] { CaricaSediDa(); });
    seleziona(cmbSedeDa, 0, [this] { cmbSedeDa_Click(); });
    // setChecked does not emit clicked, so the handler is called by hand to blank and disable the
    // course list.
    OpzTuttiCorsi->setChecked(true);
    OpzTuttiCorsi_Click();
}

// The window of a printed application: nothing can be moved.
void Riass::mostraSolaLettura()
{
    // The exit and help buttons are not in this list, so the window can still be closed.
    for (QWidget* w : std::initializer_list<QWidget*>{cmbSedeDa, OpzTuttiCorsi, OpzCorso, cmbCorso, cmbSedeA, cmdConfer})
        w->setEnabled(false);
}

void Riass::cmdAnnul_Click()
{
    close();
}

void Riass::cmdAiuto_Click()
{
    MostraAiuto(ContestoAiuto);
}
