// The file dialog speaks the program's language whatever the system's locale, and shows its
// columns whole.

#include "platform/Application.h"
#include "platform/FileDialog.h"

#include <QDir>
#include <QFile>
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QListView>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include "support/ProcessTempDir.h"

#include <gtest/gtest.h>

namespace {

using platform::Application;
using platform::FileDialog;

enum Colonna { Nome, Dimensione, Tipo, Modifica };

class FileDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Application::useLanguage(QLocale(QLocale::Italian, QLocale::Italy)))
            << "Qt's Italian translations are missing (qt6-translations-l10n)";
        ASSERT_TRUE(cartella.isValid());
        // Qt's file dialog keeps its columns and places in the user's settings between runs; here
        // it starts from none, as on a new installation.
        ASSERT_TRUE(impostazioni.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, impostazioni.path());
        ASSERT_TRUE(QDir(cartella.path()).mkdir(QStringLiteral("archivi")));
        QFile archivio(cartella.filePath(QStringLiteral("copia.zip")));
        ASSERT_TRUE(archivio.open(QIODevice::WriteOnly));
        archivio.write(QByteArray(1536, 'x'));
        archivio.close();
        ASSERT_TRUE(archivio.open(QIODevice::ReadWrite));
        ASSERT_TRUE(archivio.setFileTime(QDateTime(QDate(2026, 12, 14), QTime(9, 28)), QFileDevice::FileModificationTime));
        archivio.close();
    }
    void TearDown() override
    {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, processTempDir());
        Application::useLanguage(prima);
    }

    // The dialog's list once it shows both entries with all they show.
    static QTreeView* elenco(FileDialog& dialogo)
    {
        dialogo.show();
        auto* vista = dialogo.findChild<QTreeView*>(QStringLiteral("treeView"));
        if (!vista)
            return nullptr;
        const bool pronto = QTest::qWaitFor([&] {
            const QAbstractItemModel* m = vista->model();
            const QModelIndex radice = vista->rootIndex();
            if (m->rowCount(radice) != 2)
                return false;
            for (int r = 0; r < 2; ++r) {
                if (m->index(r, Modifica, radice).data().toString().isEmpty())
                    return false;
            }
            return true;
        });
        return pronto ? vista : nullptr;
    }

    static QString testo(const QTreeView& vista, const QString& nome, int colonna)
    {
        const QAbstractItemModel* m = vista.model();
        for (int r = 0; r < m->rowCount(vista.rootIndex()); ++r) {
            if (m->index(r, Nome, vista.rootIndex()).data().toString() == nome)
                return m->index(r, colonna, vista.rootIndex()).data().toString();
        }
        return QStringLiteral("(nessuna riga %1)").arg(nome);
    }

    QLocale prima;
    QTemporaryDir cartella;
    QTemporaryDir impostazioni;
};

struct Cella {
    const char* nome;
    int colonna;
    const char* atteso;
};

// Catches the list in English beside Italian texts ("Folder", "1.50 KiB", "14 Dec 2026"): Qt
// formats sizes and dates in the system's locale (here C) and leaves "Folder" untranslated.
TEST_F(FileDialogTest, ListInItalian)
{
    FileDialog dialogo(nullptr, QStringLiteral("File di Archivio"), cartella.path());
    QTreeView* vista = elenco(dialogo);
    ASSERT_NE(vista, nullptr);

    const QStringList intestazioni{QStringLiteral("Nome"), QStringLiteral("Dimensione"), QStringLiteral("Tipo"),
                                   QStringLiteral("Data di modifica")};
    for (int c = Nome; c <= Modifica; ++c)
        EXPECT_EQ(vista->model()->headerData(c, Qt::Horizontal).toString(), intestazioni.at(c));

    const Cella celle[] = {
        {"archivi", Tipo, "Cartella"},
        {"copia.zip", Dimensione, "1,5 kB"},
        {"copia.zip", Tipo, "Archivio zip"},
        {"copia.zip", Modifica, "14/12/26 09:28"},
    };
    for (const Cella& c : celle) {
        SCOPED_TRACE(std::string(c.nome) + " column " + std::to_string(c.colonna));
        EXPECT_EQ(testo(*vista, QString::fromUtf8(c.nome), c.colonna), QString::fromUtf8(c.atteso));
    }
}

// Catches the program's database listed as "Database JET", the system's name for its extension,
// beside the filter that calls it the program's database: a file that the chosen filter names is
// of the filter's type; another filter, or one that takes every file, leaves the system's type.
TEST_F(FileDialogTest, TheFilterNamesTheTypeOfTheFilesItTakes)
{
    QFile baseDati(cartella.filePath(QStringLiteral("QUORVA.mdb")));
    ASSERT_TRUE(baseDati.open(QIODevice::WriteOnly));
    baseDati.close();
    const struct {
        const char* filtro;
        const char* nome;
        const char* tipo;
    } casi[] = {
        {"Base dati del programma (*.mdb)", "QUORVA.mdb", "Base dati del programma"},
        {"Archivi (*.ZIP *.7z)", "copia.zip", "Archivi"},
        {"Tutti i file (*)", "copia.zip", "Archivio zip"},
        {"*.zip", "copia.zip", "Archivio zip"},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.filtro);
        FileDialog dialogo(nullptr, QStringLiteral("Scegliere"), cartella.path(), QString::fromUtf8(c.filtro));
        dialogo.show();
        auto* vista = dialogo.findChild<QTreeView*>(QStringLiteral("treeView"));
        ASSERT_NE(vista, nullptr);
        const QString nome = QString::fromUtf8(c.nome);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !testo(*vista, nome, Tipo).startsWith(u'('); }));
        EXPECT_EQ(testo(*vista, nome, Tipo), QString::fromUtf8(c.tipo));
        EXPECT_EQ(testo(*vista, QStringLiteral("archivi"), Tipo), QStringLiteral("Cartella"));
    }
}

// Catches columns cut at the dialog's size ("Dimensior", "424...KiB", "14 Dec...:09:28", "Com..."):
// every column is as wide as its header and its cells, the places are shown whole, and a line
// chosen in the list still names the real file.
TEST_F(FileDialogTest, ColumnsShowTheirContents)
{
    FileDialog dialogo(nullptr, QStringLiteral("File di Archivio"), cartella.path());
    QTreeView* vista = elenco(dialogo);
    ASSERT_NE(vista, nullptr);
    QHeaderView* testata = vista->header();
    const auto serve = [&](int c) {
        return qMax(static_cast<QAbstractItemView*>(vista)->sizeHintForColumn(c), testata->sectionSizeHint(c));
    };
    const bool interi = QTest::qWaitFor([&] {
        for (int c = Nome; c <= Modifica; ++c) {
            if (testata->sectionSize(c) < serve(c))
                return false;
        }
        return true;
    });
    for (int c = Nome; c <= Modifica; ++c)
        EXPECT_GE(testata->sectionSize(c), serve(c)) << "column " << c;
    EXPECT_TRUE(interi);
    EXPECT_LE(testata->length(), vista->viewport()->width());
    // The places beside the list ("Computer", the home folder) shown whole too.
    const auto* luoghi = dialogo.findChild<QListView*>(QStringLiteral("sidebar"));
    ASSERT_NE(luoghi, nullptr);
    EXPECT_GE(luoghi->viewport()->width(), luoghi->sizeHintForColumn(0));

    // Chosen with a click on its line, as a user does: the line of the list leads to the file.
    QModelIndex riga;
    for (int r = 0; r < vista->model()->rowCount(vista->rootIndex()); ++r) {
        const QModelIndex i = vista->model()->index(r, Nome, vista->rootIndex());
        if (i.data().toString() == QStringLiteral("copia.zip"))
            riga = i;
    }
    ASSERT_TRUE(riga.isValid());
    QTest::mouseClick(vista->viewport(), Qt::LeftButton, {}, vista->visualRect(riga).center());
    static_cast<QDialog&>(dialogo).accept();
    ASSERT_EQ(dialogo.selectedFiles().size(), 1);
    EXPECT_EQ(dialogo.selectedFiles().first().toStdString(), cartella.filePath(QStringLiteral("copia.zip")).toStdString());
}

// The completion lists on screen (Qt shows them as popups of their own).
QList<QWidget*> listeAperte()
{
    QList<QWidget*> aperte;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && w->windowType() == Qt::Popup && qobject_cast<QAbstractItemView*>(w))
            aperte << w;
    }
    return aperte;
}

// Catches the completion list of the name box left on screen after Enter on a typed name: it stayed
// over the program once the dialog had closed and took the next click.
TEST_F(FileDialogTest, EnterOnATypedNameLeavesNoCompletionList)
{
    FileDialog dialogo(nullptr, QStringLiteral("File di Archivio"), cartella.path());
    dialogo.setAcceptMode(QFileDialog::AcceptSave);
    ASSERT_NE(elenco(dialogo), nullptr);
    auto* nome = dialogo.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(nome, nullptr);
    nome->setFocus();
    QTest::keyClicks(nome, QStringLiteral("co"));
    ASSERT_TRUE(QTest::qWaitFor([] { return !listeAperte().isEmpty(); }, 3000)) << "no completion list to test with";
    QTest::keyClick(nome, Qt::Key_Return);
    QTest::qWait(50);
    EXPECT_FALSE(dialogo.isVisible());
    EXPECT_TRUE(listeAperte().isEmpty());
}

} // namespace
