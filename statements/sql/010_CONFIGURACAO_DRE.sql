-- The accounts an income statement shows, in four groups (CD_TIPO): "1"
-- revenues, "0" costs, "2" expenses, "3" non-operating. One row per
-- configured account of a company, so an account stands in one group at
-- most; each row counts the account's whole subtree. CD_GRAU is the
-- account's grade when it was added, CD_ORDEM its place inside the group
-- (rows of a group list by CD_ORDEM, then the classified code),
-- ID_PLANO_PAI the parent's reduced code (a grade-1 account's own code).
-- The row goes with its account.
CREATE TABLE CONFIGURACAO_DRE (
  ID_EMPRESA   INTEGER NOT NULL,
  ID_PLANO     INTEGER NOT NULL,
  CD_TIPO      CHAR(1) NOT NULL,
  CD_GRAU      CHAR(1),
  CD_ORDEM     INTEGER DEFAULT 0,
  ID_PLANO_PAI INTEGER,
  CONSTRAINT PK_CONFIGURACAO_DRE PRIMARY KEY (ID_EMPRESA, ID_PLANO),
  CONSTRAINT FK_CONFIGURACAO_DRE_PLANO FOREIGN KEY (ID_EMPRESA, ID_PLANO)
    REFERENCES PLANO_CONTA (ID_EMPRESA, ID_PLANO) ON DELETE CASCADE,
  CONSTRAINT CK_CONFIGURACAO_DRE_TIPO CHECK (CD_TIPO IN ('0', '1', '2', '3'))
);

CREATE INDEX IDX_CONFIGURACAO_DRE_TIPO ON CONFIGURACAO_DRE (ID_EMPRESA, CD_TIPO, CD_ORDEM);
