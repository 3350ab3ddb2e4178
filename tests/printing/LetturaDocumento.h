#pragma once

// Reading filled documents in the tests of the printed sections.
//
// - Tabelle: the tables of the main text as rows of cell texts (a cell's paragraphs joined with
//   "\n", a line break read as "\v").
// - Sonda: a template that holds every placeholder of a section on its own line as "key=<ph>",
//   so that after the fill Campi() gives each placeholder's value by key; a key "n6#2" stands for
//   the second "<n6>".

#include "platform/Docx.h"

#include "support/WordPackage.h"

#include <QMap>
#include <QStringList>
#include <QXmlStreamReader>

namespace LetturaDocumento {

using Tabella = QList<QStringList>;

inline QList<Tabella> Tabelle(const platform::Docx& documento)
{
    const QByteArray xml = WordPackage::part(documento.toBytes(), QStringLiteral("word/document.xml"));
    QXmlStreamReader r(xml);
    QList<Tabella> tabelle;
    int aperta = -1;   // no table of these templates nests in another
    QString cella;
    bool inCella = false;
    bool primoParagrafo = true;
    while (!r.atEnd()) {
        r.readNext();
        const QStringView nome = r.name();
        if (r.isStartElement()) {
            if (nome == QLatin1String("tbl")) {
                tabelle.append(Tabella());
                aperta = static_cast<int>(tabelle.size()) - 1;
            } else if (nome == QLatin1String("tr") && aperta >= 0) {
                tabelle[aperta].append(QStringList());
            } else if (nome == QLatin1String("tc")) {
                cella.clear();
                inCella = true;
                primoParagrafo = true;
            } else if (nome == QLatin1String("p") && inCella) {
                if (!primoParagrafo)
                    cella += QLatin1Char('\n');
                primoParagrafo = false;
            } else if (nome == QLatin1String("t") && inCella) {
                cella += r.readElementText();
            } else if (nome == QLatin1String("br") && inCella) {
                cella += QLatin1Char('\v');
            } else if (nome == QLatin1String("tab") && inCella) {
                cella += QLatin1Char('\t');
            }
        } else if (r.isEndElement()) {
            if (nome == QLatin1String("tc") && aperta >= 0 && !tabelle[aperta].isEmpty()) {
                tabelle[aperta].last().append(cella);
                inCella = false;
            } else if (nome == QLatin1String("tbl")) {
                aperta = -1;
            }
        }
    }
    return tabelle;
}

// The rows of the first table whose first row starts with the cell text.
inline Tabella TabellaCon(const platform::Docx& documento, const QString& primaCella)
{
    for (const Tabella& t : Tabelle(documento))
        if (!t.isEmpty() && !t.first().isEmpty() && t.first().first() == primaCella)
            return t;
    return {};
}

// The key of a line of a probe template and its placeholder ("n6#2" -> "<n6>").
inline QString SegnapostoDi(const QString& chiave)
{
    return QLatin1Char('<') + chiave.section(QLatin1Char('#'), 0, 0) + QLatin1Char('>');
}

inline QString Sonda(const QStringList& chiavi)
{
    QString corpo;
    for (const QString& chiave : chiavi)
        corpo += QStringLiteral(R"(<w:p><w:r><w:t>%1=</w:t></w:r><w:r><w:t>%2</w:t></w:r></w:p>)")
                     .arg(chiave, SegnapostoDi(chiave).toHtmlEscaped());
    return corpo;
}

// "key=value" lines of a filled probe.
inline QMap<QString, QString> Campi(const platform::Docx& documento)
{
    QMap<QString, QString> out;
    for (const QString& riga : documento.text().split(QLatin1Char('\n'))) {
        const qsizetype uguale = riga.indexOf(QLatin1Char('='));
        if (uguale > 0)
            out.insert(riga.left(uguale), riga.mid(uguale + 1));
    }
    return out;
}

} // namespace LetturaDocumento
