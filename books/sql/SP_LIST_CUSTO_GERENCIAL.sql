SET TERM ^ ;

-- The managerial result of a period over a branch and a cost-centre range:
-- three sections built from the analytic accounts (grade PLAST_GRAU) whose
-- classified code lies in the range (the final account's subtree
-- included): revenues (PL_TIPO "1"), costs ("0") and expenses ("2"), each
-- by parent code and then description.
--
-- Per account: the balance at the day before PDATA_INI with every entry
-- kind and the period's debits and credits with the kinds passed (normal
-- always, depreciation and correction with "D", closing with "E"), both
-- over the two ranges by cost centre; "/" divides the amounts by the
-- currency value (null or not above 0 counts as 1), anything else
-- multiplies. The balance follows the account's sign and adds to the debit
-- (sign "D") or credit total of its parent group and of its section, shown
-- or not; the account shows when PEX_CONTA_ZERADA is "S" or its balance is
-- not 0.
--
-- A group that showed an account ends with its subtotal (PL_TIPO "G"),
-- valued by the parent's sign; the last group of a section gives the same
-- subtotal without the marker. A section that showed an account then gives
-- a blank row and its totals:
-- "RL" net revenue; "TC" total costs and "LB" gross profit; "TD" total
-- expenses and the result, "LP" above 0, else "PP". A section that showed
-- nothing gives nothing at all.
CREATE OR ALTER PROCEDURE SP_LIST_CUSTO_GERENCIAL (
  PID_EMPRESA      INTEGER,
  PVALOR_MOEDA     NUMERIC(15,3),
  PPL_COD_INI      VARCHAR(50),
  PPL_COD_FIM      VARCHAR(50),
  PID_FILIAL_INI   INTEGER,
  PID_FILIAL_FIM   INTEGER,
  PID_CUSTO_INI    INTEGER,
  PID_CUSTO_FIM    INTEGER,
  PEXERCICIO       DATE,
  PDATA_INI        DATE,
  PDATA_FIM        DATE,
  PENCERRADO       CHAR(1),
  PDEPRECIADO      CHAR(1),
  PNORMAL          CHAR(1),
  PEX_CONTA_ZERADA CHAR(1),
  PLAST_GRAU       CHAR(1),
  PSINAL_MOEDA     CHAR(1))
RETURNS (
  ID_PLANO          INTEGER,
  PL_COD_ORDEM      VARCHAR(50),
  PL_DESCRICAO      VARCHAR(60),
  PL_COD_ORDEM_PAR  VARCHAR(40),
  PL_DESCRICAO_PAR  VARCHAR(60),
  PL_GRAU           CHAR(1),
  PL_SINAL_PARENTE  CHAR(1),
  PL_SINAL          CHAR(1),
  PL_TIPO           CHAR(2),
  IT_SALDO_ANTERIOR NUMERIC(15,3),
  IT_DEBITO         NUMERIC(15,3),
  IT_CREDITO        NUMERIC(15,3),
  IT_SALDO_ATUAL    NUMERIC(15,3))
AS
  DECLARE VARIABLE RATE NUMERIC(15,3);
  DECLARE VARIABLE K INTEGER;
  DECLARE VARIABLE TIPO CHAR(1);
  DECLARE VARIABLE A_ID INTEGER;
  DECLARE VARIABLE A_COD VARCHAR(50);
  DECLARE VARIABLE A_DESC VARCHAR(60);
  DECLARE VARIABLE A_PAR VARCHAR(40);
  DECLARE VARIABLE A_DESC_PAR VARCHAR(60);
  DECLARE VARIABLE A_GRAU CHAR(1);
  DECLARE VARIABLE A_SINAL_PAR CHAR(1);
  DECLARE VARIABLE A_SINAL CHAR(1);
  DECLARE VARIABLE PREVIOUS NUMERIC(15,3);
  DECLARE VARIABLE DEBITS NUMERIC(15,3);
  DECLARE VARIABLE CREDITS NUMERIC(15,3);
  DECLARE VARIABLE BALANCE NUMERIC(15,3);
  DECLARE VARIABLE GROUP_PAR VARCHAR(40);
  DECLARE VARIABLE GROUP_SINAL CHAR(1);
  DECLARE VARIABLE GROUP_STARTED SMALLINT;
  DECLARE VARIABLE GROUP_SHOWN SMALLINT;
  DECLARE VARIABLE GROUP_D NUMERIC(18,3);
  DECLARE VARIABLE GROUP_C NUMERIC(18,3);
  DECLARE VARIABLE SECTION_SHOWN SMALLINT;
  DECLARE VARIABLE SECTION_D NUMERIC(18,3);
  DECLARE VARIABLE SECTION_C NUMERIC(18,3);
  DECLARE VARIABLE NET_REVENUE NUMERIC(18,3);
  DECLARE VARIABLE GROSS_PROFIT NUMERIC(18,3);
  DECLARE VARIABLE COSTS_SHOWN SMALLINT;
  DECLARE VARIABLE RESULT NUMERIC(18,3);
BEGIN
  IF (PID_EMPRESA IS NULL OR PEXERCICIO IS NULL OR PDATA_INI IS NULL OR PDATA_FIM IS NULL OR
      PDATA_INI < PEXERCICIO OR PDATA_FIM < PEXERCICIO OR PLAST_GRAU IS NULL OR
      COALESCE(PPL_COD_INI, '') = '' OR COALESCE(PPL_COD_FIM, '') = '') THEN
    EXIT;
  RATE = IIF(COALESCE(PVALOR_MOEDA, 0) > 0, PVALOR_MOEDA, 1);
  NET_REVENUE = 0;
  GROSS_PROFIT = 0;
  COSTS_SHOWN = 0;

  K = 1;
  WHILE (K <= 3) DO
  BEGIN
    TIPO = DECODE(K, 1, '1', 2, '0', '2');
    GROUP_STARTED = 0;
    GROUP_SHOWN = 0;
    GROUP_D = 0;
    GROUP_C = 0;
    GROUP_PAR = NULL;
    GROUP_SINAL = NULL;
    SECTION_SHOWN = 0;
    SECTION_D = 0;
    SECTION_C = 0;
    FOR SELECT A.ID_PLANO, A.PL_COD_ORDEM, A.PL_DESCRICAO, A.PL_COD_ORDEM_PARENTE, P.PL_DESCRICAO,
               A.PL_GRAU, P.PL_SINAL, A.PL_SINAL
        FROM PLANO_CONTA A
        LEFT JOIN PLANO_CONTA P ON P.ID_EMPRESA = A.ID_EMPRESA AND P.PL_COD_ORDEM = A.PL_COD_ORDEM_PARENTE
        WHERE A.ID_EMPRESA = :PID_EMPRESA AND A.PL_GRAU = :PLAST_GRAU AND A.PL_TIPO = :TIPO
          AND A.PL_COD_ORDEM >= :PPL_COD_INI
          AND (A.PL_COD_ORDEM <= :PPL_COD_FIM OR A.PL_COD_ORDEM STARTING WITH :PPL_COD_FIM || '.')
        ORDER BY A.PL_COD_ORDEM_PARENTE, A.PL_DESCRICAO, A.ID_PLANO
        INTO :A_ID, :A_COD, :A_DESC, :A_PAR, :A_DESC_PAR, :A_GRAU, :A_SINAL_PAR, :A_SINAL
    DO
    BEGIN
      SELECT RRESULT FROM SP_SALDO_CONTA_DIA(:PID_EMPRESA, :A_ID, :PID_FILIAL_INI, :PID_FILIAL_FIM,
          :PID_CUSTO_INI, :PID_CUSTO_FIM, :PEXERCICIO, :PDATA_INI - 1, 'C',
          IIF(:A_SINAL = 'D', 'A', 'P'), 'E', 'D', 'N')
        INTO :PREVIOUS;
      SELECT RTOT_DEBITO, RTOT_CREDITO FROM SP_TOTAL_LANCAMENTO(:PID_EMPRESA, :A_ID, :PDATA_INI, :PDATA_FIM,
          :PNORMAL, :PDEPRECIADO, :PENCERRADO, 'C', :PID_FILIAL_INI, :PID_FILIAL_FIM, :PID_CUSTO_INI,
          :PID_CUSTO_FIM)
        INTO :DEBITS, :CREDITS;
      PREVIOUS = IIF(PSINAL_MOEDA = '/', COALESCE(PREVIOUS, 0) / RATE, COALESCE(PREVIOUS, 0) * RATE);
      DEBITS = IIF(PSINAL_MOEDA = '/', COALESCE(DEBITS, 0) / RATE, COALESCE(DEBITS, 0) * RATE);
      CREDITS = IIF(PSINAL_MOEDA = '/', COALESCE(CREDITS, 0) / RATE, COALESCE(CREDITS, 0) * RATE);
      BALANCE = IIF(A_SINAL = 'D', PREVIOUS + DEBITS - CREDITS, PREVIOUS + CREDITS - DEBITS);

      -- A new parent: the group that ends gives its subtotal when it showed
      -- an account.
      IF (GROUP_STARTED = 1 AND A_PAR IS DISTINCT FROM GROUP_PAR) THEN
      BEGIN
        IF (GROUP_SHOWN = 1) THEN
        BEGIN
          ID_PLANO = NULL; PL_COD_ORDEM = NULL; PL_DESCRICAO = NULL; PL_COD_ORDEM_PAR = NULL;
          PL_DESCRICAO_PAR = NULL; PL_GRAU = NULL; PL_SINAL_PARENTE = NULL; PL_SINAL = NULL;
          IT_SALDO_ANTERIOR = NULL; IT_DEBITO = NULL; IT_CREDITO = NULL;
          PL_TIPO = 'G';
          IT_SALDO_ATUAL = IIF(GROUP_SINAL = 'D', GROUP_D - GROUP_C, GROUP_C - GROUP_D);
          SUSPEND;
        END
        GROUP_SHOWN = 0;
        GROUP_D = 0;
        GROUP_C = 0;
      END
      GROUP_STARTED = 1;
      GROUP_PAR = A_PAR;
      GROUP_SINAL = A_SINAL_PAR;

      IF (A_SINAL = 'D') THEN
      BEGIN
        GROUP_D = GROUP_D + BALANCE;
        SECTION_D = SECTION_D + BALANCE;
      END
      ELSE
      BEGIN
        GROUP_C = GROUP_C + BALANCE;
        SECTION_C = SECTION_C + BALANCE;
      END

      IF (PEX_CONTA_ZERADA = 'S' OR BALANCE <> 0) THEN
      BEGIN
        ID_PLANO = A_ID; PL_COD_ORDEM = A_COD; PL_DESCRICAO = A_DESC; PL_COD_ORDEM_PAR = A_PAR;
        PL_DESCRICAO_PAR = A_DESC_PAR; PL_GRAU = A_GRAU; PL_SINAL_PARENTE = A_SINAL_PAR;
        PL_SINAL = A_SINAL; PL_TIPO = NULL;
        IT_SALDO_ANTERIOR = PREVIOUS; IT_DEBITO = DEBITS; IT_CREDITO = CREDITS; IT_SALDO_ATUAL = BALANCE;
        SUSPEND;
        GROUP_SHOWN = 1;
        SECTION_SHOWN = 1;
      END
    END

    IF (SECTION_SHOWN = 1) THEN
    BEGIN
      ID_PLANO = NULL; PL_COD_ORDEM = NULL; PL_DESCRICAO = NULL; PL_COD_ORDEM_PAR = NULL;
      PL_DESCRICAO_PAR = NULL; PL_GRAU = NULL; PL_SINAL_PARENTE = NULL; PL_SINAL = NULL;
      IT_SALDO_ANTERIOR = NULL; IT_DEBITO = NULL; IT_CREDITO = NULL;
      -- The section's last group: its subtotal without the marker, when it
      -- showed an account (as for the other groups).
      IF (GROUP_SHOWN = 1) THEN
      BEGIN
        PL_TIPO = NULL;
        IT_SALDO_ATUAL = IIF(GROUP_SINAL = 'D', GROUP_D - GROUP_C, GROUP_C - GROUP_D);
        SUSPEND;
      END
      PL_TIPO = NULL;
      IT_SALDO_ATUAL = NULL;
      SUSPEND;
      IF (K = 1) THEN
      BEGIN
        NET_REVENUE = SECTION_C - SECTION_D;
        PL_TIPO = 'RL';
        IT_SALDO_ATUAL = NET_REVENUE;
        SUSPEND;
      END
      ELSE IF (K = 2) THEN
      BEGIN
        COSTS_SHOWN = 1;
        PL_TIPO = 'TC';
        IT_SALDO_ATUAL = SECTION_D - SECTION_C;
        SUSPEND;
        PL_TIPO = NULL;
        IT_SALDO_ATUAL = NULL;
        SUSPEND;
        GROSS_PROFIT = NET_REVENUE - (SECTION_D - SECTION_C);
        PL_TIPO = 'LB';
        IT_SALDO_ATUAL = GROSS_PROFIT;
        SUSPEND;
      END
      ELSE
      BEGIN
        PL_TIPO = 'TD';
        IT_SALDO_ATUAL = SECTION_D - SECTION_C;
        SUSPEND;
        PL_TIPO = NULL;
        IT_SALDO_ATUAL = NULL;
        SUSPEND;
        RESULT = IIF(COSTS_SHOWN = 1, GROSS_PROFIT, NET_REVENUE) - (SECTION_D - SECTION_C);
        PL_TIPO = IIF(RESULT > 0, 'LP', 'PP');
        IT_SALDO_ATUAL = RESULT;
        SUSPEND;
      END
      -- A blank row after "RL" and "LB"; the result row ends the listing.
      IF (K < 3) THEN
      BEGIN
        PL_TIPO = NULL;
        IT_SALDO_ATUAL = NULL;
        SUSPEND;
      END
    END
    K = K + 1;
  END
END^

SET TERM ; ^
