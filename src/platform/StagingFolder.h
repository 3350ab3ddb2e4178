#pragma once

#include "platform/Descriptor.h"

#include <QString>
#include <QTemporaryDir>

#include <functional>

namespace platform {

// A work folder (where files are made whole before they are put in place, or where a run keeps
// what it works on), created in a given folder and removed with what it holds when the object
// goes. While the object lives the folder is held by a lock that the system drops when the
// process ends, however it ends, so that removeAbandoned takes away only what a run killed
// half-way left behind, never the folder of a run that is still going (another copy of the
// program on the same folder). A program started to work in the folder may hold it too
// (lockDescriptor), so that it is not taken from under that program once the process that made
// it has ended.
class StagingFolder {
public:
    // In folder, named prefix followed by six letters or digits.
    StagingFolder(const QString& folder, const QString& prefix);
    ~StagingFolder();
    StagingFolder(const StagingFolder&) = delete;
    StagingFolder& operator=(const StagingFolder&) = delete;

    bool isValid() const { return m_lock.isOpen(); }
    QString errorString() const { return m_error; }
    QString path() const { return m_dir.path(); }
    QString filePath(const QString& name) const { return m_dir.filePath(name); }
    // The descriptor that holds the folder (-1 when it is not valid): a program that inherits it
    // (Process::Options::inherited) holds the folder with this process, until both have ended.
    int lockDescriptor() const { return m_lock.get(); }

    // Removes, with everything inside, each folder directly in folder whose name is prefix
    // followed by six letters or digits and that no StagingFolder holds. Links are never
    // followed: a link of such a name stays, and a link inside a folder is removed as a link.
    // Returns how many folders were removed.
    static int removeAbandoned(const QString& folder, const QString& prefix);

    // One such folder, name (a bare name) in folder: NotAbandoned where it is held, gone, no
    // folder (a link), or closed to this user (not known to be abandoned); otherwise clean(path),
    // when given, is called while this process holds it (no run nor another cleanup takes it
    // meanwhile), to take away what its run left elsewhere, and says whether it goes: Kept where it
    // stays as clean leaves it, for a later cleanup; Removed once it has gone; Left where it could
    // not be removed whole (another user's run's folder, which this one may look into but not
    // empty), with the system's reason in error.
    enum class Outcome { NotAbandoned, Removed, Kept, Left };
    static Outcome removeIfAbandoned(const QString& folder, const QString& name,
                                     const std::function<bool(const QString& path)>& clean = {}, int* error = nullptr);

    // Removes the folder name (a bare name) in folder with everything inside, held or not, never
    // following a link. 0, or the system's reason why something stays (the first met).
    static int removeFolder(const QString& folder, const QString& name);

private:
    QTemporaryDir m_dir;
    Descriptor m_lock;
    QString m_error;
};

} // namespace platform
