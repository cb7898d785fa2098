SET TERM ^ ;

-- The number of the company's entries per period of a year: PTIPO "0"
-- twelve months, "1" four quarters, "2" two half-years; any other type
-- returns nothing. RMES is the period's last day (February ends on day
-- PULT_DIA_FEVEREIRO), RVALOR the entries dated within the period (0 when
-- none). RMEDIA is part of the row and left empty.
CREATE OR ALTER PROCEDURE SP_ESTATISTICA_LANCAMENTO (
  PID_EMPRESA        INTEGER,
  PANO               CHAR(4),
  PULT_DIA_FEVEREIRO CHAR(2),
  PTIPO              CHAR(1))
RETURNS (
  RMES   DATE,
  RVALOR NUMERIC(15,3),
  RMEDIA NUMERIC(15,3))
AS
  DECLARE VARIABLE MESES INTEGER;
  DECLARE VARIABLE I INTEGER;
  DECLARE VARIABLE JANEIRO DATE;
  DECLARE VARIABLE INICIO DATE;
BEGIN
  IF (PTIPO = '0') THEN
    MESES = 1;
  ELSE IF (PTIPO = '1') THEN
    MESES = 3;
  ELSE IF (PTIPO = '2') THEN
    MESES = 6;
  ELSE
    EXIT;
  JANEIRO = CAST(PANO || '-01-01' AS DATE);
  I = 0;
  WHILE (I < 12) DO
  BEGIN
    INICIO = DATEADD(I MONTH TO JANEIRO);
    IF (I + MESES = 2) THEN
      RMES = CAST(PANO || '-02-' || PULT_DIA_FEVEREIRO AS DATE);
    ELSE
      RMES = DATEADD(-1 DAY TO DATEADD((I + MESES) MONTH TO JANEIRO));
    RVALOR = (SELECT COUNT(*) FROM ITEM_LANCAMENTO
              WHERE ID_EMPRESA = :PID_EMPRESA AND IT_DATA BETWEEN :INICIO AND :RMES);
    RMEDIA = NULL;
    SUSPEND;
    I = I + MESES;
  END
END^

SET TERM ; ^
