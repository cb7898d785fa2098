SET TERM ^ ;

-- Removes an account's link to a cost centre under a branch. Its opening
-- balance becomes 0; cost centre 1, the default, keeps its link and loses
-- its assets; any other cost centre's link goes with its assets. Whatever
-- is removed takes its opening-balance rows along, in every exercise; the
-- balance is first set to 0 in each exercise that holds rows of the cost
-- centre or its assets (and in PEXERCICIO), so that the branch, the account
-- and its ancestors lose the amounts.
--
-- Afterwards the account and its ancestors are recomputed from the levels
-- below (SP_RECALC_SALDO_ANTERIOR) for every exercise the company's
-- opening-balance tables hold: the ancestors' rows for the cost centre drop
-- what the removed rows held.
--
-- Returns 1; -1, with nothing done, without cost centre (or account, branch
-- or exercise). PTIPO is the account group, passed on.
CREATE OR ALTER PROCEDURE SP_DELETE_PLANO_CENTRO_CUSTO (
  PID_EMPRESA INTEGER,
  PID_FILIAL  INTEGER,
  PID_PLANO   INTEGER,
  PID_CUSTO   INTEGER,
  PEXERCICIO  DATE,
  PTIPO       CHAR(1))
RETURNS (
  RRESULT INTEGER)
AS
  DECLARE VARIABLE EXERCISE DATE;
  DECLARE VARIABLE R INTEGER;
BEGIN
  RRESULT = -1;
  IF (COALESCE(PID_CUSTO, 0) <= 0 OR PID_PLANO IS NULL OR PID_FILIAL IS NULL OR PEXERCICIO IS NULL) THEN
    EXIT;

  -- The exercises in which the cost centre or its assets have balances
  -- (the union is sorted before the loop runs, so the updates do not feed it).
  FOR SELECT X FROM (
        SELECT CAST(:PEXERCICIO AS DATE) AS X FROM RDB$DATABASE
        UNION
        SELECT SD_EXERCICIO FROM CENTRO_CUSTO_SALDO_ANTERIOR
          WHERE ID_EMPRESA = :PID_EMPRESA AND ID_FILIAL = :PID_FILIAL AND ID_PLANO = :PID_PLANO
            AND ID_CUSTO = :PID_CUSTO
        UNION
        SELECT SD_EXERCICIO FROM PATRIMONIO_SALDO_ANTERIOR
          WHERE ID_EMPRESA = :PID_EMPRESA AND ID_FILIAL = :PID_FILIAL AND ID_PLANO = :PID_PLANO
            AND ID_CUSTO = :PID_CUSTO)
      ORDER BY 1
      INTO :EXERCISE
  DO
    EXECUTE PROCEDURE SP_UPDATE_SD_ANT_CUSTO (:PID_EMPRESA, :PID_PLANO, :PID_FILIAL, :PID_CUSTO, 0,
                                              :EXERCISE, 'N', :PTIPO)
      RETURNING_VALUES :R;

  DELETE FROM PATRIMONIO_SALDO_ANTERIOR
    WHERE ID_EMPRESA = :PID_EMPRESA AND ID_FILIAL = :PID_FILIAL AND ID_PLANO = :PID_PLANO
      AND ID_CUSTO = :PID_CUSTO;
  DELETE FROM PATRIMONIO
    WHERE ID_EMPRESA = :PID_EMPRESA AND ID_FILIAL = :PID_FILIAL AND ID_PLANO = :PID_PLANO
      AND ID_CUSTO = :PID_CUSTO;
  IF (PID_CUSTO <> 1) THEN
  BEGIN
    DELETE FROM CENTRO_CUSTO_SALDO_ANTERIOR
      WHERE ID_EMPRESA = :PID_EMPRESA AND ID_FILIAL = :PID_FILIAL AND ID_PLANO = :PID_PLANO
        AND ID_CUSTO = :PID_CUSTO;
    DELETE FROM PLANO_CENTRO_CUSTO
      WHERE ID_EMPRESA = :PID_EMPRESA AND ID_FILIAL = :PID_FILIAL AND ID_PLANO = :PID_PLANO
        AND ID_CUSTO = :PID_CUSTO;
  END

  FOR SELECT X FROM (
        SELECT CAST(:PEXERCICIO AS DATE) AS X FROM RDB$DATABASE
        UNION SELECT SD_EXERCICIO FROM PLANO_SALDO_ANTERIOR WHERE ID_EMPRESA = :PID_EMPRESA
        UNION SELECT SD_EXERCICIO FROM FILIAL_SALDO_ANTERIOR WHERE ID_EMPRESA = :PID_EMPRESA
        UNION SELECT SD_EXERCICIO FROM CENTRO_CUSTO_SALDO_ANTERIOR WHERE ID_EMPRESA = :PID_EMPRESA
        UNION SELECT SD_EXERCICIO FROM PATRIMONIO_SALDO_ANTERIOR WHERE ID_EMPRESA = :PID_EMPRESA)
      ORDER BY 1
      INTO :EXERCISE
  DO
    EXECUTE PROCEDURE SP_RECALC_SALDO_ANTERIOR (:PID_EMPRESA, :PID_PLANO, :EXERCISE)
      RETURNING_VALUES :R;

  RRESULT = 1;
END^

SET TERM ; ^
