SET TERM ^ ;

-- Links the company's cost centres to every account of a group among the
-- accounts of grade PLAST_GRAU (SP_IMPORT_CENTRO_CUSTO_DETALHE per account).
-- Groups (PTIPO):
--   '0' fixed assets and results: classified code beginning with 3, 4, 5
--       or 6, a depreciation rate above 0, or monetary correction 'S';
--   '1' revenues and expenses (type 1 or 2); '2' revenues (type 1);
--   '3' expenses (type 2); '4' costs (type 0); '5' every account.
-- PEXERCICIO is passed on and not used.
CREATE OR ALTER PROCEDURE SP_IMPORT_CENTRO_CUSTO (
  PID_EMPRESA         INTEGER,
  PTIPO               CHAR(1),
  PLAST_GRAU          CHAR(1),
  PSOMENTE_MATRIZ     CHAR(1),
  PID_MATRIZ          INTEGER,
  PEXERCICIO          DATE,
  PINCLUIR_PATRIMONIO CHAR(1))
AS
  DECLARE VARIABLE PLANO INTEGER;
  DECLARE VARIABLE TAXA NUMERIC(9,2);
  DECLARE VARIABLE DEPRECIACAO INTEGER;
  DECLARE VARIABLE DESCRICAO VARCHAR(60);
BEGIN
  FOR SELECT ID_PLANO, PL_TAXA, ID_PLANO_DEPRECIACAO, PL_DESCRICAO
      FROM PLANO_CONTA
      WHERE ID_EMPRESA = :PID_EMPRESA AND PL_GRAU = :PLAST_GRAU
        AND ((:PTIPO = '0' AND (LEFT(PL_COD_ORDEM, 1) IN ('3', '4', '5', '6')
                                OR COALESCE(PL_TAXA, 0) > 0 OR PL_CORRECAO = 'S'))
          OR (:PTIPO = '1' AND PL_TIPO IN ('1', '2'))
          OR (:PTIPO = '2' AND PL_TIPO = '1')
          OR (:PTIPO = '3' AND PL_TIPO = '2')
          OR (:PTIPO = '4' AND PL_TIPO = '0')
          OR :PTIPO = '5')
      ORDER BY PL_COD_ORDEM
      INTO :PLANO, :TAXA, :DEPRECIACAO, :DESCRICAO
  DO
    EXECUTE PROCEDURE SP_IMPORT_CENTRO_CUSTO_DETALHE(:PID_EMPRESA, :PTIPO, :PLAST_GRAU, :PSOMENTE_MATRIZ,
      :PID_MATRIZ, :PEXERCICIO, :PINCLUIR_PATRIMONIO, :PLANO, :TAXA, :DEPRECIACAO, :DESCRICAO);
END^

SET TERM ; ^
