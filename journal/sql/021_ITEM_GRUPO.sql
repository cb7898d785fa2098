-- Entry groups: the entries of one multi-line posting share a group. Group
-- numbers come from one generator for all companies. Groups go with their
-- company; their entries go with them (TD_ITEM_GRUPO).
CREATE TABLE ITEM_GRUPO (
  ID_EMPRESA    INTEGER   NOT NULL,
  ID_ITEM_GRUPO INTEGER   NOT NULL,
  ID_USUARIO    INTEGER   NOT NULL,
  DT_UPDATE     TIMESTAMP NOT NULL,
  CONSTRAINT PK_ITEM_GRUPO PRIMARY KEY (ID_EMPRESA, ID_ITEM_GRUPO),
  CONSTRAINT FK_ITEM_GRUPO_EMPRESA FOREIGN KEY (ID_EMPRESA)
    REFERENCES EMPRESA (ID_EMPRESA) ON DELETE CASCADE
);

CREATE SEQUENCE GEN_ITEM_GRUPO;
