#pragma once

// The steps that the section printers share: one step under the section's error handling, a
// placeholder filled from a value built in a step of its own, a check box marked from a test, and
// the text forms of the values they print.
//
//     CampiSezione campi(vista, documento, TrappolaSezione::Corso);
//     campi.campo(QStringLiteral("<n1>"), [&] { return TestoDiretto(corsi.value(QStringLiteral("SedeInteressata"))); });
//     campi.casella(QStringLiteral("<ck1>"), [&] { return partner == QLatin1String("S"); });
//
// Building a value and filling its placeholder are separate steps: a value that cannot be built
// is reported (or skipped) by its step, and its placeholder is filled with the empty text, so that
// no placeholder is left in the printout and no value of another field takes its place.

#include <QString>
#include <QVariant>

#include <functional>
#include <initializer_list>
#include <utility>

namespace platform {
class Docx;
class Filter;
class Recordset;
}
// How a section treats the failure of one of its steps.
enum class TrappolaSezione {
    // The application's sections: a missing value (94) skips the step without a message, a
    // connection that cannot be used is bound again and the step repeated, any other failure is
    // shown and the section goes on.
    Domanda,
    // The operator's sheet: as Domanda, but a missing value is shown like any other failure.
    Operatore,
    // The course sections: every failure is shown, nothing is repeated, the section goes on.
    Corso,
};

// The print run as its sections' steps see it (ViewStam is the one): the value a section puts in
// place of a placeholder or types into a cell, and the steps under the sections' error handling.
class PassiSezione {
public:
    QString Elemento;

    // One step of a section: a value used where there is none (94) skips the step (unless
    // saltaNull is false: the operator's sheet shows it); a connection that cannot be used (3709)
    // binds the commands again and repeats it (three times at most); any other error is shown
    // under "Errore in fase di stampa" and the section goes on with its next step.
    virtual void passo(const std::function<void()>& azione, bool saltaNull = true) = 0;
    // One step of a course section: every error is shown under "Errore in fase di stampa" and the
    // section goes on with its next step; nothing is repeated.
    virtual void passoCorso(const std::function<void()>& azione) = 0;

protected:
    ~PassiSezione() = default;
};

class CampiSezione {
public:
    CampiSezione(PassiSezione& vista, platform::Docx& documento, TrappolaSezione trappola);

    void passo(const std::function<void()>& azione);
    // The value (built in one step) in place of the next occurrence of the placeholder, keeping the
    // placeholder's formatting.
    void campo(const QString& segnaposto, const std::function<QString()>& valore);
    // Columns of the recordset's current row printed as they are (ValoreTesto: a missing value
    // as the empty text), each into its placeholder, in the order given.
    void colonne(platform::Recordset& rs, std::initializer_list<std::pair<const char*, const char*>> segnapostoColonna);
    // The check box in place of the next occurrence of the placeholder, ticked when the test (made
    // in one step) says so; a test that fails leaves it not ticked.
    void casella(const QString& segnaposto, const std::function<bool()>& spuntata);

    // The next occurrence of the placeholder taken away (in a step), the selection left where it
    // stood for what the section types there; false when the template does not hold it.
    bool segnaposto(const QString& segnaposto);

    platform::Docx& documento() { return m_documento; }

private:
    PassiSezione& m_vista;
    platform::Docx& m_documento;
    TrappolaSezione m_trappola;
};

// The heading of the partners' and the delegation's sheets: the course code ("<ProgCorso>"), the
// site ("<ProgSede>") and the responsible component ("<n2>") of rsQryCorsi's current row.
void CampiCorsoSede(CampiSezione& campi, const QString& corso);

// A command of the data environment opened afresh with the filter (closed first when open), and
// closed again with its filter cleared.
void ApriComando(platform::Recordset& rs, const QString& comando, const platform::Filter& filtro);
void ChiudiComando(platform::Recordset& rs);

// A database value as text: Null gives "", a text itself, a number its digits with "." before
// the decimals and one blank before it when it is not negative (12 gives " 12", -3 "-3").
QString ValoreTesto(const QVariant& valore);
// A value converted to text directly: a text as it is, a number in its plain form (no grouping,
// "," before the decimals); Null is a missing value (Errore 94).
QString TestoDiretto(const QVariant& valore);
// A long text to type: line breaks (CR LF, CR or LF) become line breaks of its paragraph, so that
// the text stays one paragraph and a break is never doubled.
QString ConInterruzioni(const QString& testo);
