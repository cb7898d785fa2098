SET TERM ^ ;

-- Part B of the LALUR book (the amounts carried to later periods). The book
-- prints Part A only; the procedure takes Part A's inputs and returns no
-- rows, so that every database carries the same objects.
CREATE OR ALTER PROCEDURE SP_LIST_LALUR_PARTE_B (
  PID_EMPRESA  INTEGER,
  PVALOR_MOEDA NUMERIC(15,3),
  PDATA_INI    DATE,
  PDATA_FIM    DATE,
  PSINAL_MOEDA CHAR(1),
  PLAST_GRAU   CHAR(1),
  PCOMPENSACAO NUMERIC(15,3))
RETURNS (
  RDATA       DATE,
  RHISTORICO  VARCHAR(220),
  RAUXILIAR   NUMERIC(15,3),
  RADICOES    NUMERIC(15,3),
  REXCLUSOES  NUMERIC(15,3),
  RTIPO_LALUR CHAR(1))
AS
BEGIN
  EXIT;
END^

SET TERM ; ^
