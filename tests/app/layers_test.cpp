// The folders of src stand on one another: platform at the bottom, core on it, the parts on core in
// one order, main on top (as CMakeLists.txt links them). An include that runs back up (core reaching
// a part's window, a part reaching one before it in the order or the main window's files) ties the
// floors into one knot; these tests name the file that does it.

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

// Every "folder/" that the program's includes in src/<cartella> name, with the file that names it.
QStringList includeVersoAltro(const QString& cartella, const QStringList& permesse)
{
    static const QRegularExpression include(QStringLiteral("^\\s*#\\s*include\\s+\"([a-z]+)/"),
                                            QRegularExpression::MultilineOption);
    QStringList trovati;
    QDirIterator it(QStringLiteral(QUORVA_SOURCE_DIR "/src/") + cartella, {QStringLiteral("*.h"), QStringLiteral("*.cpp")},
                    QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << f.fileName().toStdString();
        const QString testo = QString::fromUtf8(f.readAll());
        for (auto m = include.globalMatch(testo); m.hasNext();) {
            const QString verso = m.next().captured(1);
            if (!permesse.contains(verso))
                trovati << f.fileName().mid(int(sizeof(QUORVA_SOURCE_DIR))) + QStringLiteral(" -> ") + verso;
        }
    }
    return trovati;
}

} // namespace

TEST(Layers, EachFolderIncludesOnlyTheFloorsBelowIt)
{
    // Each part may use only those after it.
    const QStringList parti{QStringLiteral("application"), QStringLiteral("sites"), QStringLiteral("courses"),
                            QStringLiteral("printing"), QStringLiteral("transmission"), QStringLiteral("maintenance")};
    const QStringList sottoParti{QStringLiteral("platform"), QStringLiteral("core")};

    const auto nessuno = [](const QStringList& trovati) {
        return trovati.isEmpty() ? ::testing::AssertionSuccess()
                                 : ::testing::AssertionFailure() << trovati.join(QLatin1Char('\n')).toStdString();
    };
    EXPECT_TRUE(nessuno(includeVersoAltro(QStringLiteral("platform"), {QStringLiteral("platform")})));
    EXPECT_TRUE(nessuno(includeVersoAltro(QStringLiteral("core"), sottoParti)));
    // A part may use the windows and routines of the parts after it, never the main window.
    for (qsizetype i = 0; i < parti.size(); ++i)
        EXPECT_TRUE(nessuno(includeVersoAltro(parti[i], sottoParti + parti.mid(i))));
}
