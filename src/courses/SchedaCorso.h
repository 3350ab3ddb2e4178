#pragma once

// What the course card shows, as plain values: the text of every list and box, the option pairs
// and the ticks, and the few enabled states the course check reads. The card fills one from its
// controls (Corsi::LeggiScheda); the card's mapping to its row (RigaCorso), which its store and its
// change test share, and the course check (VerificaCorso) work on it, so both can be tested
// without a window.

#include "core/CalcoloPreventivo.h"

#include <QString>
#include <QStringList>

#include <array>

struct SchedaCorso {
    QString lblCompo;                  // the site's code, as SedeOccasionale reads it
    QString cmbCompoResp;
    QString cmbAsse;
    QString cmbMisura;
    QString cmbAzione;
    QString txtDesQualif;
    QString cmbDest;
    QString cmbScol;
    QString cmbSetto;
    QString cmbCompa;
    QString cmbOra;
    QString cmbCert;
    bool cmbCertAbilitato = true;
    QString txtNumAll;
    QString txtTotIter;
    bool txtTotIterAbilitato = true;
    // The boxes of the hours and of the cost sheet that the user types (txtOreFF .. txtOreFI, txtA1,
    // TxtNumAllC, txtTA1, txtTOre, TxtTC1, txtProgettazione, txt70P .. txt74P).
    Preventivo::Ingressi ingressi;
    QString txtnOre;
    std::array<QString, 5> importi;        // txt70 .. txt74
    QString lbla11Tot;
    QString lblTa11Tot;
    QString lbla1tot;
    QString lblTot;
    QString lblTotAnno;
    QString partner;                   // "S" ("Si" chosen), "N" ("No" chosen) or "" (neither)
    QString delega;
    QString txtDelegaDescrizione;
    QString txtDelegaMotivazioni;
    bool chkDelega1 = false;
    bool chkDelega2 = false;
    // The lists (by objectName) that show a stored code they do not hold (RigaCorso::VoceFuoriElenco).
    QStringList fuoriElenco;
};
