SET TERM ^ ;

-- Closes a company's period: the balance of every result account, per
-- branch and cost centre it is linked to, goes to the year's result
-- account, and the result account's balance then goes to accumulated
-- profit or loss. Every item is a closing item ("E") dated PDATA_FIM under
-- the month key PEXERCICIO_M; the caller removes the period's earlier
-- closing items first, in the same transaction.
--
-- The result accounts are those of grade PLAST_GRAU that lie under neither
-- "1" nor "2" (the balance sheet; by the whole first segment, so "10" and
-- "20" are result groups), that are not patrimonial (PL_TIPO "3") and that
-- are not the result account itself.
-- Balances count from the exercise start PEXERCICIO to PDATA_FIM, normal,
-- depreciation and closing items alike, so a later period moves only what
-- the earlier closings left. The final transfer sits on PFILIAL_PADRAO and
-- PCUSTO_PADRAO. Every account that receives an item is linked to its
-- branch and cost centre first (SP_CHECK_PLANO_FILIAL_CUSTO).
--
-- PLOTE "S": every item goes into one new batch of kind "E", opened with
-- the first item (a closing that moves nothing leaves no empty batch);
-- otherwise each item gets a batch of its own.
--
-- RRESULT: 1 done; -1 a date is missing; -2 the result, accumulated-profit
-- or accumulated-loss account is not set in PARAMETRO_CONTA (or no longer
-- in the chart). Nothing is posted unless RRESULT is 1.
CREATE OR ALTER PROCEDURE SP_ENCERRAMENTO_ROVEVOZO (
  PID_EMPRESA    INTEGER,
  PDATA_INI      DATE,
  PDATA_FIM      DATE,
  PLAST_GRAU     CHAR(1),
  PEXERCICIO     DATE,
  PEXERCICIO_M   DATE,
  PDT_UPDATE     TIMESTAMP,
  PID_USUARIO    INTEGER,
  PCUSTO_PADRAO  INTEGER,
  PFILIAL_PADRAO INTEGER,
  PLOTE          CHAR(1))
RETURNS (
  RRESULT INTEGER)
AS
  DECLARE VARIABLE RESULTADO INTEGER;
  DECLARE VARIABLE LUCRO INTEGER;
  DECLARE VARIABLE PREJUIZO INTEGER;
  DECLARE VARIABLE HIST_LUCRO VARCHAR(100);
  DECLARE VARIABLE HIST_PREJUIZO VARCHAR(100);
  DECLARE VARIABLE LOTE INTEGER = 0;
  DECLARE VARIABLE FLAG CHAR(1) = 'N';
  DECLARE VARIABLE CONTA INTEGER;
  DECLARE VARIABLE SINAL CHAR(1);
  DECLARE VARIABLE LADO CHAR(1);
  DECLARE VARIABLE FILIAL INTEGER;
  DECLARE VARIABLE CUSTO INTEGER;
  DECLARE VARIABLE SALDO NUMERIC(15,3);
  DECLARE VARIABLE VALOR NUMERIC(15,3);
  DECLARE VARIABLE AGORA TIMESTAMP;
  DECLARE VARIABLE DEBITO INTEGER;
  DECLARE VARIABLE CREDITO INTEGER;
  DECLARE VARIABLE HISTORICO VARCHAR(100);
  DECLARE VARIABLE RID_ITEM INTEGER;
  DECLARE VARIABLE RID_GRUPO INTEGER;
BEGIN
  RRESULT = -1;
  SELECT PL_RESULTADO_EXERCICIO, PL_LUCRO_ACUMULADO, PL_PREJUIZO_ACUMULADO,
         PL_HISTORICO_LUCRO, PL_HISTORICO_PREJUIZO
    FROM PARAMETRO_CONTA
    WHERE ID_EMPRESA = :PID_EMPRESA
    INTO :RESULTADO, :LUCRO, :PREJUIZO, :HIST_LUCRO, :HIST_PREJUIZO;
  IF (PDATA_INI IS NULL OR PDATA_FIM IS NULL) THEN EXIT;

  RRESULT = -2;
  IF (NOT EXISTS(SELECT 1 FROM PLANO_CONTA WHERE ID_EMPRESA = :PID_EMPRESA AND ID_PLANO = :RESULTADO)
      OR NOT EXISTS(SELECT 1 FROM PLANO_CONTA WHERE ID_EMPRESA = :PID_EMPRESA AND ID_PLANO = :LUCRO)
      OR NOT EXISTS(SELECT 1 FROM PLANO_CONTA WHERE ID_EMPRESA = :PID_EMPRESA AND ID_PLANO = :PREJUIZO)) THEN
    EXIT;

  IF (PLOTE = 'S') THEN FLAG = 'S';
  AGORA = CURRENT_TIMESTAMP;

  -- The result accounts, per branch and cost centre.
  FOR SELECT P.ID_PLANO, P.PL_SINAL FROM PLANO_CONTA P
      WHERE P.ID_EMPRESA = :PID_EMPRESA AND P.PL_GRAU = :PLAST_GRAU
        AND NOT (P.PL_COD_ORDEM = '1' OR P.PL_COD_ORDEM STARTING WITH '1.')
        AND NOT (P.PL_COD_ORDEM = '2' OR P.PL_COD_ORDEM STARTING WITH '2.')
        AND P.PL_TIPO IS DISTINCT FROM '3' AND P.ID_PLANO <> :RESULTADO
      ORDER BY P.PL_COD_ORDEM
      INTO :CONTA, :SINAL
  DO
  BEGIN
    LADO = IIF(SINAL IS NOT DISTINCT FROM 'D', 'A', 'P');
    FOR SELECT C.ID_FILIAL, C.ID_CUSTO FROM PLANO_CENTRO_CUSTO C
        WHERE C.ID_EMPRESA = :PID_EMPRESA AND C.ID_PLANO = :CONTA
        ORDER BY C.ID_FILIAL, C.ID_CUSTO
        INTO :FILIAL, :CUSTO
    DO
    BEGIN
      SALDO = NULL;
      SELECT RRESULT FROM SP_SALDO_CONTA_DIA(:PID_EMPRESA, :CONTA, :FILIAL, :FILIAL, :CUSTO, :CUSTO,
                                             :PEXERCICIO, :PDATA_FIM, 'C', :LADO, 'D', 'E', 'N')
        INTO :SALDO;
      SALDO = COALESCE(SALDO, 0);
      IF (SALDO <> 0) THEN
      BEGIN
        VALOR = ABS(SALDO);
        IF (FN_LADO_ENCERRAMENTO(:SINAL, :SALDO) = 1) THEN
        BEGIN
          DEBITO = RESULTADO;
          CREDITO = CONTA;
        END
        ELSE
        BEGIN
          DEBITO = CONTA;
          CREDITO = RESULTADO;
        END
        EXECUTE PROCEDURE SP_CHECK_PLANO_FILIAL_CUSTO(:PID_EMPRESA, :CONTA, :FILIAL, :CUSTO);
        EXECUTE PROCEDURE SP_CHECK_PLANO_FILIAL_CUSTO(:PID_EMPRESA, :RESULTADO, :FILIAL, :CUSTO);
        IF (FLAG = 'S' AND LOTE = 0) THEN
          EXECUTE PROCEDURE SP_INSERT_LANCAMENTO(:PID_EMPRESA, 0, :PID_USUARIO, 'E', :AGORA)
            RETURNING_VALUES :LOTE;
        EXECUTE PROCEDURE SP_INSERT_ITEM(:PID_EMPRESA, :LOTE, 0,
                                         :DEBITO, :FILIAL, :CUSTO, 0,
                                         :CREDITO, :FILIAL, :CUSTO, 0,
                                         :VALOR, :PDATA_FIM, 'TRANSFERENCIA PARA RESULTADO',
                                         :PEXERCICIO_M, 'E', :FLAG, :PID_USUARIO, :AGORA,
                                         NULL, NULL, NULL, 0, NULL, NULL, NULL, NULL, NULL,
                                         NULL, NULL, NULL, NULL)
          RETURNING_VALUES :RID_ITEM, :RID_GRUPO;
      END
    END
  END

  -- The year's result, over all branches and cost centres.
  SALDO = NULL;
  SELECT RRESULT FROM SP_SALDO_CONTA_DIA(:PID_EMPRESA, :RESULTADO, 0, 0, 0, 0,
                                         :PEXERCICIO, :PDATA_FIM, 'G', 'P', 'N', 'E', 'D')
    INTO :SALDO;
  SALDO = COALESCE(SALDO, 0);
  IF (SALDO <> 0) THEN
  BEGIN
    VALOR = ABS(SALDO);
    IF (SALDO > 0) THEN
    BEGIN
      DEBITO = RESULTADO;
      CREDITO = LUCRO;
      HISTORICO = COALESCE(HIST_LUCRO, 'LUCRO ACUMULADO');
    END
    ELSE
    BEGIN
      DEBITO = PREJUIZO;
      CREDITO = RESULTADO;
      HISTORICO = COALESCE(HIST_PREJUIZO, 'PREJUIZO ACUMULADO');
    END
    EXECUTE PROCEDURE SP_CHECK_PLANO_FILIAL_CUSTO(:PID_EMPRESA, :DEBITO, :PFILIAL_PADRAO, :PCUSTO_PADRAO);
    EXECUTE PROCEDURE SP_CHECK_PLANO_FILIAL_CUSTO(:PID_EMPRESA, :CREDITO, :PFILIAL_PADRAO, :PCUSTO_PADRAO);
    IF (FLAG = 'S' AND LOTE = 0) THEN
      EXECUTE PROCEDURE SP_INSERT_LANCAMENTO(:PID_EMPRESA, 0, :PID_USUARIO, 'E', :AGORA)
        RETURNING_VALUES :LOTE;
    EXECUTE PROCEDURE SP_INSERT_ITEM(:PID_EMPRESA, :LOTE, 0,
                                     :DEBITO, :PFILIAL_PADRAO, :PCUSTO_PADRAO, 0,
                                     :CREDITO, :PFILIAL_PADRAO, :PCUSTO_PADRAO, 0,
                                     :VALOR, :PDATA_FIM, :HISTORICO,
                                     :PEXERCICIO_M, 'E', :FLAG, :PID_USUARIO, :AGORA,
                                     NULL, NULL, NULL, 0, NULL, NULL, NULL, NULL, NULL,
                                     NULL, NULL, NULL, NULL)
      RETURNING_VALUES :RID_ITEM, :RID_GRUPO;
  END

  RRESULT = 1;
END^

SET TERM ; ^
