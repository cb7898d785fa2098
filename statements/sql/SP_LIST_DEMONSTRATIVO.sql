SET TERM ^ ;

-- The values of one account (and everything under it) for a user-defined
-- statement's C(n) token: the balance at the end of the day before
-- PDATA_INI within the exercise (normal, depreciation and closing entries),
-- the period's debits and credits of the entry kinds PTIPO1..PTIPO3 and the
-- closing balance by the account's nature, then the currency factor (null
-- or not above 0 is 1; "/" divides, anything else multiplies). Nature: "A"
-- below "2" in the classified code, "P" from "2" on; an "A" account with
-- credit sign counts "P" and a "P" account with debit sign counts "A".
--
-- No row before the exercise start, without company or exercise, or for an
-- account the company does not have. An account without movement in the
-- period is returned only when PEX_CONTA_SEM_MOV is "S" or, failing that,
-- when PEX_SALDOS_ZERO is "S" or its closing balance is not zero.
CREATE OR ALTER PROCEDURE SP_LIST_DEMONSTRATIVO (
  PID_EMPRESA       INTEGER,
  PID_FILIAL_INI    INTEGER,
  PID_FILIAL_FIM    INTEGER,
  PCUSTO_INI        INTEGER,
  PCUSTO_FIM        INTEGER,
  PID_PLANO         INTEGER,
  PVALOR_MOEDA      NUMERIC(15,3),
  PLAST_GRAU        CHAR(1),
  PEXERCICIO        DATE,
  PDATA_INI         DATE,
  PDATA_FIM         DATE,
  PTIPO1            CHAR(1),
  PTIPO2            CHAR(1),
  PTIPO3            CHAR(1),
  PEX_CONTA_SEM_MOV CHAR(1),
  PEX_SALDOS_ZERO   CHAR(1),
  PTIPOSELECAO      CHAR(1),
  PSINAL_MOEDA      CHAR(1))
RETURNS (
  PL_COD_ORDEM      VARCHAR(50),
  PL_DESCRICAO      VARCHAR(100),
  IT_SINAL          CHAR(1),
  PL_GRAU           CHAR(1),
  IT_SALDO_ANTERIOR NUMERIC(15,3),
  IT_DEBITO         NUMERIC(15,3),
  IT_CREDITO        NUMERIC(15,3),
  IT_SALDO_ATUAL    NUMERIC(15,3),
  GRUPO1            INTEGER)
AS
  DECLARE VARIABLE RATE NUMERIC(15,3);
  DECLARE VARIABLE NATUREZA CHAR(1);
  DECLARE VARIABLE ANTERIOR NUMERIC(18,3);
  DECLARE VARIABLE D NUMERIC(18,3);
  DECLARE VARIABLE C NUMERIC(18,3);
  DECLARE VARIABLE ATUAL NUMERIC(18,3);
BEGIN
  IF (PID_EMPRESA IS NULL OR PEXERCICIO IS NULL OR PDATA_INI IS NULL OR PDATA_FIM IS NULL) THEN
    EXIT;
  IF (PDATA_INI < PEXERCICIO OR PDATA_FIM < PEXERCICIO) THEN
    EXIT;
  RATE = IIF(COALESCE(PVALOR_MOEDA, 0) > 0, PVALOR_MOEDA, 1);

  SELECT PL_COD_ORDEM, PL_DESCRICAO, PL_SINAL, PL_GRAU
    FROM PLANO_CONTA
    WHERE ID_EMPRESA = :PID_EMPRESA AND ID_PLANO = :PID_PLANO
    INTO :PL_COD_ORDEM, :PL_DESCRICAO, :IT_SINAL, :PL_GRAU;
  IF (PL_COD_ORDEM IS NULL) THEN
    EXIT;

  NATUREZA = IIF(PL_COD_ORDEM < '2', 'A', 'P');
  IF (NATUREZA = 'A' AND IT_SINAL = 'C') THEN
    NATUREZA = 'P';
  ELSE IF (NATUREZA = 'P' AND IT_SINAL = 'D') THEN
    NATUREZA = 'A';

  SELECT RRESULT
    FROM SP_SALDO_CONTA_DIA_SINTETICA(:PID_EMPRESA, :PID_FILIAL_INI, :PID_FILIAL_FIM, :PCUSTO_INI,
                                      :PCUSTO_FIM, :PID_PLANO, :PL_COD_ORDEM, :PLAST_GRAU, :PEXERCICIO,
                                      :PDATA_INI - 1, 'E', 'D', 'N', :NATUREZA, :PTIPOSELECAO)
    INTO :ANTERIOR;
  SELECT RTOT_DEBITO, RTOT_CREDITO
    FROM SP_TOTAL_LANCAMENTO_SINTETICO(:PID_EMPRESA, :PL_COD_ORDEM, :PLAST_GRAU, :PDATA_INI, :PDATA_FIM,
                                       :PTIPO1, :PTIPO2, :PTIPO3, :PID_FILIAL_INI, :PID_FILIAL_FIM,
                                       :PCUSTO_INI, :PCUSTO_FIM, :PTIPOSELECAO)
    INTO :D, :C;
  ANTERIOR = COALESCE(ANTERIOR, 0);
  D = COALESCE(D, 0);
  C = COALESCE(C, 0);
  ATUAL = IIF(NATUREZA = 'A', ANTERIOR + D - C, ANTERIOR + C - D);

  IF (PSINAL_MOEDA = '/') THEN
  BEGIN
    ANTERIOR = ANTERIOR / RATE;
    D = D / RATE;
    C = C / RATE;
    ATUAL = ATUAL / RATE;
  END
  ELSE
  BEGIN
    ANTERIOR = ANTERIOR * RATE;
    D = D * RATE;
    C = C * RATE;
    ATUAL = ATUAL * RATE;
  END
  IT_SALDO_ANTERIOR = ANTERIOR;
  IT_DEBITO = D;
  IT_CREDITO = C;
  IT_SALDO_ATUAL = ATUAL;
  GRUPO1 = 0;

  IF (PEX_CONTA_SEM_MOV = 'S' OR IT_DEBITO > 0 OR IT_CREDITO > 0) THEN
    SUSPEND;
  ELSE IF (PEX_SALDOS_ZERO = 'S' OR ABS(IT_SALDO_ATUAL) > 0.0001) THEN
    SUSPEND;
END^

SET TERM ; ^
