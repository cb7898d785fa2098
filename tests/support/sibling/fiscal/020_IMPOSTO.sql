-- Taxes the fiscal module knows. The one-character flags say which amounts
-- of a document enter its book value ("1" or "3": yes).
CREATE TABLE IMPOSTO (
  ID_IMPOSTO                INTEGER NOT NULL PRIMARY KEY,
  IM_DESCRICAO              VARCHAR(60),
  IM_TITULO                 VARCHAR(60),
  IM_TIPO                   CHAR(2),
  IM_VISUALIZAR_LANCAMENTO  CHAR(1) DEFAULT 'N',
  IM_APURAR_PELA_MATRIZ     CHAR(1) DEFAULT 'N',
  IM_BASE                   CHAR(1) DEFAULT '0',
  IM_IMPOSTO                CHAR(1) DEFAULT '0',
  IM_ISENTAS                CHAR(1) DEFAULT '0',
  IM_OUTRAS                 CHAR(1) DEFAULT '0',
  IM_BASE_CLASSE_FISCAL     CHAR(1) DEFAULT '0',
  IM_IMPOSTO_CLASSE_FISCAL  CHAR(1) DEFAULT '0',
  IM_ISENTAS_CLASSE_FISCAL  CHAR(1) DEFAULT '0',
  IM_OUTRAS_CLASSE_FISCAL   CHAR(1) DEFAULT '0',
  ID_USUARIO                INTEGER DEFAULT 0,
  DT_UPDATE                 TIMESTAMP);
