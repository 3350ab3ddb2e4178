#pragma once

// The rows of "Sezione 1 - Operatore": the application row (Domande) and the operator's master
// row in the registry (CorsiOper), from which the operator's new applications start. The store
// holds the window's snapshot of both (each row as the window last read and showed it, and what
// the window's mapping gave for its boxes as they showed it) and writes the window's values into
// both in one Salva (SalvaRighe): the application row takes every value, those the user did not
// change only where it still holds what was read; the master row takes the user's changes to the
// operator block alone, under the master's names. Errors of the database are thrown as Errore.

#include "core/SalvaRighe.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <functional>
#include <utility>

class Errore;

namespace platform {
class Database;
}

class ArchivioOperatore {
public:
    using Valori = ValoriFinestra;

    ArchivioOperatore(platform::Database& db, qint32 numDoma, const QString& grupOpe, qint64 operatore);

    // The master row as stored now, every column (empty when there is none), read for the window
    // to show with the application row. A read that fails throws Errore; nothing moves.
    CopiaLetta leggiMaster() const;
    // Takes the snapshot once the window showed the rows: the application row as the window read
    // it (every column of Domande), the master row read with it, and what the window's mapping
    // gave for its boxes as they showed them (Mostrati). Only the window's showing moves them.
    void prendi(CopiaLetta domanda, CopiaLetta master, ValoriMostrati mostrati);
    const CopiaLetta& domanda() const { return mDomanda; }
    const CopiaLetta& master() const { return mMaster; }
    const ValoriMostrati& mostrati() const { return mMostrati; }

    // The rows of a Salva from the window's values: the operator block (blocco, under the
    // application row's names) and the application row's own columns (altre), each the user's
    // change where it differs from what the window showed (mostrati). The application row takes
    // both, put back whole from its snapshot; the master row takes what the user changed of the
    // block (ModificheCopia), matched on what the window read of it and put back whole from its
    // own snapshot (or, where the window found none, from the block as the application row held
    // it).
    RigaDaAggiornare rigaDomanda(const Valori& blocco, const Valori& altre) const;
    RigaDaAggiornare rigaMaster(const Valori& blocco) const;

    // What the window does in a Salva besides the store.
    struct Strade {
        // The application row was deleted at another workstation and the user chose not to put
        // it back: the window's own road; the Salva then ends with nothing stored.
        std::function<void()> domandaNonReinserita;
        // An error of a pass, before the Retry/Cancel question (Salvataggio::errore).
        std::function<DopoErrore(const Errore&)> errore;
    };
    // One Salva of the two rows, with at most one question, named for both rows. A row deleted at
    // another workstation is offered back (ChiediReinserimento): the application row put back
    // whole, or the window's road; the master row put back whole, or left out while the
    // application row is stored. mostra shows the rows as stored after a commit, and after the
    // user took the other workstation's values; the store itself never moves the snapshot: only
    // the window's showing does (prendi).
    EsitoAggiornamento salva(const Valori& blocco, const Valori& altre, const Strade& strade,
                             const MostraSalvato& mostra);
    // Whether the Salva running, or the last one, put back the application row, the master row.
    bool domandaReinserita() const { return mDomandaReinserita; }
    bool masterReinserito() const { return mMasterReinserito; }

    // The master row's name of a column of the operator block.
    static QString ColonnaMaster(const QString& colonnaDomanda);

private:
    QStringList chiaviMaster() const;
    QVariantList valoriChiaveMaster() const;

    platform::Database& mDb;
    qint32 mNumDoma;
    QString mGrupOpe;
    qint64 mOperatore;
    CopiaLetta mDomanda;
    CopiaLetta mMaster;
    ValoriMostrati mMostrati;
    bool mDomandaReinserita = false;
    bool mMasterReinserito = false;
};
