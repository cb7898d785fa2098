-- Incidences: the amounts of ID_EVENTO are part of the base of ID_INCIDENCIA.
-- IN_TIPO "1": the dependent is calculated only when the employee has an
-- occurrence for it.
CREATE TABLE INCIDENCIA (
  ID_EVENTO     INTEGER NOT NULL,
  ID_INCIDENCIA INTEGER NOT NULL,
  IN_TIPO       CHAR(1) DEFAULT '0',
  CONSTRAINT PK_INCIDENCIA PRIMARY KEY (ID_EVENTO, ID_INCIDENCIA)
);
