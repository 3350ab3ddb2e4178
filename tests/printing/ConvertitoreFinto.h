#pragma once

// Conversions in the print tests: the pages of a PDF as text, the real converter put back whatever a
// test did, and a stand-in converter that makes the same one-page PDF of every document (or starts
// and hangs): it takes the place of the interpreter of Office's driver
// (platform::Office::setDriverInterpreter).

#include "platform/Office.h"

#include <QFile>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QPdfWriter>
#include <QStringList>
#include <QTemporaryDir>

inline QStringList testiPagine(const QString& pdf)
{
    QPdfDocument doc;
    doc.load(pdf);
    QStringList out;
    for (int i = 0; i < doc.pageCount(); ++i)
        out << doc.getAllText(i).text();
    return out;
}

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
// says so, or starts and then hangs (writing "avviato" beside itself first).
inline QString convertitoreFinto(const QTemporaryDir& dir, bool siFerma)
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
                + "' \"$pdf\"; echo \"Fatto: $pdf\"; done\n");
    }
    f.close();
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return script;
}

