-- The federative units (states) of Brazil with their ICMS rates: read only
-- in this system, filled by the reference data (900_UF.sql).
CREATE TABLE UF (
  ID_UF               CHAR(2)      NOT NULL,
  UF_DESCRICAO        VARCHAR(50)  NOT NULL,
  UF_ALIQUOTA_INT     NUMERIC(5,2),
  UF_ALIQUOTA_EXT     NUMERIC(5,2),
  UF_LOCAL_GEOGRAFICO CHAR(1),
  ID_USUARIO          INTEGER,
  DT_UPDATE           TIMESTAMP,
  CONSTRAINT PK_UF PRIMARY KEY (ID_UF)
);

CREATE UNIQUE INDEX IDX_UF_DESCRICAO ON UF (UF_DESCRICAO);
