-- The chart of accounts of a company: one row per account, keyed by the
-- company and the reduced code (ID_PLANO); PL_COD_ORDEM is the classified
-- code ("1.01.001"), unique within the company, PL_COD_ORDEM_PARENTE the
-- parent's, PL_GRAU the number of its segments. A new company gets its
-- three accounts of grade 1 (ATIVO, PASSIVO, RESULTADO).
--
-- The company must exist. An aggregation code in use by an account cannot
-- be deleted; a change of the code's company or identifier is carried over
-- to its accounts. Rows of other tables that refer to an account keep its
-- key from changing; links, assets and opening balances go with the account
-- (their own foreign keys), its subtree and counter-entry rules through
-- TD_PLANO_CONTA_CD.
CREATE TABLE PLANO_CONTA (
  ID_EMPRESA               INTEGER      NOT NULL,
  ID_PLANO                 INTEGER      NOT NULL,
  PL_DESCRICAO             VARCHAR(60),
  PL_COD_ORDEM             VARCHAR(50),
  PL_COD_ORDEM_PARENTE     VARCHAR(40),
  PL_GRAU                  CHAR(1),
  PL_SINAL                 CHAR(1),
  PL_TIPO                  CHAR(1),
  PL_DEPRECIACAO           CHAR(1),
  PL_TAXA                  NUMERIC(9,2),
  PL_CORRECAO              CHAR(1),
  ID_PLANO_DEPRECIACAO     INTEGER,
  ID_FISCAL                INTEGER,
  ID_AUTOMACAO             INTEGER,
  ID_ZODAD                 INTEGER,
  PL_COD_PERSONALIZADO     VARCHAR(60),
  PL_COD_NATUREZA          CHAR(2),
  PL_COD_REFERENCIAL       VARCHAR(20),
  PL_COD_REFERENCIAL_FCONT VARCHAR(20),
  PL_COD_ANT_I157          VARCHAR(40),
  ID_AGLUTINACAO_CONTA     INTEGER,
  ID_USUARIO               INTEGER,
  DT_UPDATE                TIMESTAMP,
  CONSTRAINT XPKPLANO_CONTA PRIMARY KEY (ID_EMPRESA, ID_PLANO),
  CONSTRAINT FK_PLANO_CONTA_EMPRESA FOREIGN KEY (ID_EMPRESA)
    REFERENCES EMPRESA (ID_EMPRESA),
  CONSTRAINT FK_PLANO_CONTA_AGLUTINACAO FOREIGN KEY (ID_EMPRESA, ID_AGLUTINACAO_CONTA)
    REFERENCES AGLUTINACAO_CONTA (ID_EMPRESA, ID_AGLUTINACAO_CONTA) ON UPDATE CASCADE
);

CREATE UNIQUE INDEX IDX_COD_ORDEM ON PLANO_CONTA (ID_EMPRESA, PL_COD_ORDEM);
CREATE INDEX IDX_CONTA_PARENTE ON PLANO_CONTA (ID_EMPRESA, PL_COD_ORDEM_PARENTE);
CREATE INDEX IDX_GRAU_CONTA ON PLANO_CONTA (ID_EMPRESA, PL_GRAU);
CREATE INDEX IDX_FISCAL ON PLANO_CONTA (ID_EMPRESA, ID_FISCAL);
CREATE INDEX IDX_AUTOMACAO ON PLANO_CONTA (ID_EMPRESA, ID_AUTOMACAO);
CREATE INDEX IDX_ZODAD ON PLANO_CONTA (ID_EMPRESA, ID_ZODAD);

-- Raised by SP_INSERT_PLANO when the parent of a new account is missing.
CREATE EXCEPTION ERWIN_CHILD_DELETE_RESTRICT 'A conta superior não existe no plano de contas da empresa.';
-- Raised by SP_INSERT_PLANO for a code that does not fit its parent, its
-- grade or the company's grade count.
CREATE EXCEPTION E_COD_ORDEM_INVALIDO 'Código de Ordem inválido !!!! CodOrdem : @1 Grau : @2';
