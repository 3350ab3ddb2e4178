#pragma once

// Key filters of the data fields. They act on keys that produce a character, on Backspace and on
// Enter only; text that the program sets (setText, paste) is not filtered.

#include <QObject>

class QWidget;

// Upper-case form of a typed character (stays within Windows-1252; characters without a capital
// there come back unchanged).
QChar Maiuscolo(QChar codice);

// Numeric filter on one key code: Backspace (8) and digits pass; unless soloInteri, "," passes and
// "." becomes ","; Enter (13) gives 0 silently; anything else beeps, shows "Carattere non numerico"
// (title "Campo Numerico", information icon) and gives 0.
int SoloNumeri(int codice, bool soloInteri);

// Event filters to install on a QLineEdit, QTextEdit or QPlainTextEdit (the filter is a child of
// the field). MettiMaiuscolo / MettiSoloNumeri do the installing.
class FiltroMaiuscolo : public QObject {
    Q_OBJECT
public:
    explicit FiltroMaiuscolo(QObject* parent);
protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

class FiltroSoloNumeri : public QObject {
    Q_OBJECT
public:
    FiltroSoloNumeri(bool soloInteri, QObject* parent);
protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
private:
    bool m_soloInteri;
};

void MettiMaiuscolo(QWidget* campo);
void MettiSoloNumeri(QWidget* campo, bool soloInteri);
