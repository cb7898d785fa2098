SET TERM ^ ;

-- Moves the balances of one entry's sides for one month key: every total
-- loses the old amount and gains the new one. Reversing an entry is a call
-- with new 0 and old its amount, applying it a call with new its amount and
-- old 0. Null amounts count as 0. This is the one routine that moves a side
-- and its ancestors; every writer of entries goes through it. A new amount
-- beyond what the balance columns hold is refused (E_VALOR_FORA_DO_LIMITE),
-- and so is a move that would take one of the rows beyond it
-- (E_SALDO_FORA_DO_LIMITE, from the levels); old amounts are what is
-- stored and are always taken out.
--
-- A side with an account moves its asset's rows (when it has an asset) or
-- its cost-centre rows, each with the branch and account rows above them,
-- then the same rows of every ancestor account: the account whose
-- classified code is the side's parent code in the same company, then that
-- one's parent, up to grade 1. A parent that is missing ends the climb.
--
-- Before moving anything, the writer takes the month row of BLOQUEIO_SALDO
-- for the company and month key, once per transaction: writers of one month
-- queue there until the holder commits. The engine tells a waiter that the
-- holder committed by failing its update (or, for a month row that was
-- new, its insert); the waiter then queues again, at most 100 times. A
-- writer that does not wait, or waited past its lock time-out, gets the
-- refusal.
CREATE OR ALTER PROCEDURE SP_SALDOS (
  PID_EMPRESA            INTEGER,
  PEXERCICIO             DATE,
  PID_PLANO_DEBITO       INTEGER,
  PID_FILIAL_DEBITO      INTEGER,
  PID_CUSTO_DEBITO       INTEGER,
  PID_PATRIMONIO_DEBITO  INTEGER,
  PIT_DEBITO             NUMERIC(15,3),
  PIT_OLD_DEBITO         NUMERIC(15,3),
  PID_PLANO_CREDITO      INTEGER,
  PID_FILIAL_CREDITO     INTEGER,
  PID_CUSTO_CREDITO      INTEGER,
  PID_PATRIMONIO_CREDITO INTEGER,
  PIT_CREDITO            NUMERIC(15,3),
  PIT_OLD_CREDITO        NUMERIC(15,3),
  PTIPO                  CHAR(1))
AS
  DECLARE VARIABLE SIDE SMALLINT;
  DECLARE VARIABLE PLANO INTEGER;
  DECLARE VARIABLE FILIAL INTEGER;
  DECLARE VARIABLE CUSTO INTEGER;
  DECLARE VARIABLE PATRIMONIO INTEGER;
  DECLARE VARIABLE DEBITO NUMERIC(15,3);
  DECLARE VARIABLE CREDITO NUMERIC(15,3);
  DECLARE VARIABLE OLD_DEBITO NUMERIC(15,3);
  DECLARE VARIABLE OLD_CREDITO NUMERIC(15,3);
  DECLARE VARIABLE GRAU CHAR(1);
  DECLARE VARIABLE PARENTE VARCHAR(50);
  DECLARE VARIABLE ANCESTRAL INTEGER;
  DECLARE VARIABLE PASSOS SMALLINT;
  DECLARE VARIABLE TENTATIVAS INTEGER = 0;
BEGIN
  IF (COALESCE(PID_PLANO_DEBITO, 0) <= 0 AND COALESCE(PID_PLANO_CREDITO, 0) <= 0) THEN EXIT;
  IF (ABS(COALESCE(PIT_DEBITO, 0)) > 999999999999.999) THEN
    EXCEPTION E_VALOR_FORA_DO_LIMITE USING (PIT_DEBITO);
  IF (ABS(COALESCE(PIT_CREDITO, 0)) > 999999999999.999) THEN
    EXCEPTION E_VALOR_FORA_DO_LIMITE USING (PIT_CREDITO);

  -- The month row, unless this transaction already holds it (it then
  -- carries this transaction's record version).
  IF (NOT EXISTS(SELECT 1 FROM BLOQUEIO_SALDO
                 WHERE ID_EMPRESA = :PID_EMPRESA AND SD_EXERCICIO = :PEXERCICIO
                   AND RDB$RECORD_VERSION = CURRENT_TRANSACTION)) THEN
    WHILE (TENTATIVAS >= 0) DO
    BEGIN
      UPDATE OR INSERT INTO BLOQUEIO_SALDO (ID_EMPRESA, SD_EXERCICIO, DT_UPDATE)
        VALUES (:PID_EMPRESA, :PEXERCICIO, CURRENT_TIMESTAMP)
        MATCHING (ID_EMPRESA, SD_EXERCICIO);
      TENTATIVAS = -1;
      WHEN GDSCODE update_conflict DO
      BEGIN
        IF (TENTATIVAS >= 100) THEN EXCEPTION;
        TENTATIVAS = TENTATIVAS + 1;
      END
      WHEN GDSCODE unique_key_violation DO
      BEGIN
        IF (TENTATIVAS >= 100 OR
            NOT EXISTS(SELECT 1 FROM BLOQUEIO_SALDO
                       WHERE ID_EMPRESA = :PID_EMPRESA AND SD_EXERCICIO = :PEXERCICIO)) THEN
          EXCEPTION;
        TENTATIVAS = TENTATIVAS + 1;
      END
    END

  SIDE = 1;
  WHILE (SIDE <= 2) DO
  BEGIN
    IF (SIDE = 1) THEN
    BEGIN
      PLANO = PID_PLANO_DEBITO;
      FILIAL = PID_FILIAL_DEBITO;
      CUSTO = PID_CUSTO_DEBITO;
      PATRIMONIO = PID_PATRIMONIO_DEBITO;
      DEBITO = COALESCE(PIT_DEBITO, 0);
      OLD_DEBITO = COALESCE(PIT_OLD_DEBITO, 0);
      CREDITO = 0;
      OLD_CREDITO = 0;
    END
    ELSE
    BEGIN
      PLANO = PID_PLANO_CREDITO;
      FILIAL = PID_FILIAL_CREDITO;
      CUSTO = PID_CUSTO_CREDITO;
      PATRIMONIO = PID_PATRIMONIO_CREDITO;
      DEBITO = 0;
      OLD_DEBITO = 0;
      CREDITO = COALESCE(PIT_CREDITO, 0);
      OLD_CREDITO = COALESCE(PIT_OLD_CREDITO, 0);
    END

    IF (COALESCE(PLANO, 0) > 0) THEN
    BEGIN
      IF (COALESCE(PATRIMONIO, 0) > 0) THEN
        EXECUTE PROCEDURE SP_SALDO_PATRIMONIO(:PID_EMPRESA, :FILIAL, :PLANO, :CUSTO, :PATRIMONIO, :PEXERCICIO,
                                              :DEBITO, :CREDITO, :OLD_DEBITO, :OLD_CREDITO, :PTIPO);
      ELSE
        EXECUTE PROCEDURE SP_SALDO_CENTRO_CUSTO(:PID_EMPRESA, :FILIAL, :PLANO, :CUSTO, :PEXERCICIO,
                                                :DEBITO, :CREDITO, :OLD_DEBITO, :OLD_CREDITO, :PTIPO);

      -- The side's own chain of ancestors, in its own company. A grade is a
      -- single digit, so a chain longer than nine steps is not a chain.
      GRAU = NULL;
      PARENTE = NULL;
      SELECT PL_GRAU, PL_COD_ORDEM_PARENTE FROM PLANO_CONTA
        WHERE ID_EMPRESA = :PID_EMPRESA AND ID_PLANO = :PLANO
        INTO :GRAU, :PARENTE;
      PASSOS = 0;
      WHILE (GRAU > '1' AND PARENTE IS NOT NULL AND PASSOS < 9) DO
      BEGIN
        ANCESTRAL = NULL;
        SELECT ID_PLANO, PL_GRAU, PL_COD_ORDEM_PARENTE FROM PLANO_CONTA
          WHERE ID_EMPRESA = :PID_EMPRESA AND PL_COD_ORDEM = :PARENTE
          INTO :ANCESTRAL, :GRAU, :PARENTE;
        IF (ANCESTRAL IS NULL) THEN LEAVE;
        EXECUTE PROCEDURE SP_SALDO_CENTRO_CUSTO(:PID_EMPRESA, :FILIAL, :ANCESTRAL, :CUSTO, :PEXERCICIO,
                                                :DEBITO, :CREDITO, :OLD_DEBITO, :OLD_CREDITO, :PTIPO);
        PASSOS = PASSOS + 1;
      END
    END
    SIDE = SIDE + 1;
  END
END^

SET TERM ; ^
