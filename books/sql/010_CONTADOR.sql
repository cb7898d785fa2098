-- Accountants (persons or firms) that companies name in their properties
-- (PROPRIEDADE_EMPRESA.ID_CONTADOR) and whose name, CRC and document the
-- books print in their signature blocks and terms. One list serves every
-- company of the database. Deleting an accountant is not checked against
-- the companies that name it: their reports then find no accountant row.
CREATE TABLE CONTADOR (
  ID_CONTADOR    INTEGER     NOT NULL,
  ID_MUNICIPIO   INTEGER,
  CO_NOME        VARCHAR(60) NOT NULL,
  CO_CRC         VARCHAR(15),
  CO_CPF         CHAR(11),
  CO_ENDERECO    VARCHAR(60),
  CO_BAIRRO      VARCHAR(60),
  CO_COMPLEMENTO VARCHAR(60),
  CO_NUMERO      VARCHAR(10),
  CO_TELEFONE    VARCHAR(15),
  CO_CEP         CHAR(8),
  ID_USUARIO     INTEGER     NOT NULL,
  DT_UPDATE      DATE        NOT NULL,
  CO_TIPO_PESSOA CHAR(1)     DEFAULT '3',
  CO_CEI         VARCHAR(14),
  CO_CNPJ        VARCHAR(14),
  CO_FAX         VARCHAR(15),
  CO_EMAIL       VARCHAR(60),
  CO_UF_CRC      CHAR(3),
  CO_NUM_SEQ_CRC VARCHAR(20),
  CO_DT_CRC      DATE,
  CONSTRAINT PK_CONTADOR PRIMARY KEY (ID_CONTADOR),
  CONSTRAINT CK_CONTADOR_TIPO_PESSOA CHECK (CO_TIPO_PESSOA IN ('1', '2', '3'))
);

CREATE INDEX IDX_CONTADOR_NOME ON CONTADOR (CO_NOME);
CREATE INDEX IDX_CONTADOR_CRC ON CONTADOR (CO_CRC);
CREATE INDEX IDX_CONTADOR_CPF ON CONTADOR (CO_CPF);
CREATE INDEX IDX_CONTADOR_MUNICIPIO ON CONTADOR (ID_MUNICIPIO);
