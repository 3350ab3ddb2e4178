#pragma once

// Key filters of the data fields: capitals, digits only, a typing limit. They act on every key that
// puts text into the box, whatever its modifiers (Alt, Ctrl+Alt, the keypad: InserisceTesto), on
// Backspace and on Enter; text that arrives otherwise (pasted by keys, by
// the context menu or by the middle button, dropped, committed by an input method) passes the
// same rules and is refused or changed the way a typed key is. Text that the program sets
// (setText, setPlainText) is never filtered nor cut; what the transmission rule would refuse in
// it is told (MettiTestoTrasmissibile).
//
// A refused key or text is told beside its box (AvvisoCampo): a beep and a word under the box,
// which takes no focus, so that the keys typed after it go on into the box, from where the caret
// was. No message box comes at a keystroke: a box would take the next keys (its button pressed by
// a blank) while the user typed on. A refused paste or drop is refused whole, with the same word:
// one act of the user, never taken in part (a figure pasted with its letters dropped would be
// another figure).
//
// Every rule of a field lives in the field's one filter (FiltroCampo), so that they compose: a
// paste checked by one rule is checked by the others too. A QLineEdit limited with setMaxLength, in
// any window, gets that filter at the first key or text that reaches it (SorvegliaCaselle), and its
// limit is told as LimitaDigitazione's is.
//
//     MettiMaiuscolo(txtProvLeg);
//     LimitaDigitazione(txtProvLeg, 2);
//     MettiSoloNumeri(txtAnnCC, true);
//     MettiTestoTrasmissibile(txtTesto);

#include <QObject>
#include <QStringView>

#include <optional>

class QEvent;
class QInputMethodEvent;
class QKeyEvent;
class QWidget;

// The application-wide watches of every window's boxes: the focus that a covered window's box
// left (FocusTraCampi) and the typing limits set with setMaxLength. Installed once, where the
// program (or a test's or benchmark's main) sets up its application, before any window.
void SorvegliaCaselle();

// Whether a key press puts its text into the box (a QLineEdit, QPlainTextEdit or QTextEdit), as
// Qt's own boxes decide it: no command of the box's (a paste, an arrow, Delete, a Tab that moves the
// focus), no Backspace or Enter, and a printable text (a tab in a text field), with any modifiers
// but Control alone or with Shift.
bool InserisceTesto(const QKeyEvent* ev, const QWidget* campo);

// Upper-case form of a typed character (stays within Windows-1252; characters without a capital
// there come back unchanged).
QChar Maiuscolo(QChar codice);

// Install the rules on a QLineEdit, QTextEdit or QPlainTextEdit.
void MettiMaiuscolo(QWidget* campo);
// Digits and Backspace pass; unless soloInteri, "," passes and "." becomes ","; Enter is dropped
// in silence; any other key is refused with "Carattere non numerico".
void MettiSoloNumeri(QWidget* campo, bool soloInteri);
// The box of a figure (an amount, a count): the decimal rule, but "." goes in as typed, since it
// may group the thousands (1.000,75) or be the keypad's decimal point (1000.75); the box reads the
// whole text when it is left (Numeri::LeggiCifra). Its typing limit counts the digits of the
// figure's whole part only: no grouping point uses it up, and no decimal is cut off (the reading
// refuses a third one in words).
void MettiCifra(QWidget* campo);
// A typing limit: what would make the field longer than massimo characters is refused. Unlike
// QLineEdit::setMaxLength it never cuts a text that the program sets.
void LimitaDigitazione(QWidget* campo, int massimo);
// Only what the transmission file can carry: a one-line box takes no line break (a text that
// arrives whole is taken up to its first one, as the platform's one-line boxes did), no box takes
// a control character (a tab becomes a blank, Tab moves the focus out of a text field, the others
// are dropped), and a character without a Windows-1252 code is refused with "Il carattere ... non
// è ammesso nei dati della domanda.". A text that reaches the box otherwise (set by the program
// from a setting or from data an earlier version stored) is left as it is, and what the rule
// refuses in it is told beside the box, naming the field (nome) when given: "Il campo Mittente
// contiene il carattere ..., che non è ammesso nei dati della domanda: correggerlo.", whenever the
// text changes while the box is shown and whenever the box is entered, as long as it holds it.
void MettiTestoTrasmissibile(QWidget* campo, const QString& nome = {});

// What the transmission rule refuses in a text that reached a box without its filter (set by the
// program, stored by an earlier version), told in words that name the field: "Il campo Mittente
// contiene il carattere "Ω", che non è ammesso nei dati della domanda: correggerlo." ("Questa
// casella contiene ..." without a name); "" when the rule takes the whole text. A text field
// (soloUnaRiga false) keeps its line breaks.
QString RifiutoCarattere(const QString& testo, bool soloUnaRiga, const QString& nome);
// The same for the text of a box as it stands, named as MettiTestoTrasmissibile named it, else as
// nome says; "" where the box has no transmission rule or its text passes.
QString RifiutoCarattereCasella(const QWidget* campo, const QString& nome);

// A refusal told beside the box: a beep, and the word beside the box (ParolaCampo), shown as soon
// as the event that was refused is over, where it covers none of the window's figures and
// controls. The word takes no focus: the user goes on typing. It goes at the box's next accepted
// key or change of text, when the focus leaves the box, or its window moves.
void AvvisoCampo(QWidget* campo, const QString& parola);
// The refusal of what would take the box beyond its typing limit of massimo characters.
void AvvisoLimite(QWidget* campo, int massimo);

// The one filter of a field (a child of the field), created by the first rule installed.
class FiltroCampo : public QObject {
    Q_OBJECT
public:
    static FiltroCampo& di(QWidget* campo);

    void maiuscolo() { m_maiuscolo = true; }
    void soloNumeri(bool soloInteri) { m_numerico = soloInteri ? Numerico::Interi : Numerico::Decimali; }
    void cifra() { m_numerico = Numerico::Cifra; }
    void limite(int massimo) { m_limite = massimo; }
    // nome: how the words name the field ("Mittente"); empty where the box's place says it.
    void trasmissibile(const QString& nome = {});
    bool regolaTrasmissibile() const { return m_trasmissibile; }
    const QString& nome() const { return m_nome; }

    // The text to insert in place of testo, after every rule; nullopt when a rule refuses it (the
    // refusal has then been told beside the box, as for a typed key). The typing limit counts the
    // box's text as an input method's event (metodo) leaves it, when the text is its commit.
    std::optional<QString> filtraTesto(const QString& testo, const QInputMethodEvent* metodo = nullptr) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class Numerico { No, Interi, Decimali, Cifra };
    explicit FiltroCampo(QWidget* campo);

    bool tasto(QKeyEvent* ev);
    void incolla(const QString& testo);
    bool lasciaCampo();
    // Tells what the transmission rule refuses in the text as it stands, if anything.
    void diTestoImpostato() const;
    // What the typing limit counts of a text: its characters, or a figure's whole digits.
    qsizetype contati(const QString& testo) const;
    // The field's text once aggiunti takes the place of its selection, or goes in at the caret.
    QString testoDopo(const QString& aggiunti) const;
    // Whether aggiunti keeps within the typing limit, put in at the caret or as the commit of
    // metodo; when not, the refusal is told.
    bool entroLimite(const QString& aggiunti, const QInputMethodEvent* metodo = nullptr) const;

    QWidget* m_campo;
    bool m_maiuscolo = false;
    Numerico m_numerico = Numerico::No;
    std::optional<int> m_limite;
    bool m_trasmissibile = false;
    QString m_nome;
    bool m_inoltro = false;
};
