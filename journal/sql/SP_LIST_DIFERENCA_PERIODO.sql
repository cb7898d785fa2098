SET TERM ^ ;

-- Where the journal does not balance, by kind (PTIPO):
--   "D" the days from PDATA_INI to PDATA_FIM whose debit and credit totals
--       differ, by date; when either batch bound is given (not null and
--       not 0) only the batches from PLOTE_INI to PLOTE_FIM (a missing
--       bound leaves that end open);
--   "G" the groups whose entries within the dates do not balance, by
--       group (batches play no part); RDATA is null.
-- Other kinds return nothing. An entry counts for the debit total when it
-- has a debit account and for the credit total when it has a credit
-- account; totals keep the amounts' three decimals, so that a difference
-- of 0.004 is still found. RDIFERENCA is the difference without its sign.
CREATE OR ALTER PROCEDURE SP_LIST_DIFERENCA_PERIODO (
  PID_EMPRESA INTEGER,
  PLOTE_INI   INTEGER,
  PLOTE_FIM   INTEGER,
  PDATA_INI   DATE,
  PDATA_FIM   DATE,
  PTIPO       CHAR(1))
RETURNS (
  RDATA          DATE,
  RTOTAL_DEB     NUMERIC(15,3),
  RTOTAL_CRE     NUMERIC(15,3),
  RDIFERENCA     NUMERIC(15,3),
  RID_ITEM_GRUPO INTEGER)
AS
  DECLARE VARIABLE BY_BATCH SMALLINT;
  DECLARE VARIABLE LOTE_INI INTEGER;
  DECLARE VARIABLE LOTE_FIM INTEGER;
BEGIN
  IF (PTIPO = 'D') THEN
  BEGIN
    BY_BATCH = IIF(COALESCE(PLOTE_INI, 0) <> 0 OR COALESCE(PLOTE_FIM, 0) <> 0, 1, 0);
    LOTE_INI = IIF(COALESCE(PLOTE_INI, 0) <> 0, PLOTE_INI, -2147483648);
    LOTE_FIM = IIF(COALESCE(PLOTE_FIM, 0) <> 0, PLOTE_FIM, 2147483647);
    RID_ITEM_GRUPO = NULL;
    FOR SELECT IT_DATA,
               SUM(IIF(COALESCE(ID_PLANO_DEBITO, 0) > 0, IT_VALOR, 0)),
               SUM(IIF(COALESCE(ID_PLANO_CREDITO, 0) > 0, IT_VALOR, 0))
        FROM ITEM_LANCAMENTO
        WHERE ID_EMPRESA = :PID_EMPRESA AND IT_DATA BETWEEN :PDATA_INI AND :PDATA_FIM
          AND (:BY_BATCH = 0 OR ID_LANCAMENTO BETWEEN :LOTE_INI AND :LOTE_FIM)
        GROUP BY IT_DATA
        ORDER BY IT_DATA
        INTO :RDATA, :RTOTAL_DEB, :RTOTAL_CRE
    DO
    BEGIN
      RDIFERENCA = ABS(RTOTAL_DEB - RTOTAL_CRE);
      IF (RDIFERENCA <> 0) THEN SUSPEND;
    END
  END
  ELSE IF (PTIPO = 'G') THEN
  BEGIN
    RDATA = NULL;
    FOR SELECT ID_ITEM_GRUPO,
               SUM(IIF(COALESCE(ID_PLANO_DEBITO, 0) > 0, IT_VALOR, 0)),
               SUM(IIF(COALESCE(ID_PLANO_CREDITO, 0) > 0, IT_VALOR, 0))
        FROM ITEM_LANCAMENTO
        WHERE ID_EMPRESA = :PID_EMPRESA AND IT_DATA BETWEEN :PDATA_INI AND :PDATA_FIM
        GROUP BY ID_ITEM_GRUPO
        ORDER BY ID_ITEM_GRUPO
        INTO :RID_ITEM_GRUPO, :RTOTAL_DEB, :RTOTAL_CRE
    DO
    BEGIN
      RDIFERENCA = ABS(RTOTAL_DEB - RTOTAL_CRE);
      IF (RDIFERENCA <> 0) THEN SUSPEND;
    END
  END
END^

SET TERM ; ^
