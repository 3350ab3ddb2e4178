#include "platform/Application.h"

#include <QCalendarWidget>
#include <QFileDialog>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>

#include "support/DesktopLocale.h"
#include "support/HelperProcess.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>

using platform::Application;

namespace {

QString senzaAcceleratore(QString testo)
{
    return testo.remove(QLatin1Char('&'));
}

// Catches Qt's own texts left in English beside the program's Italian ones: the standard buttons
// of a box ("Yes" under a text that says "Premere SI'"), the file dialog, the calendar's names.
TEST(ApplicationTest, QtOwnTextsInItalian)
{
    const QLocale prima;
    ASSERT_TRUE(Application::useLanguage(QLocale(QLocale::Italian, QLocale::Italy)))
        << "Qt's Italian translations are missing (qt6-translations-l10n)";

    QMessageBox box;
    EXPECT_EQ(senzaAcceleratore(box.addButton(QMessageBox::Yes)->text()), QStringLiteral("Sì"));
    EXPECT_EQ(senzaAcceleratore(box.addButton(QMessageBox::No)->text()), QStringLiteral("No"));
    EXPECT_EQ(senzaAcceleratore(box.addButton(QMessageBox::Cancel)->text()), QStringLiteral("Annulla"));

    QFileDialog dialogo;
    dialogo.setOption(QFileDialog::DontUseNativeDialog);
    const QLabel* cercaIn = dialogo.findChild<QLabel*>(QStringLiteral("lookInLabel"));
    ASSERT_NE(cercaIn, nullptr);
    EXPECT_EQ(senzaAcceleratore(cercaIn->text()), QStringLiteral("Cerca in:"));

    QCalendarWidget calendario;
    EXPECT_EQ(calendario.locale().language(), QLocale::Italian);
    EXPECT_EQ(calendario.locale().dayName(1), QStringLiteral("lunedì"));

    // English (or the C locale the tests run in) takes the translation away again.
    ASSERT_TRUE(Application::useLanguage(QLocale(QLocale::English, QLocale::UnitedStates)));
    QMessageBox inglese;
    EXPECT_EQ(senzaAcceleratore(inglese.addButton(QMessageBox::Yes)->text()), QStringLiteral("Yes"));
    Application::useLanguage(prima);
}

// The program's application object made as the program makes it, first in its process, under the
// desktop's locale that the environment names (a helper started by the test below, alone in its
// process with no application object of the tests): it writes what the C library then does with
// numbers, and which locale it keeps for the rest.
TEST(ApplicationTest, DISABLED_MadeUnderTheDesktopsLocale)
{
    int argc = 1;
    char name[] = "QUORVA";
    char* argv[] = {name, nullptr};
    const Application app(argc, argv);
    char scritto[64];
    std::snprintf(scritto, sizeof scritto, "%.1f|%.2f|%g", 1.5, 1234.5, 0.25);
    const char* const categorie[] = {std::setlocale(LC_NUMERIC, nullptr), std::localeconv()->decimal_point,
                                     std::localeconv()->thousands_sep};
    std::printf("\nC-LIBRARY numbers=%s point=%s thousands=%s written=%s read=%.17g messages=%s ctype=%s time=%s\n",
                categorie[0], categorie[1], categorie[2], scritto, std::strtod("1000.5", nullptr),
                std::setlocale(LC_MESSAGES, nullptr), std::setlocale(LC_CTYPE, nullptr),
                std::setlocale(LC_TIME, nullptr));
    std::fflush(stdout);
}

// Catches the C library left with the desktop's decimal comma once the program's application
// object is made (what a library reads with strtod or writes with printf would then change with
// the desktop), and a reset that takes more of the desktop's locale than its numbers (messages,
// characters, dates): on each desktop that writes "1.234,5", the object made leaves LC_NUMERIC
// "C" and the other categories the desktop's.
TEST(ApplicationTest, TheCLibrarysNumbersStayInTheCLocale)
{
    for (const char* desktop : DesktopLocale::Desktops) {
        SCOPED_TRACE(desktop);
        {
            const DesktopLocale locale(desktop);
            ASSERT_TRUE(locale.ok()) << desktop << " is not generated (scripts/setup)";
            ASSERT_STREQ(std::localeconv()->decimal_point, ",") << "the desktop does not write a decimal comma";
        }
        QProcess helper;
        helper.setProcessChannelMode(QProcess::MergedChannels);
        const QString nome = QString::fromLatin1(desktop);
        startHelperProcess(helper, QStringLiteral("ApplicationTest.DISABLED_MadeUnderTheDesktopsLocale"),
                           {{QStringLiteral("LC_ALL"), nome},
                            {QStringLiteral("LANG"), nome},
                            {QStringLiteral("QUORVA_TEST_OWN_APPLICATION"), QStringLiteral("1")}});
        ASSERT_TRUE(helper.waitForFinished(60000));
        const QString uscita = QString::fromLocal8Bit(helper.readAll());
        ASSERT_EQ(helper.exitStatus(), QProcess::NormalExit) << uscita.toStdString();
        ASSERT_EQ(helper.exitCode(), 0) << uscita.toStdString();
        const QRegularExpressionMatch riga = QRegularExpression(QStringLiteral("^C-LIBRARY (.*)$"),
                                                                QRegularExpression::MultilineOption)
                                                 .match(uscita);
        ASSERT_TRUE(riga.hasMatch()) << uscita.toStdString();
        EXPECT_EQ(riga.captured(1), QStringLiteral("numbers=C point=. thousands= written=1.5|1234.50|0.25 "
                                                   "read=1000.5 messages=%1 ctype=%1 time=%1")
                                        .arg(nome));
    }
}

} // namespace
