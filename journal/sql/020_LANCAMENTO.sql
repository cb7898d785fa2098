-- Batches: a company's journal entries are kept in numbered batches
-- (ID_LANCAMENTO, unique within the company). LA_TIPO is the entry type the
-- batch was made for ("N", "I", "E", "D"); DT_UPDATE its creation time.
-- Batches go with their company. The descending index serves the
-- "highest number + 1" of the numbering.
CREATE TABLE LANCAMENTO (
  ID_EMPRESA    INTEGER NOT NULL,
  ID_LANCAMENTO INTEGER NOT NULL,
  ID_USUARIO    INTEGER,
  LA_TIPO       CHAR(1),
  DT_UPDATE     TIMESTAMP,
  CONSTRAINT PK_LANCAMENTO PRIMARY KEY (ID_EMPRESA, ID_LANCAMENTO),
  CONSTRAINT FK_LANCAMENTO_EMPRESA FOREIGN KEY (ID_EMPRESA)
    REFERENCES EMPRESA (ID_EMPRESA) ON DELETE CASCADE
);

CREATE DESCENDING INDEX IDX_LANCAMENTO_ULTIMO ON LANCAMENTO (ID_EMPRESA, ID_LANCAMENTO);
