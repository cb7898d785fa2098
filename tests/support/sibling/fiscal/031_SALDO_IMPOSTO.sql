-- The apurated balance of a tax in a branch's month (AP_EXERCICIO: the
-- month's first day): the previous balance, the month's value and the
-- balance carried on.
CREATE TABLE SALDO_IMPOSTO (
  ID_EMPRESA      INTEGER NOT NULL,
  ID_FILIAL       INTEGER NOT NULL,
  ID_IMPOSTO      INTEGER NOT NULL,
  AP_EXERCICIO    DATE NOT NULL,
  AP_SD_ANTERIOR  NUMERIC(15, 2) DEFAULT 0 NOT NULL,
  AP_VALOR        NUMERIC(15, 2) DEFAULT 0 NOT NULL,
  AP_SALDO        NUMERIC(15, 2) DEFAULT 0 NOT NULL,
  PRIMARY KEY (ID_EMPRESA, ID_FILIAL, ID_IMPOSTO, AP_EXERCICIO));
