SET TERM ^ ;

-- The sub-accounts an income statement lists under a configured account
-- whose classified code is PCOD_ORDEM: the accounts of the last two grades
-- whose parent is that code or lies under it (the code itself or codes
-- beginning with it and a point, so "3.1" never takes in "3.10.01"), in
-- classified-code order. Each is valued as the configured accounts are:
-- its balance at the day before PDATA_INI plus the period's movement, both
-- of its subtree; for a last-grade account that is its own month rows for
-- whole months and its own entries for the days of partial ones, the
-- figures its entries give without reading a year of them. Debit-nature
-- accounts count debits minus credits, the others credits minus debits;
-- then the currency factor (null or not above 0 is 1) divides with "/"
-- and multiplies otherwise. Unless PEX_SALDOS_ZERO is "S" an account whose
-- balance rounds to a whole 0 is left out. The description comes indented
-- by 4 (last grade but one) or 8 blanks (last grade). PTIPO1 to PTIPO3 are accepted for the caller's sake only.
CREATE OR ALTER PROCEDURE SP_LIST_DRE_AN (
  PID_EMPRESA     INTEGER,
  PCOD_ORDEM      VARCHAR(50),
  PVALOR_MOEDA    NUMERIC(15,3),
  PEXERCICIO      DATE,
  PDATA_INI       DATE,
  PDATA_FIM       DATE,
  PTIPO1          CHAR(1),
  PTIPO2          CHAR(1),
  PTIPO3          CHAR(1),
  PEX_SALDOS_ZERO CHAR(1),
  PLAST_GRAU      CHAR(1),
  PSINAL_MOEDA    CHAR(1))
RETURNS (
  ID_PLANO       INTEGER,
  PL_COD_ORDEM   VARCHAR(50),
  PL_DESCRICAO   VARCHAR(100),
  PL_GRAU        CHAR(1),
  PL_SINAL       CHAR(1),
  PL_SALDO_ATUAL NUMERIC(18,3))
AS
  DECLARE VARIABLE RATE NUMERIC(15,3);
  DECLARE VARIABLE ULTIMO INTEGER;
  DECLARE VARIABLE DESCRICAO VARCHAR(60);
  DECLARE VARIABLE NATUREZA CHAR(1);
  DECLARE VARIABLE ANTERIOR NUMERIC(18,3);
  DECLARE VARIABLE D NUMERIC(18,3);
  DECLARE VARIABLE C NUMERIC(18,3);
  DECLARE VARIABLE SALDO NUMERIC(18,3);
BEGIN
  IF (PID_EMPRESA IS NULL OR PCOD_ORDEM IS NULL OR PCOD_ORDEM = '' OR PLAST_GRAU IS NULL
      OR PDATA_INI IS NULL OR PDATA_FIM IS NULL) THEN
    EXIT;
  RATE = IIF(COALESCE(PVALOR_MOEDA, 0) > 0, PVALOR_MOEDA, 1);
  ULTIMO = CAST(PLAST_GRAU AS INTEGER);

  FOR SELECT ID_PLANO, PL_COD_ORDEM, PL_DESCRICAO, PL_GRAU, PL_SINAL
      FROM PLANO_CONTA
      WHERE ID_EMPRESA = :PID_EMPRESA
        AND (PL_COD_ORDEM_PARENTE = :PCOD_ORDEM OR PL_COD_ORDEM_PARENTE STARTING WITH :PCOD_ORDEM || '.')
        AND PL_GRAU IN (:PLAST_GRAU, CAST(:ULTIMO - 1 AS CHAR(1)))
      ORDER BY PL_COD_ORDEM
      INTO :ID_PLANO, :PL_COD_ORDEM, :DESCRICAO, :PL_GRAU, :PL_SINAL
  DO
  BEGIN
    NATUREZA = IIF(PL_SINAL = 'D', 'A', 'P');
    SELECT RRESULT
      FROM SP_SALDO_CONTA_DIA_SINTETICA(:PID_EMPRESA, 0, 0, 0, 0, :ID_PLANO, :PL_COD_ORDEM, :PLAST_GRAU,
                                        :PEXERCICIO, :PDATA_INI - 1, 'D', 'E', 'N', :NATUREZA, 'G')
      INTO :ANTERIOR;
    SELECT RTOT_DEBITO, RTOT_CREDITO
      FROM SP_TOTAL_LANCAMENTO_SINTETICO(:PID_EMPRESA, :PL_COD_ORDEM, :PLAST_GRAU, :PDATA_INI, :PDATA_FIM,
                                         'D', 'N', 'N', 0, 0, 0, 0, 'G')
      INTO :D, :C;
    PL_DESCRICAO = LPAD('', IIF(PL_GRAU = PLAST_GRAU, 8, 4)) || COALESCE(DESCRICAO, '');
    SALDO = COALESCE(ANTERIOR, 0) + IIF(NATUREZA = 'A', COALESCE(D, 0) - COALESCE(C, 0),
                                                        COALESCE(C, 0) - COALESCE(D, 0));
    PL_SALDO_ATUAL = IIF(PSINAL_MOEDA = '/', SALDO / RATE, SALDO * RATE);
    IF (PEX_SALDOS_ZERO = 'S' OR ROUND(PL_SALDO_ATUAL, 0) <> 0) THEN
      SUSPEND;
  END
END^

SET TERM ; ^
