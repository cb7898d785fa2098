SET TERM ^ ;

-- Part A of the LALUR book of a company for a period: the entry items
-- marked as LALUR additions or exclusions (IT_TIPO_LALUR "0" addition on the
-- debit account, "2" addition on the credit account, "1" exclusion on the
-- debit account, "3" exclusion on the credit account), then the computation
-- of the taxable real profit. Rows, in order (RTIPO_LALUR):
--   "0", "2", "1", "3"  the items of each mark by date, batch and item.
--       Consecutive items on the same account form a run: every item of a
--       run of two or more shows its value in RAUXILIAR, the last item of a
--       run the run's total in RADICOES (additions) or REXCLUSOES
--       (exclusions). The last run of a mark is returned only when its total
--       is above 0.
--   "T"  all additions (RADICOES) and all exclusions (REXCLUSOES);
--   "N", "D", null, "L"  a blank line, the heading, a blank line and the
--       period's net result (SP_LIST_LUCRO_PREJUIZO) in REXCLUSOES;
--   "N", "A", then one "N" per addition group: the debit-side additions
--       grouped by consecutive runs, then the credit-side additions grouped
--       by account (the last group of each side only when its total is above
--       0), "2.<n> - <account>" with the group's total in RADICOES; the last
--       one also carries all additions in REXCLUSOES;
--   "N", "E", then the exclusions the same way, "3.<n> - <account>", the
--       last one carrying all exclusions, negative, in REXCLUSOES;
--   "N", "R"  the profit before compensations: the net result plus all
--       additions less the absolute value of all exclusions;
--   "N", "U"  the taxable real profit, equal to "R" (no compensation is
--       applied, PCOMPENSACAO changes nothing).
-- Amounts are the entries' values as stored: the currency inputs change
-- nothing.
CREATE OR ALTER PROCEDURE SP_LIST_LALUR_PARTE_A (
  PID_EMPRESA  INTEGER,
  PVALOR_MOEDA NUMERIC(15,3),
  PDATA_INI    DATE,
  PDATA_FIM    DATE,
  PSINAL_MOEDA CHAR(1),
  PLAST_GRAU   CHAR(1),
  PCOMPENSACAO NUMERIC(15,3))
RETURNS (
  RDATA       DATE,
  RHISTORICO  VARCHAR(220),
  RAUXILIAR   NUMERIC(15,3),
  RADICOES    NUMERIC(15,3),
  REXCLUSOES  NUMERIC(15,3),
  RTIPO_LALUR CHAR(1))
AS
  DECLARE VARIABLE K SMALLINT;
  DECLARE VARIABLE T CHAR(1);
  DECLARE VARIABLE TD CHAR(1);
  DECLARE VARIABLE TC CHAR(1);
  DECLARE VARIABLE ADICAO SMALLINT;
  DECLARE VARIABLE A INTEGER;
  DECLARE VARIABLE D DATE;
  DECLARE VARIABLE H VARCHAR(220);
  DECLARE VARIABLE V NUMERIC(18,3);
  DECLARE VARIABLE SRC SMALLINT;
  DECLARE VARIABLE N INTEGER;
  DECLARE VARIABLE QTD INTEGER;
  DECLARE VARIABLE ULT_A INTEGER;
  DECLARE VARIABLE ULT_N INTEGER;
  DECLARE VARIABLE ULT_T NUMERIC(18,3);
  DECLARE VARIABLE INICIO_ULT INTEGER;
  DECLARE VARIABLE B_HAS SMALLINT;
  DECLARE VARIABLE B_A INTEGER;
  DECLARE VARIABLE B_D DATE;
  DECLARE VARIABLE B_H VARCHAR(220);
  DECLARE VARIABLE B_V NUMERIC(18,3);
  DECLARE VARIABLE RUN_N INTEGER;
  DECLARE VARIABLE RUN_T NUMERIC(18,3);
  DECLARE VARIABLE G_HAS SMALLINT;
  DECLARE VARIABLE G_SRC SMALLINT;
  DECLARE VARIABLE G_A INTEGER;
  DECLARE VARIABLE G_T NUMERIC(18,3);
  DECLARE VARIABLE P_HAS SMALLINT;
  DECLARE VARIABLE P_H VARCHAR(220);
  DECLARE VARIABLE P_V NUMERIC(18,3);
  DECLARE VARIABLE NUM INTEGER;
  DECLARE VARIABLE PREFIXO VARCHAR(3);
  DECLARE VARIABLE FECHA SMALLINT;
  DECLARE VARIABLE TOTAL NUMERIC(18,3);
  DECLARE VARIABLE TOT_ADICOES NUMERIC(18,3) = 0;
  DECLARE VARIABLE TOT_EXCLUSOES NUMERIC(18,3) = 0;
  DECLARE VARIABLE RESULTADO NUMERIC(18,3) = 0;
BEGIN
  -- 1. The items of each mark.
  K = 0;
  WHILE (K < 4) DO
  BEGIN
    T = SUBSTRING('0213' FROM K + 1 FOR 1);
    ADICAO = IIF(T IN ('0', '2'), 1, 0);
    -- The last run: its size and total, read backwards.
    SELECT COUNT(*) FROM ITEM_LANCAMENTO
      WHERE ID_EMPRESA = :PID_EMPRESA AND IT_DATA BETWEEN :PDATA_INI AND :PDATA_FIM AND IT_TIPO_LALUR = :T
      INTO :QTD;
    ULT_N = 0;
    ULT_T = 0;
    ULT_A = NULL;
    FOR SELECT COALESCE(IIF(:T IN ('0', '1'), ID_PLANO_DEBITO, ID_PLANO_CREDITO), 0), IT_VALOR
        FROM ITEM_LANCAMENTO
        WHERE ID_EMPRESA = :PID_EMPRESA AND IT_DATA BETWEEN :PDATA_INI AND :PDATA_FIM
          AND IT_TIPO_LALUR = :T
        ORDER BY IT_DATA DESC, ID_LANCAMENTO DESC, ID_ITEM DESC
        INTO :A, :V
    DO
    BEGIN
      IF (ULT_N = 0) THEN
        ULT_A = A;
      IF (A <> ULT_A) THEN
        LEAVE;
      ULT_N = ULT_N + 1;
      ULT_T = ULT_T + COALESCE(V, 0);
    END
    INICIO_ULT = QTD - ULT_N + 1;

    -- Each item is returned when the next one shows whether it closes its run.
    N = 0;
    B_HAS = 0;
    RUN_N = 0;
    RUN_T = 0;
    FOR SELECT COALESCE(IIF(:T IN ('0', '1'), ID_PLANO_DEBITO, ID_PLANO_CREDITO), 0), IT_DATA,
               TRIM(TRAILING FROM COALESCE(IT_HISTORICO, '')) ||
                 IIF(COALESCE(TRIM(IT_HISTORICO_COMPLEMENTO), '') = '', '',
                     ', ' || TRIM(TRAILING FROM IT_HISTORICO_COMPLEMENTO)),
               IT_VALOR
        FROM ITEM_LANCAMENTO
        WHERE ID_EMPRESA = :PID_EMPRESA AND IT_DATA BETWEEN :PDATA_INI AND :PDATA_FIM
          AND IT_TIPO_LALUR = :T
        ORDER BY IT_DATA, ID_LANCAMENTO, ID_ITEM
        INTO :A, :D, :H, :V
    DO
    BEGIN
      N = N + 1;
      IF (N >= INICIO_ULT AND ULT_T <= 0) THEN
        LEAVE;
      IF (B_HAS = 1) THEN
      BEGIN
        RDATA = B_D;
        RHISTORICO = B_H;
        RTIPO_LALUR = T;
        RADICOES = NULL;
        REXCLUSOES = NULL;
        IF (A = B_A) THEN
          RAUXILIAR = B_V;
        ELSE
        BEGIN
          RAUXILIAR = IIF(RUN_N > 1, B_V, NULL);
          IF (ADICAO = 1) THEN
          BEGIN
            RADICOES = RUN_T;
            TOT_ADICOES = TOT_ADICOES + RUN_T;
          END
          ELSE
          BEGIN
            REXCLUSOES = RUN_T;
            TOT_EXCLUSOES = TOT_EXCLUSOES + RUN_T;
          END
          RUN_N = 0;
          RUN_T = 0;
        END
        SUSPEND;
      END
      B_HAS = 1;
      B_A = A;
      B_D = D;
      B_H = H;
      B_V = COALESCE(V, 0);
      RUN_N = RUN_N + 1;
      RUN_T = RUN_T + COALESCE(V, 0);
    END
    -- The item held back closes its run (the last run's, or the one before
    -- a last run that is not returned).
    IF (B_HAS = 1) THEN
    BEGIN
      RDATA = B_D;
      RHISTORICO = B_H;
      RTIPO_LALUR = T;
      RAUXILIAR = IIF(RUN_N > 1, B_V, NULL);
      RADICOES = NULL;
      REXCLUSOES = NULL;
      IF (ADICAO = 1) THEN
      BEGIN
        RADICOES = RUN_T;
        TOT_ADICOES = TOT_ADICOES + RUN_T;
      END
      ELSE
      BEGIN
        REXCLUSOES = RUN_T;
        TOT_EXCLUSOES = TOT_EXCLUSOES + RUN_T;
      END
      SUSPEND;
    END
    K = K + 1;
  END

  -- 2. The totals.
  RDATA = NULL;
  RAUXILIAR = NULL;
  RHISTORICO = NULL;
  RTIPO_LALUR = 'T';
  RADICOES = TOT_ADICOES;
  REXCLUSOES = TOT_EXCLUSOES;
  SUSPEND;

  -- 3. The heading of the computation and the period's net result.
  RADICOES = NULL;
  REXCLUSOES = NULL;
  RTIPO_LALUR = 'N';
  SUSPEND;
  RTIPO_LALUR = 'D';
  SUSPEND;
  RTIPO_LALUR = NULL;
  SUSPEND;
  SELECT RRESULTADO FROM SP_LIST_LUCRO_PREJUIZO(:PID_EMPRESA, :PDATA_INI, :PDATA_FIM, :PLAST_GRAU)
    INTO :RESULTADO;
  RESULTADO = COALESCE(RESULTADO, 0);
  RTIPO_LALUR = 'L';
  REXCLUSOES = RESULTADO;
  SUSPEND;

  -- 4. and 5. The summaries of the additions, then of the exclusions: the
  -- debit side (SRC 1) item by item, the credit side (SRC 2) summed by
  -- account. A group closes when the side or the account changes; the last
  -- group of a side is kept only when its total is above 0. Each row is
  -- returned when the next one is known, so the last can carry the total;
  -- a closing row (SRC 3) ends the last side's last group.
  K = 0;
  WHILE (K < 2) DO
  BEGIN
    TD = IIF(K = 0, '0', '1');
    TC = IIF(K = 0, '2', '3');
    PREFIXO = IIF(K = 0, '2.', '3.');
    TOTAL = IIF(K = 0, TOT_ADICOES, -TOT_EXCLUSOES);
    RDATA = NULL;
    RAUXILIAR = NULL;
    RHISTORICO = NULL;
    RADICOES = NULL;
    REXCLUSOES = NULL;
    RTIPO_LALUR = 'N';
    SUSPEND;
    RTIPO_LALUR = IIF(K = 0, 'A', 'E');
    SUSPEND;
    NUM = 0;
    G_HAS = 0;
    P_HAS = 0;
    FOR SELECT SRC, CONTA, VALOR FROM (
          SELECT 1 AS SRC, IT_DATA AS K1, ID_LANCAMENTO AS K2, ID_ITEM AS K3,
                 COALESCE(ID_PLANO_DEBITO, 0) AS CONTA, COALESCE(IT_VALOR, 0) AS VALOR
            FROM ITEM_LANCAMENTO
            WHERE ID_EMPRESA = :PID_EMPRESA AND IT_DATA BETWEEN :PDATA_INI AND :PDATA_FIM
              AND IT_TIPO_LALUR = :TD
          UNION ALL
          SELECT 2, CAST(NULL AS DATE), CAST(NULL AS INTEGER), CAST(NULL AS INTEGER),
                 COALESCE(ID_PLANO_CREDITO, 0), SUM(COALESCE(IT_VALOR, 0))
            FROM ITEM_LANCAMENTO
            WHERE ID_EMPRESA = :PID_EMPRESA AND IT_DATA BETWEEN :PDATA_INI AND :PDATA_FIM
              AND IT_TIPO_LALUR = :TC
            GROUP BY COALESCE(ID_PLANO_CREDITO, 0)
          UNION ALL
          SELECT 3, CAST(NULL AS DATE), CAST(NULL AS INTEGER), CAST(NULL AS INTEGER), 0, 0
            FROM RDB$DATABASE)
        ORDER BY SRC, K1, K2, K3, CONTA
        INTO :SRC, :A, :V
    DO
    BEGIN
      IF (G_HAS = 1 AND (SRC <> G_SRC OR A <> G_A)) THEN
      BEGIN
        -- The group closes; it is the last of its side when the side changes.
        IF (SRC = G_SRC OR G_T > 0) THEN
        BEGIN
          IF (P_HAS = 1) THEN
          BEGIN
            RHISTORICO = P_H;
            RADICOES = P_V;
            REXCLUSOES = NULL;
            RTIPO_LALUR = 'N';
            SUSPEND;
          END
          NUM = NUM + 1;
          P_H = NULL;
          SELECT :PREFIXO || :NUM || ' - ' || COALESCE(PL_DESCRICAO, '') FROM PLANO_CONTA
            WHERE ID_EMPRESA = :PID_EMPRESA AND ID_PLANO = :G_A
            INTO :P_H;
          P_H = COALESCE(P_H, PREFIXO || NUM || ' - ');
          P_V = G_T;
          P_HAS = 1;
        END
        G_HAS = 0;
      END
      IF (G_HAS = 0) THEN
      BEGIN
        G_HAS = 1;
        G_SRC = SRC;
        G_A = A;
        G_T = 0;
      END
      G_T = G_T + V;
    END
    IF (P_HAS = 1) THEN
    BEGIN
      RHISTORICO = P_H;
      RADICOES = P_V;
      REXCLUSOES = TOTAL;
      RTIPO_LALUR = 'N';
      SUSPEND;
    END
    K = K + 1;
  END

  -- 6. and 7. The profit before compensations and the taxable real profit.
  RDATA = NULL;
  RAUXILIAR = NULL;
  RHISTORICO = NULL;
  RADICOES = NULL;
  REXCLUSOES = NULL;
  RTIPO_LALUR = 'N';
  SUSPEND;
  RTIPO_LALUR = 'R';
  REXCLUSOES = RESULTADO + TOT_ADICOES - ABS(TOT_EXCLUSOES);
  SUSPEND;
  RTIPO_LALUR = 'N';
  REXCLUSOES = NULL;
  SUSPEND;
  RTIPO_LALUR = 'U';
  REXCLUSOES = RESULTADO + TOT_ADICOES - ABS(TOT_EXCLUSOES);
  SUSPEND;
END^

SET TERM ; ^
