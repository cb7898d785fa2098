SET TERM ^ ;

-- Inserts a counter-entry rule; a missing account counts as 0 ("no account
-- on that side"). The table refuses a rule without any account, a second
-- rule for the same pair and an unknown history. Returns 1.
CREATE OR ALTER PROCEDURE SP_INSERT_CONTRA_PARTIDA (
  PID_EMPRESA      INTEGER,
  PID_PLANO_DEBITO INTEGER,
  PID_PLANO_CREDITO INTEGER,
  PID_HISTORICO    INTEGER)
RETURNS (
  RRESULT INTEGER)
AS
BEGIN
  INSERT INTO CONTRA_PARTIDA (ID_EMPRESA, ID_PLANO_DEBITO, ID_PLANO_CREDITO, ID_HISTORICO)
  VALUES (:PID_EMPRESA, COALESCE(:PID_PLANO_DEBITO, 0), COALESCE(:PID_PLANO_CREDITO, 0), :PID_HISTORICO);
  RRESULT = 1;
END^

SET TERM ; ^
