#include "core/Controlli.h"

#include "core/AttesaBaseDati.h"
#include "core/Connessione.h"
#include "core/FiltriInput.h"
#include "core/FileTesto.h"
#include "core/FuocoDopoRifiuto.h"
#include "core/Globali.h"
#include "core/SchemaBaseDati.h"
#include "core/TestoTrasmissibile.h"
#include "core/Switch.h"
#include "platform/Busy.h"
#include "platform/Captions.h"
#include "platform/Controls.h"
#include "platform/DatabaseError.h"
#include "platform/DatabaseWait.h"
#include "platform/Errore.h"
#include "platform/Help.h"
#include "platform/MessageBox.h"
#include "platform/Modal.h"

#include <QFileInfo>
#include <QComboBox>
#include <QDate>
#include <QFileDialog>
#include <QLineEdit>
#include <QPointer>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QTextEdit>

QString TestoCasella(const QWidget* casella)
{
    QString t;
    if (const auto* e = qobject_cast<const QLineEdit*>(casella))
        t = e->text();
    else if (const auto* c = qobject_cast<const QComboBox*>(casella))
        t = c->currentText();
    else if (const auto* x = qobject_cast<const QTextEdit*>(casella))
        t = x->toPlainText();
    else if (const auto* p = qobject_cast<const QPlainTextEdit*>(casella))
        t = p->toPlainText();
    else
        throw Errore(438, QStringLiteral("Proprietà o metodo non supportati dall'oggetto"));
    return t.isNull() ? QStringLiteral("") : t;
}

QWidget* CasellaDi(std::initializer_list<std::pair<const char*, QWidget*>> caselle, const QString& colonna)
{
    for (const auto& [nome, casella] : caselle) {
        if (colonna.compare(QLatin1String(nome), Qt::CaseInsensitive) == 0)
            return casella;
    }
    return nullptr;
}

bool ControllaObbligatorio(QWidget* controllo, const QString& prompt)
{
    if (!TestoCasella(controllo).isEmpty())
        return true;
    // The default arrow again, whatever busy pointer the caller had set.
    platform::Busy::clear();
    platform::MsgBox(prompt, platform::Msg::Critical, QStringLiteral("Verifica dati"));
    FuocoDopoRifiuto(controllo);
    return false;
}

bool ControllaCaratteriCaselle(QWidget& finestra)
{
    // The boxes in the order of the focus chain, which Tab follows through the tabs.
    QList<QWidget*> caselle;
    for (QWidget* w = finestra.nextInFocusChain(); w && w != &finestra; w = w->nextInFocusChain()) {
        if (w->window() == &finestra && !caselle.contains(w))
            caselle << w;
    }
    for (QWidget* w : finestra.findChildren<QWidget*>()) {
        if (w->window() == &finestra && !caselle.contains(w))
            caselle << w;
    }
    for (QWidget* casella : std::as_const(caselle)) {
        const auto* riga = qobject_cast<const QLineEdit*>(casella);
        const auto* testo = qobject_cast<const QPlainTextEdit*>(casella);
        const auto* ricco = qobject_cast<const QTextEdit*>(casella);
        const bool modificabile = (riga && !riga->isReadOnly()) || (testo && !testo->isReadOnly())
                                  || (ricco && !ricco->isReadOnly());
        if (!modificabile || !casella->isEnabled() || !platform::shownWithWindow(*casella, finestra))
            continue;
        const QString messaggio = RifiutoCarattereCasella(casella, platform::captionOf(*casella));
        if (messaggio.isEmpty())
            continue;
        platform::Busy::clear();
        platform::MsgBox(messaggio, platform::Msg::Critical, QStringLiteral("Verifica dati"));
        FuocoDopoRifiuto(casella);
        return false;
    }
    return true;
}

platform::DatabaseFile::Verdict VerificaBaseDatiInAttesa(QWidget* genitore, const QString& file)
{
    using Fault = platform::DatabaseFile::Verdict::Fault;
    const bool giaOccupato = platform::Busy::isSet();
    platform::Busy::set();
    const auto fine = qScopeGuard([giaOccupato] {
        if (!giaOccupato)
            platform::Busy::clear();
    });
    platform::DatabaseFile::Verdict verdetto;
    try {
        AttendiBaseDati(genitore, [&](const platform::ReportProgress&, platform::WaitWatch& attesa) {
            // The check hands the wait over as soon as it holds the file, before it reads it: the
            // window goes in that step, and what the check finds after is its verdict. An Annulla
            // before it leaves the file in use (DatabaseFile::check).
            verdetto = VerificaBaseDati(file, &attesa);
        });
    } catch (const Errore& e) {
        // A wait given up may also end in the error of a wait that ran out.
        if (!platform::heldElsewhere(e))
            throw;
        verdetto = {Fault::InUse, e.descrizione()};
    }
    return verdetto;
}

bool ControllaBaseDati(QWidget& finestra, const QString& file, const QString& titolo)
{
    using Fault = platform::DatabaseFile::Verdict::Fault;
    // A link that leads nowhere, or a loop of links, is told as such, naming where it leads, not
    // as a file that cannot be read.
    try {
        FileBaseDati(file);
    } catch (const Errore& e) {
        platform::MsgBox(e.descrizione() + QStringLiteral("\r\n\r\nScegliere il file della base dati del programma."),
                         platform::Msg::Critical, titolo);
        return false;
    }
    platform::DatabaseFile::Verdict verdetto;
    {
        finestra.setEnabled(false);
        platform::Busy::set();
        const auto ripristina = qScopeGuard([&finestra] {
            platform::Busy::clear();
            finestra.setEnabled(true);
        });
        verdetto = VerificaBaseDatiInAttesa(&finestra, file);
    }
    if (verdetto.ok())
        return true;
    QString testo = MotivoBaseDatiNonValida(verdetto, file);
    // A file that another workstation holds, or one left in the middle of an update that a
    // workstation which may write it has still to roll back, is the right one, later: no other is
    // to be chosen.
    if (verdetto.fault == Fault::NotWritable)
        testo += QStringLiteral("\r\n\r\nScegliere una base dati che questa postazione può scrivere.");
    else if (verdetto.fault != Fault::InUse && verdetto.fault != Fault::NotRolledBack)
        testo += QStringLiteral("\r\n\r\nScegliere il file della base dati del programma.");
    platform::MsgBox(testo, platform::Msg::Critical, titolo);
    return false;
}

QString ScegliBaseDati(QWidget& finestra, QFileDialog& dialogo)
{
    if (platform::Modal::exec(dialogo) != QDialog::Accepted)
        return {};
    const QStringList scelti = dialogo.selectedFiles();
    if (scelti.isEmpty() || scelti.first().isEmpty())
        return {};
    // A file that is no database of the program, or one this workstation cannot write, would be
    // written to the configuration and end every start from then on.
    if (!ControllaBaseDati(finestra, scelti.first(), QStringLiteral("Controllo dati")))
        return {};
    return scelti.first();
}

namespace {

// The rules in their order; rule 1 (empty text) only when conVuoto.
QString primaRegolaFallita(const QString& t, bool conVuoto)
{
    if (conVuoto && t.isEmpty())
        return QStringLiteral("E' indispensabile indicare un indirizzo e-mail.");
    if (t.contains(QLatin1Char(',')))
        return QStringLiteral("L'indirizzo e-mail non può contenere virgole.");
    if (t.contains(QLatin1Char(' ')))
        return QStringLiteral("L'indirizzo e-mail non può contenere spazi all'inizio, alla fine o internamente.");
    if (t.contains(QLatin1Char('/')))
        return QStringLiteral("L'indirizzo e-mail non può contenere il carattere '/'.");
    if (t.contains(QStringLiteral("..")))
        return QStringLiteral("L'indirizzo e-mail non può contenere punti consecutivi.");
    const int p = t.indexOf(QLatin1Char('@'));   // 0-based
    if (p < 0)
        return QStringLiteral("L'indirizzo e-mail deve contenere il carattere '@'.");
    const int d = t.indexOf(QLatin1Char('.'), p + 1);
    if (d < 0 || d == p + 1)
        return QStringLiteral("L'indirizzo di e-mail deve contenere almeno 1 '.' dopo il carattere '@', e non nella forma '@.'");
    if (d == t.size() - 1)
        return QStringLiteral("Dopo l'ultimo '.' deve essere specificato il provider (es. 'it', 'com', ecc.)");
    if (p == 0 || t.startsWith(QLatin1Char('.')))
        return QStringLiteral("L'indirizzo e-mail deve iniziare con il proprio user-name (es. 'pinco.pallino', 'ppallino', ecc.)");
    if (t.indexOf(QLatin1Char('@'), p + 1) >= 0)
        return QStringLiteral("L'indirizzo e-mail non può contenere più di 1 carattere '@'.");
    return QString();
}

} // namespace

void ControllaEmail(QLineEdit* casella)
{
    gEmailValida = false;
    QString messaggio = primaRegolaFallita(casella->text(), true);
    // After the address's own rules, what the transmission file and the server's bodies carry.
    if (messaggio.isEmpty())
        messaggio = DifettoEmailTrasmissibile(casella->text());
    if (!messaggio.isEmpty()) {
        platform::MsgBox(messaggio, platform::Msg::Information, QStringLiteral("Indirizzo e-mail"));
        FuocoDopoRifiuto(casella);
        return;
    }
    gEmailValida = true;
}

QString DifettoEmailTrasmissibile(const QString& indirizzo)
{
    // An address they cannot carry would reach them with '?' in its place.
    if (const DifettoTesto difetto = DifettoTrasmissione(indirizzo))
        return QStringLiteral("L'indirizzo e-mail ") + difetto.descrizione();
    return {};
}

QString VerificaEmail(const QString& indirizzo)
{
    return primaRegolaFallita(indirizzo, false);
}

bool ControllaDataS(const QString& data, const QString& separatore)
{
    try {
        QString giorno, mese, anno;
        if (separatore.isEmpty()) {
            if (data.size() != 8)
                return false;
            giorno = data.mid(0, 2);
            mese = data.mid(2, 2);
            anno = data.mid(4, 4);
        } else {
            if (data.size() != 10)
                return false;
            giorno = ElementoLista(data, separatore, 0);
            mese = ElementoLista(data, separatore, 1);
            anno = ElementoLista(data, separatore, 2);
        }
        bool okG = false, okM = false, okA = false;
        const int g = giorno.toInt(&okG);
        const int m = mese.toInt(&okM);
        const int a = anno.toInt(&okA);
        if (!okG || !okM || !okA || !QDate::isValid(a, m, g))
            return false;
        if (m > 12)
            return false;
        int massimo = 31;
        if (mese == QLatin1String("02"))
            massimo = 29;
        else if (mese == QLatin1String("04") || mese == QLatin1String("06") || mese == QLatin1String("09")
                 || mese == QLatin1String("11"))
            massimo = 30;
        if (g > massimo)
            return false;
        return a >= 1900;
    } catch (const Errore& e) {
        platform::MsgBox(QStringLiteral("Errore in Modulo.General::ControllaDataS :") + e.numeroTesto()
                             + QStringLiteral(" - ") + e.descrizione(),
                         platform::Msg::Critical, QStringLiteral("ERRORE"));
        return false;
    }
}

void MsgDebug(const QString& testo)
{
    if (Switch::Debug())
        platform::MsgBox(testo, platform::Msg::Information, QStringLiteral("Messaggio visibile solo in debug"));
}

namespace {
QPointer<QWidget> g_finestraAiuto;
}

void ImpostaFinestraAiuto(QWidget* finestra)
{
    g_finestraAiuto = finestra;
}

void MostraAiuto(qint16 contesto)
{
    if (!QFileInfo(gFileHelp).isFile()) {
        platform::MsgBox(QStringLiteral("File di Aiuto non presente"), platform::Msg::Information,
                         QStringLiteral("Aiuto"));
        return;
    }
    if (platform::Help::indexFile() != gFileHelp)
        platform::Help::setIndexFile(gFileHelp);
    // Without a modal window in front the help belongs to the main window, active or not yet.
    platform::Help::showTopic(contesto, g_finestraAiuto.data());
}

void ErroreProcedura(const QString& finestra, const QString& routine, const Errore& e)
{
    platform::MsgBox(QStringLiteral("Errore in ") + finestra + QLatin1Char('.') + routine + QStringLiteral(" - ")
                         + e.numeroTesto() + QStringLiteral(" - ") + e.descrizione(),
                     platform::Msg::Critical);
}
