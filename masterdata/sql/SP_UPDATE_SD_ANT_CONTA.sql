SET TERM ^ ;

-- Sets an account's opening balance and recomputes its ancestors up to
-- grade 1 (SP_RECALC_SALDO_ANTERIOR on the parent): each ancestor's rows
-- per own cost-centre link and per branch become the sign-rule sums of its
-- sub-accounts' rows, and its account row the sign-rule sum of theirs. A
-- null balance counts as 0.
--
-- With check "S" an account that has sub-accounts or, having none, branch
-- links is refused (-1) and nothing changes: its balance comes from below.
-- Returns 1. PTIPO is the account group, accepted for the callers' sake.
CREATE OR ALTER PROCEDURE SP_UPDATE_SD_ANT_CONTA (
  PID_EMPRESA    INTEGER,
  PID_PLANO      INTEGER,
  PCOD_ORDEM     VARCHAR(50),
  PEXERCICIO     DATE,
  PSALDO_NOVO    NUMERIC(15,3),
  PCHECK_FILIAIS CHAR(1),
  PTIPO          CHAR(1))
RETURNS (
  RRESULT INTEGER)
AS
  DECLARE VARIABLE CODE VARCHAR(50);
  DECLARE VARIABLE PARENT_CODE VARCHAR(40);
  DECLARE VARIABLE PARENT_ID INTEGER;
BEGIN
  RRESULT = 0;
  CODE = COALESCE(TRIM(PCOD_ORDEM), '');
  IF (PCHECK_FILIAIS = 'S') THEN
  BEGIN
    IF (CODE <> '' AND EXISTS(SELECT 1 FROM PLANO_CONTA
                              WHERE ID_EMPRESA = :PID_EMPRESA AND PL_COD_ORDEM_PARENTE = :CODE)) THEN
    BEGIN
      RRESULT = -1;
      EXIT;
    END
    IF (EXISTS(SELECT 1 FROM PLANO_FILIAL
               WHERE ID_EMPRESA = :PID_EMPRESA AND ID_PLANO = :PID_PLANO)) THEN
    BEGIN
      RRESULT = -1;
      EXIT;
    END
  END

  EXECUTE PROCEDURE SP_INSERT_SALDO_PLANO (:PID_EMPRESA, :PID_PLANO, COALESCE(:PSALDO_NOVO, 0), :PEXERCICIO);

  -- The chart's own parent code decides where the balance climbs to.
  SELECT PL_COD_ORDEM_PARENTE FROM PLANO_CONTA
    WHERE ID_EMPRESA = :PID_EMPRESA AND ID_PLANO = :PID_PLANO
    INTO :PARENT_CODE;
  PARENT_ID = NULL;
  IF (COALESCE(TRIM(PARENT_CODE), '') <> '') THEN
    SELECT ID_PLANO FROM PLANO_CONTA
      WHERE ID_EMPRESA = :PID_EMPRESA AND PL_COD_ORDEM = :PARENT_CODE
      INTO :PARENT_ID;
  IF (PARENT_ID IS NOT NULL) THEN
    EXECUTE PROCEDURE SP_RECALC_SALDO_ANTERIOR (:PID_EMPRESA, :PARENT_ID, :PEXERCICIO)
      RETURNING_VALUES :RRESULT;
  RRESULT = 1;
END^

SET TERM ; ^
