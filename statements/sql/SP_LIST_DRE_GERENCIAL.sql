SET TERM ^ ;

-- The managerial income statement of a company for one period and one
-- branch / cost-centre selection ("G" whole company, "F" the branch range,
-- "C" the branch and cost-centre ranges), in print order. The configured
-- accounts of each group ("1" revenues, "0" costs, "2" expenses, "3"
-- non-operating; within a group by CD_ORDEM, then classified code) are
-- valued by the period's movement of their subtree alone, no balance
-- brought forward (SP_DRE_GERENCIAL_VALOR: normal and depreciation entries,
-- never closing ones, whatever PTIPO1 to PTIPO3 say), each followed by its
-- sub-accounts (SP_LIST_DRE_GERENCIAL_AN), which do not enter the totals.
-- Unless PEX_SALDOS_ZERO is "S" a line whose value is exactly 0 is left out
-- (it still counts in the totals).
--
-- A group ends with its total (ID_PLANO null, PL_TIPO the group) and a
-- spacer (ID_PLANO 0), both only when the group listed an account. The
-- running result: net revenue = credit - debit accounts; costs, expenses
-- and the non-operating net then take off their debit-nature accounts and
-- add back the credit-nature ones (a credit-nature cost raises the gross
-- result). Then the provisions named in PARAMETRO_CONTA, social
-- contribution ("S") and income tax ("R"), each valued as the accounts
-- are: its line indented by 5 blanks, the result after it, a spacer after
-- the first; and a spacer and the final line (ID_PLANO 999999, PL_TIPO "T")
-- with the profit or loss caption + " = >".
--
-- Percentages: PL_PER_VENDAS = value * 100 / the value of the first revenue
-- account read; PL_PER_BRUTO = value * 100 / net revenue on the revenue
-- total (100) and on every line after the revenue group; a zero base gives
-- 0. Spacers carry neither. PFATUR_GLOBAL changes nothing.
CREATE OR ALTER PROCEDURE SP_LIST_DRE_GERENCIAL (
  PID_EMPRESA     INTEGER,
  PID_FILIAL_INI  INTEGER,
  PID_FILIAL_FIM  INTEGER,
  PID_CUSTO_INI   INTEGER,
  PID_CUSTO_FIM   INTEGER,
  PTIPOSELECAO    CHAR(1),
  PVALOR_MOEDA    NUMERIC(15,3),
  PEXERCICIO      DATE,
  PDATA_INI       DATE,
  PDATA_FIM       DATE,
  PTIPO1          CHAR(1),
  PTIPO2          CHAR(1),
  PTIPO3          CHAR(1),
  PEX_SALDOS_ZERO CHAR(1),
  PLAST_GRAU      CHAR(1),
  PSINAL_MOEDA    CHAR(1),
  PFATUR_GLOBAL   CHAR(1))
RETURNS (
  ID_PLANO       INTEGER,
  PL_COD_ORDEM   VARCHAR(50),
  PL_DESCRICAO   VARCHAR(100),
  PL_GRAU        CHAR(1),
  PL_SINAL       CHAR(1),
  PL_TIPO        CHAR(1),
  PL_SALDO_ATUAL NUMERIC(18,3),
  PL_PER_VENDAS  NUMERIC(18,3),
  PL_PER_BRUTO   NUMERIC(18,3))
AS
  DECLARE VARIABLE PROVISAO_CS INTEGER;
  DECLARE VARIABLE PROVISAO_IR INTEGER;
  DECLARE VARIABLE PROVISAO INTEGER;
  DECLARE VARIABLE CAPTION_LUCRO VARCHAR(100);
  DECLARE VARIABLE CAPTION_PREJUIZO VARCHAR(100);
  DECLARE VARIABLE G INTEGER;
  DECLARE VARIABLE GRUPO CHAR(1);
  DECLARE VARIABLE LISTOU SMALLINT;
  DECLARE VARIABLE CONTA INTEGER;
  DECLARE VARIABLE CODIGO VARCHAR(50);
  DECLARE VARIABLE DESCRICAO VARCHAR(60);
  DECLARE VARIABLE GRAU CHAR(1);
  DECLARE VARIABLE SINAL CHAR(1);
  DECLARE VARIABLE SALDO NUMERIC(18,3);
  DECLARE VARIABLE DEBITOS NUMERIC(18,3);
  DECLARE VARIABLE CREDITOS NUMERIC(18,3);
  DECLARE VARIABLE RESULTADO NUMERIC(18,3) = 0;
  DECLARE VARIABLE VENDAS NUMERIC(18,3);
  DECLARE VARIABLE LIQUIDA NUMERIC(18,3) = 0;
  DECLARE VARIABLE P INTEGER;
BEGIN
  IF (PID_EMPRESA IS NULL OR PDATA_INI IS NULL OR PDATA_FIM IS NULL OR PLAST_GRAU IS NULL) THEN
    EXIT;

  SELECT PL_PROVISAO_CS, PL_PROVISAO_IR, PL_DESCRICAO_LUCRO_DRE, PL_DESCRICAO_PREJUIZO_DRE
    FROM PARAMETRO_CONTA WHERE ID_EMPRESA = :PID_EMPRESA
    INTO :PROVISAO_CS, :PROVISAO_IR, :CAPTION_LUCRO, :CAPTION_PREJUIZO;
  IF (TRIM(COALESCE(CAPTION_LUCRO, '')) = '') THEN
    CAPTION_LUCRO = 'LUCRO LIQUIDO DO PERIODO';
  IF (TRIM(COALESCE(CAPTION_PREJUIZO, '')) = '') THEN
    CAPTION_PREJUIZO = 'PREJUIZO LIQUIDO DO PERIODO';

  G = 1;
  WHILE (G <= 4) DO
  BEGIN
    GRUPO = CASE G WHEN 1 THEN '1' WHEN 2 THEN '0' WHEN 3 THEN '2' ELSE '3' END;
    DEBITOS = 0;
    CREDITOS = 0;
    LISTOU = 0;
    FOR SELECT P.ID_PLANO, P.PL_COD_ORDEM, P.PL_DESCRICAO, P.PL_GRAU, P.PL_SINAL
        FROM CONFIGURACAO_DRE R
        JOIN PLANO_CONTA P ON P.ID_EMPRESA = R.ID_EMPRESA AND P.ID_PLANO = R.ID_PLANO
        WHERE R.ID_EMPRESA = :PID_EMPRESA AND R.CD_TIPO = :GRUPO
        ORDER BY R.CD_ORDEM, P.PL_COD_ORDEM
        INTO :CONTA, :CODIGO, :DESCRICAO, :GRAU, :SINAL
    DO
    BEGIN
      SELECT RVALOR
        FROM SP_DRE_GERENCIAL_VALOR(:PID_EMPRESA, :CODIGO, :SINAL, :PLAST_GRAU, :PDATA_INI, :PDATA_FIM,
                                    :PID_FILIAL_INI, :PID_FILIAL_FIM, :PID_CUSTO_INI, :PID_CUSTO_FIM,
                                    :PTIPOSELECAO, :PVALOR_MOEDA, :PSINAL_MOEDA)
        INTO :SALDO;
      IF (GRUPO = '1' AND VENDAS IS NULL) THEN
        VENDAS = SALDO;
      IF (SINAL = 'C') THEN
        CREDITOS = CREDITOS + SALDO;
      ELSE
        DEBITOS = DEBITOS + SALDO;

      IF (PEX_SALDOS_ZERO = 'S' OR SALDO <> 0) THEN
      BEGIN
        LISTOU = 1;
        ID_PLANO = CONTA;
        PL_COD_ORDEM = CODIGO;
        PL_DESCRICAO = DESCRICAO;
        PL_GRAU = GRAU;
        PL_SINAL = SINAL;
        PL_TIPO = GRUPO;
        PL_SALDO_ATUAL = SALDO;
        PL_PER_VENDAS = IIF(COALESCE(VENDAS, 0) = 0, 0, SALDO * 100 / VENDAS);
        PL_PER_BRUTO = IIF(GRUPO = '1', NULL, IIF(LIQUIDA = 0, 0, SALDO * 100 / LIQUIDA));
        SUSPEND;
        FOR SELECT ID_PLANO, PL_COD_ORDEM, PL_DESCRICAO, PL_GRAU, PL_SINAL, PL_SALDO_ATUAL
            FROM SP_LIST_DRE_GERENCIAL_AN(:PID_EMPRESA, :PID_FILIAL_INI, :PID_FILIAL_FIM, :PID_CUSTO_INI,
                                          :PID_CUSTO_FIM, :PTIPOSELECAO, :CODIGO, :PVALOR_MOEDA, :PEXERCICIO,
                                          :PDATA_INI, :PDATA_FIM, :PTIPO1, :PTIPO2, :PTIPO3, :PEX_SALDOS_ZERO,
                                          :PLAST_GRAU, :PSINAL_MOEDA)
            INTO :ID_PLANO, :PL_COD_ORDEM, :PL_DESCRICAO, :PL_GRAU, :PL_SINAL, :PL_SALDO_ATUAL
        DO
        BEGIN
          PL_TIPO = GRUPO;
          PL_PER_VENDAS = IIF(COALESCE(VENDAS, 0) = 0, 0, PL_SALDO_ATUAL * 100 / VENDAS);
          PL_PER_BRUTO = IIF(GRUPO = '1', NULL, IIF(LIQUIDA = 0, 0, PL_SALDO_ATUAL * 100 / LIQUIDA));
          SUSPEND;
        END
      END
    END

    IF (GRUPO = '1') THEN
    BEGIN
      RESULTADO = CREDITOS - DEBITOS;
      LIQUIDA = RESULTADO;
    END
    ELSE
      RESULTADO = RESULTADO + CREDITOS - DEBITOS;

    IF (LISTOU = 1) THEN
    BEGIN
      ID_PLANO = NULL;
      PL_COD_ORDEM = NULL;
      PL_DESCRICAO = NULL;
      PL_GRAU = NULL;
      PL_SINAL = NULL;
      PL_TIPO = GRUPO;
      PL_SALDO_ATUAL = RESULTADO;
      PL_PER_VENDAS = IIF(COALESCE(VENDAS, 0) = 0, 0, RESULTADO * 100 / VENDAS);
      PL_PER_BRUTO = IIF(LIQUIDA = 0, 0, RESULTADO * 100 / LIQUIDA);
      SUSPEND;
      ID_PLANO = 0;
      PL_TIPO = NULL;
      PL_SALDO_ATUAL = NULL;
      PL_PER_VENDAS = NULL;
      PL_PER_BRUTO = NULL;
      SUSPEND;
    END
    G = G + 1;
  END

  -- The provisions: social contribution, then income tax.
  P = 1;
  WHILE (P <= 2) DO
  BEGIN
    PROVISAO = IIF(P = 1, PROVISAO_CS, PROVISAO_IR);
    CONTA = NULL;
    IF (PROVISAO IS NOT NULL) THEN
      SELECT ID_PLANO, PL_COD_ORDEM, PL_DESCRICAO, PL_GRAU, PL_SINAL
        FROM PLANO_CONTA WHERE ID_EMPRESA = :PID_EMPRESA AND ID_PLANO = :PROVISAO
        INTO :CONTA, :CODIGO, :DESCRICAO, :GRAU, :SINAL;
    IF (CONTA IS NOT NULL) THEN
    BEGIN
      SELECT RVALOR
        FROM SP_DRE_GERENCIAL_VALOR(:PID_EMPRESA, :CODIGO, :SINAL, :PLAST_GRAU, :PDATA_INI, :PDATA_FIM,
                                    :PID_FILIAL_INI, :PID_FILIAL_FIM, :PID_CUSTO_INI, :PID_CUSTO_FIM,
                                    :PTIPOSELECAO, :PVALOR_MOEDA, :PSINAL_MOEDA)
        INTO :SALDO;
      ID_PLANO = CONTA;
      PL_COD_ORDEM = CODIGO;
      PL_DESCRICAO = '     ' || COALESCE(DESCRICAO, '');
      PL_GRAU = GRAU;
      PL_SINAL = SINAL;
      PL_TIPO = IIF(P = 1, 'S', 'R');
      PL_SALDO_ATUAL = SALDO;
      PL_PER_VENDAS = IIF(COALESCE(VENDAS, 0) = 0, 0, SALDO * 100 / VENDAS);
      PL_PER_BRUTO = IIF(LIQUIDA = 0, 0, SALDO * 100 / LIQUIDA);
      SUSPEND;

      RESULTADO = RESULTADO - SALDO;
      ID_PLANO = NULL;
      PL_COD_ORDEM = NULL;
      PL_DESCRICAO = NULL;
      PL_GRAU = NULL;
      PL_SINAL = NULL;
      PL_SALDO_ATUAL = RESULTADO;
      PL_PER_VENDAS = IIF(COALESCE(VENDAS, 0) = 0, 0, RESULTADO * 100 / VENDAS);
      PL_PER_BRUTO = IIF(LIQUIDA = 0, 0, RESULTADO * 100 / LIQUIDA);
      SUSPEND;

      IF (P = 1) THEN
      BEGIN
        ID_PLANO = 0;
        PL_TIPO = NULL;
        PL_SALDO_ATUAL = NULL;
        PL_PER_VENDAS = NULL;
        PL_PER_BRUTO = NULL;
        SUSPEND;
      END
    END
    P = P + 1;
  END

  ID_PLANO = 0;
  PL_COD_ORDEM = NULL;
  PL_DESCRICAO = NULL;
  PL_GRAU = NULL;
  PL_SINAL = NULL;
  PL_TIPO = NULL;
  PL_SALDO_ATUAL = NULL;
  PL_PER_VENDAS = NULL;
  PL_PER_BRUTO = NULL;
  SUSPEND;

  ID_PLANO = 999999;
  PL_TIPO = 'T';
  PL_SALDO_ATUAL = RESULTADO;
  PL_PER_VENDAS = IIF(COALESCE(VENDAS, 0) = 0, 0, RESULTADO * 100 / VENDAS);
  PL_PER_BRUTO = IIF(LIQUIDA = 0, 0, RESULTADO * 100 / LIQUIDA);
  PL_DESCRICAO = IIF(RESULTADO > 0, CAPTION_LUCRO, CAPTION_PREJUIZO) || ' = >';
  SUSPEND;
END^

SET TERM ; ^
