-- Reference tables. The loader fills each one from a text file named after it, value i of a line
-- into column i, and in update mode matches a line by the primary key on the leading columns:
-- so every table keeps its key columns first, in key order, and its column count is the one the
-- reference files carry. Whole-number and decimal columns refuse values that are not numbers
-- (an empty text among them), so that a bad line fails its load.
-- Columns that no routine reads are plain text.
-- A single whole-number key is declared INT, not INTEGER: an INTEGER PRIMARY KEY would become the
-- row id and make up a key for a Null instead of refusing it, and rows keep their stored order.

CREATE TABLE Asse (
    CodAsse TEXT COLLATE NOCASE NOT NULL PRIMARY KEY,
    DesAsse TEXT COLLATE NOCASE
);

CREATE TABLE AttEcono (
    AttEcono    INT NOT NULL PRIMARY KEY CHECK (typeof(AttEcono) = 'integer'),
    Descrizione TEXT COLLATE NOCASE
);

CREATE TABLE Azione (
    CodAsse   TEXT COLLATE NOCASE NOT NULL,
    CodMisura TEXT COLLATE NOCASE NOT NULL,
    CodAzione TEXT COLLATE NOCASE NOT NULL,
    DesAzione TEXT COLLATE NOCASE,
    PRIMARY KEY (CodAsse, CodMisura, CodAzione)
);

CREATE TABLE AzioneDestin (
    CodAsse   TEXT COLLATE NOCASE NOT NULL,
    CodMisura TEXT COLLATE NOCASE NOT NULL,
    CodAzione TEXT COLLATE NOCASE NOT NULL,
    CodDest   INTEGER NOT NULL CHECK (typeof(CodDest) = 'integer'),
    PRIMARY KEY (CodAsse, CodMisura, CodAzione, CodDest)
);

-- Ceilings of the cost sheet per action and expense code (GruppoSpesa, CodiceSpesa).
CREATE TABLE AzioneMassimaliSpesa (
    CodAsse     TEXT COLLATE NOCASE NOT NULL,
    CodMisura   TEXT COLLATE NOCASE NOT NULL,
    CodAzione   TEXT COLLATE NOCASE NOT NULL,
    GruppoSpesa INTEGER NOT NULL CHECK (typeof(GruppoSpesa) = 'integer'),
    CodiceSpesa INTEGER NOT NULL CHECK (typeof(CodiceSpesa) = 'integer'),
    ParA1       REAL CHECK (typeof(ParA1) IN ('real', 'integer', 'null')),
    ParC1       REAL CHECK (typeof(ParC1) IN ('real', 'integer', 'null')),
    OreMin      REAL CHECK (typeof(OreMin) IN ('real', 'integer', 'null')),
    OreMax      REAL CHECK (typeof(OreMax) IN ('real', 'integer', 'null')),
    TotMax      REAL CHECK (typeof(TotMax) IN ('real', 'integer', 'null')),
    PRIMARY KEY (CodAsse, CodMisura, CodAzione, GruppoSpesa, CodiceSpesa)
);

-- Limits of a course's total duration in hours, one row per action.
CREATE TABLE AzioneMassimaliDurata (
    CodAsse   TEXT COLLATE NOCASE NOT NULL,
    CodMisura TEXT COLLATE NOCASE NOT NULL,
    CodAzione TEXT COLLATE NOCASE NOT NULL,
    MinOre    INTEGER CHECK (typeof(MinOre) IN ('integer', 'null')),
    MaxOre    INTEGER CHECK (typeof(MaxOre) IN ('integer', 'null')),
    PRIMARY KEY (CodAsse, CodMisura, CodAzione)
);

-- Expense codes admitted per action.
CREATE TABLE AzioneSpeseAmmesse (
    CodAsse     TEXT COLLATE NOCASE NOT NULL,
    CodMisura   TEXT COLLATE NOCASE NOT NULL,
    CodAzione   TEXT COLLATE NOCASE NOT NULL,
    GruppoSpesa INTEGER NOT NULL CHECK (typeof(GruppoSpesa) = 'integer'),
    CodiceSpesa INTEGER NOT NULL CHECK (typeof(CodiceSpesa) = 'integer'),
    PRIMARY KEY (CodAsse, CodMisura, CodAzione, GruppoSpesa, CodiceSpesa)
);

-- Training areas; a municipality belongs to one.
CREATE TABLE Bacino (
    CodBacino   INT NOT NULL PRIMARY KEY CHECK (typeof(CodBacino) = 'integer'),
    Descrizione TEXT COLLATE NOCASE,
    Prov        TEXT COLLATE NOCASE,
    Note        TEXT COLLATE NOCASE
);

CREATE TABLE Certif (
    CodCert INT NOT NULL PRIMARY KEY CHECK (typeof(CodCert) = 'integer'),
    DesCert TEXT COLLATE NOCASE
);

CREATE TABLE Comparto (
    CodSetto          INTEGER NOT NULL CHECK (typeof(CodSetto) = 'integer'),
    CodComp           INTEGER NOT NULL CHECK (typeof(CodComp) = 'integer'),
    DesComp           TEXT COLLATE NOCASE,
    AnnoInizioValComp TEXT COLLATE NOCASE,
    Note              TEXT COLLATE NOCASE,
    PRIMARY KEY (CodSetto, CodComp)
);

CREATE TABLE Comuni (
    CodComune         TEXT COLLATE NOCASE NOT NULL PRIMARY KEY,   -- 6
    Denominazione     TEXT COLLATE NOCASE,
    Prov              TEXT COLLATE NOCASE,
    Cap               TEXT COLLATE NOCASE,
    CodBacino         INTEGER CHECK (typeof(CodBacino) IN ('integer', 'null')),
    CodiceConversione TEXT COLLATE NOCASE,
    CodCatastale      TEXT COLLATE NOCASE
);

CREATE TABLE Comuni_Quartieri (
    ComIstat      TEXT COLLATE NOCASE NOT NULL,
    Cod_Quartiere INTEGER NOT NULL CHECK (typeof(Cod_Quartiere) = 'integer'),
    Descrizione   TEXT COLLATE NOCASE,
    PRIMARY KEY (ComIstat, Cod_Quartiere)
);

-- Economic-activity groups; Domande.AttEcono holds an ID_ATECO.
CREATE TABLE DB_T_ATECO_2007 (
    ID_ATECO     INT NOT NULL PRIMARY KEY CHECK (typeof(ID_ATECO) = 'integer'),
    COD_GRUPPO   TEXT COLLATE NOCASE,
    DESCR_GRUPPO TEXT COLLATE NOCASE
);

CREATE TABLE Destin (
    CodDest INT NOT NULL PRIMARY KEY CHECK (typeof(CodDest) = 'integer'),
    DesDest TEXT COLLATE NOCASE
);

CREATE TABLE Indiri (
    CodQualif TEXT COLLATE NOCASE NOT NULL,
    CodIndi   INTEGER NOT NULL CHECK (typeof(CodIndi) = 'integer'),
    DesIndi   TEXT COLLATE NOCASE,
    PRIMARY KEY (CodQualif, CodIndi)
);

CREATE TABLE Istituti (
    CodIsti INT NOT NULL PRIMARY KEY CHECK (typeof(CodIsti) = 'integer'),
    DesIsti TEXT COLLATE NOCASE
);

CREATE TABLE Macroambiti (
    CodQualif      TEXT COLLATE NOCASE NOT NULL,
    SiglaProv      TEXT COLLATE NOCASE NOT NULL,
    DesMacroambito TEXT COLLATE NOCASE,
    PRIMARY KEY (CodQualif, SiglaProv)
);

CREATE TABLE MacroambitiSettComp (
    CodQualif TEXT COLLATE NOCASE NOT NULL,
    SiglaProv TEXT COLLATE NOCASE NOT NULL,
    CodSetto  INTEGER NOT NULL CHECK (typeof(CodSetto) = 'integer'),
    CodComp   INTEGER NOT NULL CHECK (typeof(CodComp) = 'integer'),
    PRIMARY KEY (CodQualif, SiglaProv, CodSetto, CodComp)
);

CREATE TABLE Misura (
    CodAsse   TEXT COLLATE NOCASE NOT NULL,
    CodMisura TEXT COLLATE NOCASE NOT NULL,
    DesMisura TEXT COLLATE NOCASE,
    PRIMARY KEY (CodAsse, CodMisura)
);

CREATE TABLE Orari (
    CodOra INT NOT NULL PRIMARY KEY CHECK (typeof(CodOra) = 'integer'),
    DesOra TEXT COLLATE NOCASE
);

CREATE TABLE ParamAC (
    DurataTotIter INT NOT NULL PRIMARY KEY CHECK (typeof(DurataTotIter) = 'integer'),
    Param1        TEXT COLLATE NOCASE,
    Param2        TEXT COLLATE NOCASE,
    Param3        TEXT COLLATE NOCASE,
    Param4        TEXT COLLATE NOCASE
);

-- REGIONE is a two-character code ("00", "01"), kept as text.
CREATE TABLE Province (
    Prov    TEXT COLLATE NOCASE NOT NULL PRIMARY KEY,
    SigProv TEXT COLLATE NOCASE,
    DesProv TEXT COLLATE NOCASE,
    REGIONE TEXT COLLATE NOCASE
);

-- The loader never writes LOGO (the picture of the province's letterhead).
CREATE TABLE ProvinceLoghiIndir (
    Prov      TEXT COLLATE NOCASE NOT NULL PRIMARY KEY,
    DesProv   TEXT COLLATE NOCASE,
    Indirizzo TEXT COLLATE NOCASE,
    Cap       TEXT COLLATE NOCASE,
    Citta     TEXT COLLATE NOCASE,
    Telefono  TEXT COLLATE NOCASE,
    LOGO      BLOB
);

CREATE TABLE Qualifi (
    CodQualif TEXT COLLATE NOCASE NOT NULL PRIMARY KEY,
    DesQualif TEXT COLLATE NOCASE,
    Livello   TEXT COLLATE NOCASE,
    Note      TEXT COLLATE NOCASE
);

CREATE TABLE Regioni (
    Regione    TEXT COLLATE NOCASE NOT NULL PRIMARY KEY,
    DesRegione TEXT COLLATE NOCASE
);

CREATE TABLE Scolari (
    CodScol INT NOT NULL PRIMARY KEY CHECK (typeof(CodScol) = 'integer'),
    DesScol TEXT COLLATE NOCASE
);

CREATE TABLE Settore (
    CodSetto          INT NOT NULL PRIMARY KEY CHECK (typeof(CodSetto) = 'integer'),
    DesSetto          TEXT COLLATE NOCASE,
    AnnoInizioValSett TEXT COLLATE NOCASE
);

-- Catalogue of expense sub-items; SottoVoceSpesa holds a whole number as text.
CREATE TABLE SottoVociSpesa (
    VoceSpesa      TEXT COLLATE NOCASE NOT NULL,
    SottoVoceSpesa TEXT COLLATE NOCASE NOT NULL,
    Descrizione    TEXT COLLATE NOCASE,
    Delega         TEXT COLLATE NOCASE,
    PRIMARY KEY (VoceSpesa, SottoVoceSpesa)
);

CREATE TABLE StatiEsteri (
    CodStato   TEXT COLLATE NOCASE NOT NULL PRIMARY KEY,
    DenomStato TEXT COLLATE NOCASE,
    CodISO     TEXT COLLATE NOCASE
);

-- Component types: "SL" legal seat, "UL" other own site, "UO" occasional site.
CREATE TABLE TipoCompo (
    TipoCompo   TEXT COLLATE NOCASE NOT NULL PRIMARY KEY,
    Descrizione TEXT COLLATE NOCASE
);

CREATE TABLE TipoOper (
    GrupOpe     TEXT COLLATE NOCASE NOT NULL,
    TipoOper    TEXT COLLATE NOCASE NOT NULL,
    Descrizione TEXT COLLATE NOCASE,
    PRIMARY KEY (GrupOpe, TipoOper)
);
