-- Countries. ID_PAIS is the country's number in the federal revenue's
-- country table (Brazil 1058), PA_CODIGO the same number as the five-digit
-- code the statutory files carry ("01058"). Code and name are unique: the
-- screen checks them before saving, the indexes when two workstations save
-- at once.
CREATE TABLE PAIS (
  ID_PAIS      INTEGER     NOT NULL,
  PA_CODIGO    VARCHAR(20) NOT NULL,
  PA_DESCRICAO VARCHAR(60) NOT NULL,
  ID_USUARIO   INTEGER     NOT NULL,
  DT_UPDATE    TIMESTAMP   NOT NULL,
  CONSTRAINT PK_PAIS PRIMARY KEY (ID_PAIS)
);

CREATE UNIQUE INDEX IDX_PAIS_CODIGO ON PAIS (PA_CODIGO);
CREATE UNIQUE INDEX IDX_PAIS_DESCRICAO ON PAIS (PA_DESCRICAO);
