SET TERM ^ ;

-- The five balances of a company's financial ratios at PDATA_FIM: one row
-- (RESULT 1) when the company's CONFIGURACAO_AN_FINANCEIRA row names all
-- five accounts (above 0), none otherwise. Each account, in the order
-- current assets, current liabilities, long-term receivables, long-term
-- liabilities, total assets: its subtree's balance at the end of the day
-- before PDATA_INI (from the exercise's opening balance at PEXERCICIO) plus
-- its movement from PDATA_INI to PDATA_FIM, debits minus credits for a
-- debit-nature account, credits minus debits otherwise; normal and imported
-- entries always, closing entries when one of PTIPO1 to PTIPO3 is "E",
-- depreciation and correction entries when one is "D"; the branch and
-- cost-centre selection PTIPOSELECAO ("G", "F", "C") with its ranges (null
-- counts as 0). Then the currency factor (null or not above 0 counts as 1)
-- divides with "/" and multiplies otherwise; values kept to two decimals.
-- An account missing from the chart counts 0.
CREATE OR ALTER PROCEDURE SP_LIST_ANALISE_FINANCEIRA (
  PID_EMPRESA    INTEGER,
  PVALOR_MOEDA   NUMERIC(15,3),
  PDATA_INI      DATE,
  PDATA_FIM      DATE,
  PID_FILIAL_INI INTEGER,
  PID_FILIAL_FIM INTEGER,
  PID_CUSTO_INI  INTEGER,
  PID_CUSTO_FIM  INTEGER,
  PLAST_GRAU     CHAR(1),
  PEXERCICIO     DATE,
  PTIPO1         CHAR(1),
  PTIPO2         CHAR(1),
  PTIPO3         CHAR(1),
  PTIPOSELECAO   CHAR(1),
  PSINAL_MOEDA   CHAR(1))
RETURNS (
  RESULT INTEGER,
  RAC    NUMERIC(15,2),
  RPC    NUMERIC(15,2),
  RRLP   NUMERIC(15,2),
  RELP   NUMERIC(15,2),
  RAT    NUMERIC(15,2))
AS
  DECLARE VARIABLE RATE NUMERIC(15,3);
  DECLARE VARIABLE AC INTEGER;
  DECLARE VARIABLE PC INTEGER;
  DECLARE VARIABLE RLP INTEGER;
  DECLARE VARIABLE ELP INTEGER;
  DECLARE VARIABLE ATT INTEGER;
  DECLARE VARIABLE I INTEGER;
  DECLARE VARIABLE CONTA INTEGER;
  DECLARE VARIABLE CODIGO VARCHAR(50);
  DECLARE VARIABLE SINAL CHAR(1);
  DECLARE VARIABLE NATUREZA CHAR(1);
  DECLARE VARIABLE ANTERIOR NUMERIC(18,3);
  DECLARE VARIABLE D NUMERIC(18,3);
  DECLARE VARIABLE C NUMERIC(18,3);
  DECLARE VARIABLE SALDO NUMERIC(18,3);
  DECLARE VARIABLE FI INTEGER;
  DECLARE VARIABLE FF INTEGER;
  DECLARE VARIABLE CI INTEGER;
  DECLARE VARIABLE CF INTEGER;
  DECLARE VARIABLE SEL CHAR(1);
BEGIN
  IF (PID_EMPRESA IS NULL OR PDATA_INI IS NULL OR PDATA_FIM IS NULL) THEN
    EXIT;
  SELECT ID_ATIVO_CIRCULANTE, ID_PASSIVO_CIRCULANTE, ID_REALIZAVEL_LONGO_PRAZO, ID_EXIGIVEL_LONGO_PRAZO,
         ID_ATIVO_TOTAL
    FROM CONFIGURACAO_AN_FINANCEIRA WHERE ID_EMPRESA = :PID_EMPRESA
    INTO :AC, :PC, :RLP, :ELP, :ATT;
  IF (COALESCE(AC, 0) <= 0 OR COALESCE(PC, 0) <= 0 OR COALESCE(RLP, 0) <= 0 OR COALESCE(ELP, 0) <= 0
      OR COALESCE(ATT, 0) <= 0) THEN
    EXIT;
  RATE = IIF(COALESCE(PVALOR_MOEDA, 0) > 0, PVALOR_MOEDA, 1);
  FI = COALESCE(PID_FILIAL_INI, 0);
  FF = COALESCE(PID_FILIAL_FIM, 0);
  CI = COALESCE(PID_CUSTO_INI, 0);
  CF = COALESCE(PID_CUSTO_FIM, 0);
  SEL = COALESCE(PTIPOSELECAO, 'G');

  I = 1;
  WHILE (I <= 5) DO
  BEGIN
    CONTA = CASE I WHEN 1 THEN AC WHEN 2 THEN PC WHEN 3 THEN RLP WHEN 4 THEN ELP ELSE ATT END;
    CODIGO = NULL;
    SINAL = NULL;
    SELECT PL_COD_ORDEM, PL_SINAL FROM PLANO_CONTA WHERE ID_EMPRESA = :PID_EMPRESA AND ID_PLANO = :CONTA
      INTO :CODIGO, :SINAL;
    SALDO = 0;
    IF (CODIGO IS NOT NULL) THEN
    BEGIN
      NATUREZA = IIF(SINAL = 'D', 'A', 'P');
      ANTERIOR = NULL;
      D = NULL;
      C = NULL;
      SELECT RRESULT
        FROM SP_SALDO_CONTA_DIA_SINTETICA(:PID_EMPRESA, :FI, :FF, :CI, :CF, :CONTA, :CODIGO, :PLAST_GRAU,
                                          :PEXERCICIO, :PDATA_INI - 1, :PTIPO1, :PTIPO2, :PTIPO3, :NATUREZA,
                                          :SEL)
        INTO :ANTERIOR;
      SELECT RTOT_DEBITO, RTOT_CREDITO
        FROM SP_TOTAL_LANCAMENTO_SINTETICO(:PID_EMPRESA, :CODIGO, :PLAST_GRAU, :PDATA_INI, :PDATA_FIM,
                                           :PTIPO1, :PTIPO2, :PTIPO3, :FI, :FF, :CI, :CF, :SEL)
        INTO :D, :C;
      SALDO = COALESCE(ANTERIOR, 0) + IIF(NATUREZA = 'A', COALESCE(D, 0) - COALESCE(C, 0),
                                                          COALESCE(C, 0) - COALESCE(D, 0));
      SALDO = IIF(PSINAL_MOEDA = '/', SALDO / RATE, SALDO * RATE);
    END
    IF (I = 1) THEN RAC = SALDO;
    ELSE IF (I = 2) THEN RPC = SALDO;
    ELSE IF (I = 3) THEN RRLP = SALDO;
    ELSE IF (I = 4) THEN RELP = SALDO;
    ELSE RAT = SALDO;
    I = I + 1;
  END
  RESULT = 1;
  SUSPEND;
END^

SET TERM ; ^
