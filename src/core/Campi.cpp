/*
 * Turns column values and box contents into the texts that windows show and store, builds named
 * widgets, and converts line breaks and caret positions between a box's "\n" and the callers' CR
 * LF. The functions that return text replace a null string with an empty one. New widgets belong
 * to the given parent, which deletes them through Qt. No state is kept between calls.
 */
#include "core/Campi.h"

#include "core/FiltriInput.h"

#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>

bool Nullo(const QVariant& valore)
{
    return !valore.isValid() || valore.isNull();
}

bool NulloOVuoto(const QVariant& valore)
{
    return Nullo(valore) || valore.toString().isEmpty();
}

QString TestoCampo(const QVariant& valore)
{
    // A variant may hold a null text (a label's empty caption) without being Null itself.
    const QString testo = Nullo(valore) ? QString() : valore.toString();
    return testo.isNull() ? QStringLiteral("") : testo;
}

QString TestoCampo(const QLineEdit* casella)
{
    const QString t = casella->text();
    return t.isNull() ? QStringLiteral("") : t;
}

QLineEdit* NuovaCasella(QWidget* genitore, const QString& nome, int massimo)
{
    auto* c = new QLineEdit(genitore);
    c->setObjectName(nome);
    LimitaDigitazione(c, massimo);
    MettiTestoTrasmissibile(c);
    return c;
}

QLabel* NuovaEtichetta(QWidget* genitore, const QString& nome, const QString& testo)
{
    auto* l = new QLabel(testo, genitore);
    l->setObjectName(nome);
    return l;
}

QPushButton* NuovoPulsanteFigura(QWidget* genitore, const QString& nome, const QString& suggerimento)
{
    auto* b = new QPushButton(genitore);
    b->setObjectName(nome);
    b->setToolTip(suggerimento);
    b->setAutoDefault(false);
    b->setIconSize(QSize(32, 32));
    return b;
}

void SoloVisualizzazione(QWidget* casella)
{
    // A widget of neither class skips both casts but still loses focus and turns grey.
    if (auto* c = qobject_cast<QLineEdit*>(casella))
        c->setReadOnly(true);
    if (auto* c = qobject_cast<QPlainTextEdit*>(casella))
        c->setReadOnly(true);
    casella->setFocusPolicy(Qt::NoFocus);
    QPalette grigio = casella->palette();
    grigio.setColor(QPalette::Base, QColor(224, 224, 224));
    casella->setPalette(grigio);
}

QString TestoMultiriga(const QPlainTextEdit* casella)
{
    QString t = casella->toPlainText();
    t.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return t.isNull() ? QStringLiteral("") : t;
}

// Subtracts the CR LF pairs lying whole before the position: in "a\r\nb", 3 gives 2. A position
// between CR and LF also gives 2, just after the break.
int PosizioneInCasella(const QString& testoCrLf, int posizione)
{
    posizione = qBound(0, posizione, int(testoCrLf.size()));
    return posizione - int(testoCrLf.left(posizione).count(QStringLiteral("\r\n")));
}

// Adds one CR per line break before the caret: in "a\nb", 2 gives 3. Positions outside the text
// are first clamped to its ends.
int PosizioneCrLf(const QString& testoCasella, int posizione)
{
    posizione = qBound(0, posizione, int(testoCasella.size()));
    return posizione + int(testoCasella.left(posizione).count(QLatin1Char('\n')));
}
