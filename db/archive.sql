-- Attendance archive. The database is created with default character set UTF8.
-- Column order matters: statements are generated from the column catalogue
-- in position order.

/* Tables of the data grid and the settings of the module, exactly as the grid
   creates them when they are missing. */

CREATE TABLE STOASP1(
CODICEPROGETTO Smallint NOT NULL,
CODICESITUAZIONE Smallint NOT NULL,
CODICEUTENTE Smallint NOT NULL,
NOMECAMPO Varchar(25) NOT NULL,
LARGHEZZA Float,
POSIZIONE Smallint,
NOMECOLONNA Varchar(25),
ORDINAMENTO Smallint,
VISIBILE Smallint,
COLORECOLONNA Integer,
ORIGINE Varchar(50),
CONSTRAINT STOASP1_CHIAVEPRIMARIA PRIMARY KEY (CODICEPROGETTO,CODICESITUAZIONE,CODICEUTENTE,NOMECAMPO));

CREATE TABLE STOPOS1(
CODICEPROGETTO Smallint NOT NULL,
CODICESITUAZIONE Smallint NOT NULL,
CODICEUTENTE Smallint NOT NULL,
POSX Smallint,
POSY Smallint,
DIMX Smallint,
DIMY Smallint,
INFO1 Float,
INFO2 Float,
INFO3 Smallint,
INFO4 Smallint,
INFO5 Varchar(10),
INFO6 Varchar(10),
CONSTRAINT STOPOS1_CHIAVEPRIMARIA PRIMARY KEY (CODICEPROGETTO,CODICESITUAZIONE,CODICEUTENTE));

CREATE TABLE SETGRID(
CODICEPROGETTO Smallint NOT NULL,
CODICEUTENTE Smallint NOT NULL,
COLORERECORDSELEZ Integer,
COLORECAMPIINDIC Integer,
ABILITATIMERRIC Smallint,
ABILITARICF5SEMPRE Smallint,
COLORECAMPOORD Integer,
CONSTRAINT SETGRID_CHIAVEPRIMARIA PRIMARY KEY (CODICEPROGETTO,CODICEUTENTE));

CREATE TABLE TABX(
  CODICE Integer NOT NULL,
  CODPROGETTO Smallint,
  CODSITUAZIONE Smallint,
  TIPO Varchar(10),
  NOME Varchar(64),
  NUMERO Integer,
  TESTO Varchar(128),
  DATA Date,
  MEMO Blob sub_type 1,
  LIVELLO1 Smallint,
  LIVELLO2 Smallint,
  UTENTE Smallint,
CONSTRAINT TABX_CHIAVEPRIMARIA PRIMARY KEY (CODICE));

-- Values are looked up by name and user (NULL for a global value).
CREATE INDEX IX_TABX_NOME_UTENTE ON TABX (NOME, UTENTE);

CREATE SEQUENCE CODICETABXCOUNTER;

/* Master data. Sites and operators are deleted without reference checks and
   daily reports keep their own copies of names and roles, so there are no
   foreign keys. A site code is one character: VARCHAR(1) rather than CHAR(1)
   so that it never comes back padded. */

CREATE TABLE M_SEDI (
  CODICE VARCHAR(1) NOT NULL,
  DESCRIZIONE VARCHAR(20),
  CONSTRAINT PK_M_SEDI PRIMARY KEY (CODICE)
);

-- A job role is its own description, at most 20 characters.
CREATE TABLE M_MANSIONI (
  DESCRIZIONE VARCHAR(20) NOT NULL,
  CONSTRAINT PK_M_MANSIONI PRIMARY KEY (DESCRIZIONE)
);

-- NONATTIVO and STAMPARICEVUTA are flags (1 = yes). They stay nullable and
-- unchecked: a NULL or any other value reads as "no".
CREATE TABLE M_OPERATOR (
  CODICE INTEGER NOT NULL,
  NOME VARCHAR(50),
  COGNOME VARCHAR(50),
  SOPRANNOME VARCHAR(50),
  SEDE VARCHAR(1),
  NONATTIVO SMALLINT DEFAULT 0,
  MANSIONE VARCHAR(20),
  NOTE VARCHAR(500),
  STAMPARICEVUTA INTEGER DEFAULT 0,
  CONSTRAINT PK_M_OPERATOR PRIMARY KEY (CODICE)
);

-- Operators are listed by site.
CREATE INDEX IX_M_OPERATOR_SEDE ON M_OPERATOR (SEDE);

CREATE SEQUENCE M_OPERATOR_COUNTER;

/* Daily reports: one per day, site and employee. Shift times are "hh:nn"
   texts, NULL when not recorded (the open-cycle lookup relies on that).
   DIPENDENTE holds the nickname of the operator, MANSIONE a role description.
   The index of the unique key also serves the reports of one day and site. */

CREATE TABLE M_RAPPORTINI (
  ID INTEGER NOT NULL,
  DATA DATE NOT NULL,
  SEDE VARCHAR(1) NOT NULL,
  CODICE_DIPENDENTE INTEGER NOT NULL,
  DIPENDENTE VARCHAR(50),
  INIZIO_PRANZO VARCHAR(5),
  FINE_PRANZO VARCHAR(5),
  INIZIO_CENA VARCHAR(5),
  FINE_CENA VARCHAR(5),
  MANSIONE VARCHAR(20),
  NOTE VARCHAR(500),
  CONSTRAINT PK_M_RAPPORTINI PRIMARY KEY (ID),
  CONSTRAINT UQ_M_RAPPORTINI_GIORNO UNIQUE (DATA, SEDE, CODICE_DIPENDENTE)
);

-- The open-cycle lookup of every scan must cost the same after years of history: this index
-- holds the employee's code for the reports with a shift started and not ended, and NULL for
-- all the others, so the lookup reads only the employee's open reports. The lookup repeats the
-- expression exactly (Control.IBDAORapportini.cpp); the engine uses the index only then.
CREATE INDEX IX_M_RAPPORTINI_APERTI ON M_RAPPORTINI COMPUTED BY (
  IIF(
    (INIZIO_PRANZO IS NOT NULL AND FINE_PRANZO IS NULL)
    OR
    (INIZIO_CENA IS NOT NULL AND FINE_CENA IS NULL),
    CODICE_DIPENDENTE, NULL
  )
);

CREATE SEQUENCE M_RAPPORTINI_COUNTER;

/* Scan log, insert only. Every column but the id is nullable so that no scan
   is ever refused by the log: a refused badge has no operator and no report.
   MESSAGGIO holds the message shown at the scan. The longest scan message is
   96 characters plus the full name of the operator (first name, blank, surname:
   up to 101), so 197 at most. A failed save shows a 64-character prefix
   followed by the error text of the database, which has no fixed bound: 1000
   leaves room for both. */

CREATE TABLE M_LOGLETTURE (
  ID INTEGER NOT NULL,
  DATAORA TIMESTAMP,
  SEDE VARCHAR(1),
  OPERATORE INTEGER,
  ESITO SMALLINT,
  MESSAGGIO VARCHAR(1000),
  IDRAPPORTINO INTEGER,
  CONSTRAINT PK_M_LOGLETTURE PRIMARY KEY (ID)
);

CREATE SEQUENCE M_LOGLETTURE_COUNTER;
