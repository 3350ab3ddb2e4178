#include "platform/Statement.h"

#include "platform/Database.h"
#include "platform/DatabaseError.h"

#include <sqlite3.h>

namespace platform {

namespace {

// UTF-16 to UTF-8 into a buffer whose capacity is kept, so that a load of many rows allocates
// nothing per value. A lone surrogate becomes U+FFFD, as Qt's own conversion does.
void utf8(QStringView text, QByteArray& out)
{
    out.resize(text.size() * 3);
    auto* o = reinterpret_cast<unsigned char*>(out.data());
    const char16_t* p = text.utf16();
    const char16_t* end = p + text.size();
    while (p < end) {
        char32_t c = *p++;
        if (c < 0x80) {
            *o++ = static_cast<unsigned char>(c);
            continue;
        }
        if (c >= 0xD800 && c <= 0xDFFF) {
            if (c <= 0xDBFF && p < end && *p >= 0xDC00 && *p <= 0xDFFF)
                c = 0x10000 + ((c - 0xD800) << 10) + (*p++ - 0xDC00);
            else
                c = 0xFFFD;
        }
        if (c < 0x800) {
            *o++ = static_cast<unsigned char>(0xC0 | (c >> 6));
        } else if (c < 0x10000) {
            *o++ = static_cast<unsigned char>(0xE0 | (c >> 12));
            *o++ = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
        } else {
            *o++ = static_cast<unsigned char>(0xF0 | (c >> 18));
            *o++ = static_cast<unsigned char>(0x80 | ((c >> 12) & 0x3F));
            *o++ = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
        }
        *o++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
    }
    out.resize(reinterpret_cast<char*>(o) - out.data());
}

} // namespace

Statement::Statement(Database& db, QString sql) : m_db(db), m_sql(std::move(sql))
{
    m_db.attach(this);
}

Statement::~Statement()
{
    release();
    m_db.detach(this);
}

void Statement::release()
{
    if (m_stmt) {
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
    }
    m_native = nullptr;
    m_texts.clear();
    m_row = false;
    m_done = true;
}

void Statement::prepare()
{
    void* native = m_db.nativeHandle();
    if (!native) {
        throw closedConnection();
    }
    if (m_stmt && native == m_native)
        return;
    release();
    auto* db = static_cast<sqlite3*>(native);
    const QByteArray text = m_sql.toUtf8();
    const int rc = sqlite3_prepare_v3(db, text.constData(), int(text.size()), SQLITE_PREPARE_PERSISTENT, &m_stmt, nullptr);
    // Compiling reads the schema, which may have waited for the file.
    m_db.waitEnded();
    if (rc != SQLITE_OK) {
        const Errore error = engineError(Errore::ErroreSql, db);
        if (m_stmt)
            sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
        throw error;
    }
    m_native = native;
    m_parameters = sqlite3_bind_parameter_count(m_stmt);
    m_utf8.resize(static_cast<size_t>(m_parameters));
}

void Statement::fail(int rc)
{
    auto* db = static_cast<sqlite3*>(m_native);
    // The connection's last error is this one's (with its extended code and message) unless the
    // failure is one found here, before the engine was asked.
    const int extended = db ? sqlite3_extended_errcode(db) : rc;
    const bool engines = db && (extended & 0xFF) == (rc & 0xFF);
    const Errore error = engineError((rc & 0xFF) == SQLITE_ERROR ? Errore::ErroreSql : Errore::Fallimento,
                                     engines ? extended : rc, engines ? QString::fromUtf8(sqlite3_errmsg(db)) : QString());
    finish();
    throw error;
}

void Statement::bind(int index, const QVariant& value)
{
    const int i = index + 1;
    int rc = SQLITE_OK;
    if (value.isNull()) {
        rc = sqlite3_bind_null(m_stmt, i);
    } else {
        switch (value.typeId()) {
        case QMetaType::LongLong:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Char:
        case QMetaType::SChar:
        case QMetaType::UChar:
            rc = sqlite3_bind_int64(m_stmt, i, value.toLongLong());
            break;
        case QMetaType::Bool:
            rc = sqlite3_bind_int64(m_stmt, i, value.toBool() ? 1 : 0);
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            rc = sqlite3_bind_double(m_stmt, i, value.toDouble());
            break;
        default: {
            // An empty text is a value, not Null.
            m_texts.push_back(value.toString());
            const QString& t = m_texts.back();
            const void* data = t.isNull() ? static_cast<const void*>(u"") : static_cast<const void*>(t.utf16());
            rc = sqlite3_bind_text16(m_stmt, i, data, int(t.size() * 2), SQLITE_STATIC);
            break;
        }
        }
    }
    if (rc != SQLITE_OK)
        fail(rc);
}

void Statement::bind(int index, const SqlValue& value)
{
    const int i = index + 1;
    int rc = SQLITE_OK;
    switch (value.kind()) {
    case SqlValue::Kind::Null:
        rc = sqlite3_bind_null(m_stmt, i);
        break;
    case SqlValue::Kind::Integer:
        rc = sqlite3_bind_int64(m_stmt, i, value.integer());
        break;
    case SqlValue::Kind::Real:
        rc = sqlite3_bind_double(m_stmt, i, value.real());
        break;
    case SqlValue::Kind::Text: {
        if (index >= m_parameters)
            fail(SQLITE_RANGE);
        QByteArray& buffer = m_utf8[static_cast<size_t>(index)];
        utf8(value.text(), buffer);
        // The buffer is not null-terminated where the text ends: the length says where.
        rc = sqlite3_bind_text(m_stmt, i, buffer.isNull() ? "" : buffer.constData(), int(buffer.size()), SQLITE_STATIC);
        break;
    }
    }
    if (rc != SQLITE_OK)
        fail(rc);
}

void Statement::start(qsizetype count)
{
    prepare();
    finish();
    // Parameters that this run does not bind are Null, not the values of the run before.
    if (count < m_parameters)
        sqlite3_clear_bindings(m_stmt);
}

Statement& Statement::exec(const QVariantList& values)
{
    start(values.size());
    // The texts are kept until the run is finished: the engine reads them in place.
    m_texts.reserve(values.size());
    for (int i = 0; i < values.size(); ++i)
        bind(i, values.at(i));
    return step();
}

Statement& Statement::exec(std::span<const SqlValue> values)
{
    start(qsizetype(values.size()));
    for (size_t i = 0; i < values.size(); ++i)
        bind(int(i), values[i]);
    return step();
}

Statement& Statement::step()
{
    m_done = false;
    const int rc = sqlite3_step(m_stmt);
    m_db.waitEnded();
    if (rc == SQLITE_ROW) {
        m_row = true;
        return *this;
    }
    if (rc != SQLITE_DONE)
        fail(rc);
    m_row = false;
    // A statement without rows is finished at once: it keeps no lock and no bound text.
    finish();
    return *this;
}

bool Statement::next()
{
    if (m_row) {
        m_row = false;
        return true;
    }
    if (m_done || !m_stmt)
        return false;
    const int rc = sqlite3_step(m_stmt);
    m_db.waitEnded();
    if (rc == SQLITE_ROW)
        return true;
    if (rc != SQLITE_DONE)
        fail(rc);
    finish();
    return false;
}

QVariant Statement::value(int column) const
{
    if (!m_stmt)
        return {};
    switch (sqlite3_column_type(m_stmt, column)) {
    case SQLITE_INTEGER:
        return QVariant(qint64(sqlite3_column_int64(m_stmt, column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(m_stmt, column));
    case SQLITE_TEXT: {
        // Decoded from the engine's own UTF-8 in one step: asking it for UTF-16 would convert
        // into a buffer of its own first.
        const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
        return QVariant(QString::fromUtf8(data, sqlite3_column_bytes(m_stmt, column)));
    }
    case SQLITE_BLOB: {
        const auto* data = static_cast<const char*>(sqlite3_column_blob(m_stmt, column));
        return QVariant(QByteArray(data, sqlite3_column_bytes(m_stmt, column)));
    }
    default:
        return QVariant();
    }
}

int Statement::columnCount() const
{
    return m_stmt ? sqlite3_column_count(m_stmt) : 0;
}

void Statement::finish()
{
    if (m_stmt && !m_done)
        sqlite3_reset(m_stmt);
    m_texts.clear();
    m_row = false;
    m_done = true;
}

} // namespace platform
