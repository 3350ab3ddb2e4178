#pragma once

// What the course card shows, as plain values: the text of every list and box, the option pairs
// and the ticks, and the few enabled states the course check reads. The card fills one from its
// controls (Corsi::LeggiScheda); the store (RigaCorso), the change detection (RigaCorso) and the
// course check (VerificaCorso) work on it, so all three can be tested without a window.

#include <QString>
#include <QStringList>

#include <array>

struct SchedaCorso {
    QString lblCompo;                  // the site's code: four characters or more for an occasional site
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
    QString txtOreFF;
    QString txtOreStage;
    QString txtOreFI;
    QString txtA1;
    QString txtnOre;
    QString TxtNumAllC;
    QString txtTA1;
    QString txtTOre;
    QString TxtTC1;
    QString txtProgettazione;
    std::array<QString, 5> importi;        // txt70 .. txt74
    std::array<QString, 5> percentuali;    // txt70P .. txt74P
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
