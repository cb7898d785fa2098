-- Counters of the automatic codes of the record screens: the last code handed
-- out per table, field and group (company, branch and the other fields of the
-- code's group, written as "NAME=value;..."). SP_GENERATE_CODIGO moves them.
CREATE TABLE CODIGO_AUTOMATICO (
  CA_TABELA  VARCHAR(63)  NOT NULL,
  CA_CAMPO   VARCHAR(63)  NOT NULL,
  CA_GRUPO   VARCHAR(250) NOT NULL,
  CA_ULTIMO  BIGINT       NOT NULL,
  CONSTRAINT PK_CODIGO_AUTOMATICO PRIMARY KEY (CA_TABELA, CA_CAMPO, CA_GRUPO)
);
