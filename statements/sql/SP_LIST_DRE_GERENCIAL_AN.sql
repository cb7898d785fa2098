SET TERM ^ ;

-- The sub-accounts the managerial income statement lists under a configured
-- account whose classified code is PCOD_ORDEM: the accounts of the last two
-- grades whose parent is that code or lies under it (the code itself or
-- codes beginning with it and a point), in classified-code order. Each is
-- valued by the period's movement of its subtree with the selection (a
-- last-grade account: its own entries), as SP_DRE_GERENCIAL_VALOR values it.
-- Unless PEX_SALDOS_ZERO is "S", an account whose value is exactly 0 is left
-- out. The description comes indented by 4 (last grade but one) or 8
-- blanks (last grade). PEXERCICIO and PTIPO1 to PTIPO3 are accepted for the
-- caller's sake only; the caller adds the percentages.
CREATE OR ALTER PROCEDURE SP_LIST_DRE_GERENCIAL_AN (
  PID_EMPRESA     INTEGER,
  PID_FILIAL_INI  INTEGER,
  PID_FILIAL_FIM  INTEGER,
  PID_CUSTO_INI   INTEGER,
  PID_CUSTO_FIM   INTEGER,
  PTIPOSELECAO    CHAR(1),
  PCOD_ORDEM      VARCHAR(50),
  PVALOR_MOEDA    NUMERIC(15,3),
  PEXERCICIO      DATE,
  PDATA_INI       DATE,
  PDATA_FIM       DATE,
  PTIPO1          CHAR(1),
  PTIPO2          CHAR(1),
  PTIPO3          CHAR(1),
  PEX_SALDOS_ZERO CHAR(1),
  PLAST_GRAU      CHAR(1),
  PSINAL_MOEDA    CHAR(1))
RETURNS (
  ID_PLANO       INTEGER,
  PL_COD_ORDEM   VARCHAR(50),
  PL_DESCRICAO   VARCHAR(100),
  PL_GRAU        CHAR(1),
  PL_SINAL       CHAR(1),
  PL_SALDO_ATUAL NUMERIC(18,3))
AS
  DECLARE VARIABLE ULTIMO INTEGER;
  DECLARE VARIABLE DESCRICAO VARCHAR(60);
BEGIN
  IF (PID_EMPRESA IS NULL OR PCOD_ORDEM IS NULL OR PCOD_ORDEM = '' OR PLAST_GRAU IS NULL
      OR PDATA_INI IS NULL OR PDATA_FIM IS NULL) THEN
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
    SELECT RVALOR
      FROM SP_DRE_GERENCIAL_VALOR(:PID_EMPRESA, :PL_COD_ORDEM, :PL_SINAL, :PLAST_GRAU, :PDATA_INI, :PDATA_FIM,
                                  :PID_FILIAL_INI, :PID_FILIAL_FIM, :PID_CUSTO_INI, :PID_CUSTO_FIM,
                                  :PTIPOSELECAO, :PVALOR_MOEDA, :PSINAL_MOEDA)
      INTO :PL_SALDO_ATUAL;
    PL_DESCRICAO = LPAD('', IIF(PL_GRAU = PLAST_GRAU, 8, 4)) || COALESCE(DESCRICAO, '');
    IF (PEX_SALDOS_ZERO = 'S' OR PL_SALDO_ATUAL <> 0) THEN
      SUSPEND;
  END
END^

SET TERM ; ^
