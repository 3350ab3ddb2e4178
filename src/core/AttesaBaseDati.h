#pragma once

// Work that may wait for the database while another workstation holds it (the copy at exit, the
// backup window's save and restore): after a moment the wait is told in words, and the user may
// give it up.

#include "platform/Background.h"
#include "platform/ExitOnlyDialog.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QProgressBar;
class QPushButton;

namespace platform {
class WaitWatch;
}

// How long a wait for the held database lasts before the window below tells it (ms).
constexpr int kAttesaPrimaDelleParole = 1000;

// While it lives, the window of genitore takes no command from the user (menus, buttons, keys,
// its close): it is disabled, unless it was already, and enabled again at the end, the focus back
// where it was. For work that runs the event loop (a wait, a copy off the windows' thread) while what the
// window's commands use is not there for them: the connection closed, or held alone for another
// command.
class FinestraFerma {
public:
    explicit FinestraFerma(QWidget* genitore);
    ~FinestraFerma();
    FinestraFerma(const FinestraFerma&) = delete;
    FinestraFerma& operator=(const FinestraFerma&) = delete;

private:
    QPointer<QWidget> m_finestra;
    QPointer<QWidget> m_fuoco;
    // Keeps every close from the window (the window manager's button, Alt+F4), which disabling does
    // not.
    std::unique_ptr<QObject> m_senzaChiusura;
};

// The window that stands while the work waits: what it waits for, and cmdAnnulla, which gives
// the wait up (Escape presses it; the window manager offers no close).
class frmAttesaBaseDati : public platform::ExitOnlyDialog {
    Q_OBJECT
public:
    explicit frmAttesaBaseDati(QWidget* parent);

    QLabel* lblAttesa = nullptr;
    QPushButton* cmdAnnulla = nullptr;
};

// The window that stands while a copy of the database that takes seconds goes on: what is copied,
// and how far it has come (prgCopia; a bar that only moves until the copy first tells). It has no
// button and takes no close: a copy under way is not left half made, and it ends by itself.
class frmCopiaBaseDati : public platform::ExitOnlyDialog {
    Q_OBJECT
public:
    explicit frmCopiaBaseDati(QWidget* parent);

    QLabel* lblCopia = nullptr;
    QProgressBar* prgCopia = nullptr;
};

// Runs lavoro off the windows' thread as platform::runInBackground does, its progress reported on
// the caller's thread; from its first moment to its end the window of genitore takes no command
// (FinestraFerma), whether the window below has shown yet or not. lavoro gets the watch to hand to its wait for the database
// (platform::DatabaseFile::snapshot, Hold, check), which hands it over (WaitWatch::handOver) as
// soon as it holds the database, before anything is read or changed; a work that waits otherwise
// calls attesa.handOver() itself at that point. Once the wait has lasted kAttesaPrimaDelleParole,
// frmAttesaBaseDati shows over genitore, modal, and the busy pointer goes while it stands: the
// program is then waiting for the user or the other workstation, not working. The hand-over is
// decided on the windows' thread, in turn with the clicks: when the other workstation lets the
// database go the window goes in that step, the pointer comes back and the work goes on, and
// nothing it finds after is told as a wait. Annulla, up to that step, gives the wait up: it ends
// as a wait that ran out, nothing changed, with an Errore that platform::heldElsewhere tells, and
// the caller tells the user as it tells a database in use.
void AttendiBaseDati(QWidget* genitore,
                     const std::function<void(const platform::ReportProgress&, platform::WaitWatch&)>& lavoro,
                     const std::function<void(double)>& progresso = {});

// A copy of the database (or a work as long) run as AttendiBaseDati runs lavoro, a wait for the
// held database told the same way: once it has gone on for kAttesaPrimaDelleParole without
// waiting, frmCopiaBaseDati shows over genitore (alone, in front, where there is none), modal, with
// cosa and the bar that the work's reports fill, until the work ends. The busy pointer stays: the
// program is working.
void CopiaBaseDatiInAttesa(QWidget* genitore, const QString& cosa,
                           const std::function<void(const platform::ReportProgress&, platform::WaitWatch&)>& lavoro);
