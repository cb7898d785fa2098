-- One row per company and month key that entries were posted to. A writer
-- that moves the balances of a month first updates (or creates) that
-- month's row in its own transaction and so holds it until it commits:
-- writers of one month queue there, before they touch a balance row, and
-- a rebuild of a month's balances keeps them out by holding the row
-- itself. The rows go with their company.
CREATE TABLE BLOQUEIO_SALDO (
  ID_EMPRESA   INTEGER   NOT NULL,
  SD_EXERCICIO DATE      NOT NULL,
  DT_UPDATE    TIMESTAMP,
  CONSTRAINT PK_BLOQUEIO_SALDO PRIMARY KEY (ID_EMPRESA, SD_EXERCICIO),
  CONSTRAINT FK_BLOQUEIO_SALDO_EMPRESA FOREIGN KEY (ID_EMPRESA)
    REFERENCES EMPRESA (ID_EMPRESA) ON DELETE CASCADE
);
