// The plugin that holds libzip (see platform/ZipArchives.h): the program loads it the first time it
// reads or writes a zip archive, so that a start of the program never maps libzip and the libraries
// it stands on.

#include "platform/ZipArchives.h"

#include <QFile>
#include <QObject>

#include <zip.h>

namespace {

using platform::ZipFailure;

ZipFailure failureOf(zip_error_t* e)
{
    ZipFailure f;
    f.zip = zip_error_code_zip(e);
    if (zip_error_system_type(e) == ZIP_ET_SYS)
        f.system = zip_error_code_system(e);
    return f;
}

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

class Reader : public platform::ZipReader {
public:
    explicit Reader(zip_t* za)
        : za(za)
    {
    }
    ~Reader() override
    {
        closeEntry();
        zip_discard(za);
    }

    qint64 entryCount() override { return zip_get_num_entries(za, 0); }

    QString name(qint64 index) override
    {
        const char* n = zip_get_name(za, static_cast<zip_uint64_t>(index), ZIP_FL_ENC_GUESS);
        return n ? QString::fromUtf8(n) : QString();
    }

    bool stat(qint64 index, QString* name, quint64* size) override
    {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(za, static_cast<zip_uint64_t>(index), 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME)
            || !(st.valid & ZIP_STAT_SIZE))
            return false;
        *name = QString::fromUtf8(st.name);
        *size = st.size;
        return true;
    }

    qint64 indexOf(const QString& name) override { return zip_name_locate(za, name.toUtf8().constData(), 0); }

    bool open(qint64 index) override
    {
        closeEntry();
        zf = zip_fopen_index(za, static_cast<zip_uint64_t>(index), 0);
        if (!zf)
            last = failureOf(zip_get_error(za));
        return zf != nullptr;
    }

    qint64 read(char* data, qint64 size) override
    {
        if (!zf)
            return -1;
        const zip_int64_t got = zip_fread(zf, data, static_cast<zip_uint64_t>(size));
        if (got < 0)
            last = failureOf(zip_file_get_error(zf));
        return got;
    }

    ZipFailure failure() const override { return last; }

private:
    void closeEntry()
    {
        if (zf)
            zip_fclose(zf);
        zf = nullptr;
    }

    zip_t* za;
    zip_file_t* zf = nullptr;
    ZipFailure last;
};

void reportProgress(zip_t*, double fraction, void* state)
{
    (*static_cast<const platform::ZipArchives::Progress*>(state))(fraction);
}

class Archivi : public QObject, public platform::ZipArchives {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QUORVA_ZIPARCHIVES_IID)
    Q_INTERFACES(platform::ZipArchives)

public:
    std::unique_ptr<platform::ZipReader> openFile(const QString& path, ZipFailure* failure) override
    {
        int code = 0;
        zip_t* za = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
        if (!za) {
            setFailure(failure, failureOfCode(code));
            return nullptr;
        }
        return std::make_unique<Reader>(za);
    }

    std::unique_ptr<platform::ZipReader> openBytes(const QByteArray& bytes, ZipFailure* failure) override
    {
        zip_error_t zerr;
        zip_error_init(&zerr);
        zip_source_t* src = zip_source_buffer_create(bytes.constData(), static_cast<zip_uint64_t>(bytes.size()), 0, &zerr);
        // Streaming packages fail the strict consistency test though they are sound.
        zip_t* za = src ? zip_open_from_source(src, ZIP_RDONLY, &zerr) : nullptr;
        if (!za) {
            if (src)
                zip_source_free(src);
            setFailure(failure, failureOf(&zerr));
            zip_error_fini(&zerr);
            return nullptr;
        }
        zip_error_fini(&zerr);
        return std::make_unique<Reader>(za);
    }

    bool writeFile(const QString& path, const QList<FileEntry>& entries, int level, const Progress& progress,
                   ZipFailure* failure) override
    {
        int code = 0;
        zip_t* za = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
        if (!za) {
            setFailure(failure, failureOfCode(code));
            return false;
        }
        const auto fail = [&] {
            setFailure(failure, failureOf(zip_get_error(za)));
            zip_discard(za);
            return false;
        };
        for (const FileEntry& entry : entries) {
            zip_source_t* src = zip_source_file(za, QFile::encodeName(entry.file).constData(), 0, -1);
            if (!src)
                return fail();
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
            zip_register_progress_callback_with_state(za, 0.01, reportProgress, nullptr, const_cast<Progress*>(&progress));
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
            if (got != static_cast<zip_int64_t>(st.size))
                result.clear();
        }
        zip_source_free(out);
        return result;
    }
};

} // namespace

#include "ZipPlugin.moc"
