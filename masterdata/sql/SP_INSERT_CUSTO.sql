SET TERM ^ ;

-- Inserts a cost centre and returns its code. A positive code not yet used
-- in the company is kept; any other (none, 0, negative or taken) becomes the
-- company's highest code plus 1 (1 for the first). Without a payroll code
-- the cost centre's own code serves.
--
-- A number the procedure chose may be in the middle of being saved by
-- another workstation (its row is not visible yet): the key refuses it and
-- the next number is taken. A code the caller chose is never changed that
-- way: its refusal goes back to the caller.
CREATE OR ALTER PROCEDURE SP_INSERT_CUSTO (
  PID_EMPRESA     INTEGER,
  PID_CUSTO       INTEGER,
  PCU_DESCRICAO   VARCHAR(60),
  PCU_OBSERVACAO  VARCHAR(80),
  PID_USUARIO     INTEGER,
  PDT_UPDATE      TIMESTAMP,
  PID_CUSTO_ZODAD INTEGER)
RETURNS (
  RID_CUSTO INTEGER)
AS
  DECLARE VARIABLE CHOSEN SMALLINT = 0;
  DECLARE VARIABLE ZODAD INTEGER;
  DECLARE VARIABLE ATTEMPTS INTEGER = 0;
BEGIN
  RID_CUSTO = COALESCE(PID_CUSTO, 0);
  IF (RID_CUSTO > 0) THEN
  BEGIN
    IF (EXISTS(SELECT 1 FROM CENTRO_CUSTO
               WHERE ID_EMPRESA = :PID_EMPRESA AND ID_CUSTO = :RID_CUSTO)) THEN
      RID_CUSTO = 0;
  END
  IF (RID_CUSTO <= 0) THEN
  BEGIN
    CHOSEN = 1;
    SELECT COALESCE(MAX(ID_CUSTO), 0) + 1 FROM CENTRO_CUSTO
      WHERE ID_EMPRESA = :PID_EMPRESA
      INTO :RID_CUSTO;
  END

  WHILE (ATTEMPTS >= 0) DO
  BEGIN
    ZODAD = PID_CUSTO_ZODAD;
    IF (COALESCE(ZODAD, 0) = 0) THEN ZODAD = RID_CUSTO;
    INSERT INTO CENTRO_CUSTO (ID_EMPRESA, ID_CUSTO, CU_DESCRICAO, CU_OBSERVACAO,
                              ID_CUSTO_ZODAD, ID_USUARIO, DT_UPDATE)
    VALUES (:PID_EMPRESA, :RID_CUSTO, :PCU_DESCRICAO, :PCU_OBSERVACAO,
            :ZODAD, :PID_USUARIO, :PDT_UPDATE);
    ATTEMPTS = -1;
    WHEN GDSCODE unique_key_violation DO
    BEGIN
      IF (CHOSEN = 0 OR ATTEMPTS >= 100) THEN EXCEPTION;
      ATTEMPTS = ATTEMPTS + 1;
      RID_CUSTO = RID_CUSTO + 1;
    END
  END
END^

SET TERM ; ^
