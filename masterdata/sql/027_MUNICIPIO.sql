-- Municipalities. MU_CODIGO is the IBGE seven-digit code; the reference
-- rows use it as their identifier too (Salvador: 2927408). A name may
-- repeat in other states but not within one: the screen checks the state
-- and the name together, the unique index when two workstations save at
-- once.
CREATE TABLE MUNICIPIO (
  ID_MUNICIPIO INTEGER     NOT NULL,
  ID_UF        CHAR(2)     NOT NULL,
  MU_DESCRICAO VARCHAR(50) NOT NULL,
  MU_CODIGO    INTEGER,
  ID_USUARIO   INTEGER     NOT NULL,
  DT_UPDATE    TIMESTAMP   NOT NULL,
  CONSTRAINT PK_MUNICIPIO PRIMARY KEY (ID_MUNICIPIO),
  CONSTRAINT FK_MUNICIPIO_UF FOREIGN KEY (ID_UF) REFERENCES UF (ID_UF)
);

CREATE INDEX IDX_MUNICIPIO_DESCRICAO ON MUNICIPIO (MU_DESCRICAO);
CREATE UNIQUE INDEX IDX_MUNICIPIO_UF_DESCRICAO ON MUNICIPIO (ID_UF, MU_DESCRICAO);
CREATE INDEX IDX_MUNICIPIO_CODIGO ON MUNICIPIO (MU_CODIGO);
