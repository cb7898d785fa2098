SET TERM ^ ;

-- The sub-accounts the six-column managerial income statements list under
-- a configured account whose classified code is PCOD_ORDEM: the accounts of
-- the last two grades whose parent is that code or lies under it, in
-- classified-code order, each valued per column k by the movement of its
-- subtree from PDI_k to PDF_k with the column's branch and cost-centre
-- selection (SP_DRE_GERENCIAL_VALORES; a column whose selection is not "G",
-- "F" or "C" is 0). The description comes indented by 2 blanks (last grade
-- but one) or 5 (last grade). Unless PEX_SALDOS_ZERO is "S", a sub-account
-- is listed when some column is above 0 (PMODO "C", the grouped statement)
-- or not 0 (PMODO "A", the statement by period).
CREATE OR ALTER PROCEDURE SP_DRE_GERENCIAL_COLUNAS_AN (
  PID_EMPRESA     INTEGER,
  PMODO           CHAR(1),
  PCOD_ORDEM      VARCHAR(50),
  PFI_1 INTEGER, PFF_1 INTEGER, PCI_1 INTEGER, PCF_1 INTEGER, PSEL_1 CHAR(1),
  PDI_1 DATE, PDF_1 DATE,
  PFI_2 INTEGER, PFF_2 INTEGER, PCI_2 INTEGER, PCF_2 INTEGER, PSEL_2 CHAR(1),
  PDI_2 DATE, PDF_2 DATE,
  PFI_3 INTEGER, PFF_3 INTEGER, PCI_3 INTEGER, PCF_3 INTEGER, PSEL_3 CHAR(1),
  PDI_3 DATE, PDF_3 DATE,
  PFI_4 INTEGER, PFF_4 INTEGER, PCI_4 INTEGER, PCF_4 INTEGER, PSEL_4 CHAR(1),
  PDI_4 DATE, PDF_4 DATE,
  PFI_5 INTEGER, PFF_5 INTEGER, PCI_5 INTEGER, PCF_5 INTEGER, PSEL_5 CHAR(1),
  PDI_5 DATE, PDF_5 DATE,
  PFI_6 INTEGER, PFF_6 INTEGER, PCI_6 INTEGER, PCF_6 INTEGER, PSEL_6 CHAR(1),
  PDI_6 DATE, PDF_6 DATE,
  PVALOR_MOEDA    NUMERIC(15,3),
  PEX_SALDOS_ZERO CHAR(1),
  PLAST_GRAU      CHAR(1),
  PSINAL_MOEDA    CHAR(1))
RETURNS (
  ID_PLANO     INTEGER,
  PL_COD_ORDEM VARCHAR(50),
  PL_DESCRICAO VARCHAR(100),
  PL_GRAU      CHAR(1),
  PL_SINAL     CHAR(1),
  V1 NUMERIC(18,3),
  V2 NUMERIC(18,3),
  V3 NUMERIC(18,3),
  V4 NUMERIC(18,3),
  V5 NUMERIC(18,3),
  V6 NUMERIC(18,3))
AS
  DECLARE VARIABLE ULTIMO INTEGER;
  DECLARE VARIABLE DESCRICAO VARCHAR(60);
BEGIN
  IF (PID_EMPRESA IS NULL OR PCOD_ORDEM IS NULL OR PCOD_ORDEM = '' OR PLAST_GRAU IS NULL) THEN
    EXIT;
  ULTIMO = CAST(PLAST_GRAU AS INTEGER);
  FOR SELECT ID_PLANO, PL_COD_ORDEM, PL_DESCRICAO, PL_GRAU, PL_SINAL
      FROM PLANO_CONTA
      WHERE ID_EMPRESA = :PID_EMPRESA
        AND (PL_COD_ORDEM_PARENTE = :PCOD_ORDEM OR PL_COD_ORDEM_PARENTE STARTING WITH :PCOD_ORDEM || '.')
        AND PL_GRAU IN (:PLAST_GRAU, CAST(:ULTIMO - 1 AS CHAR(1)))
      ORDER BY PL_COD_ORDEM
      INTO :ID_PLANO, :PL_COD_ORDEM, :DESCRICAO, :PL_GRAU, :PL_SINAL
  DO
  BEGIN
    SELECT V1, V2, V3, V4, V5, V6
      FROM SP_DRE_GERENCIAL_VALORES(:PID_EMPRESA, :PL_COD_ORDEM, :PL_SINAL, :PLAST_GRAU,
        :PFI_1, :PFF_1, :PCI_1, :PCF_1, :PSEL_1, :PDI_1, :PDF_1,
        :PFI_2, :PFF_2, :PCI_2, :PCF_2, :PSEL_2, :PDI_2, :PDF_2,
        :PFI_3, :PFF_3, :PCI_3, :PCF_3, :PSEL_3, :PDI_3, :PDF_3,
        :PFI_4, :PFF_4, :PCI_4, :PCF_4, :PSEL_4, :PDI_4, :PDF_4,
        :PFI_5, :PFF_5, :PCI_5, :PCF_5, :PSEL_5, :PDI_5, :PDF_5,
        :PFI_6, :PFF_6, :PCI_6, :PCF_6, :PSEL_6, :PDI_6, :PDF_6,
        :PVALOR_MOEDA, :PSINAL_MOEDA)
      INTO :V1, :V2, :V3, :V4, :V5, :V6;
    PL_DESCRICAO = LPAD('', IIF(PL_GRAU = PLAST_GRAU, 5, 2)) || COALESCE(DESCRICAO, '');
    IF (PEX_SALDOS_ZERO = 'S'
        OR (PMODO = 'C' AND (V1 > 0 OR V2 > 0 OR V3 > 0 OR V4 > 0 OR V5 > 0 OR V6 > 0))
        OR (PMODO <> 'C' AND (V1 <> 0 OR V2 <> 0 OR V3 <> 0 OR V4 <> 0 OR V5 <> 0 OR V6 <> 0))) THEN
      SUSPEND;
  END
END^

SET TERM ; ^
