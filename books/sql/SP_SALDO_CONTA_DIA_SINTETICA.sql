SET TERM ^ ;

-- The balance at the end of PDATA of an account and everything under it:
-- the account's own opening and monthly rows (which the posting keeps for
-- its whole subtree) up to the cut-off, as SP_SALDO_CONTA_DIA counts them,
-- plus, when PDATA is not the last day of its month, the entries from the
-- first of that month to PDATA of every account of grade PLAST_GRAU under
-- PCOD_ORDEM (the code itself or the codes beginning with it and a point,
-- so "1.10" never takes in "1.100"), each read once. Same selections, entry
-- kinds and nature as SP_SALDO_CONTA_DIA; no currency conversion.
CREATE OR ALTER PROCEDURE SP_SALDO_CONTA_DIA_SINTETICA (
  PID_EMPRESA    INTEGER,
  PID_FILIAL_INI INTEGER,
  PID_FILIAL_FIM INTEGER,
  PID_CUSTO_INI  INTEGER,
  PID_CUSTO_FIM  INTEGER,
  PID_PLANO      INTEGER,
  PCOD_ORDEM     VARCHAR(50),
  PLAST_GRAU     CHAR(1),
  PEXERCICIO     DATE,
  PDATA          DATE,
  PTIPO1         CHAR(1),
  PTIPO2         CHAR(1),
  PTIPO3         CHAR(1),
  PTIPOPLANO     CHAR(1),
  PTIPOSELECAO   CHAR(1))
RETURNS (
  RRESULT NUMERIC(15,3))
AS
  DECLARE VARIABLE PRIMEIRO DATE;
  DECLARE VARIABLE CORTE DATE;
  DECLARE VARIABLE INICIO DATE;
  DECLARE VARIABLE SALDO NUMERIC(18,3);
  DECLARE VARIABLE CONTA INTEGER;
  DECLARE VARIABLE D NUMERIC(18,3);
  DECLARE VARIABLE C NUMERIC(18,3);
  DECLARE VARIABLE DEBITO NUMERIC(18,3) = 0;
  DECLARE VARIABLE CREDITO NUMERIC(18,3) = 0;
BEGIN
  RRESULT = 0;
  IF (PID_EMPRESA IS NULL OR PID_PLANO IS NULL OR PEXERCICIO IS NULL OR PDATA IS NULL) THEN
  BEGIN
    SUSPEND;
    EXIT;
  END
  -- Whole months: the balance at PDATA when it ends its month, else at the
  -- end of the month before.
  PRIMEIRO = PDATA - EXTRACT(DAY FROM PDATA) + 1;
  CORTE = IIF(PDATA = DATEADD(1 MONTH TO PRIMEIRO) - 1, PDATA, PRIMEIRO - 1);
  SELECT RRESULT FROM SP_SALDO_CONTA_DIA(:PID_EMPRESA, :PID_PLANO, :PID_FILIAL_INI, :PID_FILIAL_FIM,
                                         :PID_CUSTO_INI, :PID_CUSTO_FIM, :PEXERCICIO, :CORTE,
                                         :PTIPOSELECAO, :PTIPOPLANO, :PTIPO1, :PTIPO2, :PTIPO3)
    INTO :SALDO;

  -- The days of this month: the last-grade accounts' entries.
  INICIO = MAXVALUE(PRIMEIRO, PEXERCICIO);
  IF (CORTE < PDATA AND PCOD_ORDEM IS NOT NULL AND PCOD_ORDEM <> '' AND INICIO <= PDATA) THEN
    FOR SELECT ID_PLANO FROM PLANO_CONTA
        WHERE ID_EMPRESA = :PID_EMPRESA AND PL_GRAU = :PLAST_GRAU
          AND (PL_COD_ORDEM = :PCOD_ORDEM OR PL_COD_ORDEM STARTING WITH :PCOD_ORDEM || '.')
        INTO :CONTA
    DO
    BEGIN
      SELECT RTOT_DEBITO, RTOT_CREDITO
        FROM SP_TOTAL_LANCAMENTO(:PID_EMPRESA, :CONTA, :INICIO, :PDATA, :PTIPO1, :PTIPO2, :PTIPO3,
                                 :PTIPOSELECAO, :PID_FILIAL_INI, :PID_FILIAL_FIM, :PID_CUSTO_INI,
                                 :PID_CUSTO_FIM)
        INTO :D, :C;
      DEBITO = DEBITO + D;
      CREDITO = CREDITO + C;
    END

  IF (PTIPOPLANO = 'A') THEN
    RRESULT = SALDO + DEBITO - CREDITO;
  ELSE
    RRESULT = SALDO + CREDITO - DEBITO;
  SUSPEND;
END^

SET TERM ; ^
