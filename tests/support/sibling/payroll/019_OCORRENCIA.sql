-- Occurrences: the events an employee has from OC_VIGORA on, with the
-- quantity and the value informed; OC_REPETIR is the number of months the
-- occurrence repeats (0: without end).
CREATE TABLE OCORRENCIA (
  ID_EMPRESA     INTEGER NOT NULL,
  ID_FILIAL      INTEGER NOT NULL,
  ID_FUNCIONARIO INTEGER NOT NULL,
  ID_EVENTO      INTEGER NOT NULL,
  OC_VIGORA      DATE NOT NULL,
  OC_QTDE        NUMERIC(15,4) DEFAULT 0,
  OC_VALOR       NUMERIC(15,2) DEFAULT 0,
  OC_REPETIR     INTEGER DEFAULT 0,
  CONSTRAINT PK_OCORRENCIA PRIMARY KEY (ID_EMPRESA, ID_FILIAL, ID_FUNCIONARIO, ID_EVENTO, OC_VIGORA)
);
