SET TERM ^ ;

-- The movement from PDATA_INI to PDATA_FIM of the account whose classified
-- code is PCOD_ORDEM and everything under it, as the managerial income
-- statements value their lines: normal and depreciation entries only
-- (closing entries never count), with the branch and cost-centre selection
-- PTIPOSELECAO ("G" whole company, "F" the branch range, "C" both ranges);
-- credits minus debits when PL_SINAL is "C", debits minus credits
-- otherwise; then the currency factor (null or not above 0 counts as 1)
-- divides with "/" and multiplies otherwise. 0 for an unknown code.
CREATE OR ALTER PROCEDURE SP_DRE_GERENCIAL_VALOR (
  PID_EMPRESA    INTEGER,
  PCOD_ORDEM     VARCHAR(50),
  PL_SINAL       CHAR(1),
  PLAST_GRAU     CHAR(1),
  PDATA_INI      DATE,
  PDATA_FIM      DATE,
  PID_FILIAL_INI INTEGER,
  PID_FILIAL_FIM INTEGER,
  PID_CUSTO_INI  INTEGER,
  PID_CUSTO_FIM  INTEGER,
  PTIPOSELECAO   CHAR(1),
  PVALOR_MOEDA   NUMERIC(15,3),
  PSINAL_MOEDA   CHAR(1))
RETURNS (
  RVALOR NUMERIC(18,3))
AS
  DECLARE VARIABLE RATE NUMERIC(15,3);
  DECLARE VARIABLE D NUMERIC(18,3);
  DECLARE VARIABLE C NUMERIC(18,3);
BEGIN
  RVALOR = 0;
  IF (PCOD_ORDEM IS NULL OR PDATA_INI IS NULL OR PDATA_FIM IS NULL) THEN
  BEGIN
    SUSPEND;
    EXIT;
  END
  RATE = IIF(COALESCE(PVALOR_MOEDA, 0) > 0, PVALOR_MOEDA, 1);
  SELECT RTOT_DEBITO, RTOT_CREDITO
    FROM SP_TOTAL_LANCAMENTO_SINTETICO(:PID_EMPRESA, :PCOD_ORDEM, :PLAST_GRAU, :PDATA_INI, :PDATA_FIM,
                                       'D', 'N', 'N', COALESCE(:PID_FILIAL_INI, 0), COALESCE(:PID_FILIAL_FIM, 0),
                                       COALESCE(:PID_CUSTO_INI, 0), COALESCE(:PID_CUSTO_FIM, 0),
                                       COALESCE(:PTIPOSELECAO, 'G'))
    INTO :D, :C;
  RVALOR = IIF(PL_SINAL = 'C', COALESCE(C, 0) - COALESCE(D, 0), COALESCE(D, 0) - COALESCE(C, 0));
  RVALOR = IIF(PSINAL_MOEDA = '/', RVALOR / RATE, RVALOR * RATE);
  SUSPEND;
END^

SET TERM ; ^
