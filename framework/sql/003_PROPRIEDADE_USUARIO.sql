-- Property row of a user or group (at most one per ID_USUARIO). A user
-- without a row of its own uses its group's row.
CREATE TABLE PROPRIEDADE_USUARIO (
  ID_USUARIO INTEGER NOT NULL,
  DT_UPDATE  TIMESTAMP,
  CONSTRAINT PK_PROPRIEDADE_USUARIO PRIMARY KEY (ID_USUARIO)
);
