SET TERM ^ ;

-- The lines of a company's income statement from PDATA_INI to PDATA_FIM,
-- in print order. The configured accounts of each group ("1" revenues, "0"
-- costs, "2" expenses, "3" non-operating; within a group by CD_ORDEM, then
-- classified code; an account no longer in the chart is skipped), each
-- valued with its subtree: its balance at the day before PDATA_INI within
-- the exercise (normal, closing and depreciation entries) plus the period's
-- normal and depreciation movement, debits minus credits for debit-nature
-- accounts and credits minus debits for the others, then the currency
-- factor (null or not above 0 is 1; "/" divides, anything else multiplies).
-- After each account, with PANALITICO "S", its sub-accounts (SP_LIST_DRE_AN);
-- they do not enter the totals.
--
-- Each group ends with its total (ID_PLANO null, PL_TIPO the group of the
-- last account read) and a spacer (ID_PLANO 0). The running result: net
-- revenue = credit - debit accounts; the costs and the expenses take off
-- their debit-nature accounts and add back their credit-nature ones (a cost
-- reduction raises the gross result); the non-operating net goes in as well,
-- and its total is listed only when that group listed an account. Unless
-- PEX_SALDOS_ZERO is "S", an account of groups "1", "0" and "2" whose
-- balance rounds to a whole 0 is not listed, a non-operating one only when
-- exactly 0; either way it counts in the totals.
--
-- Then the provisions named in PARAMETRO_CONTA, social contribution ("S")
-- and income tax ("R"): the account's line, the result after it, a spacer
-- after the first; and the final line (ID_PLANO 999999, PL_TIPO "T") with
-- the company's profit or loss caption (the defaults without one) + " = >".
CREATE OR ALTER PROCEDURE SP_LIST_DRE (
  PID_EMPRESA     INTEGER,
  PVALOR_MOEDA    NUMERIC(15,3),
  PEXERCICIO      DATE,
  PDATA_INI       DATE,
  PDATA_FIM       DATE,
  PTIPO1          CHAR(1),
  PTIPO2          CHAR(1),
  PTIPO3          CHAR(1),
  PEX_SALDOS_ZERO CHAR(1),
  PLAST_GRAU      CHAR(1),
  PANALITICO      CHAR(1),
  PSINAL_MOEDA    CHAR(1))
RETURNS (
  ID_PLANO       INTEGER,
  PL_COD_ORDEM   VARCHAR(50),
  PL_DESCRICAO   VARCHAR(100),
  PL_GRAU        CHAR(1),
  PL_SINAL       CHAR(1),
  PL_TIPO        CHAR(1),
  PL_SALDO_ATUAL NUMERIC(18,3))
AS
  DECLARE VARIABLE RATE NUMERIC(15,3);
  DECLARE VARIABLE PROVISAO_CS INTEGER;
  DECLARE VARIABLE PROVISAO_IR INTEGER;
  DECLARE VARIABLE PROVISAO INTEGER;
  DECLARE VARIABLE CAPTION_LUCRO VARCHAR(100);
  DECLARE VARIABLE CAPTION_PREJUIZO VARCHAR(100);
  DECLARE VARIABLE G INTEGER;
  DECLARE VARIABLE GRUPO CHAR(1);
  DECLARE VARIABLE ULTIMO_TIPO CHAR(1);
  DECLARE VARIABLE LISTOU SMALLINT;
  DECLARE VARIABLE CONTA INTEGER;
  DECLARE VARIABLE CODIGO VARCHAR(50);
  DECLARE VARIABLE DESCRICAO VARCHAR(60);
  DECLARE VARIABLE GRAU CHAR(1);
  DECLARE VARIABLE SINAL CHAR(1);
  DECLARE VARIABLE NATUREZA CHAR(1);
  DECLARE VARIABLE ANTERIOR NUMERIC(18,3);
  DECLARE VARIABLE D NUMERIC(18,3);
  DECLARE VARIABLE C NUMERIC(18,3);
  DECLARE VARIABLE SALDO NUMERIC(18,3);
  DECLARE VARIABLE DEBITOS NUMERIC(18,3);
  DECLARE VARIABLE CREDITOS NUMERIC(18,3);
  DECLARE VARIABLE RESULTADO NUMERIC(18,3) = 0;
  DECLARE VARIABLE P INTEGER;
BEGIN
  IF (PID_EMPRESA IS NULL OR PDATA_INI IS NULL OR PDATA_FIM IS NULL OR PLAST_GRAU IS NULL) THEN
    EXIT;
  RATE = IIF(COALESCE(PVALOR_MOEDA, 0) > 0, PVALOR_MOEDA, 1);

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
    ULTIMO_TIPO = NULL;
    LISTOU = 0;
    FOR SELECT P.ID_PLANO, P.PL_COD_ORDEM, P.PL_DESCRICAO, P.PL_GRAU, P.PL_SINAL
        FROM CONFIGURACAO_DRE R
        JOIN PLANO_CONTA P ON P.ID_EMPRESA = R.ID_EMPRESA AND P.ID_PLANO = R.ID_PLANO
        WHERE R.ID_EMPRESA = :PID_EMPRESA AND R.CD_TIPO = :GRUPO
        ORDER BY R.CD_ORDEM, P.PL_COD_ORDEM
        INTO :CONTA, :CODIGO, :DESCRICAO, :GRAU, :SINAL
    DO
    BEGIN
      NATUREZA = IIF(SINAL = 'D', 'A', 'P');
      SELECT RRESULT
        FROM SP_SALDO_CONTA_DIA_SINTETICA(:PID_EMPRESA, 0, 0, 0, 0, :CONTA, :CODIGO, :PLAST_GRAU,
                                          :PEXERCICIO, :PDATA_INI - 1, 'D', 'E', 'N', :NATUREZA, 'G')
        INTO :ANTERIOR;
      SELECT RTOT_DEBITO, RTOT_CREDITO
        FROM SP_TOTAL_LANCAMENTO_SINTETICO(:PID_EMPRESA, :CODIGO, :PLAST_GRAU, :PDATA_INI, :PDATA_FIM,
                                           'D', 'N', 'N', 0, 0, 0, 0, 'G')
        INTO :D, :C;
      SALDO = COALESCE(ANTERIOR, 0) + IIF(NATUREZA = 'A', COALESCE(D, 0) - COALESCE(C, 0),
                                                          COALESCE(C, 0) - COALESCE(D, 0));
      SALDO = IIF(PSINAL_MOEDA = '/', SALDO / RATE, SALDO * RATE);
      IF (SINAL = 'C') THEN
        CREDITOS = CREDITOS + SALDO;
      ELSE
        DEBITOS = DEBITOS + SALDO;
      ULTIMO_TIPO = GRUPO;

      IF (PEX_SALDOS_ZERO = 'S' OR (GRUPO = '3' AND SALDO <> 0) OR (GRUPO <> '3' AND ROUND(SALDO, 0) <> 0)) THEN
      BEGIN
        LISTOU = 1;
        ID_PLANO = CONTA;
        PL_COD_ORDEM = CODIGO;
        PL_DESCRICAO = DESCRICAO;
        PL_GRAU = GRAU;
        PL_SINAL = SINAL;
        PL_TIPO = GRUPO;
        PL_SALDO_ATUAL = SALDO;
        SUSPEND;
        IF (PANALITICO = 'S') THEN
          FOR SELECT ID_PLANO, PL_COD_ORDEM, PL_DESCRICAO, PL_GRAU, PL_SINAL, PL_SALDO_ATUAL
              FROM SP_LIST_DRE_AN(:PID_EMPRESA, :CODIGO, :PVALOR_MOEDA, :PEXERCICIO, :PDATA_INI, :PDATA_FIM,
                                  :PTIPO1, :PTIPO2, :PTIPO3, :PEX_SALDOS_ZERO, :PLAST_GRAU, :PSINAL_MOEDA)
              INTO :ID_PLANO, :PL_COD_ORDEM, :PL_DESCRICAO, :PL_GRAU, :PL_SINAL, :PL_SALDO_ATUAL
          DO
          BEGIN
            PL_TIPO = GRUPO;
            SUSPEND;
          END
      END
    END

    IF (GRUPO = '1') THEN
      RESULTADO = CREDITOS - DEBITOS;
    ELSE
      RESULTADO = RESULTADO + CREDITOS - DEBITOS;

    IF (GRUPO <> '3' OR LISTOU = 1) THEN
    BEGIN
      ID_PLANO = NULL;
      PL_COD_ORDEM = NULL;
      PL_DESCRICAO = NULL;
      PL_GRAU = NULL;
      PL_SINAL = NULL;
      PL_TIPO = ULTIMO_TIPO;
      PL_SALDO_ATUAL = RESULTADO;
      SUSPEND;
    END
    ID_PLANO = 0;
    PL_COD_ORDEM = NULL;
    PL_DESCRICAO = NULL;
    PL_GRAU = NULL;
    PL_SINAL = NULL;
    PL_TIPO = NULL;
    PL_SALDO_ATUAL = NULL;
    SUSPEND;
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
      NATUREZA = IIF(SINAL = 'D', 'A', 'P');
      SELECT RRESULT FROM SP_SALDO_CONTA_DIA(:PID_EMPRESA, :CONTA, 0, 0, 0, 0, :PEXERCICIO, :PDATA_INI - 1,
                                             'G', :NATUREZA, 'E', 'N', 'D')
        INTO :ANTERIOR;
      SELECT RTOT_DEBITO, RTOT_CREDITO
        FROM SP_TOTAL_LANCAMENTO(:PID_EMPRESA, :CONTA, :PDATA_INI, :PDATA_FIM, 'D', 'N', 'N', 'G', 0, 0, 0, 0)
        INTO :D, :C;
      SALDO = COALESCE(ANTERIOR, 0) + IIF(NATUREZA = 'A', COALESCE(D, 0) - COALESCE(C, 0),
                                                          COALESCE(C, 0) - COALESCE(D, 0));
      SALDO = IIF(PSINAL_MOEDA = '/', SALDO / RATE, SALDO * RATE);
      ID_PLANO = CONTA;
      PL_COD_ORDEM = CODIGO;
      PL_DESCRICAO = '        ' || COALESCE(DESCRICAO, '');
      PL_GRAU = GRAU;
      PL_SINAL = SINAL;
      PL_TIPO = IIF(P = 1, 'S', 'R');
      PL_SALDO_ATUAL = SALDO;
      SUSPEND;

      RESULTADO = RESULTADO - SALDO;
      ID_PLANO = NULL;
      PL_COD_ORDEM = NULL;
      PL_DESCRICAO = NULL;
      PL_GRAU = NULL;
      PL_SINAL = NULL;
      PL_SALDO_ATUAL = RESULTADO;
      SUSPEND;

      IF (P = 1) THEN
      BEGIN
        ID_PLANO = 0;
        PL_TIPO = NULL;
        PL_SALDO_ATUAL = NULL;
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
  SUSPEND;

  ID_PLANO = 999999;
  PL_TIPO = 'T';
  PL_SALDO_ATUAL = RESULTADO;
  PL_DESCRICAO = IIF(RESULTADO > 0, CAPTION_LUCRO, CAPTION_PREJUIZO) || ' = >';
  SUSPEND;
END^

SET TERM ; ^
