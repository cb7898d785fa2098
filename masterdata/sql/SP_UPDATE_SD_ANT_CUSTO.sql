SET TERM ^ ;

-- Sets the opening balance of an account's cost centre under a branch and
-- carries the change up to the branch (and from there to the account and
-- its ancestors). A null balance counts as 0.
--
-- With asset check "S" a cost centre that holds assets of the account is
-- refused (-3) and nothing changes: its balance is the sum of its assets'.
-- The branch takes the difference when other cost centres of it have rows
-- for the exercise, else the new balance itself. The ancestors recompute
-- only this branch and cost centre and their account rows. Returns 1.
-- PTIPO is the account group, accepted for the callers' sake.
CREATE OR ALTER PROCEDURE SP_UPDATE_SD_ANT_CUSTO (
  PID_EMPRESA       INTEGER,
  PID_PLANO         INTEGER,
  PID_FILIAL        INTEGER,
  PID_CUSTO         INTEGER,
  PSALDO_NOVO       NUMERIC(15,3),
  PEXERCICIO        DATE,
  PCHECK_PATRIMONIO CHAR(1),
  PTIPO             CHAR(1))
RETURNS (
  RRESULT INTEGER)
AS
  DECLARE VARIABLE BRANCH_OLD NUMERIC(15,3) = 0;
  DECLARE VARIABLE CENTRE_OLD NUMERIC(15,3) = 0;
  DECLARE VARIABLE BRANCH_NEW NUMERIC(15,3);
BEGIN
  RRESULT = 0;
  IF (PCHECK_PATRIMONIO = 'S') THEN
    IF (EXISTS(SELECT 1 FROM PATRIMONIO
               WHERE ID_EMPRESA = :PID_EMPRESA AND ID_FILIAL = :PID_FILIAL AND ID_PLANO = :PID_PLANO
                 AND ID_CUSTO = :PID_CUSTO)) THEN
    BEGIN
      RRESULT = -3;
      EXIT;
    END

  PSALDO_NOVO = COALESCE(PSALDO_NOVO, 0);
  SELECT COALESCE(SD_SALDO_ANTERIOR, 0) FROM FILIAL_SALDO_ANTERIOR
    WHERE ID_EMPRESA = :PID_EMPRESA AND ID_FILIAL = :PID_FILIAL AND ID_PLANO = :PID_PLANO
      AND SD_EXERCICIO = :PEXERCICIO
    INTO :BRANCH_OLD;
  SELECT COALESCE(SD_SALDO_ANTERIOR, 0) FROM CENTRO_CUSTO_SALDO_ANTERIOR
    WHERE ID_EMPRESA = :PID_EMPRESA AND ID_FILIAL = :PID_FILIAL AND ID_PLANO = :PID_PLANO
      AND ID_CUSTO = :PID_CUSTO AND SD_EXERCICIO = :PEXERCICIO
    INTO :CENTRE_OLD;

  IF (EXISTS(SELECT 1 FROM CENTRO_CUSTO_SALDO_ANTERIOR
             WHERE ID_EMPRESA = :PID_EMPRESA AND ID_FILIAL = :PID_FILIAL AND ID_PLANO = :PID_PLANO
               AND ID_CUSTO <> :PID_CUSTO AND SD_EXERCICIO = :PEXERCICIO)) THEN
    BRANCH_NEW = BRANCH_OLD - CENTRE_OLD + PSALDO_NOVO;
  ELSE
    BRANCH_NEW = PSALDO_NOVO;

  UPDATE OR INSERT INTO CENTRO_CUSTO_SALDO_ANTERIOR (ID_EMPRESA, ID_FILIAL, ID_PLANO, ID_CUSTO,
                                                     SD_EXERCICIO, SD_SALDO_ANTERIOR)
    VALUES (:PID_EMPRESA, :PID_FILIAL, :PID_PLANO, :PID_CUSTO, :PEXERCICIO, :PSALDO_NOVO)
    MATCHING (ID_EMPRESA, ID_FILIAL, ID_PLANO, ID_CUSTO, SD_EXERCICIO);

  EXECUTE PROCEDURE SP_POST_SD_ANT_FILIAL (:PID_EMPRESA, :PID_PLANO, :PID_FILIAL, :PID_CUSTO, :BRANCH_NEW,
                                           :PEXERCICIO)
    RETURNING_VALUES :RRESULT;
  IF (RRESULT >= 0) THEN RRESULT = 1;
END^

SET TERM ; ^
