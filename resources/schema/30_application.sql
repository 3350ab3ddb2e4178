-- The tables of an application: the application row, its sites, its ATS members, its courses
-- with their partners and delegated expense sub-items (and the staging copies that the course
-- duplication uses). Every row carries its application's NumDoma. Numbers handed over as text
-- are stored as numbers; whole-number and decimal columns refuse anything else. Yes/no columns
-- hold 0 or 1 (readers test "not 0").
-- A single whole-number key is declared INT, not INTEGER: an INTEGER PRIMARY KEY would become the
-- row id and make up a key for a Null instead of refusing it, and rows keep their stored order.

-- Domande: the first five columns are the key part; from the sixth column on comes the operator
-- block, which must stay column for column in the order of CorsiOper from its third column on,
-- because a new application copies the operator row into it by position. Columns of Domande
-- alone follow the block.
CREATE TABLE Domande (
    NumDoma          INT NOT NULL PRIMARY KEY CHECK (typeof(NumDoma) = 'integer'),
    GrupOpe          TEXT COLLATE NOCASE,            -- 1
    Operatore        INTEGER CHECK (typeof(Operatore) IN ('integer', 'null')),
    PROV             TEXT COLLATE NOCASE,
    Domanda          INTEGER CHECK (typeof(Domanda) IN ('integer', 'null')),
    -- operator block: CorsiOper columns 2 .. 24 land in columns 5 .. 27
    DenominazioneOp  TEXT COLLATE NOCASE,            -- 100
    TipoOper         TEXT COLLATE NOCASE,            -- 2
    CodFisc          TEXT COLLATE NOCASE,            -- 16
    LegNome          TEXT COLLATE NOCASE,            -- 35
    LegComNasc       TEXT COLLATE NOCASE,            -- 30
    LegProvNasc      TEXT COLLATE NOCASE,            -- 2
    LegGGNasc        TEXT COLLATE NOCASE,            -- 2
    LegMMNasc        TEXT COLLATE NOCASE,            -- 2
    LegAAAANasc      TEXT COLLATE NOCASE,            -- 4
    ProvCCIAA        TEXT COLLATE NOCASE,            -- 2
    CodCCIAA         TEXT COLLATE NOCASE,            -- 7
    AnnoCCIAA        TEXT COLLATE NOCASE,            -- 4
    AttEcono         INTEGER CHECK (typeof(AttEcono) IN ('integer', 'null')),
    PartitaIVA       TEXT COLLATE NOCASE,            -- 11
    Corrispondenza   INTEGER CHECK (typeof(Corrispondenza) IN ('integer', 'null')),
    ContABI          TEXT COLLATE NOCASE,            -- 6
    ContDesBanca     TEXT COLLATE NOCASE,            -- 30
    ContCAB          TEXT COLLATE NOCASE,            -- 6
    ContAge          TEXT COLLATE NOCASE,            -- 5
    ContIndirAge     TEXT COLLATE NOCASE,            -- 30
    ContNumCC        TEXT COLLATE NOCASE,            -- 15
    ContIntCC        TEXT COLLATE NOCASE,            -- 30
    ContCIN          TEXT COLLATE NOCASE,            -- 1
    -- columns of the application alone
    ContIBAN         TEXT COLLATE NOCASE,            -- 27
    ATIATS           TEXT COLLATE NOCASE,            -- "S" or "N"
    GGPrece          TEXT COLLATE NOCASE,            -- 2
    MMPrece          TEXT COLLATE NOCASE,            -- 2
    AAAAPrece        TEXT COLLATE NOCASE,            -- 4
    DomProv          TEXT COLLATE NOCASE,
    DomPrece         TEXT COLLATE NOCASE,            -- 20
    Direttiva        TEXT COLLATE NOCASE,            -- 80
    AnnoDirettiva    TEXT COLLATE NOCASE,            -- 4
    Mod1             INTEGER CHECK (typeof(Mod1) IN ('integer', 'null')),
    Mod2             INTEGER CHECK (typeof(Mod2) IN ('integer', 'null')),
    Mod3             INTEGER CHECK (typeof(Mod3) IN ('integer', 'null')),
    Mod4             INTEGER CHECK (typeof(Mod4) IN ('integer', 'null')),
    DomandaStampata  INTEGER NOT NULL DEFAULT 0,
    DomandaTrasmessa INTEGER NOT NULL DEFAULT 0,
    TipoRapporto     TEXT COLLATE NOCASE             -- "AA" or "NO"
);

-- Sites of an application: below 1000 the operator's own components, from 1000 up the
-- occasional sites. Copied from the registry when the application is created.
CREATE TABLE CorsiSediInteressate (
    NumDoma            INTEGER NOT NULL CHECK (typeof(NumDoma) = 'integer'),
    SedeInteressata    INTEGER NOT NULL CHECK (typeof(SedeInteressata) = 'integer'),
    GrupOpe            TEXT COLLATE NOCASE,            -- 1
    Operatore          INTEGER CHECK (typeof(Operatore) IN ('integer', 'null')),
    TipoCompo          TEXT COLLATE NOCASE,            -- 2
    Denominazione      TEXT COLLATE NOCASE,            -- 100
    CodComune          TEXT COLLATE NOCASE,            -- 6
    Cap                TEXT COLLATE NOCASE,            -- 5
    CodBacino          INTEGER CHECK (typeof(CodBacino) IN ('integer', 'null')),
    Indirizzo          TEXT COLLATE NOCASE,            -- 50
    Pref               TEXT COLLATE NOCASE,            -- 4
    Tel                TEXT COLLATE NOCASE,            -- 10
    PrefFax            TEXT COLLATE NOCASE,            -- 10
    Fax                TEXT COLLATE NOCASE,            -- 10
    StatoEstero        TEXT COLLATE NOCASE,            -- 30
    CittaEstero        TEXT COLLATE NOCASE,            -- 30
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
    PRIMARY KEY (NumDoma, SedeInteressata)
);

-- Members of an application's ATS. A member is identified by all four of NumDoma, GrupOpe,
-- Operatore and Componente (one operator may stand twice with two accredited components);
-- Componente 0 means no accredited component.
CREATE TABLE CorsiOperAtt (
    NumDoma    INTEGER NOT NULL CHECK (typeof(NumDoma) = 'integer'),
    GrupOpe    TEXT COLLATE NOCASE NOT NULL,          -- 1
    Operatore  INTEGER NOT NULL CHECK (typeof(Operatore) = 'integer'),
    Capofila   INTEGER NOT NULL DEFAULT 0,
    Componente INTEGER NOT NULL DEFAULT 0 CHECK (typeof(Componente) = 'integer'),
    PRIMARY KEY (NumDoma, GrupOpe, Operatore, Componente)
);

-- Courses. Columns in the order the course window stores them; the columns after Delega2 are
-- read only by the export of courses and no window writes them. A course is identified by the
-- five key columns, Corso being a four-digit code unique within an application and site.
CREATE TABLE CorsiProp (
    Guid               TEXT COLLATE NOCASE,            -- 32 hexadecimal digits
    GrupOpe            TEXT COLLATE NOCASE NOT NULL,   -- 1
    Operatore          INTEGER NOT NULL CHECK (typeof(Operatore) = 'integer'),
    SedeInteressata    INTEGER NOT NULL CHECK (typeof(SedeInteressata) = 'integer'),
    Corso              TEXT COLLATE NOCASE NOT NULL,   -- 4 digits
    NumDoma            INTEGER NOT NULL CHECK (typeof(NumDoma) = 'integer'),
    CompoResp          INTEGER CHECK (typeof(CompoResp) IN ('integer', 'null')),
    DesQualif          TEXT COLLATE NOCASE,
    CodAsse            TEXT COLLATE NOCASE,
    CodMisura          TEXT COLLATE NOCASE,
    CodAzione          TEXT COLLATE NOCASE,
    CodDest            INTEGER CHECK (typeof(CodDest) IN ('integer', 'null')),
    CodScol            INTEGER CHECK (typeof(CodScol) IN ('integer', 'null')),
    CodSetto           INTEGER CHECK (typeof(CodSetto) IN ('integer', 'null')),
    AnnoInizioValSett  TEXT COLLATE NOCASE,
    CodComp            INTEGER CHECK (typeof(CodComp) IN ('integer', 'null')),
    AnnoInizioValComp  TEXT COLLATE NOCASE,
    CodOra             INTEGER CHECK (typeof(CodOra) IN ('integer', 'null')),
    CodCert            TEXT COLLATE NOCASE,
    NumAll             INTEGER CHECK (typeof(NumAll) IN ('integer', 'null')),
    TotOreIter         INTEGER CHECK (typeof(TotOreIter) IN ('integer', 'null')),
    OreFF              INTEGER CHECK (typeof(OreFF) IN ('integer', 'null')),
    OreStage           INTEGER CHECK (typeof(OreStage) IN ('integer', 'null')),
    OreFI              INTEGER CHECK (typeof(OreFI) IN ('integer', 'null')),
    ParamA1            REAL CHECK (typeof(ParamA1) IN ('real', 'integer', 'null')),
    ParamC1            INTEGER CHECK (typeof(ParamC1) IN ('integer', 'null')),
    ParamOre           INTEGER CHECK (typeof(ParamOre) IN ('integer', 'null')),
    ParamTA1           REAL CHECK (typeof(ParamTA1) IN ('real', 'integer', 'null')),
    ParamTC1           INTEGER CHECK (typeof(ParamTC1) IN ('integer', 'null')),
    ParamTOre          INTEGER CHECK (typeof(ParamTOre) IN ('integer', 'null')),
    ParamProgettazione REAL CHECK (typeof(ParamProgettazione) IN ('real', 'integer', 'null')),
    Param70            REAL CHECK (typeof(Param70) IN ('real', 'integer', 'null')),
    Param71            REAL CHECK (typeof(Param71) IN ('real', 'integer', 'null')),
    Param72            REAL CHECK (typeof(Param72) IN ('real', 'integer', 'null')),
    Param73            REAL CHECK (typeof(Param73) IN ('real', 'integer', 'null')),
    Param74            REAL CHECK (typeof(Param74) IN ('real', 'integer', 'null')),
    Param70P           INTEGER CHECK (typeof(Param70P) IN ('integer', 'null')),
    Param71P           INTEGER CHECK (typeof(Param71P) IN ('integer', 'null')),
    Param72P           INTEGER CHECK (typeof(Param72P) IN ('integer', 'null')),
    Param73P           INTEGER CHECK (typeof(Param73P) IN ('integer', 'null')),
    Param74P           INTEGER CHECK (typeof(Param74P) IN ('integer', 'null')),
    Partner            TEXT COLLATE NOCASE,            -- "S", "N" or ""
    Delega             TEXT COLLATE NOCASE,            -- "S", "N" or ""
    DelegaDescrizione  TEXT COLLATE NOCASE,
    DelegaMotivazioni  TEXT COLLATE NOCASE,
    Delega1            INTEGER NOT NULL DEFAULT 0,
    Delega2            INTEGER NOT NULL DEFAULT 0,
    CodQualif          TEXT COLLATE NOCASE,
    DurataTotIter      INTEGER CHECK (typeof(DurataTotIter) IN ('integer', 'null')),
    ATI                INTEGER NOT NULL DEFAULT 0,
    CodDest2           INTEGER CHECK (typeof(CodDest2) IN ('integer', 'null')),
    DesInd1            TEXT COLLATE NOCASE,
    CodInd1            INTEGER CHECK (typeof(CodInd1) IN ('integer', 'null')),
    DesInd2            TEXT COLLATE NOCASE,
    CodInd2            INTEGER CHECK (typeof(CodInd2) IN ('integer', 'null')),
    DesInd3            TEXT COLLATE NOCASE,
    CodInd3            INTEGER CHECK (typeof(CodInd3) IN ('integer', 'null')),
    DesInd4            TEXT COLLATE NOCASE,
    CodInd4            INTEGER CHECK (typeof(CodInd4) IN ('integer', 'null')),
    DesInd5            TEXT COLLATE NOCASE,
    CodInd5            INTEGER CHECK (typeof(CodInd5) IN ('integer', 'null')),
    DesInd6            TEXT COLLATE NOCASE,
    CodInd6            INTEGER CHECK (typeof(CodInd6) IN ('integer', 'null')),
    PRIMARY KEY (NumDoma, GrupOpe, Operatore, SedeInteressata, Corso)
);

-- Per-year cost rows of a course; only the clean-up of years beyond a course's duration
-- touches them.
CREATE TABLE CorsiPropSpese (
    NumDoma         INTEGER NOT NULL CHECK (typeof(NumDoma) = 'integer'),
    SedeInteressata INTEGER NOT NULL CHECK (typeof(SedeInteressata) = 'integer'),
    Corso           TEXT COLLATE NOCASE NOT NULL,
    ProgrAnno       INTEGER NOT NULL CHECK (typeof(ProgrAnno) = 'integer'),
    PRIMARY KEY (NumDoma, SedeInteressata, Corso, ProgrAnno)
);

-- Partners of a course: at most one row per course and fiscal code; the partner editor relies
-- on the key refusing a second one.
CREATE TABLE CorsiPartner (
    NumDoma         INTEGER NOT NULL CHECK (typeof(NumDoma) = 'integer'),
    GrupOpe         TEXT COLLATE NOCASE NOT NULL,
    Operatore       INTEGER NOT NULL CHECK (typeof(Operatore) = 'integer'),
    SedeInteressata INTEGER NOT NULL CHECK (typeof(SedeInteressata) = 'integer'),
    Corso           TEXT COLLATE NOCASE NOT NULL,
    CodFiscale      TEXT COLLATE NOCASE NOT NULL,   -- 16
    Denominazione   TEXT COLLATE NOCASE,            -- 50
    AttivitaSvolta  TEXT COLLATE NOCASE,            -- 4000
    PRIMARY KEY (NumDoma, GrupOpe, Operatore, SedeInteressata, Corso, CodFiscale)
);

-- Staging copy used only while a course is duplicated.
CREATE TABLE CorsiPartner_App (
    NumDoma         INTEGER NOT NULL CHECK (typeof(NumDoma) = 'integer'),
    GrupOpe         TEXT COLLATE NOCASE NOT NULL,
    Operatore       INTEGER NOT NULL CHECK (typeof(Operatore) = 'integer'),
    SedeInteressata INTEGER NOT NULL CHECK (typeof(SedeInteressata) = 'integer'),
    Corso           TEXT COLLATE NOCASE NOT NULL,
    CodFiscale      TEXT COLLATE NOCASE NOT NULL,
    Denominazione   TEXT COLLATE NOCASE,
    AttivitaSvolta  TEXT COLLATE NOCASE,
    PRIMARY KEY (NumDoma, GrupOpe, Operatore, SedeInteressata, Corso, CodFiscale)
);

-- The course's copy of the expense sub-item catalogue; Selezionato marks the delegated ones.
CREATE TABLE CorsiSottoVociSpesa (
    NumDoma         INTEGER NOT NULL CHECK (typeof(NumDoma) = 'integer'),
    GrupOpe         TEXT COLLATE NOCASE NOT NULL,
    Operatore       INTEGER NOT NULL CHECK (typeof(Operatore) = 'integer'),
    SedeInteressata INTEGER NOT NULL CHECK (typeof(SedeInteressata) = 'integer'),
    Corso           TEXT COLLATE NOCASE NOT NULL,
    VoceSpesa       TEXT COLLATE NOCASE NOT NULL,
    SottoVoceSpesa  TEXT COLLATE NOCASE NOT NULL,
    Selezionato     INTEGER NOT NULL DEFAULT 0,
    PRIMARY KEY (NumDoma, GrupOpe, Operatore, SedeInteressata, Corso, VoceSpesa, SottoVoceSpesa)
);

-- Staging copy used only while a course is duplicated.
CREATE TABLE CorsiSottoVociSpesa_App (
    NumDoma         INTEGER NOT NULL CHECK (typeof(NumDoma) = 'integer'),
    GrupOpe         TEXT COLLATE NOCASE NOT NULL,
    Operatore       INTEGER NOT NULL CHECK (typeof(Operatore) = 'integer'),
    SedeInteressata INTEGER NOT NULL CHECK (typeof(SedeInteressata) = 'integer'),
    Corso           TEXT COLLATE NOCASE NOT NULL,
    VoceSpesa       TEXT COLLATE NOCASE NOT NULL,
    SottoVoceSpesa  TEXT COLLATE NOCASE NOT NULL,
    Selezionato     INTEGER NOT NULL DEFAULT 0,
    PRIMARY KEY (NumDoma, GrupOpe, Operatore, SedeInteressata, Corso, VoceSpesa, SottoVoceSpesa)
);
