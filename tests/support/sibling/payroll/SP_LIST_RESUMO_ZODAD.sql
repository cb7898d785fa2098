SET TERM ^ ;

-- Complementary totals of a branch in a period, one row per code; department
-- 0 sums every department. The three flags choose what the payroll module
-- adds to the summary; this database keeps the totals ready.
CREATE OR ALTER PROCEDURE SP_LIST_RESUMO_ZODAD (
  P_EMPRESA      INTEGER,
  P_FILIAL       INTEGER,
  P_EXERCICIO    VARCHAR(8),
  P_DEPARTAMENTO INTEGER,
  P_DATA         DATE,
  P_FLAG1        CHAR(1),
  P_FLAG2        CHAR(1),
  P_FLAG3        CHAR(1))
RETURNS (
  RCOD    INTEGER,
  RTITULO VARCHAR(60),
  RVALOR  NUMERIC(15,2))
AS
BEGIN
  FOR SELECT RCOD, RTITULO, SUM(RVALOR) FROM RESUMO_ZODAD
       WHERE ID_EMPRESA = :P_EMPRESA AND ID_FILIAL = :P_FILIAL
         AND EXERCICIO = :P_EXERCICIO
         AND (COALESCE(:P_DEPARTAMENTO, 0) = 0 OR ID_DEPARTAMENTO = :P_DEPARTAMENTO)
       GROUP BY RCOD, RTITULO
       ORDER BY RCOD
        INTO :RCOD, :RTITULO, :RVALOR
  DO
    SUSPEND;
END^

SET TERM ; ^
