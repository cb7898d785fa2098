SET TERM ^ ;

-- The imbalance of a company's opening balances for an exercise, from its
-- grade-1 accounts (a missing balance counts as 0): the asset account
-- (code "1") adds to the asset-liability difference and the liability
-- account (code "2") subtracts from it; any other grade-1 account counts in
-- the result difference by its type: expenses ("2") and costs ("0")
-- subtract, revenues ("1") add, "3" is left out.
--
-- The answer is the asset-liability difference when the result difference
-- is 0; otherwise the result difference minus the asset-liability one, or 0
-- when the two are equal.
CREATE OR ALTER PROCEDURE SP_DIFERENCA_SALDO (
  PID_EMPRESA INTEGER,
  PEXERCICIO  DATE)
RETURNS (
  RRESULT NUMERIC(15,3))
AS
  DECLARE VARIABLE CODE VARCHAR(50);
  DECLARE VARIABLE KIND CHAR(1);
  DECLARE VARIABLE BALANCE NUMERIC(15,3);
  DECLARE VARIABLE ASSETS_LIABILITIES NUMERIC(15,3) = 0;
  DECLARE VARIABLE RESULTS NUMERIC(15,3) = 0;
BEGIN
  FOR SELECT TRIM(P.PL_COD_ORDEM), P.PL_TIPO, COALESCE(S.SD_SALDO_ANTERIOR, 0)
        FROM PLANO_CONTA P
        LEFT JOIN PLANO_SALDO_ANTERIOR S
          ON S.ID_EMPRESA = P.ID_EMPRESA AND S.ID_PLANO = P.ID_PLANO AND S.SD_EXERCICIO = :PEXERCICIO
        WHERE P.ID_EMPRESA = :PID_EMPRESA AND P.PL_GRAU = '1'
        INTO :CODE, :KIND, :BALANCE
  DO
  BEGIN
    IF (CODE = '1') THEN
      ASSETS_LIABILITIES = ASSETS_LIABILITIES + BALANCE;
    ELSE IF (CODE = '2') THEN
      ASSETS_LIABILITIES = ASSETS_LIABILITIES - BALANCE;
    ELSE IF (KIND = '2' OR KIND = '0') THEN
      RESULTS = RESULTS - BALANCE;
    ELSE IF (KIND = '1') THEN
      RESULTS = RESULTS + BALANCE;
  END

  IF (RESULTS = 0) THEN
    RRESULT = ASSETS_LIABILITIES;
  ELSE IF (RESULTS = ASSETS_LIABILITIES) THEN
    RRESULT = 0;
  ELSE
    RRESULT = RESULTS - ASSETS_LIABILITIES;
END^

SET TERM ; ^
