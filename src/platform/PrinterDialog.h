#pragma once

#include <QDialog>

class QDialogButtonBox;
class QLabel;
class QListWidget;

namespace platform {

// The print setup: the print system's destinations in a list, its default one marked; OK makes the
// chosen one the printer of this session (Office::setSessionPrinter). Nothing else changes: the
// system's default stays as it is. objectName "PrinterDialog"; its list is "printers", its button
// box "buttons".
class PrinterDialog : public QDialog {
    Q_OBJECT
public:
    // Shows the dialog (through Modal) and returns whether a printer was chosen.
    static bool choose(QWidget* parent);

    PrinterDialog(const QStringList& printers, const QString& defaultPrinter, const QString& current, QWidget* parent);
    QString chosen() const;

    QListWidget* printersList = nullptr;
    QDialogButtonBox* buttons = nullptr;
    QLabel* note = nullptr;
};

} // namespace platform
