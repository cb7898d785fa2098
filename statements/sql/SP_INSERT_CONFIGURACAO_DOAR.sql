SET TERM ^ ;

-- Adds a line to the company's funds statement. When a line of the company
-- (in any group) already bears the name, RNOME returns that name and nothing
-- is inserted; otherwise the line is inserted as the company's last one and
-- RNOME is null.
--
-- The line number chosen (highest + 1) may be in the middle of being saved
-- by another workstation (its row is not visible yet): the key refuses it
-- and the next number is taken, at most 100 times.
CREATE OR ALTER PROCEDURE SP_INSERT_CONFIGURACAO_DOAR (
  PID_EMPRESA   INTEGER,
  PCD_TIPO      INTEGER,
  PCD_NOME      VARCHAR(254),
  PCD_FORMULA   VARCHAR(254),
  PCD_DESCRICAO VARCHAR(254),
  PTIPO         CHAR(1))
RETURNS (
  RNOME VARCHAR(254))
AS
  DECLARE VARIABLE FORMULA INTEGER;
  DECLARE VARIABLE ATTEMPTS INTEGER = 0;
BEGIN
  RNOME = NULL;
  SELECT FIRST 1 CD_NOME FROM CONFIGURACAO_DOAR
    WHERE ID_EMPRESA = :PID_EMPRESA AND CD_NOME = :PCD_NOME
    INTO :RNOME;
  IF (RNOME IS NOT NULL) THEN
    EXIT;

  SELECT COALESCE(MAX(ID_FORMULA), 0) + 1 FROM CONFIGURACAO_DOAR
    WHERE ID_EMPRESA = :PID_EMPRESA
    INTO :FORMULA;

  WHILE (ATTEMPTS >= 0) DO
  BEGIN
    INSERT INTO CONFIGURACAO_DOAR (ID_FORMULA, ID_EMPRESA, CD_TIPO, CD_NOME, CD_FORMULA, CD_DESCRICAO, TIPO)
    VALUES (:FORMULA, :PID_EMPRESA, :PCD_TIPO, :PCD_NOME, :PCD_FORMULA, :PCD_DESCRICAO, :PTIPO);
    ATTEMPTS = -1;
    WHEN GDSCODE unique_key_violation DO
    BEGIN
      IF (ATTEMPTS >= 100) THEN EXCEPTION;
      -- A name committed meanwhile by another workstation is answered as
      -- a name already in use.
      SELECT FIRST 1 CD_NOME FROM CONFIGURACAO_DOAR
        WHERE ID_EMPRESA = :PID_EMPRESA AND CD_NOME = :PCD_NOME
        INTO :RNOME;
      IF (RNOME IS NOT NULL) THEN
        EXIT;
      ATTEMPTS = ATTEMPTS + 1;
      FORMULA = FORMULA + 1;
    END
  END
END^

SET TERM ; ^
