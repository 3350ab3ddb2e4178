#pragma once

// Conversions in the print tests: the real converter put back whatever a test did, and a stand-in
// converter that makes the same one-page PDF of every document and tells its one page, as the
// real driver tells the pages it laid out (or starts and hangs): it takes the place of the
// interpreter of Office's driver (platform::Office::setDriverInterpreter).

#include "platform/Office.h"

#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

// Puts the real converter back whatever a test did.
struct ConvertitoreReale {
    ~ConvertitoreReale()
    {
        platform::Office::setConverterProgram(QStringLiteral("soffice"));
        platform::Office::setDriverInterpreter(QString());
        platform::Office::setConversionTimeout(120000, 2000);
    }
};

// A stand-in for the driver that writes the same one-page PDF for every document it is given, and
// says so with its one page (or with the reply given, "$pdf" standing for the PDF), or starts and
// then hangs (writing "avviato" beside itself first).
inline QString convertitoreFinto(const QTemporaryDir& dir, bool siFerma, const QByteArray& risposta = "Fatto: 1: $pdf")
{
    const QString pdf = dir.filePath(QStringLiteral("pagina.pdf"));
    {
        QPdfWriter writer(pdf);
        QPainter painter(&writer);
        painter.drawText(100, 100, QStringLiteral("pagina"));
    }
    const QString script = dir.filePath(QStringLiteral("convertitore"));
    QFile f(script);
    f.open(QIODevice::WriteOnly);
    if (siFerma) {
        f.write("#!/bin/sh\ntouch \"$(dirname \"$0\")/avviato\"\nsleep 30\n");
    } else {
        // Started as: <this> -I <driver> <converter> <profile>, given document and PDF lines.
        f.write("#!/bin/sh\nwhile IFS= read -r doc && IFS= read -r pdf; do cp '" + pdf.toUtf8()
                + "' \"$pdf\"; echo \"" + risposta + "\"; done\n");
    }
    f.close();
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return script;
}

