SET TERM ^ ;

-- The horizontal-analysis lines of a company: every account of the code
-- range below the last grade, in classified-code order, each account one
-- grade above the analytic grade followed by its analytic accounts by
-- description, with the balances of up to six consecutive periods (period 1
-- the latest, PANOS of them). The amounts, the display test and the rest of
-- each line come from SP_LIST_ANALISE_H_AN; a synthetic account left out
-- takes its analytic accounts with it. GRUPO1 counts the grade-1 accounts
-- met in the range (0 before the first). No lines ahead of the range: the
-- ancestor codes (PCOD_GRAU1 .. PCOD_GRAU8) and the switches
-- PEX_CONTA_SEM_MOV and PTIPOBALANCO are accepted and not used.
CREATE OR ALTER PROCEDURE SP_LIST_ANALISE_H (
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
  PDATA_INI1        DATE,
  PDATA_FIM1        DATE,
  PDATA_INI2        DATE,
  PDATA_FIM2        DATE,
  PDATA_INI3        DATE,
  PDATA_FIM3        DATE,
  PDATA_INI4        DATE,
  PDATA_FIM4        DATE,
  PDATA_INI5        DATE,
  PDATA_FIM5        DATE,
  PDATA_INI6        DATE,
  PDATA_FIM6        DATE,
  PTIPO1            CHAR(1),
  PTIPO2            CHAR(1),
  PTIPO3            CHAR(1),
  PEX_SALDOS_ZERO   CHAR(1),
  PEX_CONTA_SEM_MOV CHAR(1),
  PTIPOSELECAO      CHAR(1),
  PTIPOBALANCO      CHAR(1),
  PSINAL_MOEDA      CHAR(1),
  PSALDO_ANTERIOR   CHAR(1),
  PANOS             INTEGER)
RETURNS (
  ID_PLANO             INTEGER,
  PL_COD_ORDEM         VARCHAR(50),
  PL_COD_PERSONALIZADO VARCHAR(60),
  PL_DESCRICAO         VARCHAR(100),
  IT_SINAL             CHAR(1),
  PL_GRAU              CHAR(1),
  IT_SALDO_ANTERIOR    NUMERIC(15,3),
  IT_DEBITO_1          NUMERIC(15,3),
  IT_CREDITO_1         NUMERIC(15,3),
  IT_SALDO_ATUAL_1     NUMERIC(15,3),
  IT_DEBITO_2          NUMERIC(15,3),
  IT_CREDITO_2         NUMERIC(15,3),
  IT_SALDO_ATUAL_2     NUMERIC(15,3),
  IT_PERC_2            NUMERIC(15,3),
  IT_DEBITO_3          NUMERIC(15,3),
  IT_CREDITO_3         NUMERIC(15,3),
  IT_SALDO_ATUAL_3     NUMERIC(15,3),
  IT_PERC_3            NUMERIC(15,3),
  IT_DEBITO_4          NUMERIC(15,3),
  IT_CREDITO_4         NUMERIC(15,3),
  IT_SALDO_ATUAL_4     NUMERIC(15,3),
  IT_PERC_4            NUMERIC(15,3),
  IT_DEBITO_5          NUMERIC(15,3),
  IT_CREDITO_5         NUMERIC(15,3),
  IT_SALDO_ATUAL_5     NUMERIC(15,3),
  IT_PERC_5            NUMERIC(15,3),
  IT_DEBITO_6          NUMERIC(15,3),
  IT_CREDITO_6         NUMERIC(15,3),
  IT_SALDO_ATUAL_6     NUMERIC(15,3),
  IT_PERC_6            NUMERIC(15,3),
  GRUPO1               INTEGER)
AS
  DECLARE VARIABLE CODE VARCHAR(50);
  DECLARE VARIABLE GRAU CHAR(1);
  DECLARE VARIABLE SHOWN SMALLINT;
  DECLARE VARIABLE PARENT_GRAU CHAR(1);
  DECLARE VARIABLE KIND CHAR(1);
BEGIN
  IF (PID_EMPRESA IS NULL OR PEXERCICIO IS NULL OR PLAST_GRAU IS NULL OR
      COALESCE(PCOD_PLANO_INI, '') = '' OR COALESCE(PCOD_PLANO_FIM, '') = '') THEN
    EXIT;
  PARENT_GRAU = CAST(CAST(PLAST_GRAU AS INTEGER) - 1 AS CHAR(1));
  GRUPO1 = 0;
  FOR SELECT PL_COD_ORDEM, PL_GRAU FROM PLANO_CONTA
      WHERE ID_EMPRESA = :PID_EMPRESA AND PL_GRAU < :PLAST_GRAU AND
            PL_COD_ORDEM BETWEEN :PCOD_PLANO_INI AND :PCOD_PLANO_FIM
      ORDER BY PL_COD_ORDEM
      INTO :CODE, :GRAU
  DO
  BEGIN
    IF (GRAU = '1') THEN
      GRUPO1 = GRUPO1 + 1;
    SHOWN = 0;
    KIND = 'N';
    WHILE (KIND IS NOT NULL) DO
    BEGIN
      FOR SELECT ID_PLANO, PL_COD_ORDEM, PL_COD_PERSONALIZADO, PL_DESCRICAO, IT_SINAL, PL_GRAU,
                 IT_SALDO_ANTERIOR, IT_DEBITO_1, IT_CREDITO_1, IT_SALDO_ATUAL_1,
                 IT_DEBITO_2, IT_CREDITO_2, IT_SALDO_ATUAL_2, IT_PERC_2,
                 IT_DEBITO_3, IT_CREDITO_3, IT_SALDO_ATUAL_3, IT_PERC_3,
                 IT_DEBITO_4, IT_CREDITO_4, IT_SALDO_ATUAL_4, IT_PERC_4,
                 IT_DEBITO_5, IT_CREDITO_5, IT_SALDO_ATUAL_5, IT_PERC_5,
                 IT_DEBITO_6, IT_CREDITO_6, IT_SALDO_ATUAL_6, IT_PERC_6
          FROM SP_LIST_ANALISE_H_AN(:PID_EMPRESA, :PID_FILIAL_INI, :PID_FILIAL_FIM, :PID_CUSTO_INI,
              :PID_CUSTO_FIM, :PVALOR_MOEDA, :CODE, :KIND, :PLAST_GRAU, :PEXERCICIO,
              :PDATA_INI1, :PDATA_FIM1, :PDATA_INI2, :PDATA_FIM2, :PDATA_INI3, :PDATA_FIM3,
              :PDATA_INI4, :PDATA_FIM4, :PDATA_INI5, :PDATA_FIM5, :PDATA_INI6, :PDATA_FIM6,
              :PTIPO1, :PTIPO2, :PTIPO3, :PEX_SALDOS_ZERO, :PTIPOSELECAO, :PSINAL_MOEDA,
              :PSALDO_ANTERIOR, :PANOS)
          INTO :ID_PLANO, :PL_COD_ORDEM, :PL_COD_PERSONALIZADO, :PL_DESCRICAO, :IT_SINAL, :PL_GRAU,
               :IT_SALDO_ANTERIOR, :IT_DEBITO_1, :IT_CREDITO_1, :IT_SALDO_ATUAL_1,
               :IT_DEBITO_2, :IT_CREDITO_2, :IT_SALDO_ATUAL_2, :IT_PERC_2,
               :IT_DEBITO_3, :IT_CREDITO_3, :IT_SALDO_ATUAL_3, :IT_PERC_3,
               :IT_DEBITO_4, :IT_CREDITO_4, :IT_SALDO_ATUAL_4, :IT_PERC_4,
               :IT_DEBITO_5, :IT_CREDITO_5, :IT_SALDO_ATUAL_5, :IT_PERC_5,
               :IT_DEBITO_6, :IT_CREDITO_6, :IT_SALDO_ATUAL_6, :IT_PERC_6
      DO
      BEGIN
        SHOWN = 1;
        SUSPEND;
      END
      -- The analytic accounts follow a shown parent of the grade above them.
      IF (KIND = 'N' AND SHOWN = 1 AND GRAU = PARENT_GRAU) THEN
        KIND = 'S';
      ELSE
        KIND = NULL;
    END
  END
END^

SET TERM ; ^
