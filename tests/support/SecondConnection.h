#pragma once

#include "platform/WaitAtMost.h"

#include <QString>

#include <functional>
#include <memory>

// Another workstation's connection to the database file, in this process, holding it until
// release() or the end of the object:
// - Reading: a read transaction, as a print run or the transmission file holds one; another
//   connection may write, but its commit waits for the read to end;
// - Exclusive: BEGIN EXCLUSIVE, as a long update holds it; no other connection reads meanwhile.
//
//     SecondConnection stampa(gDatabase, SecondConnection::Hold::Reading);
//     ASSERT_TRUE(stampa.held()) << qPrintable(stampa.error());
class SecondConnection {
public:
    enum class Hold { Reading, Exclusive };
    SecondConnection(const QString& path, Hold hold);
    ~SecondConnection();
    SecondConnection(const SecondConnection&) = delete;
    SecondConnection& operator=(const SecondConnection&) = delete;

    bool held() const { return m_held; }
    QString error() const { return m_error; }
    // Ends the transaction and closes the connection: the file is free again.
    void release();

private:
    QString m_name;
    bool m_held = false;
    QString m_error;
};

// The connection waits this long for a file another connection holds, while the object lives (the
// program waits some seconds): a held file refuses a store at once.
class ShortStoreWait : public platform::WaitAtMost {
public:
    explicit ShortStoreWait(platform::Database& db, int milliseconds = 100) : WaitAtMost(db, milliseconds) {}
};

// What a box's whenShown runs where another workstation takes the file while the user reads the
// box: the connection lives in held, holding the file, until held is reset.
//
//     std::unique_ptr<SecondConnection> lunga;
//     boxes.expect(avviso, Msg::Ok).whenShown(TakeHold(gDatabase, lunga));
//     boxes.expect(riprova, Msg::Retry).whenShown([&lunga] { lunga.reset(); });
std::function<void()> TakeHold(const QString& path, std::unique_ptr<SecondConnection>& held,
                               SecondConnection::Hold hold = SecondConnection::Hold::Exclusive);
