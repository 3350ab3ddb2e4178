#pragma once

// Conversions in the print tests: the pages of a PDF as text, the real converter put back whatever a
// test did, and a stand-in converter that makes the same one-page PDF of every document (or starts
// and hangs).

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
        platform::Office::setConversionTimeout(120000, 2000);
    }
};

// A converter that writes the same one-page PDF for every document, or starts and then hangs
// (writing "avviato" beside itself first).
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
        f.write("#!/bin/sh\nout=''; prev=''\n"
                "for a in \"$@\"; do [ \"$prev\" = --outdir ] && out=$a; prev=$a; done\n"
                "for a in \"$@\"; do case \"$a\" in *.docx) cp '" + pdf.toUtf8() + "' \"$out/$(basename \"$a\" .docx).pdf\";; esac; done\n");
    }
    f.close();
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return script;
}

