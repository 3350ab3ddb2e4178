/*
 * Shows text in a modal dialog. showFile() decodes a file and showOutside() makes a foreign text
 * readable; both end in showText(), which builds the dialog and runs it through Modal::exec. The
 * constructor passes the text through shownText(), which bounds its length and its lines before
 * the text box has to lay them out.
 */
#include "platform/TextViewer.h"

#include "platform/Cp1252.h"
#include "platform/Errore.h"
#include "platform/Modal.h"
#include "platform/OutsideText.h"

#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace platform {

namespace {

// The text as the window shows it (see the class).
QString shownText(const QString& text)
{
    // A view, so cutting a huge text copies nothing.
    const QStringView head = QStringView(text).left(TextViewer::MaxShown);
    QString out;
    out.reserve(head.size() + head.size() / TextViewer::MaxLine + 128);
    qsizetype lineStart = 0;
    for (qsizetype i = 0; i < head.size(); ++i) {
        const QChar c = head.at(i);
        if (c == u'\n') {
            // The newline is appended below, after this, so the next line starts one past the
            // present size.
            lineStart = out.size() + 1;
        } else if (out.size() - lineStart >= TextViewer::MaxLine) {
            // Breaks only when a further character follows: a line of exactly 10000 characters
            // stays whole, one of 25000 becomes 10000, 10000 and 5000.
            out += u'\n';
            lineStart = out.size();
        }
        out += c;
    }
    if (text.size() > head.size()) {
        out += QStringLiteral("\n\n[...] Testo troncato: sono mostrati i primi %1 caratteri di %2.")
                   .arg(head.size())
                   .arg(text.size());
    }
    return out;
}

} // namespace

TextViewer::TextViewer(const QString& text, const QString& title, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TextViewer"));
    setWindowTitle(title);
    setModal(true);

    m_text = new QPlainTextEdit(this);
    m_text->setObjectName(QStringLiteral("text"));
    m_text->setReadOnly(true);
    // Lines wrap at the window's width: a server's message is one long line.
    m_text->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // A word wider than the window, such as a long run without spaces, is broken too instead of
    // running past the edge.
    m_text->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    m_text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_text->setPlainText(shownText(text));

    m_close = new QPushButton(tr("Chiudi"), this);
    m_close->setObjectName(QStringLiteral("close"));
    m_close->setDefault(true);
    connect(m_close, &QPushButton::clicked, this, &QDialog::accept);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_text);
    layout->addLayout(buttons);
    resize(760, 520);
}

QString TextViewer::text() const
{
    // Returns what is shown, including the added line breaks and the truncation note, not the text
    // as it was passed.
    return m_text->toPlainText();
}

void TextViewer::showFile(const QString& path, const QString& title, QWidget* parent)
{
    QFile f(path);
    // Tested before opening, so that a missing file gets its own error; a failure of open() itself
    // is reported as PermessoNegato.
    if (!f.exists())
        throw Errore(Errore::FileNonTrovato, QStringLiteral("File non trovato: ") + path);
    if (!f.open(QIODevice::ReadOnly))
        throw Errore(Errore::PermessoNegato, QStringLiteral("Permesso negato: ") + path);
    const QString text = Cp1252::decode(f.readAll());
    showText(text, title.isEmpty() ? QFileInfo(path).fileName() : title, parent);
}

void TextViewer::showText(const QString& text, const QString& title, QWidget* parent)
{
    TextViewer viewer(text, title, parent);
    Modal::exec(viewer);
}

void TextViewer::showOutside(const QString& text, const QString& title, QWidget* parent)
{
    showText(outsideReadable(text), title, parent);
}

} // namespace platform
