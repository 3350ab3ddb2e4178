-- Operator registry: the presenting operators, their components (sites), the occasional sites and
-- their use by the components, and the registry of all operators and components that the ATS
-- pickers list. Filled only by the registry loaders; the windows write back contact data.
-- Text columns compare without regard to case, as the codes and names always have.
-- Widths in the comments are the longest values the loaders and windows write; they are not
-- enforced here because every writer cuts its values itself. Whole-number columns refuse a value
-- that is not a whole number (an empty text among them): a blank
-- registry line must fail its load instead of storing a row with empty codes.
-- A single whole-number key is declared INT, not INTEGER: an INTEGER PRIMARY KEY would become the
-- row id and make up a key for a Null instead of refusing it, and rows keep their stored order.

-- CorsiOper: column order is binding. Columns from the third on (Denominazione .. ContCIN) are
-- copied by position into Domande from its sixth column on when an application is completed.
CREATE TABLE CorsiOper (
    GrupOpe        TEXT COLLATE NOCASE NOT NULL,   -- 1
    Operatore      INTEGER NOT NULL CHECK (typeof(Operatore) = 'integer'),
    Denominazione  TEXT COLLATE NOCASE,            -- 100
    TipoOper       TEXT COLLATE NOCASE,            -- 2
    CodFisc        TEXT COLLATE NOCASE,            -- 16
    LegNome        TEXT COLLATE NOCASE,            -- 35
    LegComNasc     TEXT COLLATE NOCASE,            -- 30
    LegProvNasc    TEXT COLLATE NOCASE,            -- 2
    LegGGNasc      TEXT COLLATE NOCASE,            -- 2
    LegMMNasc      TEXT COLLATE NOCASE,            -- 2
    LegAAAANasc    TEXT COLLATE NOCASE,            -- 4
    ProvCCIAA      TEXT COLLATE NOCASE,            -- 2
    CodCCIAA       TEXT COLLATE NOCASE,            -- 7
    AnnoCCIAA      TEXT COLLATE NOCASE,            -- 4
    AttEcono       INTEGER CHECK (typeof(AttEcono) IN ('integer', 'null')),
    PartitaIVA     TEXT COLLATE NOCASE,            -- 11
    -- Null on operators added by an update until their legal seat is looked up.
    Corrispondenza INTEGER CHECK (typeof(Corrispondenza) IN ('integer', 'null')),
    ContABI        TEXT COLLATE NOCASE,            -- 6
    ContDesBanca   TEXT COLLATE NOCASE,            -- 30
    ContCAB        TEXT COLLATE NOCASE,            -- 6
    ContAge        TEXT COLLATE NOCASE,            -- 5
    ContIndirAge   TEXT COLLATE NOCASE,            -- 30
    ContNumCC      TEXT COLLATE NOCASE,            -- 15
    ContIntCC      TEXT COLLATE NOCASE,            -- 30
    ContCIN        TEXT COLLATE NOCASE,            -- 1
    PRIMARY KEY (GrupOpe, Operatore)
);

-- Components of the presenting operators; the sites of a new application are copied from here.
-- The accreditation columns are written (emptied) by the site editor only.
CREATE TABLE CorsiCompo (
    GrupOpe            TEXT COLLATE NOCASE NOT NULL,   -- 1
    Operatore          INTEGER NOT NULL CHECK (typeof(Operatore) = 'integer'),
    Componente         INTEGER NOT NULL CHECK (typeof(Componente) = 'integer'),               -- below 1000
    TipoCompo          TEXT COLLATE NOCASE,            -- 2, "SL" = legal seat
    Denominazione      TEXT COLLATE NOCASE,            -- 100
    CodComune          TEXT COLLATE NOCASE,            -- 6
    Cap                TEXT COLLATE NOCASE,            -- 5
    Indirizzo          TEXT COLLATE NOCASE,            -- 50
    Pref               TEXT COLLATE NOCASE,            -- 4
    Tel                TEXT COLLATE NOCASE,            -- 10
    PrefFax            TEXT COLLATE NOCASE,            -- 10
    Fax                TEXT COLLATE NOCASE,            -- 10
    StatoEstero        TEXT COLLATE NOCASE,            -- 30
    CittaEstero        TEXT COLLATE NOCASE,            -- 30
    CodBacino          INTEGER CHECK (typeof(CodBacino) IN ('integer', 'null')),
    Email              TEXT COLLATE NOCASE,
    Riferimento        TEXT COLLATE NOCASE,
    DataAccreditamento TEXT COLLATE NOCASE,
    MA_nCert           TEXT COLLATE NOCASE,
    MA_Data            TEXT COLLATE NOCASE,
    MB_nCert           TEXT COLLATE NOCASE,
    MB_Data            TEXT COLLATE NOCASE,
    MC_nCert           TEXT COLLATE NOCASE,
    MC_Data            TEXT COLLATE NOCASE,
    TH_nCert           TEXT COLLATE NOCASE,
    TH_Data            TEXT COLLATE NOCASE,
    SM_nCert           TEXT COLLATE NOCASE,
    SM_Data            TEXT COLLATE NOCASE,
    LE_nCert           TEXT COLLATE NOCASE,
    LE_Data            TEXT COLLATE NOCASE,
    SU_nCert           TEXT COLLATE NOCASE,
    SU_Data            TEXT COLLATE NOCASE,
    MFO_nCert          TEXT COLLATE NOCASE,
    MFO_Data           TEXT COLLATE NOCASE,
    PRIMARY KEY (GrupOpe, Operatore, Componente)
);

-- Occasional sites (codes from 1000 up). The first-run load does not write TipoCompo, so the
-- default marks every site it adds as an occasional site, as the update load does explicitly.
CREATE TABLE CorsiSediOcc (
    SedeOcc       INT NOT NULL PRIMARY KEY CHECK (typeof(SedeOcc) = 'integer'),
    Denominazione TEXT COLLATE NOCASE,            -- 100
    Indirizzo     TEXT COLLATE NOCASE,            -- 50
    CodComune     TEXT COLLATE NOCASE,            -- 6
    Cap           TEXT COLLATE NOCASE,            -- 5
    Pref          TEXT COLLATE NOCASE,            -- 4
    Tel           TEXT COLLATE NOCASE,            -- 10
    PrefFax       TEXT COLLATE NOCASE,            -- 4
    Fax           TEXT COLLATE NOCASE,            -- 10
    CodBacino     INTEGER CHECK (typeof(CodBacino) IN ('integer', 'null')),
    TipoCompo     TEXT COLLATE NOCASE DEFAULT 'UO'
);

-- Use of an occasional site by a component of an operator; e-mail and contact person are
-- entered afterwards in the site editor.
CREATE TABLE CorsiSediOccUtil (
    GrupOpe     TEXT COLLATE NOCASE NOT NULL,     -- 1
    Operatore   INTEGER NOT NULL CHECK (typeof(Operatore) = 'integer'),
    Componente  INTEGER NOT NULL CHECK (typeof(Componente) = 'integer'),
    SedeOcc     INTEGER NOT NULL CHECK (typeof(SedeOcc) = 'integer'),
    Email       TEXT COLLATE NOCASE,
    Riferimento TEXT COLLATE NOCASE,
    PRIMARY KEY (GrupOpe, Operatore, Componente, SedeOcc)
);

-- Registry of all operators (the ATS members are picked from it). Also a reference table loaded
-- from Operatori.txt by key, so its key columns lead.
CREATE TABLE Operatori (
    GrupOpe       TEXT COLLATE NOCASE NOT NULL,   -- 1
    Operatore     INTEGER NOT NULL CHECK (typeof(Operatore) = 'integer'),
    Denominazione TEXT COLLATE NOCASE,            -- 100
    TipoOper      TEXT COLLATE NOCASE,            -- 2
    CodFisc       TEXT COLLATE NOCASE,            -- 16
    PartitaIVA    TEXT COLLATE NOCASE,            -- 11
    ProgrSedeLeg  INTEGER CHECK (typeof(ProgrSedeLeg) IN ('integer', 'null')),
    PRIMARY KEY (GrupOpe, Operatore)
);

-- Registry of the components of all operators (accredited sites of ATS members).
CREATE TABLE Componenti (
    GrupOpe       TEXT COLLATE NOCASE NOT NULL,   -- 1
    Operatore     INTEGER NOT NULL CHECK (typeof(Operatore) = 'integer'),
    Componente    INTEGER NOT NULL CHECK (typeof(Componente) = 'integer'),
    Denominazione TEXT COLLATE NOCASE,            -- 100
    CodComune     TEXT COLLATE NOCASE,            -- 6
    Cod_Quartiere INTEGER CHECK (typeof(Cod_Quartiere) IN ('integer', 'null')),
    Indirizzo     TEXT COLLATE NOCASE,            -- 50
    PRIMARY KEY (GrupOpe, Operatore, Componente)
);
