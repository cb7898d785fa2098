SET TERM ^ ;

-- Posts one month's depreciation of a company's assets, replacing what an
-- earlier run posted for that month. RRESULT: -1 when the three expense
-- accounts of PARAMETRO_CONTA (commerce, industry, services) are not all
-- set, 1 when at least one item was posted, 0 otherwise. PCORRIGIR and
-- PCODMATRIZ are accepted and not used: no monetary-correction entries.
--
-- 1. The month's depreciation items ("D", dated from the first of MES_ATU's
--    month to MES_ATU) are removed through SP_DELETE_ITEM_LANCAMENTO, so
--    their amounts leave the balances and a batch left empty goes.
-- 2. For every depreciation account of grade PLAST_GRAU (ID_PLANO_DEPRECIACAO
--    names its source asset account) and each of its assets with a rate:
--    - the value is the source account's balance for the asset's branch,
--      cost centre and source asset (ID_PATRIMONIO_ORIGEM, the asset's own
--      number when it has none) at MES_ATU, the accumulated depreciation
--      the depreciation account's balance for the asset itself; both from
--      SP_SALDO_CONTA_DIA_PATRIMONIO with every kind of entry, each read on
--      the side of its account's sign ("D" as an asset, else a liability);
--    - the monthly rate is PA_TAXA / 12, truncated to 3 decimals;
--    - the value held at the end of the month before gets the whole rate;
--      each entry adding to the source asset within the month gets the rate
--      for 30 - its day days of 30 (1 for the 31st, none for the 30th);
--      the sum is rounded to 2 decimals, half up;
--    - never beyond the value: the amount stops at value - accumulated;
--    - an amount above 0 is posted as one "D" entry on MES_ATU: with the
--      depreciation account signed "C", debit the expense account of the
--      account's kind (PL_DEPRECIACAO "0" commerce, "1" industry, else
--      services) and credit the depreciation account with the asset; the
--      other way round otherwise. The expense account is linked to the
--      asset's branch and cost centre first when it is not.
CREATE OR ALTER PROCEDURE SP_DEPRECIACAO (
  PID_EMPRESA INTEGER,
  PEXERCICIO  DATE,
  MES_ANT     DATE,
  MES_ATU     DATE,
  PCORRIGIR   CHAR(1),
  PLAST_GRAU  CHAR(1),
  PUSA_LOTE   CHAR(1),
  PCODMATRIZ  INTEGER,
  PDT_UPDATE  DATE,
  PID_USUARIO INTEGER,
  PLOTE       INTEGER,
  PHISTORICO  VARCHAR(100))
RETURNS (
  RRESULT INTEGER)
AS
  DECLARE VARIABLE CONTA_CM INTEGER;
  DECLARE VARIABLE CONTA_IN INTEGER;
  DECLARE VARIABLE CONTA_SR INTEGER;
  DECLARE VARIABLE PRIMEIRO DATE;
  DECLARE VARIABLE LANCAMENTO INTEGER;
  DECLARE VARIABLE ITEM INTEGER;
  DECLARE VARIABLE CONTA_DEP INTEGER;
  DECLARE VARIABLE CONTA_ORIGEM INTEGER;
  DECLARE VARIABLE SINAL_DEP CHAR(1);
  DECLARE VARIABLE TIPO_DEP CHAR(1);
  DECLARE VARIABLE LADO_DEP CHAR(1);
  DECLARE VARIABLE LADO_ORIGEM CHAR(1);
  DECLARE VARIABLE CONTA_DESPESA INTEGER;
  DECLARE VARIABLE FILIAL INTEGER;
  DECLARE VARIABLE CUSTO INTEGER;
  DECLARE VARIABLE BEM INTEGER;
  DECLARE VARIABLE BEM_ORIGEM INTEGER;
  DECLARE VARIABLE PERC NUMERIC(15,3);
  DECLARE VARIABLE TAXA NUMERIC(15,3);
  DECLARE VARIABLE VALOR_BEM NUMERIC(15,3);
  DECLARE VARIABLE DEPRECIADO NUMERIC(15,3);
  DECLARE VARIABLE ADICOES NUMERIC(15,3);
  DECLARE VARIABLE BAIXAS NUMERIC(15,3);
  DECLARE VARIABLE BASE NUMERIC(15,3);
  DECLARE VARIABLE ADICAO NUMERIC(15,3);
  DECLARE VARIABLE DATA_ADICAO DATE;
  DECLARE VARIABLE DIAS INTEGER;
  DECLARE VARIABLE TOTAL NUMERIC(18,6);
  DECLARE VARIABLE VALOR NUMERIC(15,3);
  DECLARE VARIABLE NUM_LOTE INTEGER;
  DECLARE VARIABLE FLAG_LOTE CHAR(1);
  DECLARE VARIABLE RID_ITEM INTEGER;
  DECLARE VARIABLE RID_GRUPO INTEGER;
BEGIN
  RRESULT = -1;
  SELECT PL_DEPRECIACAO_CM, PL_DEPRECIACAO_IN, PL_DEPRECIACAO_SR FROM PARAMETRO_CONTA
    WHERE ID_EMPRESA = :PID_EMPRESA
    INTO :CONTA_CM, :CONTA_IN, :CONTA_SR;
  IF (NOT (COALESCE(CONTA_CM, 0) > 0 AND COALESCE(CONTA_IN, 0) > 0 AND COALESCE(CONTA_SR, 0) > 0)) THEN
    EXIT;

  PRIMEIRO = MES_ATU - EXTRACT(DAY FROM MES_ATU) + 1;
  FOR SELECT ID_LANCAMENTO, ID_ITEM FROM ITEM_LANCAMENTO
    WHERE ID_EMPRESA = :PID_EMPRESA AND IT_TIPO = 'D' AND IT_DATA BETWEEN :PRIMEIRO AND :MES_ATU
    ORDER BY ID_LANCAMENTO, ID_ITEM
    INTO :LANCAMENTO, :ITEM
  DO
    EXECUTE PROCEDURE SP_DELETE_ITEM_LANCAMENTO(:PID_EMPRESA, :MES_ATU, :LANCAMENTO, :ITEM, 'S', 'D');

  RRESULT = 0;
  IF (PUSA_LOTE = 'S') THEN
  BEGIN
    NUM_LOTE = PLOTE;
    FLAG_LOTE = 'S';
  END
  ELSE
  BEGIN
    NUM_LOTE = 0;
    FLAG_LOTE = 'N';
  END
  PRIMEIRO = MAXVALUE(PRIMEIRO, PEXERCICIO);

  FOR SELECT D.ID_PLANO, D.ID_PLANO_DEPRECIACAO, D.PL_SINAL, D.PL_DEPRECIACAO,
             P.ID_FILIAL, P.ID_CUSTO, P.ID_PATRIMONIO,
             IIF(COALESCE(P.ID_PATRIMONIO_ORIGEM, 0) > 0, P.ID_PATRIMONIO_ORIGEM, P.ID_PATRIMONIO),
             P.PA_TAXA
    FROM PLANO_CONTA D
    JOIN PATRIMONIO P ON P.ID_EMPRESA = D.ID_EMPRESA AND P.ID_PLANO = D.ID_PLANO
    WHERE D.ID_EMPRESA = :PID_EMPRESA AND D.PL_GRAU = :PLAST_GRAU AND D.ID_PLANO_DEPRECIACAO > 0
      AND P.PA_TAXA > 0
    ORDER BY D.ID_PLANO, P.ID_FILIAL, P.ID_CUSTO, P.ID_PATRIMONIO
    INTO :CONTA_DEP, :CONTA_ORIGEM, :SINAL_DEP, :TIPO_DEP, :FILIAL, :CUSTO, :BEM, :BEM_ORIGEM, :PERC
  DO
  BEGIN
    TAXA = PERC / 12;
    LADO_DEP = IIF(SINAL_DEP = 'D', 'A', 'P');

    -- The asset's value; 0 when the source account is not in the chart.
    VALOR_BEM = 0;
    LADO_ORIGEM = NULL;
    SELECT IIF(PL_SINAL = 'D', 'A', 'P') FROM PLANO_CONTA
      WHERE ID_EMPRESA = :PID_EMPRESA AND ID_PLANO = :CONTA_ORIGEM
      INTO :LADO_ORIGEM;
    IF (LADO_ORIGEM IS NOT NULL) THEN
      SELECT COALESCE(RRESULT, 0)
        FROM SP_SALDO_CONTA_DIA_PATRIMONIO(:PID_EMPRESA, :CONTA_ORIGEM, :FILIAL, :FILIAL, :CUSTO, :CUSTO,
                                           :BEM_ORIGEM, :BEM_ORIGEM, :PEXERCICIO, :MES_ATU, :LADO_ORIGEM,
                                           'E', 'D', 'N')
        INTO :VALOR_BEM;

    SELECT COALESCE(RRESULT, 0)
      FROM SP_SALDO_CONTA_DIA_PATRIMONIO(:PID_EMPRESA, :CONTA_DEP, :FILIAL, :FILIAL, :CUSTO, :CUSTO,
                                         :BEM, :BEM, :PEXERCICIO, :MES_ATU, :LADO_DEP, 'E', 'D', 'N')
      INTO :DEPRECIADO;

    IF (VALOR_BEM > 0 AND VALOR_BEM > DEPRECIADO) THEN
    BEGIN
      -- The month's own movement on the source asset: each addition for the
      -- days left in the month, and what the value was at the end of the
      -- month before (the value less the additions plus what left it), which
      -- gets the whole rate.
      TOTAL = 0;
      ADICOES = 0;
      FOR SELECT IT_VALOR, IT_DATA FROM ITEM_LANCAMENTO
        WHERE ID_EMPRESA = :PID_EMPRESA AND IT_DATA BETWEEN :PRIMEIRO AND :MES_ATU
          AND ((:LADO_ORIGEM = 'A' AND ID_PLANO_DEBITO = :CONTA_ORIGEM AND ID_FILIAL_DEBITO = :FILIAL
                AND ID_CUSTO_DEBITO = :CUSTO AND ID_PATRIMONIO_DEBITO = :BEM_ORIGEM)
            OR (:LADO_ORIGEM = 'P' AND ID_PLANO_CREDITO = :CONTA_ORIGEM AND ID_FILIAL_CREDITO = :FILIAL
                AND ID_CUSTO_CREDITO = :CUSTO AND ID_PATRIMONIO_CREDITO = :BEM_ORIGEM))
        INTO :ADICAO, :DATA_ADICAO
      DO
      BEGIN
        ADICOES = ADICOES + ADICAO;
        DIAS = IIF(EXTRACT(DAY FROM DATA_ADICAO) = 31, 1, 30 - EXTRACT(DAY FROM DATA_ADICAO));
        TOTAL = TOTAL + ADICAO * TAXA * DIAS / 30;
      END
      IF (LADO_ORIGEM = 'A') THEN
        SELECT COALESCE(SUM(IT_VALOR), 0) FROM ITEM_LANCAMENTO
          WHERE ID_EMPRESA = :PID_EMPRESA AND ID_PLANO_CREDITO = :CONTA_ORIGEM
            AND IT_DATA BETWEEN :PRIMEIRO AND :MES_ATU AND ID_FILIAL_CREDITO = :FILIAL
            AND ID_CUSTO_CREDITO = :CUSTO AND ID_PATRIMONIO_CREDITO = :BEM_ORIGEM
          INTO :BAIXAS;
      ELSE
        SELECT COALESCE(SUM(IT_VALOR), 0) FROM ITEM_LANCAMENTO
          WHERE ID_EMPRESA = :PID_EMPRESA AND ID_PLANO_DEBITO = :CONTA_ORIGEM
            AND IT_DATA BETWEEN :PRIMEIRO AND :MES_ATU AND ID_FILIAL_DEBITO = :FILIAL
            AND ID_CUSTO_DEBITO = :CUSTO AND ID_PATRIMONIO_DEBITO = :BEM_ORIGEM
          INTO :BAIXAS;
      BASE = VALOR_BEM - ADICOES + BAIXAS;
      IF (BASE > 0) THEN
        TOTAL = TOTAL + BASE * TAXA;

      VALOR = ROUND(TOTAL / 100, 2);
      IF (DEPRECIADO + VALOR > VALOR_BEM) THEN
        VALOR = VALOR_BEM - DEPRECIADO;

      IF (VALOR > 0) THEN
      BEGIN
        IF (TIPO_DEP = '0') THEN
          CONTA_DESPESA = CONTA_CM;
        ELSE IF (TIPO_DEP = '1') THEN
          CONTA_DESPESA = CONTA_IN;
        ELSE
          CONTA_DESPESA = CONTA_SR;
        EXECUTE PROCEDURE SP_CHECK_PLANO_FILIAL_CUSTO(:PID_EMPRESA, :CONTA_DESPESA, :FILIAL, :CUSTO);
        IF (SINAL_DEP = 'C') THEN
          EXECUTE PROCEDURE SP_INSERT_ITEM(:PID_EMPRESA, :NUM_LOTE, 0,
              :CONTA_DESPESA, :FILIAL, :CUSTO, 0,
              :CONTA_DEP, :FILIAL, :CUSTO, :BEM,
              :VALOR, :MES_ATU, :PHISTORICO, :MES_ATU, 'D', :FLAG_LOTE, :PID_USUARIO, :PDT_UPDATE,
              NULL, NULL, NULL, 0, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL)
            RETURNING_VALUES :RID_ITEM, :RID_GRUPO;
        ELSE
          EXECUTE PROCEDURE SP_INSERT_ITEM(:PID_EMPRESA, :NUM_LOTE, 0,
              :CONTA_DEP, :FILIAL, :CUSTO, :BEM,
              :CONTA_DESPESA, :FILIAL, :CUSTO, 0,
              :VALOR, :MES_ATU, :PHISTORICO, :MES_ATU, 'D', :FLAG_LOTE, :PID_USUARIO, :PDT_UPDATE,
              NULL, NULL, NULL, 0, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL)
            RETURNING_VALUES :RID_ITEM, :RID_GRUPO;
        RRESULT = 1;
      END
    END
  END
END^

SET TERM ; ^
