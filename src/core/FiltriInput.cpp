#include "core/FiltriInput.h"

#include "core/FuocoDopoRifiuto.h"

#include "core/ParolaCampo.h"
#include "core/TestoTrasmissibile.h"
#include "platform/Cp1252.h"
#include "platform/MessageBox.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDropEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QList>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTimer>

#include <memory>
#include <utility>

QChar Maiuscolo(QChar codice)
{
    const QChar upper = codice.toUpper();
    if (upper == codice)
        return codice;
    // The capital must exist in the single-byte code page (µ has none there, its Unicode capital
    // is Greek).
    const QByteArray encoded = platform::Cp1252::encode(QString(upper));
    if (encoded.size() != 1 || (encoded.at(0) == '?' && upper != QLatin1Char('?')))
        return codice;
    return upper;
}

namespace {

// The numeric rule on one character without its box: the character to insert, or 0. A figure's
// box (puntoDigitato) keeps a "." as typed: it may group the thousands or be the keypad's decimal
// point, which only the whole text tells (Numeri::LeggiCifra, when the box is left).
int carattereNumerico(int codice, bool soloInteri, bool puntoDigitato)
{
    if (codice == 8 || (codice >= '0' && codice <= '9'))
        return codice;
    if (!soloInteri) {
        if (codice == ',')
            return codice;
        if (codice == '.')
            return puntoDigitato ? codice : ',';
    }
    return 0;
}

const QString kNonNumerico = QStringLiteral("Carattere non numerico");

// QLineEdit's maxLength when none is set.
constexpr int SenzaLimite = 32767;

// The word for a character without a Windows-1252 code.
QString senzaCodice(char32_t c)
{
    return QChar::isPrint(c) ? QStringLiteral("Il carattere \"") + QString::fromUcs4(&c, 1)
                                   + QStringLiteral("\" non è ammesso nei dati della domanda.")
                             : QStringLiteral("Il testo contiene un carattere invisibile che non è ammesso nei dati "
                                              "della domanda.");
}

} // namespace

QString RifiutoCarattere(const QString& testo, bool soloUnaRiga, const QString& nome)
{
    char32_t trovato = 0;
    for (const QChar c : testo) {
        const char16_t u = c.unicode();
        if (CarattereDiControllo(u) && (soloUnaRiga || (u != u'\r' && u != u'\n'))) {
            trovato = u;
            break;
        }
    }
    if (!trovato)
        trovato = PrimoSenzaCodice(testo);
    if (!trovato)
        return {};
    const QString campo = nome.isEmpty() ? QStringLiteral("Questa casella") : QStringLiteral("Il campo ") + nome;
    const QString carattere = QChar::isPrint(trovato)
                                  ? QStringLiteral("il carattere \"") + QString::fromUcs4(&trovato, 1) + QLatin1Char('"')
                                  : QStringLiteral("un carattere invisibile");
    return campo + QStringLiteral(" contiene ") + carattere
           + QStringLiteral(", che non è ammesso nei dati della domanda: correggerlo.");
}

namespace {

// Where a figure's whole part ends: at its decimal comma, or at a keypad's point before one or
// two final digits; the text's end otherwise.
qsizetype fineParteIntera(const QString& testo)
{
    const qsizetype virgola = testo.indexOf(QLatin1Char(','));
    if (virgola >= 0)
        return virgola;
    const qsizetype punto = testo.lastIndexOf(QLatin1Char('.'));
    const qsizetype decimali = testo.size() - punto - 1;
    if (punto >= 0 && decimali >= 1 && decimali <= 2) {
        bool cifre = true;
        for (qsizetype i = punto + 1; i < testo.size(); ++i)
            cifre = cifre && testo.at(i).isDigit();
        if (cifre)
            return punto;
    }
    return testo.size();
}

bool unaRiga(const QWidget* campo)
{
    return qobject_cast<const QLineEdit*>(campo) != nullptr;
}

// A text that arrives whole, rid of its control characters: a one-line box takes it up to its
// first line break; a tab becomes a blank; the other control characters go.
QString senzaControlli(const QString& testo, bool soloUnaRiga)
{
    QString pulito;
    pulito.reserve(testo.size());
    for (const QChar c : testo) {
        const char16_t u = c.unicode();
        if (u == u'\r' || u == u'\n') {
            if (soloUnaRiga)
                break;
            pulito += c;
        } else if (u == u'\t') {
            pulito += QLatin1Char(' ');
        } else if (!CarattereDiControllo(u)) {
            pulito += c;
        }
    }
    return pulito;
}

bool solaLettura(const QWidget* campo)
{
    if (const auto* l = qobject_cast<const QLineEdit*>(campo))
        return l->isReadOnly();
    if (const auto* p = qobject_cast<const QPlainTextEdit*>(campo))
        return p->isReadOnly();
    if (const auto* t = qobject_cast<const QTextEdit*>(campo))
        return t->isReadOnly();
    return true;
}

QString testoCampo(const QWidget* campo, QString* selezione)
{
    if (const auto* l = qobject_cast<const QLineEdit*>(campo)) {
        *selezione = l->selectedText();
        return l->text();
    }
    if (const auto* p = qobject_cast<const QPlainTextEdit*>(campo)) {
        *selezione = p->textCursor().selectedText();
        return p->toPlainText();
    }
    if (const auto* t = qobject_cast<const QTextEdit*>(campo)) {
        *selezione = t->textCursor().selectedText();
        return t->toPlainText();
    }
    selezione->clear();
    return {};
}

// The box's text once an input method's event with commit in place of its own commit string is
// applied, worked out on a copy of the box that takes the event as the box itself would: its
// selection goes, the replacement range around the caret goes, the commit goes in.
QString testoDopoMetodo(const QWidget* campo, const QInputMethodEvent& ev, const QString& commit)
{
    QInputMethodEvent prova(ev.preeditString(), ev.attributes());
    prova.setCommitString(commit, ev.replacementStart(), ev.replacementLength());
    if (const auto* l = qobject_cast<const QLineEdit*>(campo)) {
        QLineEdit copia(l->text());
        if (l->hasSelectedText())
            copia.setSelection(l->selectionStart(), l->selectionLength());
        else
            copia.setCursorPosition(l->cursorPosition());
        QCoreApplication::sendEvent(&copia, &prova);
        return copia.text();
    }
    const auto* p = qobject_cast<const QPlainTextEdit*>(campo);
    const auto* t = qobject_cast<const QTextEdit*>(campo);
    if (!p && !t)
        return {};
    QPlainTextEdit copia(p ? p->toPlainText() : t->toPlainText());
    const QTextCursor originale = p ? p->textCursor() : t->textCursor();
    QTextCursor cursore = copia.textCursor();
    cursore.setPosition(originale.anchor());
    cursore.setPosition(originale.position(), QTextCursor::KeepAnchor);
    copia.setTextCursor(cursore);
    QCoreApplication::sendEvent(&copia, &prova);
    return copia.toPlainText();
}

// The Paste entry of a field's standard menu: named so in text fields; in a line edit known only
// by the shortcut its text shows.
QAction* azioneIncolla(const QMenu& menu)
{
    const QString scorciatoia =
        QLatin1Char('\t') + QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText);
    for (QAction* a : menu.actions()) {
        if (a->objectName() == QLatin1String("edit-paste") || a->text().endsWith(scorciatoia))
            return a;
    }
    return nullptr;
}

// Every box limited with QLineEdit::setMaxLength, in every window, tells what its limit refuses as
// a typing limit does: the first key, text or menu that reaches it gives it the filter of a field
// (FiltroCampo), which holds it to its maxLength too. Qt's box alone drops such a key, and cuts a
// pasted text, in silence.
class LimitiCaselle : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* oggetto, QEvent* e) override
    {
        switch (e->type()) {
        case QEvent::KeyPress:
        case QEvent::InputMethod:
        case QEvent::DragEnter:
        case QEvent::Drop:
        case QEvent::ContextMenu:
        case QEvent::MouseButtonRelease:
            // Before the box's own filters, among which the one made here takes this event too.
            if (auto* l = qobject_cast<QLineEdit*>(oggetto); l && l->maxLength() < SenzaLimite)
                FiltroCampo::di(l);
            break;
        default:
            break;
        }
        return false;
    }
};

} // namespace

void SorvegliaCaselle()
{
    FuocoCoperto::sorveglia();
    static QPointer<LimitiCaselle> limiti;
    if (limiti || !QCoreApplication::instance())
        return;
    limiti = new LimitiCaselle(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(limiti);
}

bool InserisceTesto(const QKeyEvent* ev, const QWidget* campo)
{
    const QString testo = ev->text();
    if (testo.isEmpty() || ev->key() == Qt::Key_Backspace || ev->key() == Qt::Key_Return
        || ev->key() == Qt::Key_Enter)
        return false;
    // Tab without Control or Alt moves the focus, out of a text field too where it is set so.
    const auto* p = qobject_cast<const QPlainTextEdit*>(campo);
    const auto* t = qobject_cast<const QTextEdit*>(campo);
    const bool campoDiTesto = p || t;
    const bool tabMuove = !campoDiTesto || (p && p->tabChangesFocus()) || (t && t->tabChangesFocus());
    if ((ev->key() == Qt::Key_Tab || ev->key() == Qt::Key_Backtab)
        && !(ev->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) && tabMuove)
        return false;
    // The keys that the boxes take as commands before they look at any text.
    static const QKeySequence::StandardKey comandi[] = {
        QKeySequence::Undo, QKeySequence::Redo, QKeySequence::SelectAll, QKeySequence::Copy, QKeySequence::Paste,
        QKeySequence::Cut, QKeySequence::Delete, QKeySequence::DeleteStartOfWord, QKeySequence::DeleteEndOfWord,
        QKeySequence::DeleteEndOfLine, QKeySequence::DeleteCompleteLine, QKeySequence::InsertParagraphSeparator,
        QKeySequence::InsertLineSeparator, QKeySequence::MoveToNextChar, QKeySequence::MoveToPreviousChar,
        QKeySequence::MoveToNextWord, QKeySequence::MoveToPreviousWord, QKeySequence::MoveToStartOfLine,
        QKeySequence::MoveToEndOfLine, QKeySequence::MoveToStartOfBlock, QKeySequence::MoveToEndOfBlock,
        QKeySequence::SelectNextChar, QKeySequence::SelectPreviousChar, QKeySequence::SelectNextWord,
        QKeySequence::SelectPreviousWord, QKeySequence::SelectStartOfLine, QKeySequence::SelectEndOfLine,
        QKeySequence::SelectStartOfBlock, QKeySequence::SelectEndOfBlock};
    for (const QKeySequence::StandardKey comando : comandi) {
        if (ev->matches(comando))
            return false;
    }
    // Then a text goes in as Qt's boxes take it (QInputControl): a format character (a joiner, a
    // direction mark) always; with Control alone or with Shift, nothing (a shortcut); otherwise a
    // printable or private-use character, a pair of surrogates, a tab in a text field. So Alt,
    // Ctrl+Alt (AltGr on some desktops), Meta, the keypad and a group switch put text in.
    const QChar c = testo.at(0);
    if (c.category() == QChar::Other_Format)
        return true;
    if (ev->modifiers() == Qt::ControlModifier || ev->modifiers() == (Qt::ShiftModifier | Qt::ControlModifier))
        return false;
    return c.isPrint() || c.category() == QChar::Other_PrivateUse
           || (c.isHighSurrogate() && testo.size() > 1 && testo.at(1).isLowSurrogate())
           || (campoDiTesto && c == QLatin1Char('\t'));
}

void AvvisoCampo(QWidget* campo, const QString& parola)
{
    platform::Beep();
    ParolaCampo::unica().di(campo, parola);
}

void AvvisoLimite(QWidget* campo, int massimo)
{
    AvvisoCampo(campo, massimo == 1 ? QStringLiteral("Il campo accetta al massimo 1 carattere.")
                                    : QStringLiteral("Il campo accetta al massimo %1 caratteri.").arg(massimo));
}

FiltroCampo& FiltroCampo::di(QWidget* campo)
{
    if (auto* esistente = campo->findChild<FiltroCampo*>(QString(), Qt::FindDirectChildrenOnly))
        return *esistente;
    return *new FiltroCampo(campo);
}

FiltroCampo::FiltroCampo(QWidget* campo) : QObject(campo), m_campo(campo)
{
    campo->installEventFilter(this);
    // A text field's menu, drops and mouse buttons arrive at its viewport.
    if (auto* area = qobject_cast<QAbstractScrollArea*>(campo))
        area->viewport()->installEventFilter(this);
}

qsizetype FiltroCampo::contati(const QString& testo) const
{
    if (m_numerico != Numerico::Cifra)
        return testo.size();
    // The limit of a figure's box bounds the figure's size: grouping points do not use it up, so
    // that 1.234.567 goes where 1234567 went, and the cents of 123.456,78 are not cut off.
    qsizetype cifre = 0;
    const qsizetype fine = fineParteIntera(testo);
    for (qsizetype i = 0; i < fine; ++i)
        cifre += testo.at(i).isDigit() ? 1 : 0;
    return cifre;
}

QString FiltroCampo::testoDopo(const QString& aggiunti) const
{
    if (const auto* l = qobject_cast<const QLineEdit*>(m_campo)) {
        QString testo = l->text();
        if (l->hasSelectedText())
            return testo.replace(l->selectionStart(), l->selectedText().size(), aggiunti);
        return testo.insert(l->cursorPosition(), aggiunti);
    }
    QString selezione;
    const QString testo = testoCampo(m_campo, &selezione);
    // A text field's limit counts characters, wherever they go.
    return testo.left(testo.size() - selezione.size()) + aggiunti;
}

bool FiltroCampo::entroLimite(const QString& aggiunti, const QInputMethodEvent* metodo) const
{
    const QString dopo = metodo ? testoDopoMetodo(m_campo, *metodo, aggiunti) : testoDopo(aggiunti);
    // A box limited with setMaxLength counts its characters.
    const auto* riga = qobject_cast<const QLineEdit*>(m_campo);
    if (riga && riga->maxLength() < SenzaLimite && dopo.size() > riga->maxLength()) {
        AvvisoLimite(m_campo, riga->maxLength());
        return false;
    }
    if (!m_limite || contati(dopo) <= *m_limite)
        return true;
    if (m_numerico != Numerico::Cifra) {
        AvvisoLimite(m_campo, *m_limite);
        return false;
    }
    // A figure's digits go over its limit in its whole part, or among the decimals after the
    // keypad's point: a third one there makes the point one that groups the thousands.
    QString selezione;
    const QString prima = testoCampo(m_campo, &selezione);
    const qsizetype fine = fineParteIntera(prima);
    const qsizetype dove = riga ? (riga->hasSelectedText() ? riga->selectionStart() : riga->cursorPosition()) : 0;
    if (fine < prima.size() && dove > fine)
        AvvisoCampo(m_campo, QStringLiteral("Il campo accetta al massimo 2 decimali."));
    else if (*m_limite == 1)
        AvvisoCampo(m_campo, QStringLiteral("Il campo accetta al massimo 1 cifra prima dei decimali."));
    else
        AvvisoCampo(m_campo, QStringLiteral("Il campo accetta al massimo %1 cifre prima dei decimali.").arg(*m_limite));
    return false;
}

void FiltroCampo::trasmissibile(const QString& nome)
{
    if (!nome.isEmpty())
        m_nome = nome;
    if (m_trasmissibile)
        return;
    m_trasmissibile = true;
    // Whatever changes the text is watched: what the filter let in passes, so a refused character
    // found there came another way.
    if (auto* l = qobject_cast<QLineEdit*>(m_campo)) {
        connect(l, &QLineEdit::textChanged, this, [this] { diTestoImpostato(); });
    } else if (auto* p = qobject_cast<QPlainTextEdit*>(m_campo)) {
        p->setTabChangesFocus(true);
        connect(p, &QPlainTextEdit::textChanged, this, [this] { diTestoImpostato(); });
    } else if (auto* t = qobject_cast<QTextEdit*>(m_campo)) {
        t->setTabChangesFocus(true);
        connect(t, &QTextEdit::textChanged, this, [this] { diTestoImpostato(); });
    }
}

void FiltroCampo::diTestoImpostato() const
{
    // A box the user cannot change has nothing to correct; one not shown is told when it is entered.
    if (!m_trasmissibile || solaLettura(m_campo) || !m_campo->isVisible())
        return;
    QString selezione;
    const QString parola = RifiutoCarattere(testoCampo(m_campo, &selezione), unaRiga(m_campo), m_nome);
    if (!parola.isEmpty())
        ParolaCampo::unica().di(m_campo, parola);
}

std::optional<QString> FiltroCampo::filtraTesto(const QString& arrivato, const QInputMethodEvent* metodo) const
{
    const QString testo = m_trasmissibile ? senzaControlli(arrivato, unaRiga(m_campo)) : arrivato;
    if (testo.isEmpty() && !arrivato.isEmpty())
        return std::nullopt;
    QString risultato;
    risultato.reserve(testo.size());
    for (const QChar c : testo) {
        QChar inserito = c;
        if (m_numerico != Numerico::No) {
            const int codice = carattereNumerico(c.unicode(), m_numerico == Numerico::Interi, m_numerico == Numerico::Cifra);
            if (codice == 0 || codice == 8) {
                AvvisoCampo(m_campo, kNonNumerico);
                return std::nullopt;
            }
            inserito = QChar(codice);
        }
        if (m_maiuscolo)
            inserito = Maiuscolo(inserito);
        risultato += inserito;
    }
    if (m_trasmissibile) {
        if (const char32_t c = PrimoSenzaCodice(risultato)) {
            AvvisoCampo(m_campo, senzaCodice(c));
            return std::nullopt;
        }
    }
    if (!entroLimite(risultato, metodo))
        return std::nullopt;
    return risultato;
}

bool FiltroCampo::tasto(QKeyEvent* ev)
{
    if (ev->matches(QKeySequence::Paste)) {
        if (!solaLettura(m_campo))
            incolla(QGuiApplication::clipboard()->text(QClipboard::Clipboard));
        return true;
    }
    // A figure's box drops Enter in silence.
    if (ev->key() == Qt::Key_Return || ev->key() == Qt::Key_Enter)
        return m_numerico != Numerico::No;
    // Every key that puts text into the box, whatever its modifiers, and only such a key.
    if (solaLettura(m_campo) || !InserisceTesto(ev, m_campo))
        return false;
    const QString testo = ev->text();
    // A text of more than one unit (a character beyond the BMP, a composed sequence) or a control
    // character (a tab in a text field) goes through the rules as a text.
    if (testo.size() != 1 || CarattereDiControllo(testo.at(0).unicode())) {
        incolla(testo);
        return true;
    }
    int codice = testo.at(0).unicode();
    const int tipizzato = codice;
    if (m_numerico != Numerico::No) {
        codice = carattereNumerico(codice, m_numerico == Numerico::Interi, m_numerico == Numerico::Cifra);
        if (codice == 0) {
            AvvisoCampo(m_campo, kNonNumerico);
            return true;
        }
    }
    if (m_maiuscolo)
        codice = Maiuscolo(QChar(codice)).unicode();
    if (m_trasmissibile && !platform::Cp1252::encodable(char32_t(codice))) {
        AvvisoCampo(m_campo, senzaCodice(char32_t(codice)));
        return true;
    }
    if (!entroLimite(QString(QChar(codice))))
        return true;
    // Accepted: a word told for an earlier key is no longer true.
    ParolaCampo::togli(m_campo);
    if (codice == tipizzato)
        return false;
    // The same key with the rules' character in place of the typed one.
    QKeyEvent sostituto(ev->type(), ev->key(), ev->modifiers(), QString(QChar(codice)), ev->isAutoRepeat(),
                        ev->count());
    m_inoltro = true;
    QCoreApplication::sendEvent(m_campo, &sostituto);
    m_inoltro = false;
    return true;
}

void FiltroCampo::incolla(const QString& testo)
{
    if (testo.isEmpty())
        return;
    const std::optional<QString> filtrato = filtraTesto(testo);
    if (!filtrato)
        return;
    ParolaCampo::togli(m_campo);
    if (auto* l = qobject_cast<QLineEdit*>(m_campo))
        l->insert(*filtrato);
    else if (auto* p = qobject_cast<QPlainTextEdit*>(m_campo))
        p->insertPlainText(*filtrato);
    else if (auto* t = qobject_cast<QTextEdit*>(m_campo))
        t->insertPlainText(*filtrato);
}

bool FiltroCampo::eventFilter(QObject* watched, QEvent* event)
{
    if (m_inoltro)
        return false;
    switch (event->type()) {
    case QEvent::KeyPress:
        if (watched != m_campo)
            return false;
        return tasto(static_cast<QKeyEvent*>(event));
    case QEvent::FocusIn:
        if (watched == m_campo)
            diTestoImpostato();
        return false;
    case QEvent::ContextMenu: {
        // The field's own menu, whose Paste goes through the rules.
        std::unique_ptr<QMenu> menu;
        if (auto* l = qobject_cast<QLineEdit*>(m_campo))
            menu.reset(l->createStandardContextMenu());
        else if (auto* p = qobject_cast<QPlainTextEdit*>(m_campo))
            menu.reset(p->createStandardContextMenu(static_cast<QContextMenuEvent*>(event)->pos()));
        else if (auto* t = qobject_cast<QTextEdit*>(m_campo))
            menu.reset(t->createStandardContextMenu(static_cast<QContextMenuEvent*>(event)->pos()));
        if (!menu)
            return false;
        if (QAction* incolla = azioneIncolla(*menu)) {
            QObject::disconnect(incolla, &QAction::triggered, nullptr, nullptr);
            connect(incolla, &QAction::triggered, this,
                    [this] { this->incolla(QGuiApplication::clipboard()->text(QClipboard::Clipboard)); });
        }
        menu->exec(static_cast<QContextMenuEvent*>(event)->globalPos());
        return true;
    }
    case QEvent::MouseButtonRelease: {
        // The middle button pastes the selection where the system has one.
        const auto* ev = static_cast<QMouseEvent*>(event);
        if (ev->button() != Qt::MiddleButton || !QGuiApplication::clipboard()->supportsSelection()
            || solaLettura(m_campo))
            return false;
        incolla(QGuiApplication::clipboard()->text(QClipboard::Selection));
        return true;
    }
    case QEvent::Drop: {
        auto* ev = static_cast<QDropEvent*>(event);
        if (!ev->mimeData()->hasText() || ev->source() == m_campo)
            return false;
        const std::optional<QString> filtrato = filtraTesto(ev->mimeData()->text());
        if (!filtrato) {
            ev->setDropAction(Qt::IgnoreAction);
            ev->ignore();
            return lasciaCampo();
        }
        if (*filtrato == ev->mimeData()->text())
            return false;
        // The same drop with the rules' text.
        QMimeData testo;
        testo.setText(*filtrato);
        QDropEvent sostituto(ev->position(), ev->possibleActions(), &testo, ev->buttons(), ev->modifiers());
        sostituto.setDropAction(ev->dropAction());
        m_inoltro = true;
        QCoreApplication::sendEvent(watched, &sostituto);
        m_inoltro = false;
        ev->setDropAction(sostituto.dropAction());
        ev->setAccepted(sostituto.isAccepted());
        return true;
    }
    case QEvent::InputMethod: {
        // A preedit is shown, not yet the box's text; a range without a commit deletes, as
        // Backspace does.
        auto* ev = static_cast<QInputMethodEvent*>(event);
        if (ev->commitString().isEmpty() || solaLettura(m_campo))
            return false;
        const std::optional<QString> filtrato = filtraTesto(ev->commitString(), ev);
        if (filtrato) {
            ParolaCampo::togli(m_campo);
            if (*filtrato == ev->commitString())
                return false;
        }
        // The rules' commit over the same range; a refused one replaces nothing, and the input
        // method's preedit goes on as it shows it.
        QInputMethodEvent sostituto(ev->preeditString(), ev->attributes());
        if (filtrato)
            sostituto.setCommitString(*filtrato, ev->replacementStart(), ev->replacementLength());
        m_inoltro = true;
        QCoreApplication::sendEvent(watched, &sostituto);
        m_inoltro = false;
        ev->setAccepted(sostituto.isAccepted());
        return true;
    }
    default:
        return false;
    }
}

// A refused drop leaves the field as a drag that left it would (no drop caret behind).
bool FiltroCampo::lasciaCampo()
{
    QDragLeaveEvent uscita;
    m_inoltro = true;
    QCoreApplication::sendEvent(m_campo, &uscita);
    m_inoltro = false;
    return true;
}

void MettiMaiuscolo(QWidget* campo)
{
    FiltroCampo::di(campo).maiuscolo();
}

void MettiSoloNumeri(QWidget* campo, bool soloInteri)
{
    FiltroCampo::di(campo).soloNumeri(soloInteri);
}

void MettiCifra(QWidget* campo)
{
    FiltroCampo::di(campo).cifra();
}

void LimitaDigitazione(QWidget* campo, int massimo)
{
    FiltroCampo::di(campo).limite(massimo);
}

void MettiTestoTrasmissibile(QWidget* campo, const QString& nome)
{
    FiltroCampo::di(campo).trasmissibile(nome);
}

QString RifiutoCarattereCasella(const QWidget* campo, const QString& nome)
{
    const auto* filtro = campo->findChild<const FiltroCampo*>(QString(), Qt::FindDirectChildrenOnly);
    if (!filtro || !filtro->regolaTrasmissibile())
        return {};
    QString selezione;
    return RifiutoCarattere(testoCampo(campo, &selezione), unaRiga(campo),
                            filtro->nome().isEmpty() ? nome : filtro->nome());
}
