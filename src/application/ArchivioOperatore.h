#pragma once

// The rows of "Sezione 1 - Operatore": the application row (Domande) and the operator's master
// row in the registry (CorsiOper), from which the operator's new applications start. The store
// holds the window's snapshot of both (each row as the window last read and showed it, and what
// the window's mapping gave for its boxes as they showed it) and writes the window's values into
// both in one Salva (SalvaRighe): the application row takes every value, the master row the
// operator block under the master's names; in each, those the user did not change only where it
// still holds what was read. Errors of the database are thrown as Errore.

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
    qint32 numDoma() const { return mNumDoma; }
    const CopiaLetta& domanda() const { return mDomanda; }
    const CopiaLetta& master() const { return mMaster; }
    const ValoriMostrati& mostrati() const { return mMostrati; }

    // The rows of a Salva from the window's values: the operator block (blocco, under the
    // application row's names) and the application row's own columns (altre), each the user's
    // change where it differs from what the window showed (mostrati). The application row takes
    // both; the master row takes every column of the block (ColonneCopia), matched on what the
    // window read of the master. The application row deleted at another workstation is the
    // application deleted, with its sites and courses: never put back, the Salva ends
    // (DomandaCancellata). The master row deleted there is offered back: put back, it holds the
    // application row's whole block as stored (ColonneBloccoOperatore: the columns the window does
    // not show, such as the VAT number, included), or left out. mantenute: columns of the block
    // that the window leaves out of blocco because it keeps the application row's stored value
    // (a list that cannot show it); the master takes that value too, where it still holds what
    // was read.
    RigaDaAggiornare rigaDomanda(const Valori& blocco, const Valori& altre) const;
    RigaDaAggiornare rigaMaster(const Valori& blocco, const QStringList& mantenute = {}) const;

    // One Salva of the two rows, with at most one question, named for both rows; errore is the
    // box of an error of a pass. mostra shows the rows as stored after a commit, and after the
    // user took the other workstation's values; the store itself never moves the snapshot: only
    // the window's showing does (prendi). finestra: the window's read-only and close actions.
    EsitoSalvataggio salva(const Valori& blocco, const Valori& altre, const BoxErrore& errore,
                           const MostraSalvato& mostra, const QStringList& mantenute = {},
                           const AzioniFinestra& finestra = {});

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
};
