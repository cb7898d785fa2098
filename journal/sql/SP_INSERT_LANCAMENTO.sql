SET TERM ^ ;

-- Creates a batch and returns its number: the number asked for when it is
-- above 0 and free in the company, otherwise the company's highest batch
-- number plus 1 (1 for the first). The batch's DT_UPDATE is the server's
-- time (PDT_UPDATE, the caller's clock, is not used).
--
-- Two workstations may want the same number at once: the second one's
-- insert waits for the first. When the first commits, the number is taken
-- and the second moves on to the new highest plus 1 (at most 100 times).
-- It moves on only past a batch it can see committed: while the other
-- workstation's batch is still pending (a transaction that does not wait)
-- the refusal goes back to the caller, whose whole unit of work is then
-- run again, so that no entry number is handed out twice.
CREATE OR ALTER PROCEDURE SP_INSERT_LANCAMENTO (
  PID_EMPRESA    INTEGER,
  PID_LANCAMENTO INTEGER,
  PID_USUARIO    INTEGER,
  PLA_TIPO       CHAR(1),
  PDT_UPDATE     TIMESTAMP)
RETURNS (
  RID_LANCAMENTO INTEGER)
AS
  DECLARE VARIABLE TENTATIVAS INTEGER = 0;
BEGIN
  RID_LANCAMENTO = COALESCE(PID_LANCAMENTO, 0);
  IF (RID_LANCAMENTO > 0) THEN
    IF (EXISTS(SELECT 1 FROM LANCAMENTO
               WHERE ID_EMPRESA = :PID_EMPRESA AND ID_LANCAMENTO = :RID_LANCAMENTO)) THEN
      RID_LANCAMENTO = 0;

  IF (RID_LANCAMENTO <= 0) THEN
  BEGIN
    RID_LANCAMENTO = 0;
    SELECT FIRST 1 ID_LANCAMENTO FROM LANCAMENTO
      WHERE ID_EMPRESA = :PID_EMPRESA
      ORDER BY ID_EMPRESA DESC, ID_LANCAMENTO DESC
      INTO :RID_LANCAMENTO;
    RID_LANCAMENTO = RID_LANCAMENTO + 1;
  END

  WHILE (TENTATIVAS >= 0) DO
  BEGIN
    INSERT INTO LANCAMENTO (ID_EMPRESA, ID_LANCAMENTO, ID_USUARIO, LA_TIPO, DT_UPDATE)
    VALUES (:PID_EMPRESA, :RID_LANCAMENTO, :PID_USUARIO, :PLA_TIPO, CURRENT_TIMESTAMP);
    TENTATIVAS = -1;
    WHEN GDSCODE unique_key_violation DO
    BEGIN
      IF (TENTATIVAS >= 100 OR
          NOT EXISTS(SELECT 1 FROM LANCAMENTO
                     WHERE ID_EMPRESA = :PID_EMPRESA AND ID_LANCAMENTO = :RID_LANCAMENTO)) THEN
        EXCEPTION;
      TENTATIVAS = TENTATIVAS + 1;
      SELECT FIRST 1 ID_LANCAMENTO FROM LANCAMENTO
        WHERE ID_EMPRESA = :PID_EMPRESA
        ORDER BY ID_EMPRESA DESC, ID_LANCAMENTO DESC
        INTO :RID_LANCAMENTO;
      RID_LANCAMENTO = RID_LANCAMENTO + 1;
    END
  END
END^

SET TERM ; ^
