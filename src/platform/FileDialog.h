#pragma once

#include <QFileDialog>

namespace platform {

// The dialog that chooses a file, in the language the program speaks rather than the system's:
// always Qt's own dialog (a desktop's native one speaks the desktop's language), with the sizes,
// the type of folders and the dates of its list in the default locale (Qt formats them in the
// system's locale and names folders from an untranslated text), and its columns as wide as what
// they show.
class FileDialog : public QFileDialog {
public:
    explicit FileDialog(QWidget* parent, const QString& caption = {}, const QString& directory = {},
                        const QString& filter = {});

    // Closes with the completion list of the name box too: left open (Enter on a typed name while
    // it shows), it stayed on screen after the dialog and took the next click.
    void done(int result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace platform
