-- Standard histories of a company: numbered texts that may hold the macros
-- {MAtu}, {MAnt}, {UD}, {UC}, {NF} and the cursor stop "@". The text is
-- unique within the company: the screen checks it before saving, the index
-- when two workstations save at once. The company must exist; its histories
-- go with it (TD_EMPRESA). A history that a counter-entry rule uses cannot
-- be deleted.
CREATE TABLE HISTORICO (
  ID_EMPRESA   INTEGER NOT NULL,
  ID_HISTORICO INTEGER NOT NULL,
  HI_DESCRICAO VARCHAR(100),
  ID_USUARIO   INTEGER,
  DT_UPDATE    TIMESTAMP,
  CONSTRAINT PK_HISTORICO PRIMARY KEY (ID_EMPRESA, ID_HISTORICO),
  CONSTRAINT FK_HISTORICO_EMPRESA FOREIGN KEY (ID_EMPRESA)
    REFERENCES EMPRESA (ID_EMPRESA)
);

CREATE UNIQUE INDEX IDX_HISTORICO_DESCRICAO ON HISTORICO (ID_EMPRESA, HI_DESCRICAO);
