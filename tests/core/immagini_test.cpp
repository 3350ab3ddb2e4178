#include "core/Immagini.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QPixmap>

#include <gtest/gtest.h>

namespace {

// Catches a window left with a blank button or background: every picture the windows take from
// the picture holder by name must be there, each button face with its disabled face.
TEST(Immagini, HoldsEveryPictureTheWindowsName)
{
    const char* const conFacciaDisattiva[] = {
        "imgSalva", "imgStampa", "imgVai", "imgUltimo", "imgSend", "imgPrimo", "imgNuovo", "imgDuplica",
        "imgDietro", "imgCance", "imgAvanti", "imgAggiorna", "ImgATS",
    };
    const char* const altre[] = {
        "imgHelp", "imgSfondoForm", "imgExit", "imgConferma", "imgAnnulla", "ImgOk", "ImgImpSt", "ImgAnn",
        "imgSfondoMain", "ImgVENDIL", "imgStBozza", "imgRiass", "imgOperator", "imgMail", "imgCorsi",
        "imgComponen", "imgBackup", "ImgSedeLeg", "ImgMouse", "imgIntestazione", "imgSelDoma", "imgRiepilogo",
        "imgOpzioni", "imgAssistenza", "imgSplash", "imgSfondoMDI",
    };
    for (const char* nome : conFacciaDisattiva) {
        SCOPED_TRACE(nome);
        EXPECT_FALSE(Immagini::immagine(QLatin1String(nome)).isNull());
        EXPECT_FALSE(Immagini::immagine(QLatin1String(nome) + QLatin1Char('D')).isNull());
    }
    for (const char* nome : altre) {
        SCOPED_TRACE(nome);
        EXPECT_FALSE(Immagini::immagine(QLatin1String(nome)).isNull());
    }
}

// Catches a lookup that depends on the letter case of the name (the windows write "ImgMouse" and
// "imgHelp" alike), and an unknown name that yields some other picture.
TEST(Immagini, NamesMatchWithoutRegardToCase)
{
    EXPECT_EQ(Immagini::immagine(QStringLiteral("IMGHELP")).cacheKey(), Immagini::immagine(QStringLiteral("imgHelp")).cacheKey());
    EXPECT_TRUE(Immagini::immagine(QStringLiteral("imgNonEsiste")).isNull());
    Immagini::scarica();
    EXPECT_FALSE(Immagini::caricata());
    EXPECT_FALSE(Immagini::immagine(QStringLiteral("imgHelp")).isNull());   // a use after unloading loads again
}

} // namespace

namespace {

bool imageFormatPluginMapped()
{
    QFile mappe(QStringLiteral("/proc/self/maps"));
    return mappe.open(QIODevice::ReadOnly) && mappe.readAll().contains("/imageformats/");
}

} // namespace

// Catches pictures read in a way that loads every image format plugin installed (and the JPEG, TIFF,
// ... libraries behind them) to ask each whether it reads the PNG: a cost of every start.
TEST(Immagini, PicturesAreReadWithoutTheImageFormatPlugins)
{
    ASSERT_FALSE(imageFormatPluginMapped());
    const QPixmap splash = Immagini::immagine(QStringLiteral("imgSplash"));
    EXPECT_EQ(splash.size(), QSize(420, 260));
    EXPECT_EQ(Immagini::immagine(QStringLiteral("imgOk")).size(), QSize(32, 32));
    EXPECT_FALSE(imageFormatPluginMapped());
}

// Catches artwork that the build wrote wrong (another size, colours or transparency than the
// picture drawn): every picture held is, pixel for pixel, the PNG file it was written from.
TEST(Immagini, EveryPictureIsThePngItWasWrittenFrom)
{
    const QDir origini(QStringLiteral(QUORVA_SOURCE_DIR "/resources/images"));
    const QStringList file = origini.entryList({QStringLiteral("*.png")}, QDir::Files);
    ASSERT_FALSE(file.isEmpty());
    EXPECT_EQ(Immagini::nomi().size(), file.size());
    for (const QString& f : file) {
        SCOPED_TRACE(f.toStdString());
        QImageReader lettore(origini.filePath(f), "png");
        lettore.setAutoDetectImageFormat(false);
        const QImage disegnata = lettore.read().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        const QImage tenuta = Immagini::immagine(QFileInfo(f).completeBaseName())
                                  .toImage()
                                  .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        ASSERT_FALSE(disegnata.isNull());
        EXPECT_EQ(tenuta, disegnata);
    }
}
