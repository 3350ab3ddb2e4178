#include "platform/Application.h"

#include <QCalendarWidget>
#include <QFileDialog>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>

#include <gtest/gtest.h>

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

} // namespace
