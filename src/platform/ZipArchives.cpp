#include "platform/ZipArchives.h"

#include <QFile>

#include <zip.h>

namespace platform {

namespace {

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

void reportProgress(zip_t*, double fraction, void* state)
{
    (*static_cast<const ZipArchives::Progress*>(state))(fraction);
}

} // namespace

ZipReader::ZipReader(zip_t* archive)
    : m_archive(archive)
{
}

ZipReader::~ZipReader()
{
    closeEntry();
    zip_discard(m_archive);
}

qint64 ZipReader::entryCount()
{
    return zip_get_num_entries(m_archive, 0);
}

QString ZipReader::name(qint64 index)
{
    const char* n = zip_get_name(m_archive, static_cast<zip_uint64_t>(index), ZIP_FL_ENC_GUESS);
    return n ? QString::fromUtf8(n) : QString();
}

bool ZipReader::stat(qint64 index, QString* name, quint64* size)
{
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(m_archive, static_cast<zip_uint64_t>(index), 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME)
        || !(st.valid & ZIP_STAT_SIZE))
        return false;
    *name = QString::fromUtf8(st.name);
    *size = st.size;
    return true;
}

qint64 ZipReader::indexOf(const QString& name)
{
    return zip_name_locate(m_archive, name.toUtf8().constData(), 0);
}

bool ZipReader::open(qint64 index)
{
    closeEntry();
    m_entry = zip_fopen_index(m_archive, static_cast<zip_uint64_t>(index), 0);
    if (!m_entry)
        m_last = failureOf(zip_get_error(m_archive));
    return m_entry != nullptr;
}

qint64 ZipReader::read(char* data, qint64 size)
{
    if (!m_entry)
        return -1;
    const zip_int64_t got = zip_fread(m_entry, data, static_cast<zip_uint64_t>(size));
    if (got < 0)
        m_last = failureOf(zip_file_get_error(m_entry));
    return got;
}

void ZipReader::closeEntry()
{
    if (m_entry)
        zip_fclose(m_entry);
    m_entry = nullptr;
}

namespace ZipArchives {

std::unique_ptr<ZipReader> openFile(const QString& path, ZipFailure* failure)
{
    int code = 0;
    zip_t* za = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!za) {
        setFailure(failure, failureOfCode(code));
        return nullptr;
    }
    return std::make_unique<ZipReader>(za);
}

std::unique_ptr<ZipReader> openBytes(const QByteArray& bytes, ZipFailure* failure)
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
    return std::make_unique<ZipReader>(za);
}

bool writeFile(const QString& path, const QList<FileEntry>& entries, int level, const Progress& progress,
               ZipFailure* failure)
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

QByteArray writeBytes(const std::vector<std::pair<QString, QByteArray>>& parts)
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
} // namespace ZipArchives
} // namespace platform
