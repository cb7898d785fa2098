SET TERM ^ ;

-- The balances of every account of grade PGRAU of a company, in
-- classified-code order: the balance at the day before PDATA_INI with every
-- entry kind, the period's debits and credits with the kinds asked for (the
-- three letters are a set: normal and imported entries always count,
-- closing ones with an "E", depreciation and correction ones with a "D";
-- any other letter, "L" or "N" included, adds nothing) and the final
-- balance by the account's nature, all restricted by the selection ("F"
-- branch range, "C" branch and cost-centre ranges, anything else the
-- company). The nature is debit for codes below "2" unless the sign is "C",
-- credit otherwise unless the sign is "D". Amounts are converted by the
-- currency rate (null or not above 0 counts as 1): "/" divides, anything
-- else multiplies.
--
-- Both balances come as absolute values with their sides: IT_SINAL is the
-- nature, reversed when the final balance is below -0.0001; IT_SINAL_INI
-- likewise for the balance brought forward.
--
-- An account shows when it moved in the period or PEX_CONTA_SEM_MOV is
-- "S", or when its final balance lies outside -0.0001..0.0001 or
-- PEX_SALDOS_ZERO is "S". PTIPOBALANCO "S" keeps only the accounts with a
-- final balance whose code sorts below "3" (the balance sheet's).
-- Nothing is returned unless both dates are on or after PEXERCICIO.
CREATE OR ALTER PROCEDURE SP_LIST_SALDOS (
  PID_EMPRESA       INTEGER,
  PID_FILIAL_INI    INTEGER,
  PID_FILIAL_FIM    INTEGER,
  PID_CUSTO_INI     INTEGER,
  PID_CUSTO_FIM     INTEGER,
  PVALOR_MOEDA      NUMERIC(15,3),
  PEXERCICIO        DATE,
  PDATA_INI         DATE,
  PDATA_FIM         DATE,
  PTIPO1            CHAR(1),
  PTIPO2            CHAR(1),
  PTIPO3            CHAR(1),
  PEX_SALDOS_ZERO   CHAR(1),
  PEX_CONTA_SEM_MOV CHAR(1),
  PTIPOSELECAO      CHAR(1),
  PTIPOBALANCO      CHAR(1),
  PSINAL_MOEDA      CHAR(1),
  PGRAU             CHAR(1))
RETURNS (
  ID_PLANO             INTEGER,
  PL_COD_ORDEM         VARCHAR(50),
  PL_COD_PERSONALIZADO VARCHAR(60),
  PL_DESCRICAO         VARCHAR(60),
  IT_SINAL_INI         CHAR(1),
  IT_SINAL             CHAR(1),
  PL_GRAU              CHAR(1),
  IT_SALDO_ANTERIOR    NUMERIC(15,3),
  IT_DEBITO            NUMERIC(15,3),
  IT_CREDITO           NUMERIC(15,3),
  IT_SALDO_ATUAL       NUMERIC(15,3),
  PL_COD_NATUREZA      CHAR(2),
  PL_COD_ANT_I157      VARCHAR(40))
AS
  DECLARE VARIABLE RATE NUMERIC(15,3);
  DECLARE VARIABLE SINAL CHAR(1);
  DECLARE VARIABLE NATURE CHAR(1);
  DECLARE VARIABLE PREVIOUS NUMERIC(18,3);
  DECLARE VARIABLE DEBITS NUMERIC(18,3);
  DECLARE VARIABLE CREDITS NUMERIC(18,3);
  DECLARE VARIABLE OPENING NUMERIC(18,3);
  DECLARE VARIABLE CLOSING NUMERIC(18,3);
  DECLARE VARIABLE SHOWN SMALLINT;
BEGIN
  IF (PID_EMPRESA IS NULL OR PEXERCICIO IS NULL OR PDATA_INI IS NULL OR PDATA_FIM IS NULL OR
      PDATA_INI < PEXERCICIO OR PDATA_FIM < PEXERCICIO OR PGRAU IS NULL) THEN
    EXIT;
  RATE = IIF(COALESCE(PVALOR_MOEDA, 0) > 0, PVALOR_MOEDA, 1);

  FOR SELECT ID_PLANO, PL_COD_ORDEM, PL_COD_PERSONALIZADO, PL_DESCRICAO, PL_SINAL, PL_GRAU,
             PL_COD_NATUREZA, PL_COD_ANT_I157
      FROM PLANO_CONTA
      WHERE ID_EMPRESA = :PID_EMPRESA AND PL_GRAU = :PGRAU
      ORDER BY PL_COD_ORDEM
      INTO :ID_PLANO, :PL_COD_ORDEM, :PL_COD_PERSONALIZADO, :PL_DESCRICAO, :SINAL, :PL_GRAU,
           :PL_COD_NATUREZA, :PL_COD_ANT_I157
  DO
  BEGIN
    IT_SINAL = IIF(PL_COD_ORDEM < '2', IIF(SINAL = 'C', 'C', 'D'), IIF(SINAL = 'D', 'D', 'C'));
    NATURE = IIF(IT_SINAL = 'D', 'A', 'P');
    SELECT RRESULT FROM SP_SALDO_CONTA_DIA(:PID_EMPRESA, :ID_PLANO, :PID_FILIAL_INI, :PID_FILIAL_FIM,
        :PID_CUSTO_INI, :PID_CUSTO_FIM, :PEXERCICIO, :PDATA_INI - 1, :PTIPOSELECAO, :NATURE, 'N', 'E', 'D')
      INTO :PREVIOUS;
    SELECT RTOT_DEBITO, RTOT_CREDITO FROM SP_TOTAL_LANCAMENTO(:PID_EMPRESA, :ID_PLANO, :PDATA_INI,
        :PDATA_FIM, :PTIPO1, :PTIPO2, :PTIPO3, :PTIPOSELECAO, :PID_FILIAL_INI, :PID_FILIAL_FIM,
        :PID_CUSTO_INI, :PID_CUSTO_FIM)
      INTO :DEBITS, :CREDITS;
    OPENING = IIF(PSINAL_MOEDA = '/', COALESCE(PREVIOUS, 0) / RATE, COALESCE(PREVIOUS, 0) * RATE);
    DEBITS = IIF(PSINAL_MOEDA = '/', COALESCE(DEBITS, 0) / RATE, COALESCE(DEBITS, 0) * RATE);
    CREDITS = IIF(PSINAL_MOEDA = '/', COALESCE(CREDITS, 0) / RATE, COALESCE(CREDITS, 0) * RATE);
    CLOSING = IIF(IT_SINAL = 'D', OPENING + DEBITS - CREDITS, OPENING + CREDITS - DEBITS);

    IF (PTIPOBALANCO = 'S') THEN
      SHOWN = IIF(ABS(CLOSING) > 0.0001 AND PL_COD_ORDEM < '3', 1, 0);
    ELSE IF (PEX_CONTA_SEM_MOV = 'S' OR DEBITS > 0 OR CREDITS > 0 OR PEX_SALDOS_ZERO = 'S' OR
             ABS(CLOSING) > 0.0001) THEN
      SHOWN = 1;
    ELSE
      SHOWN = 0;

    IF (SHOWN = 1) THEN
    BEGIN
      IT_SINAL_INI = IT_SINAL;
      IF (OPENING < -0.0001) THEN
      BEGIN
        IT_SINAL_INI = IIF(IT_SINAL = 'D', 'C', 'D');
        OPENING = -OPENING;
      END
      IF (CLOSING < -0.0001) THEN
      BEGIN
        IT_SINAL = IIF(IT_SINAL = 'D', 'C', 'D');
        CLOSING = -CLOSING;
      END
      IT_SALDO_ANTERIOR = OPENING;
      IT_DEBITO = DEBITS;
      IT_CREDITO = CREDITS;
      IT_SALDO_ATUAL = CLOSING;
      SUSPEND;
    END
  END
END^

SET TERM ; ^
