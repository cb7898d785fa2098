-- Payroll events: "P" earnings, anything else deductions. EV_LIQUIDO and
-- EV_LIQUIDO_LOCAL say where the event counts in net pay, EV_SUB_TOTAL
-- whether it enters the gross sums, EV_REPROCESSAR whether calculated
-- amounts are computed again, EV_SALARIO_BASE whether the salary event is
-- part of its base, EV_BLOQUEIO its blocking code, EV_EXIBIR the months a
-- dependent event is calculated in, EV_ORDEM the calculation order, and
-- ID_FORMULA the formula that computes it.
CREATE TABLE EVENTO (
  ID_EVENTO        INTEGER NOT NULL,
  EV_DESCRICAO     VARCHAR(60),
  EV_TITULO        VARCHAR(60),
  EV_OPERACAO      CHAR(1),
  EV_TIPO          CHAR(3),
  EV_OCORRENCIA    CHAR(1),
  INCIDE           CHAR(1),
  EV_LIQUIDO       CHAR(1) DEFAULT 'S',
  EV_LIQUIDO_LOCAL INTEGER DEFAULT 14,
  EV_SUB_TOTAL     CHAR(1) DEFAULT 'S',
  EV_REPROCESSAR   CHAR(1) DEFAULT 'N',
  EV_SALARIO_BASE  CHAR(1) DEFAULT 'N',
  EV_BLOQUEIO      CHAR(1) DEFAULT 'N',
  EV_EXIBIR        INTEGER DEFAULT 14,
  EV_PERCENT       NUMERIC(15,4) DEFAULT 0,
  EV_ORDEM         INTEGER DEFAULT 0,
  ID_FORMULA       INTEGER,
  ID_TABELA        INTEGER DEFAULT 0,
  CONSTRAINT PK_EVENTO PRIMARY KEY (ID_EVENTO)
);
