-- Saved queries. Column names are the ones the program reads; where two joined sources share a
-- name the column keeps its qualified name ("CorsiCompo.Denominazione"), which callers quote.
-- Views are read-only in SQLite: a recordset that updates through one of them names its base
-- table and key, and writes the base table's columns.
-- Every view gives its rows in an order of its own, so that the rows a filter selects come in the
-- same order whether the filter runs in SQL or over the whole view: the stored order of the table
-- the view walks, where nothing else is said. No view reads another: a view joined as a table
-- cannot take the filter's index and is built whole for every reading.

-- Municipalities with their province abbreviation and the description of their training area.
CREATE VIEW QryComuniProv AS
SELECT Comuni.CodComune     AS CodComune,
       Comuni.Denominazione AS Denominazione,
       Comuni.Cap           AS Cap,
       Province.SigProv     AS SigProv,
       Bacino.Descrizione   AS Descrizione
FROM Comuni
LEFT JOIN Province ON Province.Prov = Comuni.Prov
LEFT JOIN Bacino ON Bacino.CodBacino = Comuni.CodBacino
ORDER BY Comuni.rowid;

-- Components of the presenting operators; Prov is the province of the component's municipality
-- (Null for a seat abroad).
CREATE VIEW QryCompo AS
SELECT CorsiCompo.GrupOpe       AS GrupOpe,
       CorsiCompo.Operatore     AS Operatore,
       CorsiCompo.Componente    AS Componente,
       CorsiCompo.TipoCompo     AS TipoCompo,
       CorsiCompo.Denominazione AS "CorsiCompo.Denominazione",
       CorsiCompo.CodComune     AS CodComune,
       CorsiCompo.Cap           AS Cap,
       CorsiCompo.CodBacino     AS CodBacino,
       CorsiCompo.Indirizzo     AS Indirizzo,
       CorsiCompo.Pref          AS Pref,
       CorsiCompo.Tel           AS Tel,
       CorsiCompo.PrefFax       AS PrefFax,
       CorsiCompo.Fax           AS Fax,
       CorsiCompo.StatoEstero   AS StatoEstero,
       CorsiCompo.CittaEstero   AS CittaEstero,
       CorsiCompo.Email         AS Email,
       CorsiCompo.Riferimento   AS Riferimento,
       Comuni.Prov              AS Prov
FROM CorsiCompo
LEFT JOIN Comuni ON Comuni.CodComune = CorsiCompo.CodComune
ORDER BY CorsiCompo.rowid;

-- One row per use of an occasional site by a component, so a site used by two components of an
-- operator stands twice; Prov is the province of the site's municipality.
CREATE VIEW QrySediOccUtil AS
SELECT CorsiSediOccUtil.SedeOcc    AS "CorsiSediOccUtil.SedeOcc",
       CorsiSediOcc.SedeOcc        AS "CorsiSediOcc.SedeOcc",
       CorsiSediOccUtil.GrupOpe    AS GrupOpe,
       CorsiSediOccUtil.Operatore  AS Operatore,
       CorsiSediOcc.TipoCompo      AS TipoCompo,
       CorsiSediOcc.Denominazione  AS "CorsiSediOcc.Denominazione",
       CorsiSediOcc.CodComune      AS CodComune,
       CorsiSediOcc.Cap            AS Cap,
       CorsiSediOcc.CodBacino      AS CodBacino,
       CorsiSediOcc.Indirizzo      AS Indirizzo,
       CorsiSediOcc.Pref           AS Pref,
       CorsiSediOcc.Tel            AS Tel,
       CorsiSediOcc.PrefFax        AS PrefFax,
       CorsiSediOcc.Fax            AS Fax,
       CorsiSediOccUtil.Email      AS Email,
       CorsiSediOccUtil.Riferimento AS Riferimento,
       Comuni.Prov                 AS Prov
FROM CorsiSediOccUtil
INNER JOIN CorsiSediOcc ON CorsiSediOcc.SedeOcc = CorsiSediOccUtil.SedeOcc
LEFT JOIN Comuni ON Comuni.CodComune = CorsiSediOcc.CodComune
ORDER BY CorsiSediOccUtil.rowid;

-- Every application with the descriptions shown beside its codes. The lookups are outer joins:
-- a new application (Corrispondenza 0, no activity group) is still listed, with Nulls. The
-- correspondence component's columns are those of QryCompo, read from its table.
CREATE VIEW QryDomande AS
SELECT Domande.*,
       TipoOper.Descrizione            AS Descrizione,
       CorsiCompo.Denominazione        AS Denominazione,
       CorsiCompo.TipoCompo            AS TipoCompo,
       CorsiCompo.Indirizzo            AS "QryCompo.Indirizzo",
       DB_T_ATECO_2007.COD_GRUPPO      AS COD_GRUPPO,
       DB_T_ATECO_2007.DESCR_GRUPPO    AS DESCR_GRUPPO
FROM Domande
LEFT JOIN TipoOper ON TipoOper.GrupOpe = Domande.GrupOpe AND TipoOper.TipoOper = Domande.TipoOper
LEFT JOIN CorsiCompo ON CorsiCompo.GrupOpe = Domande.GrupOpe AND CorsiCompo.Operatore = Domande.Operatore
                    AND CorsiCompo.Componente = Domande.Corrispondenza
LEFT JOIN DB_T_ATECO_2007 ON DB_T_ATECO_2007.ID_ATECO = Domande.AttEcono
ORDER BY Domande.rowid;

-- The legal-seat site row of each application, with the operator's registered name, the
-- municipality, the registry component (Null when the registry lost it) and the application's
-- chamber-of-commerce data, ATS choice and activity group.
CREATE VIEW QryDomandeSedLeg AS
SELECT S.NumDoma                     AS NumDoma,
       S.GrupOpe                     AS GrupOpe,
       S.Operatore                   AS Operatore,
       S.SedeInteressata             AS SedeInteressata,
       CorsiCompo.Componente         AS Componente,
       S.TipoCompo                   AS TipoCompo,
       CorsiOper.Denominazione       AS "CorsiOper.Denominazione",
       S.Denominazione               AS "CorsiSediInteressate.Denominazione",
       S.CodComune                   AS CodComune,
       Comuni.Denominazione          AS "QryComuniProv.Denominazione",
       Province.SigProv              AS SigProv,
       S.Cap                         AS Cap,
       S.Indirizzo                   AS Indirizzo,
       S.StatoEstero                 AS StatoEstero,
       S.CittaEstero                 AS CittaEstero,
       S.Pref                        AS Pref,
       S.Tel                         AS Tel,
       S.PrefFax                     AS PrefFax,
       S.Fax                         AS Fax,
       S.Email                       AS Email,
       S.Riferimento                 AS Riferimento,
       Domande.ProvCCIAA             AS ProvCCIAA,
       Domande.CodCCIAA              AS CodCCIAA,
       Domande.AnnoCCIAA             AS AnnoCCIAA,
       Domande.ATIATS                AS ATIATS,
       DB_T_ATECO_2007.COD_GRUPPO    AS COD_GRUPPO,
       DB_T_ATECO_2007.DESCR_GRUPPO  AS DESCR_GRUPPO
FROM CorsiSediInteressate AS S
LEFT JOIN Domande ON Domande.NumDoma = S.NumDoma
LEFT JOIN CorsiOper ON CorsiOper.GrupOpe = S.GrupOpe AND CorsiOper.Operatore = S.Operatore
LEFT JOIN CorsiCompo ON CorsiCompo.GrupOpe = S.GrupOpe AND CorsiCompo.Operatore = S.Operatore
                    AND CorsiCompo.Componente = S.SedeInteressata
LEFT JOIN Comuni ON Comuni.CodComune = S.CodComune
LEFT JOIN Province ON Province.Prov = Comuni.Prov
LEFT JOIN DB_T_ATECO_2007 ON DB_T_ATECO_2007.ID_ATECO = Domande.AttEcono
WHERE S.TipoCompo = 'SL'
ORDER BY S.rowid;

-- The sites of the applications with the municipality's data and the component type's
-- description.
CREATE VIEW QrySediInteressate AS
SELECT S.NumDoma                     AS NumDoma,
       S.SedeInteressata             AS SedeInteressata,
       S.GrupOpe                     AS GrupOpe,
       S.Operatore                   AS Operatore,
       S.TipoCompo                   AS TipoCompo,
       S.Denominazione               AS "CorsiSediInteressate.Denominazione",
       S.CodComune                   AS CodComune,
       S.Cap                         AS "CorsiSediInteressate.Cap",
       S.CodBacino                   AS CodBacino,
       S.Indirizzo                   AS Indirizzo,
       S.Pref                        AS Pref,
       S.Tel                         AS Tel,
       S.PrefFax                     AS PrefFax,
       S.Fax                         AS Fax,
       S.StatoEstero                 AS StatoEstero,
       S.CittaEstero                 AS CittaEstero,
       S.Email                       AS Email,
       S.Riferimento                 AS Riferimento,
       S.DataAccreditamento          AS DataAccreditamento,
       S.MA_nCert AS MA_nCert, S.MA_Data AS MA_Data,
       S.MB_nCert AS MB_nCert, S.MB_Data AS MB_Data,
       S.MC_nCert AS MC_nCert, S.MC_Data AS MC_Data,
       S.TH_nCert AS TH_nCert, S.TH_Data AS TH_Data,
       S.SM_nCert AS SM_nCert, S.SM_Data AS SM_Data,
       S.LE_nCert AS LE_nCert, S.LE_Data AS LE_Data,
       S.SU_nCert AS SU_nCert, S.SU_Data AS SU_Data,
       S.MFO_nCert AS MFO_nCert, S.MFO_Data AS MFO_Data,
       TipoCompo.Descrizione         AS "QrySediInteressate.TipoCompo.Descrizione",
       Comuni.Denominazione          AS "QryComuniProv.Denominazione",
       Province.SigProv              AS SigProv,
       Comuni.Cap                    AS "QryComuniProv.Cap",
       Bacino.Descrizione            AS "QryComuniProv.Descrizione"
FROM CorsiSediInteressate AS S
LEFT JOIN TipoCompo ON TipoCompo.TipoCompo = S.TipoCompo
LEFT JOIN Comuni ON Comuni.CodComune = S.CodComune
LEFT JOIN Province ON Province.Prov = Comuni.Prov
LEFT JOIN Bacino ON Bacino.CodBacino = Comuni.CodBacino
ORDER BY S.rowid;

-- The ATS members with their name from the registry of all operators, or from the presenting
-- operators' registry for one missing there; Null when neither holds the member.
CREATE VIEW QryATSAtt AS
SELECT CorsiOperAtt.NumDoma    AS NumDoma,
       CorsiOperAtt.GrupOpe    AS GrupOpe,
       CorsiOperAtt.Operatore  AS Operatore,
       COALESCE(Operatori.Denominazione, CorsiOper.Denominazione) AS Denominazione,
       CorsiOperAtt.Capofila   AS Capofila,
       CorsiOperAtt.Componente AS Componente
FROM CorsiOperAtt
LEFT JOIN Operatori ON Operatori.GrupOpe = CorsiOperAtt.GrupOpe
                   AND Operatori.Operatore = CorsiOperAtt.Operatore
LEFT JOIN CorsiOper ON CorsiOper.GrupOpe = CorsiOperAtt.GrupOpe
                   AND CorsiOper.Operatore = CorsiOperAtt.Operatore
ORDER BY CorsiOperAtt.rowid;

-- The application's own components paired with each occasional site they use; Prov is the
-- province of the component's municipality. An own site has a code below 1000, the program's
-- PrimaSedeOccasionale (src/core/SedeOccasionale.h); the schema test holds every such number to it.
CREATE VIEW QryCompoResp AS
SELECT S.SedeInteressata     AS SedeInteressata,
       S.Denominazione       AS "CorsiSediInteressate.Denominazione",
       S.TipoCompo           AS TipoCompo,
       S.Indirizzo           AS Indirizzo,
       S.GrupOpe             AS GrupOpe,
       S.Operatore           AS Operatore,
       S.NumDoma             AS NumDoma,
       U.SedeOcc             AS SedeOcc,
       Comuni.Prov           AS Prov
FROM CorsiSediInteressate AS S
INNER JOIN CorsiSediOccUtil AS U ON U.GrupOpe = S.GrupOpe AND U.Operatore = S.Operatore
                                AND U.Componente = S.SedeInteressata
LEFT JOIN Comuni ON Comuni.CodComune = S.CodComune
WHERE S.SedeInteressata < 1000
ORDER BY S.rowid, U.SedeOcc;

-- Every course with the descriptions of its codes and the type of its site, in key order with
-- Corso last (the course window takes the first and last rows of a site as its first and last
-- course).
CREATE VIEW QryCorsi AS
SELECT CorsiProp.*,
       Asse.DesAsse           AS DesAsse,
       Misura.DesMisura       AS DesMisura,
       Azione.DesAzione       AS DesAzione,
       Destin.DesDest         AS DesDest,
       Scolari.DesScol        AS DesScol,
       Settore.DesSetto       AS DesSetto,
       Comparto.DesComp       AS DesComp,
       Orari.DesOra           AS DesOra,
       Certif.DesCert         AS DesCert,
       CorsiSediInteressate.TipoCompo AS TipoCompo
FROM CorsiProp
LEFT JOIN Asse ON Asse.CodAsse = CorsiProp.CodAsse
LEFT JOIN Misura ON Misura.CodAsse = CorsiProp.CodAsse AND Misura.CodMisura = CorsiProp.CodMisura
LEFT JOIN Azione ON Azione.CodAsse = CorsiProp.CodAsse AND Azione.CodMisura = CorsiProp.CodMisura
                AND Azione.CodAzione = CorsiProp.CodAzione
LEFT JOIN Destin ON Destin.CodDest = CorsiProp.CodDest
LEFT JOIN Scolari ON Scolari.CodScol = CorsiProp.CodScol
LEFT JOIN Settore ON Settore.CodSetto = CorsiProp.CodSetto
LEFT JOIN Comparto ON Comparto.CodSetto = CorsiProp.CodSetto AND Comparto.CodComp = CorsiProp.CodComp
LEFT JOIN Orari ON Orari.CodOra = CorsiProp.CodOra
LEFT JOIN Certif ON Certif.CodCert = CorsiProp.CodCert
LEFT JOIN CorsiSediInteressate ON CorsiSediInteressate.NumDoma = CorsiProp.NumDoma
                              AND CorsiSediInteressate.SedeInteressata = CorsiProp.SedeInteressata
ORDER BY CorsiProp.NumDoma, CorsiProp.GrupOpe, CorsiProp.Operatore, CorsiProp.SedeInteressata,
         CorsiProp.Corso;

-- One row per site of an application that has at least one course, by site code. It starts from
-- the courses, so that no course's site is left out even if its site row were missing (its site
-- columns are then Null). CompoResp is the responsible component of the site's courses (Null for
-- an own site; the lowest code when the courses of an occasional site name several). Componente
-- and CorsiCompo.Denominazione are the registry component of the site: the site itself for an
-- own site (a code below PrimaSedeOccasionale, as in QryCompoResp), the responsible component for
-- an occasional site.
CREATE VIEW QrySediIntCorsi AS
SELECT K.NumDoma                   AS NumDoma,
       K.GrupOpe                   AS GrupOpe,
       K.Operatore                 AS Operatore,
       K.SedeInteressata           AS SedeInteressata,
       CorsiCompo.Componente       AS Componente,
       S.TipoCompo                 AS TipoCompo,
       S.Denominazione             AS "CorsiSediInteressate.Denominazione",
       CorsiCompo.Denominazione    AS "CorsiCompo.Denominazione",
       Comuni.Denominazione        AS "QryComuniProv.Denominazione",
       S.CodComune                 AS CodComune,
       S.Cap                       AS Cap,
       S.CodBacino                 AS CodBacino,
       Bacino.Descrizione          AS Descrizione,
       S.Indirizzo                 AS Indirizzo,
       S.Tel                       AS Tel,
       S.Fax                       AS Fax,
       S.Email                     AS Email,
       S.Riferimento               AS Riferimento,
       K.CompoResp                 AS CompoResp
FROM (SELECT NumDoma, SedeInteressata, MIN(GrupOpe) AS GrupOpe, MIN(Operatore) AS Operatore,
             MIN(CompoResp) AS CompoResp
        FROM CorsiProp
       GROUP BY NumDoma, SedeInteressata) AS K
LEFT JOIN CorsiSediInteressate AS S ON S.NumDoma = K.NumDoma AND S.SedeInteressata = K.SedeInteressata
LEFT JOIN CorsiCompo ON CorsiCompo.GrupOpe = K.GrupOpe AND CorsiCompo.Operatore = K.Operatore
                    AND CorsiCompo.Componente = CASE WHEN K.SedeInteressata < 1000
                                                     THEN K.SedeInteressata ELSE K.CompoResp END
LEFT JOIN Comuni ON Comuni.CodComune = S.CodComune
LEFT JOIN Bacino ON Bacino.CodBacino = Comuni.CodBacino
ORDER BY K.NumDoma, K.SedeInteressata;

-- A course's expense sub-items with the catalogue's description and delegable flag; a sub-item
-- no longer in the catalogue is still listed, with Nulls. Sub-items in numeric order.
CREATE VIEW QryCorsiSottoVociSpesa AS
SELECT CorsiSottoVociSpesa.NumDoma         AS NumDoma,
       CorsiSottoVociSpesa.GrupOpe         AS GrupOpe,
       CorsiSottoVociSpesa.Operatore       AS Operatore,
       CorsiSottoVociSpesa.SedeInteressata AS SedeInteressata,
       CorsiSottoVociSpesa.Corso           AS Corso,
       CorsiSottoVociSpesa.VoceSpesa       AS VoceSpesa,
       CorsiSottoVociSpesa.SottoVoceSpesa  AS SottoVoceSpesa,
       SottoVociSpesa.Descrizione          AS Descrizione,
       SottoVociSpesa.Delega               AS Delega,
       CorsiSottoVociSpesa.Selezionato     AS Selezionato
FROM CorsiSottoVociSpesa
LEFT JOIN SottoVociSpesa ON SottoVociSpesa.VoceSpesa = CorsiSottoVociSpesa.VoceSpesa
                        AND SottoVociSpesa.SottoVoceSpesa = CorsiSottoVociSpesa.SottoVoceSpesa
ORDER BY CorsiSottoVociSpesa.NumDoma, CorsiSottoVociSpesa.GrupOpe, CorsiSottoVociSpesa.Operatore,
         CorsiSottoVociSpesa.SedeInteressata, CorsiSottoVociSpesa.Corso,
         CorsiSottoVociSpesa.VoceSpesa, CAST(CorsiSottoVociSpesa.SottoVoceSpesa AS INTEGER);
