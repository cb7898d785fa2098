SET TERM ^ ;

-- The six column values of one account of the six-column managerial income
-- statements: column k is the movement of the subtree of PCOD_ORDEM from
-- PDI_k to PDF_k with the branch and cost-centre selection PSEL_k
-- (SP_DRE_GERENCIAL_VALOR), 0 when PSEL_k is not "G", "F" or "C".
CREATE OR ALTER PROCEDURE SP_DRE_GERENCIAL_VALORES (
  PID_EMPRESA     INTEGER,
  PCOD_ORDEM      VARCHAR(50),
  PL_SINAL        CHAR(1),
  PLAST_GRAU      CHAR(1),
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
  PSINAL_MOEDA    CHAR(1))
RETURNS (
  V1 NUMERIC(18,3),
  V2 NUMERIC(18,3),
  V3 NUMERIC(18,3),
  V4 NUMERIC(18,3),
  V5 NUMERIC(18,3),
  V6 NUMERIC(18,3))
AS
BEGIN
    V1 = 0;
    IF (PSEL_1 IN ('G', 'F', 'C')) THEN
      SELECT RVALOR FROM SP_DRE_GERENCIAL_VALOR(:PID_EMPRESA, :PCOD_ORDEM, :PL_SINAL, :PLAST_GRAU, :PDI_1, :PDF_1,
                                                :PFI_1, :PFF_1, :PCI_1, :PCF_1, :PSEL_1,
                                                :PVALOR_MOEDA, :PSINAL_MOEDA)
        INTO :V1;
    V2 = 0;
    IF (PSEL_2 IN ('G', 'F', 'C')) THEN
      SELECT RVALOR FROM SP_DRE_GERENCIAL_VALOR(:PID_EMPRESA, :PCOD_ORDEM, :PL_SINAL, :PLAST_GRAU, :PDI_2, :PDF_2,
                                                :PFI_2, :PFF_2, :PCI_2, :PCF_2, :PSEL_2,
                                                :PVALOR_MOEDA, :PSINAL_MOEDA)
        INTO :V2;
    V3 = 0;
    IF (PSEL_3 IN ('G', 'F', 'C')) THEN
      SELECT RVALOR FROM SP_DRE_GERENCIAL_VALOR(:PID_EMPRESA, :PCOD_ORDEM, :PL_SINAL, :PLAST_GRAU, :PDI_3, :PDF_3,
                                                :PFI_3, :PFF_3, :PCI_3, :PCF_3, :PSEL_3,
                                                :PVALOR_MOEDA, :PSINAL_MOEDA)
        INTO :V3;
    V4 = 0;
    IF (PSEL_4 IN ('G', 'F', 'C')) THEN
      SELECT RVALOR FROM SP_DRE_GERENCIAL_VALOR(:PID_EMPRESA, :PCOD_ORDEM, :PL_SINAL, :PLAST_GRAU, :PDI_4, :PDF_4,
                                                :PFI_4, :PFF_4, :PCI_4, :PCF_4, :PSEL_4,
                                                :PVALOR_MOEDA, :PSINAL_MOEDA)
        INTO :V4;
    V5 = 0;
    IF (PSEL_5 IN ('G', 'F', 'C')) THEN
      SELECT RVALOR FROM SP_DRE_GERENCIAL_VALOR(:PID_EMPRESA, :PCOD_ORDEM, :PL_SINAL, :PLAST_GRAU, :PDI_5, :PDF_5,
                                                :PFI_5, :PFF_5, :PCI_5, :PCF_5, :PSEL_5,
                                                :PVALOR_MOEDA, :PSINAL_MOEDA)
        INTO :V5;
    V6 = 0;
    IF (PSEL_6 IN ('G', 'F', 'C')) THEN
      SELECT RVALOR FROM SP_DRE_GERENCIAL_VALOR(:PID_EMPRESA, :PCOD_ORDEM, :PL_SINAL, :PLAST_GRAU, :PDI_6, :PDF_6,
                                                :PFI_6, :PFF_6, :PCI_6, :PCF_6, :PSEL_6,
                                                :PVALOR_MOEDA, :PSINAL_MOEDA)
        INTO :V6;
  SUSPEND;
END^

SET TERM ; ^
