SET TERM ^ ;

-- The debit-side and credit-side totals of a batch (PUSALOTE "S") or of
-- all the company's entries, and the first minus the second.
--
-- The company's totals come from the balance rows of its grade-1 accounts:
-- every entry side reaches exactly one of them, so their totals of all
-- types and months are the entries' totals, read from a few rows instead
-- of every entry.
CREATE OR ALTER PROCEDURE SP_DIFERENCA_SALDO_LANCAMENTO (
  PID_EMPRESA    INTEGER,
  PID_LANCAMENTO INTEGER,
  PUSALOTE       CHAR(1))
RETURNS (
  RTOT_DEBITO  NUMERIC(15,3),
  RTOT_CREDITO NUMERIC(15,3),
  RDIFERENCA   NUMERIC(15,3))
AS
BEGIN
  IF (PUSALOTE = 'S') THEN
    SELECT COALESCE(SUM(IIF(COALESCE(ID_PLANO_DEBITO, 0) > 0, IT_VALOR, 0)), 0),
           COALESCE(SUM(IIF(COALESCE(ID_PLANO_CREDITO, 0) > 0, IT_VALOR, 0)), 0)
      FROM ITEM_LANCAMENTO
      WHERE ID_EMPRESA = :PID_EMPRESA AND ID_LANCAMENTO = :PID_LANCAMENTO
      INTO :RTOT_DEBITO, :RTOT_CREDITO;
  ELSE
    SELECT COALESCE(SUM(S.SD_DEBITO + S.SD_DEBITO_DEPRECIADO + S.SD_DEBITO_ENCERRADO), 0),
           COALESCE(SUM(S.SD_CREDITO + S.SD_CREDITO_DEPRECIADO + S.SD_CREDITO_ENCERRADO), 0)
      FROM PLANO_CONTA P
      JOIN SALDO_PLANO S ON S.ID_EMPRESA = P.ID_EMPRESA AND S.ID_PLANO = P.ID_PLANO
      WHERE P.ID_EMPRESA = :PID_EMPRESA AND P.PL_GRAU = '1'
      INTO :RTOT_DEBITO, :RTOT_CREDITO;
  RDIFERENCA = RTOT_DEBITO - RTOT_CREDITO;
  SUSPEND;
END^

SET TERM ; ^
