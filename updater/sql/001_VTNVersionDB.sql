-- Schema version of the client database: one row, the version of the last
-- script set applied and the day it was applied.
CREATE TABLE VTNVersionDB (
  VERSAO      VARCHAR(15) NOT NULL,
  DATA_UPDATE DATE        NOT NULL
);
