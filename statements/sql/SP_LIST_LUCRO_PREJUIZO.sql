SET TERM ^ ;

-- The net result of a company's period: over its grade-1 accounts whose
-- classified code is "3" or above (the result groups), the movement of each
-- account's subtree from PDATA_INI to PDATA_FIM (normal and depreciation
-- entries, through SP_TOTAL_LANCAMENTO_SINTETICO), credits
-- minus debits for an account of credit nature and debits minus credits
-- otherwise. Accounts of PL_TIPO "1" are revenues, the others expenses;
-- RRESULTADO is the revenues less the expenses (above 0 a profit).
CREATE OR ALTER PROCEDURE SP_LIST_LUCRO_PREJUIZO (
  PID_EMPRESA INTEGER,
  PDATA_INI   DATE,
  PDATA_FIM   DATE,
  PLAST_GRAU  CHAR(1))
RETURNS (
  RRESULTADO NUMERIC(15,3))
AS
  DECLARE VARIABLE COD VARCHAR(50);
  DECLARE VARIABLE SINAL CHAR(1);
  DECLARE VARIABLE TIPO CHAR(1);
  DECLARE VARIABLE D NUMERIC(18,3);
  DECLARE VARIABLE C NUMERIC(18,3);
  DECLARE VARIABLE MOV NUMERIC(18,3);
  DECLARE VARIABLE RECEITAS NUMERIC(18,3) = 0;
  DECLARE VARIABLE DESPESAS NUMERIC(18,3) = 0;
BEGIN
  -- Grade-1 codes are whole numbers: a longer code is a larger one.
  FOR SELECT PL_COD_ORDEM, PL_SINAL, PL_TIPO FROM PLANO_CONTA
      WHERE ID_EMPRESA = :PID_EMPRESA AND PL_GRAU = '1'
        AND (CHAR_LENGTH(TRIM(PL_COD_ORDEM)) > 1 OR TRIM(PL_COD_ORDEM) >= '3')
      ORDER BY PL_COD_ORDEM
      INTO :COD, :SINAL, :TIPO
  DO
  BEGIN
    SELECT RTOT_DEBITO, RTOT_CREDITO
      FROM SP_TOTAL_LANCAMENTO_SINTETICO(:PID_EMPRESA, :COD, :PLAST_GRAU, :PDATA_INI, :PDATA_FIM,
                                         'N', 'D', 'N', 0, 0, 0, 0, 'G')
      INTO :D, :C;
    MOV = IIF(SINAL = 'C', COALESCE(C, 0) - COALESCE(D, 0), COALESCE(D, 0) - COALESCE(C, 0));
    IF (TIPO = '1') THEN
      RECEITAS = RECEITAS + MOV;
    ELSE
      DESPESAS = DESPESAS + MOV;
  END
  RRESULTADO = RECEITAS - DESPESAS;
  SUSPEND;
END^

SET TERM ; ^
