SET TERM ^ ;

-- A child of the parent code PPL_COD_ORDEM (a grade-1 account when it is
-- empty) that stands for a record of another system: PTIPO "3" matches the
-- automation code, "0" the fiscal code, "2" the payroll code, each against
-- PCOD_EXPORTADOR; any other kind matches the name PPL_DESCRICAO_PESQ
-- exactly. The first in classified-code order, or -1 when there is none.
CREATE OR ALTER PROCEDURE SP_VALIDAR_CONTA (
  PID_EMPRESA        INTEGER,
  PPL_COD_ORDEM      VARCHAR(50),
  PPL_DESCRICAO_PESQ VARCHAR(60),
  PCOD_EXPORTADOR    INTEGER,
  PTIPO              CHAR(1))
RETURNS (
  RID_PLANO INTEGER)
AS
  DECLARE VARIABLE PARENT VARCHAR(50);
BEGIN
  RID_PLANO = NULL;
  PARENT = COALESCE(TRIM(PPL_COD_ORDEM), '');
  IF (PARENT = '') THEN
    SELECT FIRST 1 ID_PLANO FROM PLANO_CONTA
      WHERE ID_EMPRESA = :PID_EMPRESA AND PL_GRAU = '1'
        AND CASE :PTIPO WHEN '3' THEN IIF(ID_AUTOMACAO = :PCOD_EXPORTADOR, 1, 0)
                        WHEN '0' THEN IIF(ID_FISCAL = :PCOD_EXPORTADOR, 1, 0)
                        WHEN '2' THEN IIF(ID_ZODAD = :PCOD_EXPORTADOR, 1, 0)
                        ELSE IIF(PL_DESCRICAO = :PPL_DESCRICAO_PESQ, 1, 0) END = 1
      ORDER BY PL_COD_ORDEM
      INTO :RID_PLANO;
  ELSE
    SELECT FIRST 1 ID_PLANO FROM PLANO_CONTA
      WHERE ID_EMPRESA = :PID_EMPRESA AND PL_COD_ORDEM_PARENTE = :PARENT
        AND CASE :PTIPO WHEN '3' THEN IIF(ID_AUTOMACAO = :PCOD_EXPORTADOR, 1, 0)
                        WHEN '0' THEN IIF(ID_FISCAL = :PCOD_EXPORTADOR, 1, 0)
                        WHEN '2' THEN IIF(ID_ZODAD = :PCOD_EXPORTADOR, 1, 0)
                        ELSE IIF(PL_DESCRICAO = :PPL_DESCRICAO_PESQ, 1, 0) END = 1
      ORDER BY PL_COD_ORDEM
      INTO :RID_PLANO;
  RID_PLANO = COALESCE(RID_PLANO, -1);
END^

SET TERM ; ^
