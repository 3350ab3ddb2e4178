#include "platform/TextViewer.h"

#include "platform/Cp1252.h"
#include "platform/Errore.h"
#include "platform/Modal.h"

#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace platform {

TextViewer::TextViewer(const QString& text, const QString& title, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TextViewer"));
    setWindowTitle(title);
    setModal(true);

    m_text = new QPlainTextEdit(this);
    m_text->setObjectName(QStringLiteral("text"));
    m_text->setReadOnly(true);
    m_text->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_text->setPlainText(text);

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
    return m_text->toPlainText();
}

void TextViewer::showFile(const QString& path, const QString& title, QWidget* parent)
{
    QFile f(path);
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

} // namespace platform
