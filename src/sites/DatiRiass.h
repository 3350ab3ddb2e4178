#pragma once

// The data steps of the course reassignment: the lists its window shows, the next course code of
// a site and the move of one course with its partners and delegated expense sub-items. Every
// value is bound; errors are thrown as Errore.

#include "core/SedeOccasionale.h"
#include "platform/Filter.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

namespace DatiRiass {

// Codes below 1000 are the operator's own components, from 1000 up occasional sites.
using ::SedeOccasionale;

struct Sede {
    qint32 codice = 0;
    QString denominazione;
    QString tipo;
    QString indirizzo;
};

struct Corso {
    QString codice;
    QString desQualif;
};

// The sites of the current application that hold at least one of its courses, by code. A site
// whose row is missing from the application's sites is still listed, with empty texts, so that
// its courses can be moved away.
QList<Sede> SediConCorsi();
// The courses of the current application in a site, by code.
QList<Corso> CorsiSede(qint32 sede);
// Every site of the current application but one, with or without courses, by code.
QList<Sede> AltreSedi(qint32 esclusa);

// Error number of a move that would need a fifth digit in the course code.
inline constexpr qint64 CodiceEsaurito = 6;

// The next course code of a site of the current application, by the course card's rule (its
// highest code plus one, four digits). Throws Errore(CodiceEsaurito) when the site already holds
// 9999.
QString NuovoCodiceCorso(qint32 sede);

// Gives the rows that pass filtro (the old keys of a course) the new site and course code.
void SpostaPartner(const platform::Filter& filtro, qint32 nuovaSede, const QString& nuovoCorso);
void SpostaSottoVociSpesa(const platform::Filter& filtro, qint32 nuovaSede, const QString& nuovoCorso);

// The components that the course card offers as responsible for a course of the occasional site
// (ListeCorso::ComponentiResponsabili for the current application).
QList<qint32> ComponentiAmmessi(qint32 sedeOcc);
// The responsible component of a course of the current application; no value when it names none.
std::optional<qint32> ComponenteDelCorso(qint32 sede, const QString& corso);

// What a moved course's responsible component becomes.
struct Responsabile {
    enum class Modo { Invariato, Vuoto, Componente } modo = Modo::Invariato;
    qint32 componente = 0;
};

// Moves the course of the current application from site da to site a under the next code of a,
// with its partners and sub-items, in one transaction: on any error nothing of it has moved and
// the error is thrown with a description that names the failing step. Returns the new code.
QString SpostaCorso(qint32 da, const QString& corso, qint32 a, const Responsabile& responsabile);

} // namespace DatiRiass
