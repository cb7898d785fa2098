-- The five accounts a company's financial ratios are built from, one row
-- per company: current assets, current liabilities, long-term receivables,
-- long-term liabilities and total assets, each a reduced account code.
CREATE TABLE CONFIGURACAO_AN_FINANCEIRA (
  ID_EMPRESA                INTEGER NOT NULL,
  ID_ATIVO_CIRCULANTE       INTEGER,
  ID_PASSIVO_CIRCULANTE     INTEGER,
  ID_REALIZAVEL_LONGO_PRAZO INTEGER,
  ID_EXIGIVEL_LONGO_PRAZO   INTEGER,
  ID_ATIVO_TOTAL            INTEGER,
  CONSTRAINT PK_CONFIGURACAO_AN_FINANCEIRA PRIMARY KEY (ID_EMPRESA),
  CONSTRAINT FK_CONFIGURACAO_AN_FIN_EMPRESA FOREIGN KEY (ID_EMPRESA)
    REFERENCES EMPRESA (ID_EMPRESA) ON DELETE CASCADE
);
