SET TERM ^ ;

-- Inserts a standard history and returns its number. A positive number not
-- yet used in the company is kept; any other (none, 0, negative or taken)
-- becomes the company's highest number plus 1 (1 for the first).
--
-- A number the procedure chose may be in the middle of being saved by
-- another workstation (its row is not visible yet): the key refuses it and
-- the next number is taken, at most 100 times. A number the caller chose is
-- never changed that way, and neither is a refusal of the text (unique
-- within the company): both go back to the caller.
CREATE OR ALTER PROCEDURE SP_INSERT_HISTORICO (
  PID_EMPRESA   INTEGER,
  PID_HISTORICO INTEGER,
  PHI_DESCRICAO VARCHAR(100),
  PID_USUARIO   INTEGER,
  PDT_UPDATE    TIMESTAMP)
RETURNS (
  RID_HISTORICO INTEGER)
AS
  DECLARE VARIABLE CHOSEN SMALLINT = 0;
  DECLARE VARIABLE ATTEMPTS INTEGER = 0;
BEGIN
  RID_HISTORICO = COALESCE(PID_HISTORICO, 0);
  IF (RID_HISTORICO > 0) THEN
    IF (EXISTS(SELECT 1 FROM HISTORICO
               WHERE ID_EMPRESA = :PID_EMPRESA AND ID_HISTORICO = :RID_HISTORICO)) THEN
      RID_HISTORICO = 0;
  IF (RID_HISTORICO <= 0) THEN
  BEGIN
    CHOSEN = 1;
    SELECT COALESCE(MAX(ID_HISTORICO), 0) + 1 FROM HISTORICO
      WHERE ID_EMPRESA = :PID_EMPRESA
      INTO :RID_HISTORICO;
  END

  WHILE (ATTEMPTS >= 0) DO
  BEGIN
    INSERT INTO HISTORICO (ID_EMPRESA, ID_HISTORICO, HI_DESCRICAO, ID_USUARIO, DT_UPDATE)
    VALUES (:PID_EMPRESA, :RID_HISTORICO, :PHI_DESCRICAO, :PID_USUARIO, :PDT_UPDATE);
    ATTEMPTS = -1;
    WHEN GDSCODE unique_key_violation DO
    BEGIN
      IF (CHOSEN = 0 OR ATTEMPTS >= 100) THEN EXCEPTION;
      IF (EXISTS(SELECT 1 FROM HISTORICO
                 WHERE ID_EMPRESA = :PID_EMPRESA AND HI_DESCRICAO = :PHI_DESCRICAO)) THEN
        EXCEPTION;
      ATTEMPTS = ATTEMPTS + 1;
      RID_HISTORICO = RID_HISTORICO + 1;
    END
  END
END^

SET TERM ; ^
