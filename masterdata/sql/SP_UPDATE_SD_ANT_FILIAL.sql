SET TERM ^ ;

-- Sets the opening balance of an account's branch and carries the change up
-- to the account and its ancestors. A null balance counts as 0.
--
-- With cost-centre check "S" a branch under which the account has
-- cost-centre links is refused (-3) and nothing changes: its balance is the
-- sum of its cost centres'. The account takes the difference when other
-- branches have rows for the exercise, else the new balance itself; its
-- ancestors recompute their account rows (their branch and cost-centre rows
-- do not depend on a branch row below them). Returns 1. PTIPO is the
-- account group, accepted for the callers' sake.
CREATE OR ALTER PROCEDURE SP_UPDATE_SD_ANT_FILIAL (
  PID_EMPRESA  INTEGER,
  PID_PLANO    INTEGER,
  PID_FILIAL   INTEGER,
  PSALDO_NOVO  NUMERIC(15,3),
  PEXERCICIO   DATE,
  PCHECK_CUSTO CHAR(1),
  PTIPO        CHAR(1))
RETURNS (
  RRESULT INTEGER)
AS
BEGIN
  RRESULT = 0;
  IF (PCHECK_CUSTO = 'S') THEN
    IF (EXISTS(SELECT 1 FROM PLANO_CENTRO_CUSTO
               WHERE ID_EMPRESA = :PID_EMPRESA AND ID_FILIAL = :PID_FILIAL
                 AND ID_PLANO = :PID_PLANO)) THEN
    BEGIN
      RRESULT = -3;
      EXIT;
    END

  EXECUTE PROCEDURE SP_POST_SD_ANT_FILIAL (:PID_EMPRESA, :PID_PLANO, :PID_FILIAL, NULL, :PSALDO_NOVO,
                                           :PEXERCICIO)
    RETURNING_VALUES :RRESULT;
  IF (RRESULT >= 0) THEN RRESULT = 1;
END^

SET TERM ; ^
