#include "platform/Application.h"

#include <QCalendarWidget>
#include <QFileDialog>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>

#include "support/DesktopLocale.h"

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

// Catches the C library left with the desktop's decimal comma once the application object is made
// (what a library reads with strtod or writes with printf would then change with the desktop), and
// a reset that takes more of the desktop's locale than its numbers (messages, characters).
TEST(ApplicationTest, TheCLibrarysNumbersStayInTheCLocale)
{
    for (const char* desktop : DesktopLocale::Desktops) {
        SCOPED_TRACE(desktop);
        const DesktopLocale locale(desktop);
        ASSERT_TRUE(locale.ok()) << desktop << " is not generated (scripts/setup)";
        ASSERT_STREQ(std::localeconv()->decimal_point, ",") << "the desktop's locale is not in force";

        Application::keepNumbersInCLocale();
        EXPECT_STREQ(std::localeconv()->decimal_point, ".");
        EXPECT_STREQ(std::localeconv()->thousands_sep, "");
        EXPECT_EQ(std::strtod("1000.5", nullptr), 1000.5);
        char scritto[32];
        std::snprintf(scritto, sizeof scritto, "%.2f|%g", 1234.5, 0.25);
        EXPECT_STREQ(scritto, "1234.50|0.25");
        EXPECT_STREQ(std::setlocale(LC_MESSAGES, nullptr), desktop);
        EXPECT_STREQ(std::setlocale(LC_CTYPE, nullptr), desktop);
        EXPECT_STREQ(std::setlocale(LC_TIME, nullptr), desktop);
    }
}

} // namespace
