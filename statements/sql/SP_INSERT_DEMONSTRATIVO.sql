SET TERM ^ ;

-- Inserts a statement header and returns its code. A null code counts as
-- 1; the given code is kept when it is above the company's highest code,
-- otherwise the code is the highest plus 1.
--
-- A number the procedure chose may be in the middle of being saved by
-- another workstation (its row is not visible yet): the key refuses it and
-- the next number is taken. A code the caller chose and that was kept goes
-- back to the caller when refused.
CREATE OR ALTER PROCEDURE SP_INSERT_DEMONSTRATIVO (
  PID_EMPRESA       INTEGER,
  PID_DEMONSTRATIVO INTEGER,
  PID_PARENT        INTEGER,
  PDE_NOME          VARCHAR(255),
  PDE_TIPO          CHAR(2),
  PDE_RELATORIO     VARCHAR(32),
  PDE_LEGENDA       VARCHAR(512),
  PID_USUARIO       INTEGER,
  PDT_UPDATE        TIMESTAMP)
RETURNS (
  RID_DEMONSTRATIVO INTEGER)
AS
  DECLARE VARIABLE HIGHEST INTEGER;
  DECLARE VARIABLE CHOSEN SMALLINT = 0;
  DECLARE VARIABLE ATTEMPTS INTEGER = 0;
BEGIN
  RID_DEMONSTRATIVO = COALESCE(PID_DEMONSTRATIVO, 1);
  IF (PID_DEMONSTRATIVO IS NULL) THEN CHOSEN = 1;
  SELECT COALESCE(MAX(ID_DEMONSTRATIVO), 0) FROM DEMONSTRATIVO
    WHERE ID_EMPRESA = :PID_EMPRESA
    INTO :HIGHEST;
  IF (RID_DEMONSTRATIVO <= HIGHEST) THEN
  BEGIN
    CHOSEN = 1;
    RID_DEMONSTRATIVO = HIGHEST + 1;
  END

  WHILE (ATTEMPTS >= 0) DO
  BEGIN
    INSERT INTO DEMONSTRATIVO (ID_EMPRESA, ID_DEMONSTRATIVO, ID_PARENT, DE_NOME, DE_TIPO,
                               DE_RELATORIO, DE_LEGENDA, ID_USUARIO, DT_UPDATE)
    VALUES (:PID_EMPRESA, :RID_DEMONSTRATIVO, :PID_PARENT, :PDE_NOME, :PDE_TIPO,
            :PDE_RELATORIO, :PDE_LEGENDA, :PID_USUARIO, :PDT_UPDATE);
    ATTEMPTS = -1;
    WHEN GDSCODE unique_key_violation DO
    BEGIN
      IF (CHOSEN = 0 OR ATTEMPTS >= 100) THEN EXCEPTION;
      ATTEMPTS = ATTEMPTS + 1;
      RID_DEMONSTRATIVO = RID_DEMONSTRATIVO + 1;
    END
  END
END^

SET TERM ; ^
