#pragma once

// Key filters of the data fields: capitals, digits only, a typing limit. They act on keys that
// produce a character, on Backspace and on Enter; text that arrives otherwise (pasted by keys, by
// the context menu or by the middle button, dropped, committed by an input method) passes the
// same rules and is refused or changed the way a typed key is. Text that the program sets
// (setText, setPlainText) is never filtered nor cut.
//
// Every rule of a field lives in the field's one filter (FiltroCampo), so that they compose: a
// paste checked by one rule is checked by the others too.
//
//     MettiMaiuscolo(txtProvLeg);
//     LimitaDigitazione(txtProvLeg, 2);
//     MettiSoloNumeri(txtAnnCC, true);
//     MettiTestoTrasmissibile(txtTesto);

#include <QObject>
#include <QStringView>

#include <optional>

class QEvent;
class QKeyEvent;
class QWidget;

// Upper-case form of a typed character (stays within Windows-1252; characters without a capital
// there come back unchanged).
QChar Maiuscolo(QChar codice);

// Numeric filter on one key code: Backspace (8) and digits pass; unless soloInteri, "," passes and
// "." becomes ","; Enter (13) gives 0 silently; anything else beeps, shows "Carattere non numerico"
// (title "Campo Numerico", information icon) and gives 0.
int SoloNumeri(int codice, bool soloInteri);

// Install the rules on a QLineEdit, QTextEdit or QPlainTextEdit.
void MettiMaiuscolo(QWidget* campo);
void MettiSoloNumeri(QWidget* campo, bool soloInteri);
// The box of a figure (an amount, a count): SoloNumeri's decimal rule, but "." goes in as typed,
// since it may group the thousands (1.000,75) or be the keypad's decimal point (1000.75); the box
// reads the whole text when it is left (Numeri::LeggiCifra). Its typing limit counts no ".".
void MettiCifra(QWidget* campo);
// A typing limit: what would make the field longer than massimo characters is refused. Unlike
// QLineEdit::setMaxLength it never cuts a text that the program sets.
void LimitaDigitazione(QWidget* campo, int massimo);
// Only what the transmission file can carry: a one-line box takes no line break (a text that
// arrives whole is taken up to its first one, as the platform's one-line boxes did), no box takes
// a control character (a tab becomes a blank, Tab moves the focus out of a text field, the others
// are dropped), and a character without a Windows-1252 code is refused with a beep and "Il
// carattere ... non è ammesso nei dati della domanda." (title "Carattere non ammesso").
void MettiTestoTrasmissibile(QWidget* campo);

// Whether a focus event is the focus moving in or out of a box within its window (the user's
// click, Tab, a shortcut, the program's setFocus): not a message box, another window or program,
// or a popup menu taking the focus while the user types and giving it back. A box's entering and
// leaving rules run only on these, so that a refused key leaves the text and the caret as they were.
bool FocusTraCampi(const QEvent* e);

// Whether the focus that campo is taking (read inside its FocusIn) comes back from the box with
// which its own filter has just refused a key or a paste: the user is still typing there. For a
// box whose entering rule must run whenever the focus comes back from another window, but not then.
bool RitornoDaRifiuto(const QWidget* campo);

// The one filter of a field (a child of the field), created by the first rule installed.
class FiltroCampo : public QObject {
    Q_OBJECT
public:
    static FiltroCampo& di(QWidget* campo);

    void maiuscolo() { m_maiuscolo = true; }
    void soloNumeri(bool soloInteri) { m_numerico = soloInteri ? Numerico::Interi : Numerico::Decimali; }
    void cifra() { m_numerico = Numerico::Cifra; }
    void limite(int massimo) { m_limite = massimo; }
    void trasmissibile();

    // The text to insert in place of testo, after every rule; nullopt when a rule refuses it (the
    // numeric and code-page rules have then beeped and shown their box, as for a typed key).
    std::optional<QString> filtraTesto(const QString& testo) const;
    // See RitornoDaRifiuto.
    bool ritornoDaRifiuto() const { return m_ritorno; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class Numerico { No, Interi, Decimali, Cifra };
    explicit FiltroCampo(QWidget* campo);

    bool tasto(QKeyEvent* ev);
    void incolla(const QString& testo);
    bool lasciaCampo();
    // The length the typing limit counts.
    qsizetype contati(QStringView testo) const;
    qsizetype lunghezzaDopo(QStringView aggiunti) const;

    QWidget* m_campo;
    bool m_maiuscolo = false;
    Numerico m_numerico = Numerico::No;
    std::optional<int> m_limite;
    bool m_trasmissibile = false;
    bool m_inoltro = false;
    // A refusal's box has been shown since the last key, and the focus it took has not come back.
    mutable bool m_rifiuto = false;
    // The focus coming in now is the one that box gives back.
    bool m_ritorno = false;
};
