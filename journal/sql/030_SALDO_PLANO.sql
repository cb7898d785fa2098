-- Monthly balance accumulators, one row per account and month key
-- (SD_EXERCICIO, the last day of the month), for the analytic account of
-- every entry side and each of its ancestors. SD_DEBITO/SD_CREDITO total
-- the entries of any type but "D" and "E", the *_DEPRECIADO pair type "D",
-- the *_ENCERRADO pair type "E". Rows are written only through the journal
-- procedures (SP_SALDOS and the levels it calls). An account with balance
-- rows that are not all zero cannot be deleted.
CREATE TABLE SALDO_PLANO (
  ID_EMPRESA            INTEGER       NOT NULL,
  ID_PLANO              INTEGER       NOT NULL,
  SD_EXERCICIO          DATE          NOT NULL,
  SD_DEBITO             NUMERIC(15,3) DEFAULT 0 NOT NULL,
  SD_CREDITO            NUMERIC(15,3) DEFAULT 0 NOT NULL,
  SD_DEBITO_DEPRECIADO  NUMERIC(15,3) DEFAULT 0 NOT NULL,
  SD_CREDITO_DEPRECIADO NUMERIC(15,3) DEFAULT 0 NOT NULL,
  SD_DEBITO_ENCERRADO   NUMERIC(15,3) DEFAULT 0 NOT NULL,
  SD_CREDITO_ENCERRADO  NUMERIC(15,3) DEFAULT 0 NOT NULL,
  CONSTRAINT PK_SALDO_PLANO PRIMARY KEY (ID_EMPRESA, ID_PLANO, SD_EXERCICIO),
  CONSTRAINT FK_SALDO_PLANO_PLANO FOREIGN KEY (ID_EMPRESA, ID_PLANO)
    REFERENCES PLANO_CONTA (ID_EMPRESA, ID_PLANO)
);
