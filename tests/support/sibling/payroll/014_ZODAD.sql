-- Calculated results: one row per employee, event and period. The period
-- FH_EXERCICIO is year, month ("13" for the thirteenth salary) and "01";
-- FH_DATA is the first day of that month (NULL for the thirteenth salary).
-- FH_LANCAMENTO "A" computed, "I" typed; FHTIPO_OCORRENCIA the occurrence
-- unit the row was calculated in.
CREATE TABLE ZODAD (
  ID_EMPRESA        INTEGER NOT NULL,
  ID_FILIAL         INTEGER NOT NULL,
  ID_FUNCIONARIO    INTEGER NOT NULL,
  ID_EVENTO         INTEGER NOT NULL,
  FH_EXERCICIO      VARCHAR(8) NOT NULL,
  FH_BASE           NUMERIC(15,2) DEFAULT 0,
  FH_PROVENTO       NUMERIC(15,2) DEFAULT 0,
  FH_DESCONTO       NUMERIC(15,2) DEFAULT 0,
  FH_QTDE           NUMERIC(15,4) DEFAULT 0,
  FH_SALDO          NUMERIC(15,2) DEFAULT 0,
  FH_TETO           NUMERIC(15,2) DEFAULT 0,
  FH_LANCAMENTO     CHAR(1),
  FH_BLOQUEADO      CHAR(1),
  FH_DT_PROCESSA    TIMESTAMP,
  FH_DATA           DATE,
  FHTIPO_OCORRENCIA CHAR(1),
  ID_USUARIO        INTEGER,
  CONSTRAINT PK_ZODAD PRIMARY KEY (ID_EMPRESA, ID_FILIAL, ID_FUNCIONARIO, ID_EVENTO, FH_EXERCICIO)
);
