SET TERM ^ ;

-- The general ledger: for every account of grade PLAST_GRAU whose classified
-- code lies between PCOD_PLANO_INI and PCOD_PLANO_FIM (text order) or under
-- PCOD_PLANO_FIM (a synthetic final account takes its whole subtree), ordered
-- by its parent's code and its name:
--   one row per entry of the period (PDATA_INI..PDATA_FIM) that touches the
--     account, by date, batch and entry, with the amount on each matching
--     side, the opening balance (IT_SALDO_ANTERIOR), the balance before
--     (IT_SALDO_OLD) and after (IT_SALDO_ATUAL) the entry, and the balance
--     after the last entry of its date (IT_SALDO_ANT_DATA, null on the
--     other entries of that date);
--   with PMOS_TOTAIS "S", after the last entry a totals row (IT_HISTORICO
--     'TOTAIS ==== >', the account's debit and credit totals) and a spacer
--     row (no history, no amounts);
--   an account shown without entries gives one quiet row whose four
--     balances are the opening balance.
-- PTIPOSELECAO "F" keeps the entry sides whose branch lies in the branch
-- range, "C" those whose branch and cost centre lie in both ranges, any
-- other letter takes the whole account. Entry kinds are a set: normal and
-- imported entries always count, closing entries when one of PTIPO1..3 is
-- "E", depreciation and correction entries when one is "D". The opening
-- balance always counts every kind.
-- An account is of debit nature when its code sorts below "2", else of
-- credit nature; PL_SINAL "C" or "D" turns it to the other side. Balances
-- grow on the account's own side.
-- An account is shown when PEX_CONTAS_SEM_MOV is "S" or it moved in the
-- period; otherwise when PEX_CONTAS_ZERADAS is "S" or its final balance is
-- not zero. Amounts are returned divided by PVALOR_MOEDA when PSINAL_MOEDA
-- is "/", else multiplied by it (a factor null or not above 0 counts as 1);
-- the visibility test uses the company-currency amounts.
-- Nothing is returned unless company, exercise, both dates on or after the
-- exercise start and both codes are given.
CREATE OR ALTER PROCEDURE SP_LIST_LIVRO_RAZAO (
  PID_EMPRESA        INTEGER,
  PVALOR_MOEDA       NUMERIC(15,3),
  PCOD_PLANO_INI     VARCHAR(50),
  PCOD_PLANO_FIM     VARCHAR(50),
  PID_FILIAL_INI     INTEGER,
  PID_FILIAL_FIM     INTEGER,
  PID_CUSTO_INI      INTEGER,
  PID_CUSTO_FIM      INTEGER,
  PEXERCICIO         DATE,
  PDATA_INI          DATE,
  PDATA_FIM          DATE,
  PMOS_TOTAIS        CHAR(1),
  PTIPO1             CHAR(1),
  PTIPO2             CHAR(1),
  PTIPO3             CHAR(1),
  PTIPOSELECAO       CHAR(1),
  PEX_CONTAS_ZERADAS CHAR(1),
  PEX_CONTAS_SEM_MOV CHAR(1),
  PLAST_GRAU         CHAR(1),
  PSINAL_MOEDA       CHAR(1))
RETURNS (
  ID_LANCAMENTO            INTEGER,
  ID_ITEM                  INTEGER,
  ID_PLANO                 INTEGER,
  PL_COD_ORDEM             VARCHAR(50),
  PL_DESCRICAO             VARCHAR(60),
  ID_PLANO_PAR             INTEGER,
  PL_COD_ORDEM_PAR         VARCHAR(40),
  PL_DESCRICAO_PAR         VARCHAR(60),
  IT_DATA                  DATE,
  IT_HISTORICO             VARCHAR(100),
  IT_DEBITO                NUMERIC(15,3),
  IT_CREDITO               NUMERIC(15,3),
  IT_SALDO_ANTERIOR        NUMERIC(15,3),
  IT_SALDO_ATUAL           NUMERIC(15,3),
  IT_SALDO_ANT_DATA        NUMERIC(15,3),
  IT_SALDO_OLD             NUMERIC(15,3),
  IT_TIPO                  CHAR(1),
  ID_PLANO_DEBITO          INTEGER,
  ID_FILIAL_DEBITO         INTEGER,
  ID_CUSTO_DEBITO          INTEGER,
  ID_PATRIMONIO_DEBITO     INTEGER,
  ID_PLANO_CREDITO         INTEGER,
  ID_FILIAL_CREDITO        INTEGER,
  ID_CUSTO_CREDITO         INTEGER,
  ID_PATRIMONIO_CREDITO    INTEGER,
  ID_USUARIO               INTEGER,
  DT_UPDATE                TIMESTAMP,
  IT_SISTEMA_EXPORTADOR    CHAR(1),
  ID_CUSTO                 INTEGER,
  ID_FILIAL                INTEGER,
  IT_HISTORICO_COMPLEMENTO VARCHAR(100),
  IT_TIPO_LALUR            CHAR(1),
  ID_ITEM_GRUPO            INTEGER,
  IT_LANCAMENTO_EXPURGADO  CHAR(1),
  IT_DATA_F                DATE,
  IT_HISTORICO_F           VARCHAR(100),
  IT_DATA_EF               DATE,
  IT_HISTORICO_EF          VARCHAR(100),
  ID_DEBITO_F              INTEGER,
  ID_CREDITO_F             INTEGER,
  ID_DEBITO_EF             INTEGER,
  ID_CREDITO_EF            INTEGER)
AS
  DECLARE VARIABLE FATOR NUMERIC(15,3);
  DECLARE VARIABLE DIVIDE SMALLINT;
  DECLARE VARIABLE SELECAO CHAR(1);
  DECLARE VARIABLE COM_E SMALLINT;
  DECLARE VARIABLE COM_D SMALLINT;
  DECLARE VARIABLE SINAL CHAR(1);
  DECLARE VARIABLE NATUREZA CHAR(1);
  DECLARE VARIABLE COD_ORDEM VARCHAR(50);
  DECLARE VARIABLE DESCRICAO VARCHAR(60);
  DECLARE VARIABLE PLANO_PAR INTEGER;
  DECLARE VARIABLE COD_PAR VARCHAR(40);
  DECLARE VARIABLE DESCRICAO_PAR VARCHAR(60);
  DECLARE VARIABLE ABERTURA NUMERIC(15,3);
  DECLARE VARIABLE TOT_DEBITO NUMERIC(15,3);
  DECLARE VARIABLE TOT_CREDITO NUMERIC(15,3);
  DECLARE VARIABLE SALDO_FINAL NUMERIC(15,3);
  DECLARE VARIABLE SALDO NUMERIC(15,3);
  DECLARE VARIABLE ANTES NUMERIC(15,3);
  DECLARE VARIABLE VALOR NUMERIC(15,3);
  DECLARE VARIABLE DEBITO NUMERIC(15,3);
  DECLARE VARIABLE CREDITO NUMERIC(15,3);
  DECLARE VARIABLE SOMA_DEBITO NUMERIC(15,3);
  DECLARE VARIABLE SOMA_CREDITO NUMERIC(15,3);
  DECLARE VARIABLE PROXIMA_DATA DATE;
  DECLARE VARIABLE LINHAS INTEGER;
BEGIN
  IF (PID_EMPRESA IS NULL OR PEXERCICIO IS NULL OR PDATA_INI IS NULL OR PDATA_FIM IS NULL) THEN EXIT;
  IF (PDATA_INI < PEXERCICIO OR PDATA_FIM < PEXERCICIO) THEN EXIT;
  IF (COALESCE(TRIM(PCOD_PLANO_INI), '') = '' OR COALESCE(TRIM(PCOD_PLANO_FIM), '') = '') THEN EXIT;

  FATOR = IIF(COALESCE(PVALOR_MOEDA, 0) > 0, PVALOR_MOEDA, 1);
  DIVIDE = IIF(PSINAL_MOEDA = '/', 1, 0);
  SELECAO = COALESCE(PTIPOSELECAO, 'N');
  COM_E = IIF('E' IN (PTIPO1, PTIPO2, PTIPO3), 1, 0);
  COM_D = IIF('D' IN (PTIPO1, PTIPO2, PTIPO3), 1, 0);

  FOR SELECT A.ID_PLANO, A.PL_COD_ORDEM, A.PL_DESCRICAO, A.PL_SINAL, A.PL_COD_ORDEM_PARENTE,
             P.ID_PLANO, P.PL_DESCRICAO
      FROM PLANO_CONTA A
      LEFT JOIN PLANO_CONTA P
        ON P.ID_EMPRESA = A.ID_EMPRESA AND P.PL_COD_ORDEM = A.PL_COD_ORDEM_PARENTE
      WHERE A.ID_EMPRESA = :PID_EMPRESA
        AND A.PL_COD_ORDEM >= :PCOD_PLANO_INI
        AND (A.PL_COD_ORDEM <= :PCOD_PLANO_FIM OR A.PL_COD_ORDEM STARTING WITH :PCOD_PLANO_FIM || '.')
        AND A.PL_GRAU = :PLAST_GRAU
      ORDER BY A.PL_COD_ORDEM_PARENTE, A.PL_DESCRICAO
      INTO :ID_PLANO, :COD_ORDEM, :DESCRICAO, :SINAL, :COD_PAR, :PLANO_PAR, :DESCRICAO_PAR
  DO
  BEGIN
    NATUREZA = IIF(COD_ORDEM < '2', 'A', 'P');
    IF (NATUREZA = 'A' AND SINAL = 'C') THEN NATUREZA = 'P';
    ELSE IF (NATUREZA = 'P' AND SINAL = 'D') THEN NATUREZA = 'A';

    -- Opening balance: every kind of entry counts in it.
    ABERTURA = NULL;
    EXECUTE PROCEDURE SP_SALDO_CONTA_DIA(:PID_EMPRESA, :ID_PLANO, :PID_FILIAL_INI, :PID_FILIAL_FIM,
        :PID_CUSTO_INI, :PID_CUSTO_FIM, :PEXERCICIO, :PDATA_INI - 1, :SELECAO, :NATUREZA,
        'E', 'D', 'N')
      RETURNING_VALUES :ABERTURA;
    ABERTURA = COALESCE(ABERTURA, 0);

    TOT_DEBITO = NULL;
    TOT_CREDITO = NULL;
    EXECUTE PROCEDURE SP_TOTAL_LANCAMENTO(:PID_EMPRESA, :ID_PLANO, :PDATA_INI, :PDATA_FIM,
        :PTIPO1, :PTIPO2, :PTIPO3, :SELECAO, :PID_FILIAL_INI, :PID_FILIAL_FIM,
        :PID_CUSTO_INI, :PID_CUSTO_FIM)
      RETURNING_VALUES :TOT_DEBITO, :TOT_CREDITO;
    TOT_DEBITO = COALESCE(TOT_DEBITO, 0);
    TOT_CREDITO = COALESCE(TOT_CREDITO, 0);
    SALDO_FINAL = IIF(NATUREZA = 'A', ABERTURA + TOT_DEBITO - TOT_CREDITO,
                                ABERTURA + TOT_CREDITO - TOT_DEBITO);

    IF (PEX_CONTAS_SEM_MOV = 'S' OR TOT_DEBITO > 0 OR TOT_CREDITO > 0
        OR PEX_CONTAS_ZERADAS = 'S' OR SALDO_FINAL NOT BETWEEN -0.0001 AND 0.0001) THEN
    BEGIN
      IT_SALDO_ANTERIOR = IIF(DIVIDE = 1, ABERTURA / FATOR, ABERTURA * FATOR);
      SALDO = ABERTURA;
      SOMA_DEBITO = 0;
      SOMA_CREDITO = 0;
      LINHAS = 0;
      FOR SELECT I.ID_LANCAMENTO, I.ID_ITEM, I.IT_DATA, I.IT_HISTORICO, I.IT_VALOR, I.IT_TIPO,
                 I.ID_PLANO_DEBITO, I.ID_FILIAL_DEBITO, I.ID_CUSTO_DEBITO, I.ID_PATRIMONIO_DEBITO,
                 I.ID_PLANO_CREDITO, I.ID_FILIAL_CREDITO, I.ID_CUSTO_CREDITO, I.ID_PATRIMONIO_CREDITO,
                 I.ID_USUARIO, I.DT_UPDATE, I.IT_SISTEMA_EXPORTADOR, I.IT_HISTORICO_COMPLEMENTO,
                 I.IT_TIPO_LALUR, I.ID_ITEM_GRUPO, I.IT_LANCAMENTO_EXPURGADO, I.IT_DATA_F,
                 I.IT_HISTORICO_F, I.IT_DATA_EF, I.IT_HISTORICO_EF, I.ID_DEBITO_F, I.ID_CREDITO_F,
                 I.ID_DEBITO_EF, I.ID_CREDITO_EF,
                 LEAD(I.IT_DATA) OVER (ORDER BY I.IT_DATA, I.ID_LANCAMENTO, I.ID_ITEM)
          FROM ITEM_LANCAMENTO I
          -- The first condition reaches both sides through the (company,
          -- side account, date) keys; the second keeps the sides that match
          -- the selection.
          WHERE ((I.ID_EMPRESA = :PID_EMPRESA AND I.ID_PLANO_DEBITO = :ID_PLANO
                  AND I.IT_DATA BETWEEN :PDATA_INI AND :PDATA_FIM)
              OR (I.ID_EMPRESA = :PID_EMPRESA AND I.ID_PLANO_CREDITO = :ID_PLANO
                  AND I.IT_DATA BETWEEN :PDATA_INI AND :PDATA_FIM))
            AND ((I.ID_PLANO_DEBITO = :ID_PLANO
                  AND (:SELECAO NOT IN ('F', 'C')
                       OR (I.ID_FILIAL_DEBITO BETWEEN :PID_FILIAL_INI AND :PID_FILIAL_FIM
                           AND (:SELECAO = 'F'
                                OR I.ID_CUSTO_DEBITO BETWEEN :PID_CUSTO_INI AND :PID_CUSTO_FIM))))
              OR (I.ID_PLANO_CREDITO = :ID_PLANO
                  AND (:SELECAO NOT IN ('F', 'C')
                       OR (I.ID_FILIAL_CREDITO BETWEEN :PID_FILIAL_INI AND :PID_FILIAL_FIM
                           AND (:SELECAO = 'F'
                                OR I.ID_CUSTO_CREDITO BETWEEN :PID_CUSTO_INI AND :PID_CUSTO_FIM)))))
            AND (I.IT_TIPO NOT IN ('E', 'D') OR (I.IT_TIPO = 'E' AND :COM_E = 1)
                 OR (I.IT_TIPO = 'D' AND :COM_D = 1))
          ORDER BY I.IT_DATA, I.ID_LANCAMENTO, I.ID_ITEM
          INTO :ID_LANCAMENTO, :ID_ITEM, :IT_DATA, :IT_HISTORICO, :VALOR, :IT_TIPO,
               :ID_PLANO_DEBITO, :ID_FILIAL_DEBITO, :ID_CUSTO_DEBITO, :ID_PATRIMONIO_DEBITO,
               :ID_PLANO_CREDITO, :ID_FILIAL_CREDITO, :ID_CUSTO_CREDITO, :ID_PATRIMONIO_CREDITO,
               :ID_USUARIO, :DT_UPDATE, :IT_SISTEMA_EXPORTADOR, :IT_HISTORICO_COMPLEMENTO,
               :IT_TIPO_LALUR, :ID_ITEM_GRUPO, :IT_LANCAMENTO_EXPURGADO, :IT_DATA_F,
               :IT_HISTORICO_F, :IT_DATA_EF, :IT_HISTORICO_EF, :ID_DEBITO_F, :ID_CREDITO_F,
               :ID_DEBITO_EF, :ID_CREDITO_EF, :PROXIMA_DATA
      DO
      BEGIN
        -- Each side counts when it names the account (and, with a selection,
        -- its branch and cost centre lie in the ranges).
        DEBITO = 0;
        CREDITO = 0;
        IF (ID_PLANO_DEBITO = ID_PLANO
            AND (SELECAO NOT IN ('F', 'C')
                 OR (ID_FILIAL_DEBITO BETWEEN PID_FILIAL_INI AND PID_FILIAL_FIM
                     AND (SELECAO = 'F' OR ID_CUSTO_DEBITO BETWEEN PID_CUSTO_INI AND PID_CUSTO_FIM)))) THEN
          DEBITO = VALOR;
        IF (ID_PLANO_CREDITO = ID_PLANO
            AND (SELECAO NOT IN ('F', 'C')
                 OR (ID_FILIAL_CREDITO BETWEEN PID_FILIAL_INI AND PID_FILIAL_FIM
                     AND (SELECAO = 'F' OR ID_CUSTO_CREDITO BETWEEN PID_CUSTO_INI AND PID_CUSTO_FIM)))) THEN
          CREDITO = VALOR;
        ANTES = SALDO;
        SALDO = IIF(NATUREZA = 'A', SALDO + DEBITO - CREDITO, SALDO + CREDITO - DEBITO);
        SOMA_DEBITO = SOMA_DEBITO + DEBITO;
        SOMA_CREDITO = SOMA_CREDITO + CREDITO;
        LINHAS = LINHAS + 1;

        PL_COD_ORDEM = COD_ORDEM;
        PL_DESCRICAO = DESCRICAO;
        ID_PLANO_PAR = PLANO_PAR;
        PL_COD_ORDEM_PAR = COD_PAR;
        PL_DESCRICAO_PAR = DESCRICAO_PAR;
        ID_CUSTO = NULL;
        ID_FILIAL = NULL;
        IT_DEBITO = IIF(DIVIDE = 1, DEBITO / FATOR, DEBITO * FATOR);
        IT_CREDITO = IIF(DIVIDE = 1, CREDITO / FATOR, CREDITO * FATOR);
        IT_SALDO_OLD = IIF(DIVIDE = 1, ANTES / FATOR, ANTES * FATOR);
        IT_SALDO_ATUAL = IIF(DIVIDE = 1, SALDO / FATOR, SALDO * FATOR);
        IT_SALDO_ANT_DATA = NULL;
        IF (PROXIMA_DATA IS NULL OR PROXIMA_DATA <> IT_DATA) THEN IT_SALDO_ANT_DATA = IT_SALDO_ATUAL;
        SUSPEND;
      END

      IF (LINHAS = 0) THEN
      BEGIN
        -- Shown without entries: one row carrying the opening balance.
        ID_LANCAMENTO = NULL;
        ID_ITEM = NULL;
        PL_COD_ORDEM = COD_ORDEM;
        PL_DESCRICAO = DESCRICAO;
        ID_PLANO_PAR = PLANO_PAR;
        PL_COD_ORDEM_PAR = COD_PAR;
        PL_DESCRICAO_PAR = DESCRICAO_PAR;
        IT_DATA = NULL;
        IT_HISTORICO = NULL;
        IT_DEBITO = NULL;
        IT_CREDITO = NULL;
        IT_SALDO_ATUAL = IT_SALDO_ANTERIOR;
        IT_SALDO_ANT_DATA = IT_SALDO_ANTERIOR;
        IT_SALDO_OLD = IT_SALDO_ANTERIOR;
        IT_TIPO = NULL;
        ID_PLANO_DEBITO = 0;
        ID_FILIAL_DEBITO = NULL;
        ID_CUSTO_DEBITO = NULL;
        ID_PATRIMONIO_DEBITO = NULL;
        ID_PLANO_CREDITO = 0;
        ID_FILIAL_CREDITO = NULL;
        ID_CUSTO_CREDITO = NULL;
        ID_PATRIMONIO_CREDITO = NULL;
        ID_USUARIO = NULL;
        DT_UPDATE = NULL;
        IT_SISTEMA_EXPORTADOR = NULL;
        ID_CUSTO = NULL;
        ID_FILIAL = NULL;
        IT_HISTORICO_COMPLEMENTO = NULL;
        IT_TIPO_LALUR = NULL;
        ID_ITEM_GRUPO = NULL;
        IT_LANCAMENTO_EXPURGADO = NULL;
        IT_DATA_F = NULL;
        IT_HISTORICO_F = NULL;
        IT_DATA_EF = NULL;
        IT_HISTORICO_EF = NULL;
        ID_DEBITO_F = NULL;
        ID_CREDITO_F = NULL;
        ID_DEBITO_EF = NULL;
        ID_CREDITO_EF = NULL;
        SUSPEND;
      END
      ELSE IF (PMOS_TOTAIS = 'S') THEN
      BEGIN
        -- The totals row keeps the last entry's balances, then a spacer.
        ID_LANCAMENTO = NULL;
        ID_ITEM = NULL;
        PL_COD_ORDEM = NULL;
        PL_DESCRICAO = NULL;
        ID_PLANO_PAR = NULL;
        PL_COD_ORDEM_PAR = NULL;
        PL_DESCRICAO_PAR = NULL;
        IT_DATA = NULL;
        ID_FILIAL_DEBITO = NULL;
        ID_CUSTO_DEBITO = NULL;
        ID_PATRIMONIO_DEBITO = NULL;
        ID_FILIAL_CREDITO = NULL;
        ID_CUSTO_CREDITO = NULL;
        ID_PATRIMONIO_CREDITO = NULL;
        IT_HISTORICO = 'TOTAIS ==== >';
        IT_DEBITO = IIF(DIVIDE = 1, SOMA_DEBITO / FATOR, SOMA_DEBITO * FATOR);
        IT_CREDITO = IIF(DIVIDE = 1, SOMA_CREDITO / FATOR, SOMA_CREDITO * FATOR);
        SUSPEND;

        IT_HISTORICO = NULL;
        IT_DEBITO = NULL;
        IT_CREDITO = NULL;
        IT_SALDO_ANTERIOR = NULL;
        IT_SALDO_ATUAL = NULL;
        IT_SALDO_ANT_DATA = NULL;
        IT_SALDO_OLD = NULL;
        SUSPEND;
      END
    END
  END
END^

SET TERM ; ^
