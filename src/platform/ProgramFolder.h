#pragma once

#include <QString>

namespace platform {

// The program folder: by default the folder of the executable; tests and scripts set their own.
class ProgramFolder {
public:
    static QString path();                    // without trailing separator
    static void setPath(const QString& path);
    // The path of a name inside the folder; when a file or folder of that name exists in another
    // letter case, that one ("OPER.TX1" finds "oper.tx1"). Each segment of a relative name is
    // matched this way ("car/oper.car" finds "CAR/oper.car").
    static QString file(const QString& relativeName);
    // Same rule, in any folder.
    static QString findInFolder(const QString& folder, const QString& relativeName);
    // True when name is a plain file name: no folder part, no "..", no drive, not empty.
    static bool isBareName(const QString& name);
    // The path in folder of base + extension (".docx", or empty), or where that exists of
    // base_2 + extension, base_3 + extension and on: a name that no file holds yet.
    static QString freeName(const QString& folder, const QString& base, const QString& extension);
};

} // namespace platform
