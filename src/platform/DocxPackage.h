#pragma once

// For the pieces of Docx alone: the package under the document, a zip of named parts, and the
// reading and writing of the XML that most of them hold.

#include <QByteArray>
#include <QString>

#include <pugixml.hpp>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace platform::docx {

inline constexpr const char* WordNs = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
inline constexpr const char* RelNs = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
inline constexpr const char* PackageRelNs = "http://schemas.openxmlformats.org/package/2006/relationships";
inline constexpr const char* ContentTypesPart = "[Content_Types].xml";

// Throws Errore (FormatoNonValido) for a package that cannot be the document.
[[noreturn]] void invalid(const QString& why);

inline std::string utf8(const QString& s)
{
    return s.toStdString();
}

inline QString qstr(const char* s)
{
    return QString::fromUtf8(s);
}

// The text as XML 1.0 can hold it.
QString xmlSafe(const QString& text);

QString folderOf(const QString& part);
// A relationship target resolved against the folder of its source part ("../x", "/word/x").
QString resolveTarget(const QString& sourceFolder, const QString& target);

struct Part {
    QByteArray raw;
    std::unique_ptr<pugi::xml_document> xml;   // parsed on first use; serialised again at save
};

// The parts in package order, the XML ones parsed when first asked for. A copy is deep.
class Package {
public:
    Package() = default;
    Package(const Package& other);
    Package& operator=(const Package&) = delete;

    // Reads every part of a zip package within Docx's limits; throws Errore as invalid() does, or
    // Errore (Fallimento) when the plugin that reads zip archives cannot be loaded.
    void read(const QByteArray& bytes);
    // The zip of the parts, the parsed ones serialised again; throws Errore (Fallimento), also when
    // the plugin that writes zip archives cannot be loaded.
    QByteArray pack() const;

    // The part that the package's relationships name as the document (word/document.xml when
    // they name none).
    QString mainPartName();

    // By name, an exact match first, else one without regard to case; null when there is none.
    Part* findPart(const QString& name);
    pugi::xml_document* xml(const QString& name);
    pugi::xml_document& addXmlPart(const QString& name);

private:
    std::vector<std::pair<QString, Part>> parts;
};

} // namespace platform::docx
