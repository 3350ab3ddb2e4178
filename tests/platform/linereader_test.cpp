#include "platform/LineReader.h"

#include "support/ItalianText.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using platform::LineReader;

namespace {

QStringList leggi(const QByteArray& bytes, qsizetype limite = LineReader::DefaultMaxLength)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("f.txt"));
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    f.close();
    LineReader r(path, limite);
    QStringList out;
    QString line;
    while (r.next(line))
        out << line;
    return out;
}

struct Caso {
    const char* nome;
    QByteArray bytes;
    QStringList righe;
};
void PrintTo(const Caso& c, std::ostream* os) { *os << c.nome; }

class LineReaderCasi : public ::testing::TestWithParam<Caso> {};

// Catches line ends read wrongly: CR alone, CR LF split across the reader's buffer, a last line
// without its end, and blank lines that must stay lines.
TEST_P(LineReaderCasi, SplitsAtEveryLineEnd)
{
    EXPECT_EQ(leggi(GetParam().bytes), GetParam().righe);
}

INSTANTIATE_TEST_SUITE_P(
    Casi, LineReaderCasi,
    ::testing::Values(
        Caso{"crlf", "a\r\nb\r\n", {"a", "b"}},
        Caso{"cr_alone", "a\rb\r", {"a", "b"}},
        Caso{"lf_alone", "a\nb", {"a", "b"}},
        Caso{"blank_lines", "a\r\n\r\n\nb\r\n", {"a", "", "", "b"}},
        Caso{"windows_1252", "\xC0\x80\r\n", {QStringLiteral("À€")}},
        Caso{"empty", "", {}},
        Caso{"crlf_across_buffer", QByteArray(64 * 1024 - 1, 'x') + "\r\n" + "y\r\n",
             {QString(64 * 1024 - 1, QLatin1Char('x')), "y"}},
        Caso{"long_line_across_buffers", QByteArray(200000, 'z') + "\nw", {QString(200000, QLatin1Char('z')), "w"}}),
    [](const auto& info) { return std::string(info.param.nome); });

// Catches a line without an end gathered whole, however long: it is refused at the limit.
TEST(LineReader, RefusesALineBeyondTheLimit)
{
    try {
        leggi(QByteArray(300, 'x') + "\r\n", 100);
        FAIL() << "a line beyond the limit was read";
    } catch (const Errore& e) {
        EXPECT_EQ(e.numero(), 7);
    }
    EXPECT_EQ(leggi(QByteArray(100, 'x') + "\r\n", 100).size(), 1);
}

TEST(LineReader, MissingFileIsError53)
{
    try {
        LineReader r(QStringLiteral("/nessuna/cartella/f.txt"));
        FAIL();
    } catch (const Errore& e) {
        EXPECT_EQ(e.numero(), Errore::FileNonTrovato);
        EXPECT_TRUE(e.descrizione().contains(QStringLiteral("/nessuna/cartella/f.txt"))) << e.descrizione().toStdString();
    }
}

// Catches the system's English text of a failed read reaching the user: a file that opens but
// cannot be read (this process's memory, unmapped at its start) gives the device error with the
// file's name and the reason in Italian.
TEST(LineReader, ReadFailureIsToldInItalian)
{
    LineReader r(QStringLiteral("/proc/self/mem"));
    QString line;
    try {
        r.next(line);
        FAIL() << "the read did not fail";
    } catch (const Errore& e) {
        EXPECT_EQ(e.numero(), Errore::ErroreIO);
        EXPECT_TRUE(e.descrizione().contains(QStringLiteral("/proc/self/mem"))) << e.descrizione().toStdString();
        EXPECT_TRUE(e.descrizione().contains(QStringLiteral("errore di lettura o scrittura sul disco")))
            << e.descrizione().toStdString();
        EXPECT_FALSE(hasEnglishWords(e.descrizione())) << e.descrizione().toStdString();
    }
}

} // namespace
