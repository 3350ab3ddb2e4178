#pragma once

#include <QByteArray>
#include <QString>

// Small word-processing packages for tests, made from the XML of their body (the children of
// w:body, without the section properties) and, optionally, of a default footer's paragraphs.
// The namespace prefix "w" is declared, and "r" for relationships.
//
//     const QByteArray bytes = WordPackage::make(
//         R"(<w:p><w:r><w:t>&lt;NumDoma&gt;</w:t></w:r></w:p>)");
namespace WordPackage {

QByteArray make(const QString& bodyXml, const QString& footerXml = {}, const QString& sectionXml = {});
// Writes make(...) to path; returns path.
QString write(const QString& path, const QString& bodyXml, const QString& footerXml = {});

// The XML of one part of a package ("word/document.xml"); empty when there is none.
QByteArray part(const QByteArray& package, const QString& name);

} // namespace WordPackage
