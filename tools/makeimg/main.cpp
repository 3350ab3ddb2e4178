// Writes each picture given (PNG) into the output folder as the pixels a window paints
// (platform/RawImage), under the picture's name in lower case with the suffix ".pixels": the
// program carries them so, finds one by the name a window asks for, and showing one decodes nothing.
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QString>

#include <cstdio>

#include "platform/RawImage.h"

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: makeimg <output folder> <picture.png>...\n");
        return 2;
    }
    const QString cartella = QString::fromLocal8Bit(argv[1]);
    for (int i = 2; i < argc; ++i) {
        const QString origine = QString::fromLocal8Bit(argv[i]);
        const QImage figura(origine);
        if (figura.isNull()) {
            std::fprintf(stderr, "cannot read the picture %s\n", argv[i]);
            return 1;
        }
        const QByteArray pixel = platform::RawImage::encode(figura);
        QFile uscita(cartella + QLatin1Char('/') + QFileInfo(origine).completeBaseName().toLower()
                     + QStringLiteral(".pixels"));
        if (!uscita.open(QIODevice::WriteOnly | QIODevice::Truncate) || uscita.write(pixel) != pixel.size()
            || !uscita.flush()) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(uscita.fileName()));
            return 1;
        }
    }
    return 0;
}
