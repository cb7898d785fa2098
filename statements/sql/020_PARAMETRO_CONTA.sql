-- The special accounts and texts of a company, one row per company: the
-- depreciation counterparts by kind (commerce, industry, services), the
-- monetary-correction accounts, the closing's result, profit and loss
-- accounts with the history texts of its transfers, the provisions of the
-- income statements and the captions of their final line, the working
-- capital accounts of the funds statement. Account columns hold reduced
-- codes; an account that has left the chart is skipped by its readers.
CREATE TABLE PARAMETRO_CONTA (
  ID_EMPRESA                   INTEGER NOT NULL,
  PL_DEPRECIACAO_CM            INTEGER,
  PL_DEPRECIACAO_IN            INTEGER,
  PL_DEPRECIACAO_SR            INTEGER,
  PL_CORRECAO_MP               INTEGER,
  PL_VARIACAO_MA               INTEGER,
  PL_VARIACAO_MP               INTEGER,
  PL_CAPITAL_SUBSCRITO         INTEGER,
  PL_RESERVA_CR                INTEGER,
  PL_LUCRO_ACUMULADO           INTEGER,
  PL_PREJUIZO_ACUMULADO        INTEGER,
  PL_RESULTADO_EXERCICIO       INTEGER,
  PL_PROVISAO_CS               INTEGER,
  PL_PROVISAO_IR               INTEGER,
  PL_HISTORICO_LUCRO           VARCHAR(100),
  PL_HISTORICO_PREJUIZO        VARCHAR(100),
  PL_DESCRICAO_LUCRO_DRE       VARCHAR(100) DEFAULT 'LUCRO LIQUIDO DO PERIODO',
  PL_DESCRICAO_PREJUIZO_DRE    VARCHAR(100) DEFAULT 'PREJUIZO LIQUIDO DO PERIODO',
  PL_ID_ATIVO_CIRCULANTE       INTEGER,
  PL_ID_PASSIVO_CIRCULANTE     INTEGER,
  PL_ID_CAPITAL_CIRCULANTE_LIQ INTEGER,
  CONSTRAINT PK_PARAMETRO_CONTA PRIMARY KEY (ID_EMPRESA),
  CONSTRAINT FK_PARAMETRO_CONTA_EMPRESA FOREIGN KEY (ID_EMPRESA)
    REFERENCES EMPRESA (ID_EMPRESA) ON DELETE CASCADE
);
