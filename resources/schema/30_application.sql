-- The tables of an application: the application row, its sites, its ATS members, its courses
-- with their partners and delegated expense sub-items (and the staging copies that the course
-- duplication uses). Every row carries its application's NumDoma.

-- Domande: the first five columns are the key part; from the sixth column on comes the operator
-- block, which must stay column for column in the order of CorsiOper from its third column on,
-- because a new application copies the operator row into it by position. Columns of Domande
-- alone follow the block.
CREATE TABLE Domande (
    NumDoma          INTEGER NOT NULL PRIMARY KEY CHECK (typeof(NumDoma) = 'integer'),
    GrupOpe          TEXT COLLATE NOCASE,            -- 1
    Operatore        INTEGER CHECK (typeof(Operatore) IN ('integer', 'null')),
    PROV             TEXT COLLATE NOCASE,
    Domanda          INTEGER CHECK (typeof(Domanda) IN ('integer', 'null')),
    -- operator block (CorsiOper columns 2 .. 25)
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
) WITHOUT ROWID;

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
