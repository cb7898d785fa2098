-- The lines of a company's funds statement (sources and uses of funds).
-- CD_TIPO is the group: "0" operations, "1" applications, "2" shareholders,
-- "3" third parties. ID_FORMULA numbers the lines inside the company and
-- orders them; CD_FORMULA is the line's formula over account tokens C(n).
-- TIPO is "1" when the line is marked as a federal tax debit or credit.
-- A name stands once in a company, whatever its group.
CREATE SEQUENCE GEN_CONFIGURACAO_DOAR;

CREATE TABLE CONFIGURACAO_DOAR (
  ID_DOAR      INTEGER NOT NULL,
  ID_FORMULA   INTEGER,
  ID_EMPRESA   INTEGER NOT NULL,
  CD_TIPO      CHAR(1),
  CD_NOME      VARCHAR(254),
  CD_FORMULA   VARCHAR(254),
  CD_DESCRICAO VARCHAR(254),
  TIPO         CHAR(1),
  CONSTRAINT PK_CONFIGURACAO_DOAR PRIMARY KEY (ID_DOAR),
  CONSTRAINT UK_CONFIGURACAO_DOAR_FORMULA UNIQUE (ID_EMPRESA, ID_FORMULA),
  CONSTRAINT UK_CONFIGURACAO_DOAR_NOME UNIQUE (ID_EMPRESA, CD_NOME),
  CONSTRAINT FK_CONFIGURACAO_DOAR_EMPRESA FOREIGN KEY (ID_EMPRESA)
    REFERENCES EMPRESA (ID_EMPRESA) ON DELETE CASCADE
);
