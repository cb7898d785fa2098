SET TERM ^ ;

-- Puts one account into an income-statement group. The caller checks that
-- neither the account nor anything above or below it is configured yet; the
-- key refuses a second row for the same account. RRESULT is 1.
CREATE OR ALTER PROCEDURE SP_INSERT_CONFIGURACAO_DRE (
  PID_EMPRESA   INTEGER,
  PID_PLANO     INTEGER,
  PCD_GRAU      CHAR(1),
  PCD_ORDEM     INTEGER,
  PID_PLANO_PAI INTEGER,
  PCD_TIPO      CHAR(1))
RETURNS (
  RRESULT INTEGER)
AS
BEGIN
  INSERT INTO CONFIGURACAO_DRE (ID_EMPRESA, ID_PLANO, CD_TIPO, CD_GRAU, CD_ORDEM, ID_PLANO_PAI)
    VALUES (:PID_EMPRESA, :PID_PLANO, :PCD_TIPO, :PCD_GRAU, COALESCE(:PCD_ORDEM, 0), :PID_PLANO_PAI);
  RRESULT = 1;
END^

SET TERM ; ^
