SET TERM ^ ;

-- The trial-balance lines of a company: the ancestors named ahead of the
-- code range (GRUPO1 0, always shown), then every account of the range
-- below the last grade in classified-code order, each account one grade
-- above the analytic grade followed by its analytic accounts by
-- description (the range's lines come from SP_LIST_BALANCETE_AN, which
-- computes them, and are listed here in that order). Descriptions come
-- indented by grade. Amounts:
-- the balance at the day before PDATA_INI with every entry kind, the
-- period's debits and credits with the kinds asked for (normal entries
-- always, closing with "E", depreciation and correction with "D"), both
-- over the account's subtree and restricted by the selection ("F" branch
-- range, "C" branch and cost-centre ranges, anything else the company).
-- The nature is debit for codes below "2" unless the sign is "C", credit
-- otherwise unless the sign is "D". Amounts are converted by the currency
-- rate (null or not above 0 counts as 1): "/" divides, anything else
-- multiplies; which lines show is decided on the unconverted amounts.
-- PTIPOBALANCO "S" (the closing balance sheet) keeps only accounts with a
-- balance whose code sorts below "3"; otherwise a line shows when it moved
-- or PEX_CONTA_SEM_MOV is "S", or when it has a balance or PEX_SALDOS_ZERO
-- is "S". A synthetic account that fails still shows when either flag is
-- "N" and some account of its subtree passes; when none does, its
-- analytic accounts are skipped with it.
CREATE OR ALTER PROCEDURE SP_LIST_BALANCETE (
  PID_EMPRESA       INTEGER,
  PID_FILIAL_INI    INTEGER,
  PID_FILIAL_FIM    INTEGER,
  PID_CUSTO_INI     INTEGER,
  PID_CUSTO_FIM     INTEGER,
  PVALOR_MOEDA      NUMERIC(15,3),
  PCOD_GRAU1        VARCHAR(50),
  PCOD_GRAU2        VARCHAR(50),
  PCOD_GRAU3        VARCHAR(50),
  PCOD_GRAU4        VARCHAR(50),
  PCOD_GRAU5        VARCHAR(50),
  PCOD_GRAU6        VARCHAR(50),
  PCOD_GRAU7        VARCHAR(50),
  PCOD_GRAU8        VARCHAR(50),
  PCOD_PLANO_INI    VARCHAR(50),
  PCOD_PLANO_FIM    VARCHAR(50),
  PLAST_GRAU        CHAR(1),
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
  PSINAL_MOEDA      CHAR(1))
RETURNS (
  ID_PLANO             INTEGER,
  PL_COD_ORDEM         VARCHAR(50),
  PL_COD_PERSONALIZADO VARCHAR(60),
  PL_DESCRICAO         VARCHAR(100),
  IT_SINAL             CHAR(1),
  PL_GRAU              CHAR(1),
  IT_SALDO_ANTERIOR    NUMERIC(15,3),
  IT_DEBITO            NUMERIC(15,3),
  IT_CREDITO           NUMERIC(15,3),
  IT_SALDO_ATUAL       NUMERIC(15,3),
  GRUPO1               INTEGER,
  PL_COD_NATUREZA      CHAR(2))
AS
  DECLARE VARIABLE RATE NUMERIC(15,3);
  DECLARE VARIABLE K INTEGER;
  DECLARE VARIABLE ANCESTOR VARCHAR(50);
  DECLARE VARIABLE SINAL CHAR(1);
  DECLARE VARIABLE DESCRICAO VARCHAR(60);
  DECLARE VARIABLE NATURE CHAR(1);
  DECLARE VARIABLE PREVIOUS NUMERIC(15,3);
  DECLARE VARIABLE DEBITS NUMERIC(15,3);
  DECLARE VARIABLE CREDITS NUMERIC(15,3);
  DECLARE VARIABLE SHEET CHAR(1);
BEGIN
  IF (PID_EMPRESA IS NULL OR PEXERCICIO IS NULL OR PDATA_INI IS NULL OR PDATA_FIM IS NULL OR
      PDATA_INI < PEXERCICIO OR PDATA_FIM < PEXERCICIO OR PDATA_INI > PDATA_FIM OR PLAST_GRAU IS NULL OR
      COALESCE(PCOD_PLANO_INI, '') = '' OR COALESCE(PCOD_PLANO_FIM, '') = '') THEN
    EXIT;
  RATE = IIF(COALESCE(PVALOR_MOEDA, 0) > 0, PVALOR_MOEDA, 1);
  SHEET = IIF(PTIPOBALANCO = 'S', 'S', 'N');

  -- The ancestors of the first account of the range, shown whatever their
  -- amounts.
  K = 1;
  WHILE (K <= 8) DO
  BEGIN
    ANCESTOR = DECODE(K, 1, PCOD_GRAU1, 2, PCOD_GRAU2, 3, PCOD_GRAU3, 4, PCOD_GRAU4,
                         5, PCOD_GRAU5, 6, PCOD_GRAU6, 7, PCOD_GRAU7, PCOD_GRAU8);
    IF (COALESCE(ANCESTOR, '') <> '' AND ANCESTOR < PCOD_PLANO_INI AND
        (SHEET = 'N' OR ANCESTOR < '3')) THEN
      FOR SELECT ID_PLANO, PL_COD_ORDEM, PL_COD_PERSONALIZADO, PL_DESCRICAO, PL_SINAL, PL_GRAU,
                 PL_COD_NATUREZA
          FROM PLANO_CONTA
          WHERE ID_EMPRESA = :PID_EMPRESA AND PL_COD_ORDEM = :ANCESTOR
          INTO :ID_PLANO, :PL_COD_ORDEM, :PL_COD_PERSONALIZADO, :DESCRICAO, :SINAL, :PL_GRAU,
               :PL_COD_NATUREZA
      DO
      BEGIN
        IT_SINAL = IIF(PL_COD_ORDEM < '2', IIF(SINAL = 'C', 'C', 'D'), IIF(SINAL = 'D', 'D', 'C'));
        NATURE = IIF(IT_SINAL = 'D', 'A', 'P');
        SELECT RRESULT FROM SP_SALDO_CONTA_DIA_SINTETICA(:PID_EMPRESA, :PID_FILIAL_INI, :PID_FILIAL_FIM,
            :PID_CUSTO_INI, :PID_CUSTO_FIM, :ID_PLANO, :PL_COD_ORDEM, :PLAST_GRAU, :PEXERCICIO,
            :PDATA_INI - 1, 'N', 'E', 'D', :NATURE, :PTIPOSELECAO)
          INTO :PREVIOUS;
        SELECT RTOT_DEBITO, RTOT_CREDITO FROM SP_TOTAL_LANCAMENTO_SINTETICO(:PID_EMPRESA, :PL_COD_ORDEM, :PLAST_GRAU,
            :PDATA_INI, :PDATA_FIM, :PTIPO1, :PTIPO2, :PTIPO3, :PID_FILIAL_INI, :PID_FILIAL_FIM,
            :PID_CUSTO_INI, :PID_CUSTO_FIM, :PTIPOSELECAO)
          INTO :DEBITS, :CREDITS;
        IT_SALDO_ANTERIOR = IIF(PSINAL_MOEDA = '/', COALESCE(PREVIOUS, 0) / RATE, COALESCE(PREVIOUS, 0) * RATE);
        IT_DEBITO = IIF(PSINAL_MOEDA = '/', COALESCE(DEBITS, 0) / RATE, COALESCE(DEBITS, 0) * RATE);
        IT_CREDITO = IIF(PSINAL_MOEDA = '/', COALESCE(CREDITS, 0) / RATE, COALESCE(CREDITS, 0) * RATE);
        IT_SALDO_ATUAL = IIF(IT_SINAL = 'D', IT_SALDO_ANTERIOR + IT_DEBITO - IT_CREDITO,
                             IT_SALDO_ANTERIOR + IT_CREDITO - IT_DEBITO);
        PL_DESCRICAO = LPAD('', CAST(PL_GRAU AS INTEGER) - 1) || COALESCE(DESCRICAO, '');
        GRUPO1 = 0;
        SUSPEND;
      END
    K = K + 1;
  END

  FOR SELECT ID_PLANO, PL_COD_ORDEM, PL_COD_PERSONALIZADO, PL_DESCRICAO, IT_SINAL, PL_GRAU,
             IT_SALDO_ANTERIOR, IT_DEBITO, IT_CREDITO, IT_SALDO_ATUAL, GRUPO1, PL_COD_NATUREZA
      FROM SP_LIST_BALANCETE_AN(:PID_EMPRESA, :PID_FILIAL_INI, :PID_FILIAL_FIM, :PID_CUSTO_INI,
          :PID_CUSTO_FIM, :PVALOR_MOEDA, :PCOD_PLANO_INI, :PCOD_PLANO_FIM, :PLAST_GRAU, :PEXERCICIO,
          :PDATA_INI, :PDATA_FIM, :PTIPO1, :PTIPO2, :PTIPO3, :PEX_SALDOS_ZERO, :PEX_CONTA_SEM_MOV,
          :PTIPOSELECAO, :SHEET, :PSINAL_MOEDA)
      ORDER BY RORDEM, ID_PLANO
      INTO :ID_PLANO, :PL_COD_ORDEM, :PL_COD_PERSONALIZADO, :PL_DESCRICAO, :IT_SINAL, :PL_GRAU,
           :IT_SALDO_ANTERIOR, :IT_DEBITO, :IT_CREDITO, :IT_SALDO_ATUAL, :GRUPO1, :PL_COD_NATUREZA
  DO
    SUSPEND;
END^

SET TERM ; ^
