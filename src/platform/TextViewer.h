#pragma once

#include <QDialog>
#include <QString>

class QPlainTextEdit;
class QPushButton;

namespace platform {

// A modal, read-only plain-text window in place of the system's text editor, shown through
// Modal::exec (objectName "TextViewer"; its text box is "text", its close button "close").
// It shows text only: nothing in the text is run, followed or interpreted.
//
// Lines wrap at the window's width. Whatever the text, the window opens at once: a line longer
// than MaxLine characters goes on over
// as many lines as it needs (a line of megabytes, as a server may send, takes seconds to lay out
// whole), and a text longer than MaxShown characters shows its first MaxShown, followed by a
// line that says how much was left out.
class TextViewer : public QDialog {
    Q_OBJECT
public:
    static constexpr qsizetype MaxLine = 10000;
    static constexpr qsizetype MaxShown = 4 * 1024 * 1024;

    // Shows the file (read as Windows-1252) and returns when the window is closed. Throws
    // Errore(FileNonTrovato) when the file does not exist, Errore(PermessoNegato) when it cannot
    // be read. The title defaults to the file's name.
    static void showFile(const QString& path, const QString& title = {}, QWidget* parent = nullptr);
    static void showText(const QString& text, const QString& title, QWidget* parent = nullptr);
    // Shows a text from outside the program (a server's reply) as it reads (outsideReadable): an
    // HTML page by its text, never its markup.
    static void showOutside(const QString& text, const QString& title, QWidget* parent = nullptr);

    TextViewer(const QString& text, const QString& title, QWidget* parent);
    QString text() const;

private:
    QPlainTextEdit* m_text;
    QPushButton* m_close;
};

} // namespace platform
