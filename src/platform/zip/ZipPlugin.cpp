// The plugin that holds libzip (see platform/ZipArchives.h): the program loads it the first time it
// reads or writes a zip archive or a document, so that a start of the program never maps libzip and
// the libraries it stands on.

#include "platform/ZipArchives.h"

#include <QFile>
#include <QObject>

#include <zip.h>

namespace platform {

namespace {

// Copies the codes out, so the result stays valid after the archive or entry that held the error
// is gone. Only a system error fills system: for a zlib error the detail is zlib's own number, and
// system stays 0.
ZipFailure failureOf(zip_error_t* e)
{
    ZipFailure f;
    f.zip = zip_error_code_zip(e);
    if (zip_error_system_type(e) == ZIP_ET_SYS)
        f.system = zip_error_code_system(e);
    return f;
}

// For zip_open(), which on failure gives a bare code and no archive to ask. The system's number is
// taken from errno at this moment, so call it before anything else can change errno.
ZipFailure failureOfCode(int code)
{
    zip_error_t e;
    zip_error_init_with_code(&e, code);
    const ZipFailure f = failureOf(&e);
    zip_error_fini(&e);
    return f;
}

void setFailure(ZipFailure* failure, const ZipFailure& f)
{
    if (failure)
        *failure = f;
}

// The state is the address of the Progress that writeFile() registers; the cast back must name
// that same type.
void reportProgress(zip_t*, double fraction, void* state)
{
    (*static_cast<const ZipArchives::Progress*>(state))(fraction);
}

// An archive open for reading.
class Reader : public ZipReader {
public:
    explicit Reader(zip_t* archive)
        : m_archive(archive)
    {
    }
    ~Reader() override
    {
        // The entry reads through the archive, so it is closed first. Discarding frees the archive
        // without writing anything.
        closeEntry();
        zip_discard(m_archive);
    }
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    qint64 entryCount() override { return zip_get_num_entries(m_archive, 0); }

    QString name(qint64 index) override
    {
        // libzip guesses the encoding of names not marked as UTF-8 and returns them converted, so
        // fromUtf8() fits either kind.
        const char* n = zip_get_name(m_archive, static_cast<zip_uint64_t>(index), ZIP_FL_ENC_GUESS);
        return n ? QString::fromUtf8(n) : QString();
    }

    bool stat(qint64 index, QString* name, quint64* size) override
    {
        zip_stat_t st;
        zip_stat_init(&st);
        // libzip marks in valid which fields it could fill, so both bits are tested before the
        // fields are used. On false, name and size are left as they were.
        if (zip_stat_index(m_archive, static_cast<zip_uint64_t>(index), 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME)
            || !(st.valid & ZIP_STAT_SIZE))
            return false;
        *name = QString::fromUtf8(st.name);
        *size = st.size;
        return true;
    }

    qint64 indexOf(const QString& name) override { return zip_name_locate(m_archive, name.toUtf8().constData(), 0); }

    bool open(qint64 index) override
    {
        // The old entry is closed even if the new one fails to open; read() then returns -1
        // instead of going on with the old entry's bytes.
        closeEntry();
        m_entry = zip_fopen_index(m_archive, static_cast<zip_uint64_t>(index), 0);
        if (!m_entry)
            m_last = failureOf(zip_get_error(m_archive));
        return m_entry != nullptr;
    }

    qint64 read(char* data, qint64 size) override
    {
        // m_last is left alone here, so failure() still tells why the open() before it failed.
        if (!m_entry)
            return -1;
        const zip_int64_t got = zip_fread(m_entry, data, static_cast<zip_uint64_t>(size));
        if (got < 0)
            m_last = failureOf(zip_file_get_error(m_entry));
        return got;
    }

    ZipFailure failure() const override { return m_last; }

private:
    void closeEntry()
    {
        if (m_entry)
            zip_fclose(m_entry);
        // Keeps a later open() or the destructor from closing the same entry twice.
        m_entry = nullptr;
    }

    zip_t* m_archive;
    zip_file_t* m_entry = nullptr;
    ZipFailure m_last;
};

// Keeps nothing between calls. A ZipFailure is written only when a call fails, so callers should
// look at it only then.
class Archivi : public QObject, public ZipEngine {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QUORVA_ZIP_IID)
    Q_INTERFACES(platform::ZipEngine)

public:
    std::unique_ptr<ZipReader> openFile(const QString& path, ZipFailure* failure) override
    {
        int code = 0;
        zip_t* za = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
        if (!za) {
            setFailure(failure, failureOfCode(code));
            return nullptr;
        }
        return std::make_unique<Reader>(za);
    }

    std::unique_ptr<ZipReader> openBytes(const QByteArray& bytes, ZipFailure* failure) override
    {
        zip_error_t zerr;
        zip_error_init(&zerr);
        // The 0 tells libzip not to free the memory: the source points into the caller's bytes,
        // without a copy.
        zip_source_t* src = zip_source_buffer_create(bytes.constData(), static_cast<zip_uint64_t>(bytes.size()), 0, &zerr);
        // Streaming packages fail the strict consistency test though they are sound.
        zip_t* za = src ? zip_open_from_source(src, ZIP_RDONLY, &zerr) : nullptr;
        if (!za) {
            // An archive that opens takes the source over and frees it itself; after a failed open
            // it still has to be freed here.
            if (src)
                zip_source_free(src);
            setFailure(failure, failureOf(&zerr));
            zip_error_fini(&zerr);
            return nullptr;
        }
        zip_error_fini(&zerr);
        return std::make_unique<Reader>(za);
    }

    bool writeFile(const QString& path, const QList<ZipArchives::FileEntry>& entries, int level,
                   const ZipArchives::Progress& progress, ZipFailure* failure) override
    {
        int code = 0;
        zip_t* za = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
        if (!za) {
            setFailure(failure, failureOfCode(code));
            return false;
        }
        // The error lives inside the archive, so it is read out before the archive is discarded.
        const auto fail = [&] {
            setFailure(failure, failureOf(zip_get_error(za)));
            zip_discard(za);
            return false;
        };
        for (const ZipArchives::FileEntry& entry : entries) {
            // 0 and -1 mean from the start to the end of the file. The bytes are read during
            // zip_close(), so the file must stay in place until then.
            zip_source_t* src = zip_source_file(za, QFile::encodeName(entry.file).constData(), 0, -1);
            if (!src)
                return fail();
            // With ZIP_FL_OVERWRITE a name listed twice is no error: the later file takes the
            // earlier one's place. Once added, the source belongs to the archive, so only a failed
            // add frees it.
            const zip_int64_t index = zip_file_add(za, entry.name.toUtf8().constData(), src, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
            if (index < 0) {
                zip_source_free(src);
                return fail();
            }
            // libzip's own default is the highest level, several times slower for next to nothing.
            if (zip_set_file_compression(za, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE,
                                         static_cast<zip_uint32_t>(level)) != 0)
                return fail();
        }
        if (progress)
            zip_register_progress_callback_with_state(za, 0.01, reportProgress, nullptr, const_cast<ZipArchives::Progress*>(&progress));
        // The compressing and writing happen here, and so do the progress calls. A failed close
        // leaves the archive open, which lets fail() still read its error and discard it.
        if (zip_close(za) != 0)
            return fail();
        return true;
    }

    QByteArray writeBytes(const std::vector<std::pair<QString, QByteArray>>& parts) override
    {
        zip_error_t zerr;
        zip_error_init(&zerr);
        zip_source_t* out = zip_source_buffer_create(nullptr, 0, 0, &zerr);
        zip_t* za = out ? zip_open_from_source(out, ZIP_TRUNCATE, &zerr) : nullptr;
        zip_error_fini(&zerr);
        if (!za) {
            if (out)
                zip_source_free(out);
            return {};
        }
        // Closing or discarding the archive gives up one reference to out. This second one keeps
        // the finished bytes readable after zip_close(), and every way out from here must free it
        // once.
        zip_source_keep(out);
        const auto fail = [&] {
            zip_discard(za);
            zip_source_free(out);
            return QByteArray();
        };
        // The parts' bytes are the caller's and live until zip_close.
        for (const auto& [name, bytes] : parts) {
            zip_source_t* s = zip_source_buffer(za, bytes.constData(), static_cast<zip_uint64_t>(bytes.size()), 0);
            if (!s)
                return fail();
            // No overwrite flag here, unlike in writeFile(): a repeated name makes the whole call
            // fail.
            if (zip_file_add(za, name.toUtf8().constData(), s, ZIP_FL_ENC_UTF_8) < 0) {
                zip_source_free(s);
                return fail();
            }
        }
        if (zip_close(za) != 0)
            return fail();
        QByteArray result;
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_source_stat(out, &st) == 0 && zip_source_open(out) == 0) {
            result.resize(static_cast<qsizetype>(st.size));
            const zip_int64_t got = zip_source_read(out, result.data(), st.size);
            zip_source_close(out);
            // A short read gives an empty result, never a truncated archive.
            if (got != static_cast<zip_int64_t>(st.size))
                result.clear();
        }
        zip_source_free(out);
        return result;
    }
};

} // namespace
} // namespace platform

#include "ZipPlugin.moc"
