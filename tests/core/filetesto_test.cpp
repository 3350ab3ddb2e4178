#include "core/FileTesto.h"
#include "platform/Errore.h"
#include "platform/MessageBox.h"
#include "platform/TextViewer.h"
#include "support/ItalianText.h"
#include "support/ModalScript.h"
#include "support/ScriptedMessages.h"
#include "support/TempProgramFolder.h"

#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

namespace {

// Catches alignment routines that pad the wrong side, count the blanks wrongly, or return
// something for an unknown alignment word.
TEST(TestiAllineati, PadAndCut)
{
    EXPECT_EQ(RiempiSpazi(7, 3), QStringLiteral("  7"));
    EXPECT_EQ(RiempiSpazi(QStringLiteral("123"), 3), QStringLiteral("123"));
    EXPECT_EQ(AllineaDestra(QStringLiteral(" 12 "), 5), QStringLiteral("    12 "));
    EXPECT_EQ(Allinea(QStringLiteral("ab"), 3, QStringLiteral("sx")), QStringLiteral("ab "));
    EXPECT_EQ(Allinea(QStringLiteral("ab"), 3, QStringLiteral("dx")), QStringLiteral(" ab"));
    EXPECT_EQ(Allinea(QStringLiteral("ab"), 3, QStringLiteral("DX")), QString());
    EXPECT_EQ(SegnoTroncamento(QStringLiteral("abcd"), 3), QStringLiteral("."));
    EXPECT_EQ(SegnoTroncamento(QStringLiteral("abc"), 3), QStringLiteral(" "));
}

// Catches the error cases the callers' traps rely on turning into silent wrong texts.
TEST(TestiAllineati, ErrorsReachTheCaller)
{
    auto numero = [](auto&& f) -> qint64 {
        try {
            f();
        } catch (const Errore& e) {
            return e.numero();
        }
        return -1;
    };
    EXPECT_EQ(numero([] { Allinea(QStringLiteral("abcd"), 3, QStringLiteral("xx")); }), 5);
    EXPECT_EQ(numero([] { AllineaDestra(QStringLiteral("abcd"), 3); }), 5);
    EXPECT_EQ(numero([] { RiempiSpazi(QVariant(), 3); }), 94);
    EXPECT_EQ(numero([] { ElementoLista(QStringLiteral("a-b"), QStringLiteral("-"), 2); }), 9);
}

// Catches replacements that overlap or miss occurrences, and pieces that are not trimmed.
TEST(TestiSostituzioni, ReplaceAndCut)
{
    EXPECT_EQ(SostituisciTesto(QStringLiteral("a#b#c"), QStringLiteral("#"), QStringLiteral("SHARP")),
              QStringLiteral("aSHARPbSHARPc"));
    EXPECT_EQ(SostituisciTesto(QStringLiteral("abc"), QStringLiteral("#"), QStringLiteral("SHARP")), QStringLiteral("abc"));
    EXPECT_EQ(SostituisciTesto(QStringLiteral("aaa"), QStringLiteral("aa"), QStringLiteral("b")), QStringLiteral("ba"));
    EXPECT_EQ(ElementoLista(QString(), QStringLiteral(" - "), 3), QString());
    EXPECT_EQ(ElementoLista(QStringLiteral("  001 "), QStringLiteral(" - "), 0), QStringLiteral("001"));
    EXPECT_EQ(ElementoLista(QStringLiteral("001 - Roma centro"), QStringLiteral(" - "), 1), QStringLiteral("Roma centro"));
    EXPECT_EQ(CodiceDopoTrattino(QStringLiteral("A      -    12")), QStringLiteral("12"));
    EXPECT_EQ(CodiceDopoTrattino(QStringLiteral("A - 7")), QStringLiteral("7"));
    EXPECT_EQ(CodiceDopoTrattino(QStringLiteral("A -")), QString());
    EXPECT_EQ(CodiceDopoTrattino(QString()), QString());
}

// Catches line ends kept as CR LF, a missing header line, or an extra empty line at the end.
TEST(LeggiFileTesto, NameThenLinesWithLf)
{
    TempProgramFolder folder(std::nullopt, false);
    folder.writeFile(QStringLiteral("vuoto.txt"), QByteArray());
    folder.writeFile(QStringLiteral("domanda.txt"), "#A#,#1#\r\n#B#,#caff\xe8#\r\n");
    EXPECT_EQ(LeggiFileTesto(QStringLiteral("vuoto.txt")), QStringLiteral("vuoto.txt\n"));
    EXPECT_EQ(LeggiFileTesto(QStringLiteral("domanda.txt")),
              QStringLiteral("domanda.txt\n#A#,#1#\n#B#,#caffè#\n"));
    EXPECT_THROW(LeggiFileTesto(QStringLiteral("manca.txt")), Errore);
}

// Catches Qt's English reason of a file that exists but does not open reaching the user: a
// folder of the expected name.
TEST(LeggiFileTesto, AFileThatDoesNotOpenIsToldInItalian)
{
    TempProgramFolder folder(std::nullopt, false);
    QDir(folder.path()).mkdir(QStringLiteral("domanda.txt"));
    try {
        LeggiFileTesto(QStringLiteral("domanda.txt"));
        FAIL() << "no error";
    } catch (const Errore& e) {
        EXPECT_EQ(e.numero(), Errore::PermessoNegato);
        EXPECT_EQ(e.descrizione(), QStringLiteral("Impossibile aprire domanda.txt: il percorso è una cartella"));
        EXPECT_FALSE(hasEnglishWords(e.descrizione())) << e.descrizione().toStdString();
    }
}

// Catches a move that fails for an existing target, leaves the source behind, or raises for a
// missing source.
TEST(SpostaFile, MovesReplacingTheTarget)
{
    TempProgramFolder folder(std::nullopt, false);
    const QString sorgente = folder.writeFile(QStringLiteral("Comuni.txt"), "nuovo");
    folder.writeFile(QStringLiteral("Archivio/Comuni.txt"), "vecchio");
    SpostaFile(sorgente, folder.file(QStringLiteral("Archivio/Comuni.txt")));
    EXPECT_FALSE(QFileInfo::exists(sorgente));
    EXPECT_EQ(folder.readFile(QStringLiteral("Archivio/Comuni.txt")), QByteArray("nuovo"));

    const QString altro = folder.writeFile(QStringLiteral("Province.txt"), "p");
    SpostaFile(altro, folder.file(QStringLiteral("Nuova/Province.txt")));
    EXPECT_EQ(folder.readFile(QStringLiteral("Nuova/Province.txt")), QByteArray("p"));

    EXPECT_NO_THROW(SpostaFile(folder.file(QStringLiteral("manca.txt")), folder.file(QStringLiteral("x.txt"))));
    EXPECT_FALSE(QFileInfo::exists(folder.file(QStringLiteral("x.txt"))));
    EXPECT_THROW(SpostaFile(folder.file(QStringLiteral("Nuova/Province.txt")),
                            folder.file(QStringLiteral("a/b/Province.txt"))),
                 Errore);
}

// Catches VisLog returning before the viewer closes, or failing without its message.
TEST(VisLog, ShowsTheLogOrTellsHowToOpenItLater)
{
    TempProgramFolder folder(std::nullopt, false);
    const QString log = folder.writeFile(QStringLiteral("AggiornaDB.LOG"), "riga uno\r\n");
    bool visto = false;
    {
        ModalScript modals;
        modals.expect(QStringLiteral("TextViewer"), [&](QDialog& d) {
            auto* testo = d.findChild<QPlainTextEdit*>(QStringLiteral("text"));
            visto = testo && testo->toPlainText().contains(QStringLiteral("riga uno"));
            return static_cast<int>(QDialog::Accepted);
        });
        VisLog(log);
        EXPECT_EQ(modals.pending(), 0);
    }
    EXPECT_TRUE(visto);

    ScriptedMessages boxes;
    const QString manca = folder.file(QStringLiteral("Scarico.log"));
    boxes.expect(QStringLiteral("Impossibile visualizzare il file di log.\r\n\r\nSarà possibile visualizzarlo in un secondo tempo aprendo il file ")
                     + manca + QStringLiteral(" con un editor di testo."),
                 platform::Msg::Ok, QStringLiteral("QUORVA"), platform::Msg::Critical);
    VisLog(manca);
}

} // namespace
