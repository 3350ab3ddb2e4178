#pragma once

// Small pieces that the data windows build their fields from.

#include <QString>
#include <QVariant>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QWidget;

// A column's value that holds nothing: Null only (an empty text is a value).
bool Nullo(const QVariant& valore);
// A column's value that holds no text: Null or the empty text (blanks are text).
bool NulloOVuoto(const QVariant& valore);

// A column's value or a box's text as the windows show and store it: Null as empty text, never a
// null string (which the database would store as Null).
QString TestoCampo(const QVariant& valore);
QString TestoCampo(const QLineEdit* casella);

// A text box of the application's data named after its control, whose typing stops at massimo
// characters and which takes only what the transmission file can carry.
QLineEdit* NuovaCasella(QWidget* genitore, const QString& nome, int massimo);
// A label named after its control.
QLabel* NuovaEtichetta(QWidget* genitore, const QString& nome, const QString& testo = {});
// A picture button with its tooltip that Enter does not press.
QPushButton* NuovoPulsanteFigura(QWidget* genitore, const QString& nome, const QString& suggerimento);
// Makes a text box one that only shows (the program alone writes it): locked, out of the tab
// order, on a light grey background, and still readable (a disabled box would grey its text out).
void SoloVisualizzazione(QWidget* casella);

// Multi-line texts: the database and the callers hold line breaks as CR LF, a box holds "\n"
// (setPlainText takes either). A box's text in the callers' form:
QString TestoMultiriga(const QPlainTextEdit* casella);
// A caret position counted on the callers' form, in the box's text, and back.
int PosizioneInCasella(const QString& testoCrLf, int posizione);
int PosizioneCrLf(const QString& testoCasella, int posizione);
