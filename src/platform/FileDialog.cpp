#include "platform/FileDialog.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QFileSystemModel>
#include <QGuiApplication>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QListView>
#include <QLocale>
#include <QMimeDatabase>
#include <QRegularExpression>
#include <QScreen>
#include <QTreeView>

namespace platform {

namespace {

enum Column { Name, Size, Type, Modified };

// The type that the dialog's chosen filter gives the file: its description ("Base dati del
// programma" of "Base dati del programma (*.mdb)"), for a file its patterns name. None for a
// filter without a description or one that takes every file. The program's own file types are
// named by their filters: the system's description of an extension may name another program's
// format (".mdb" is "Database JET").
QString typeNamedByFilter(const QString& filter, const QString& fileName)
{
    static const QRegularExpression form(QStringLiteral("^\\s*(.*\\S)\\s*\\(([^)]*)\\)\\s*$"));
    const QRegularExpressionMatch m = form.match(filter);
    if (!m.hasMatch())
        return {};
    for (const QString& pattern : m.captured(2).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (pattern == QLatin1String("*") || pattern == QLatin1String("*.*"))
            return {};
        const QRegularExpression names(QRegularExpression::wildcardToRegularExpression(pattern),
                                       QRegularExpression::CaseInsensitiveOption);
        if (names.match(fileName).hasMatch())
            return m.captured(1);
    }
    return {};
}

// The file system model's rows with the texts that it takes from the system's locale in the
// default one instead, and the program's file types named as its filter names them.
class LocalisedFiles : public QIdentityProxyModel {
public:
    explicit LocalisedFiles(QFileDialog* dialog) : QIdentityProxyModel(dialog), m_dialog(dialog) {}

    QVariant data(const QModelIndex& index, int role) const override
    {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (role != Qt::DisplayRole || !files || index.column() == Name)
            return QIdentityProxyModel::data(index, role);
        const QModelIndex source = mapToSource(index);
        const QLocale locale;
        switch (index.column()) {
        case Size:
            if (files->isDir(source))
                return QIdentityProxyModel::data(index, role);
            return locale.formattedDataSize(files->size(source), 1, QLocale::DataSizeTraditionalFormat);
        case Type: {
            if (files->isDir(source))
                return folderType();
            const QString named = typeNamedByFilter(m_dialog->selectedNameFilter(), files->fileInfo(source).fileName());
            return named.isEmpty() ? QIdentityProxyModel::data(index, role) : QVariant(named);
        }
        case Modified:
            return locale.toString(files->lastModified(source), QLocale::ShortFormat);
        default:
            return QIdentityProxyModel::data(index, role);
        }
    }

private:
    // The shared MIME database names folders in the default locale's language.
    static QString folderType()
    {
        static const QString type = QMimeDatabase().mimeTypeForName(QStringLiteral("inode/directory")).comment();
        return type;
    }

    const QFileDialog* m_dialog;
};

} // namespace

FileDialog::FileDialog(QWidget* parent, const QString& caption, const QString& directory, const QString& filter)
    : QFileDialog(parent, caption, directory, filter)
{
    setOption(QFileDialog::DontUseNativeDialog, true);
    setProxyModel(new LocalisedFiles(this));
    if (auto* list = findChild<QTreeView*>(QStringLiteral("treeView"))) {
        // The name takes what the other columns leave; they follow what they show.
        QHeaderView* header = list->header();
        header->setStretchLastSection(false);
        header->setSectionResizeMode(Name, QHeaderView::Stretch);
        for (int column : {Size, Type, Modified})
            header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    }
    // The places beside the list shown whole.
    if (auto* places = findChild<QListView*>(QStringLiteral("sidebar")))
        places->setMinimumWidth(places->sizeHintForColumn(0) + 2 * places->frameWidth() + 2 * places->spacing() + 8);
    // Room for a name column beside the others, within the screen. Set before the dialog is shown,
    // so that it is centred at this size.
    const QFontMetrics metrics = fontMetrics();
    QSize size = sizeHint().expandedTo(QSize(metrics.averageCharWidth() * 120, metrics.height() * 32));
    if (const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableGeometry().size() * 9 / 10);
    resize(size);
    // A completion list of the name box is not shown once the dialog has gone.
    for (QCompleter* completer : findChildren<QCompleter*>()) {
        if (QAbstractItemView* list = completer->popup())
            list->installEventFilter(this);
    }
}

void FileDialog::done(int result)
{
    QFileDialog::done(result);
    // The name box completes again as the dialog takes the chosen name: the list comes back after
    // the dialog has gone.
    for (QCompleter* completer : findChildren<QCompleter*>()) {
        if (QAbstractItemView* list = completer->popup(); list && list->isVisible())
            list->hide();
    }
}

bool FileDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Show && !isVisible()) {
        if (auto* list = qobject_cast<QAbstractItemView*>(watched); list && list->isWindow())
            QMetaObject::invokeMethod(list, &QWidget::hide, Qt::QueuedConnection);
    }
    return QFileDialog::eventFilter(watched, event);
}

} // namespace platform
