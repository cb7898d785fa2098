-- Rights of a user or group on one secured menu item (the item's access id),
-- as five "S"/"N" flags. A user without a row of its own for an item takes
-- its group's row.
CREATE TABLE ACESSO (
  ID_USUARIO INTEGER NOT NULL,
  ID_ACESSO  INTEGER NOT NULL,
  AC_PARTIAL CHAR(1),
  AC_BROWSE  CHAR(1),
  AC_INSERT  CHAR(1),
  AC_EDIT    CHAR(1),
  AC_DELETE  CHAR(1),
  CONSTRAINT PK_ACESSO PRIMARY KEY (ID_USUARIO, ID_ACESSO),
  CONSTRAINT FK_ACESSO_USUARIO FOREIGN KEY (ID_USUARIO)
    REFERENCES USUARIO (ID_USUARIO) ON DELETE CASCADE
);

-- Whether a user or group may see one branch of a company. The row may be
-- written before the branch itself (a new company grants its creator branch
-- 1 before its branches are stored), so it does not refer to FILIAL.
CREATE TABLE ACESSOEMPRESA (
  ID_USUARIO INTEGER NOT NULL,
  ID_EMPRESA INTEGER NOT NULL,
  ID_FILIAL  INTEGER NOT NULL,
  AC_BROWSE  CHAR(1),
  CONSTRAINT PK_ACESSOEMPRESA PRIMARY KEY (ID_USUARIO, ID_EMPRESA, ID_FILIAL),
  CONSTRAINT FK_ACESSOEMPRESA_USUARIO FOREIGN KEY (ID_USUARIO)
    REFERENCES USUARIO (ID_USUARIO) ON DELETE CASCADE
);

CREATE INDEX IDX_ACESSOEMPRESA_EMP ON ACESSOEMPRESA (ID_EMPRESA, ID_FILIAL);
