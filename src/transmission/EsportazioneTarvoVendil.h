#pragma once

// The export of the courses to the outside regional training system (VENDIL): every course of the
// current application goes to the system's course service as one dsTarvo document, one call of
// its SOAP operation AggiornaPercorsiVendil per course. It reads the application and writes
// nothing; nothing is recorded of an export, and each export sends every course again.
//
// The document is plain text built line by line in the element names, order and groups the
// service reads:
//
//     <dsTarvo xmlns="http://vendil.example/dsTarvo.xsd">
//       <CorsoTarvo>
//         <Guid>...</Guid>
//         ...
//       </CorsoTarvo>
//       <DestinatariTarvo> ... (up to two)
//       <IndirizzoTarvo> ... (up to six)
//       <SediOccasionaliTarvo> ... (at most one)
//     </dsTarvo>
//
// every line ended by CR LF, the last too. Every value reaches SQL bound.

#include <QString>

#include <functional>

// The namespace of the dsTarvo documents.
extern const QString NamespaceTarvo;
// The service's operation.
extern const QString OperazioneVendil;

// The text as the service reads XML character data: each character by its Windows-1252 code,
// '"' '&' '<' '>' as their entities, codes below 32 and above 127 as "&#" code ";", the rest as
// it is (a character Windows-1252 cannot hold is left as it is).
QString CodificaXml(const QString& testo);

// The dsTarvo document of the courses whose Guid is guid (normally one), read through the data
// environment's connection; a document of its two root lines when no course carries it. Throws
// Errore when the database cannot be read.
QString CreaXmlCorso(const QString& guid);

// Sends every course of the current application to the course service whose description is at
// [CONNESSIONE] VENDIL, through the proxy when proxy is not empty (porta its port). avanzamento
// gets the percentage sent after each course (the whole part of position x 100 / count); the
// windows repaint between courses. The first failure stops the export: the courses before it have
// been sent. Returns 0 when every course was sent, else the number of the error that stopped it;
// either way the user has been told in a box (the error's description, or "Operazione eseguita
// correttamente.").
qint32 EsportaCorsi(const QString& proxy, const QString& porta, const std::function<void(int percento)>& avanzamento);
