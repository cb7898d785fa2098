SET TERM ^ ;

-- Gives a depreciation account the links and assets of its source account:
-- for each cost-centre link of the source, the branch and cost-centre links
-- (chosen, exhibit "S", carried up to the ancestors) with an opening
-- balance of 0, and for each asset of the source under it a twin asset
-- whose origin is that asset: the same number when free, the description
-- with " DEP. (-)" (cut so that the whole fits the 60 characters of the
-- column), the same reference, observation, acquisition date, rate and
-- value, and an opening balance of 0.
--
-- A twin is found by its origin: an asset that already has one is not
-- copied again, and its twin's balance is set to 0 as a new one's would be.
-- Returns 1; -1, with nothing done, without both accounts (or with the same
-- account twice) or without the exercise.
CREATE OR ALTER PROCEDURE SP_INSERT_CONTA_ORIGEM_DEP (
  PID_EMPRESA      INTEGER,
  PID_CONTA_ORIGEM INTEGER,
  PID_CONTA_DEP    INTEGER,
  PEXERCICIO       DATE)
RETURNS (
  RRESULT INTEGER)
AS
  DECLARE VARIABLE SUFFIX VARCHAR(9) = ' DEP. (-)';
  DECLARE VARIABLE BRANCH INTEGER;
  DECLARE VARIABLE CENTRE INTEGER;
  DECLARE VARIABLE ASSET INTEGER;
  DECLARE VARIABLE TWIN INTEGER;
  DECLARE VARIABLE DESCRIPTION VARCHAR(60);
  DECLARE VARIABLE REFERENCE VARCHAR(80);
  DECLARE VARIABLE OBSERVATION VARCHAR(80);
  DECLARE VARIABLE ACQUIRED DATE;
  DECLARE VARIABLE RATE NUMERIC(15,3);
  DECLARE VARIABLE ACQUISITION_VALUE NUMERIC(15,3);
  DECLARE VARIABLE R INTEGER;
BEGIN
  RRESULT = -1;
  IF (COALESCE(PID_CONTA_ORIGEM, 0) <= 0 OR COALESCE(PID_CONTA_DEP, 0) <= 0 OR PEXERCICIO IS NULL
      OR PID_CONTA_ORIGEM = PID_CONTA_DEP) THEN
    EXIT;

  FOR SELECT ID_FILIAL, ID_CUSTO FROM PLANO_CENTRO_CUSTO
        WHERE ID_EMPRESA = :PID_EMPRESA AND ID_PLANO = :PID_CONTA_ORIGEM
        ORDER BY ID_FILIAL, ID_CUSTO
        INTO :BRANCH, :CENTRE
  DO
  BEGIN
    EXECUTE PROCEDURE SP_INSERT_PLANO_FILIAL (:PID_EMPRESA, :BRANCH, :PID_CONTA_DEP, 'S');
    EXECUTE PROCEDURE SP_INSERT_PLANO_CENTRO_CUSTO (:PID_EMPRESA, :BRANCH, :PID_CONTA_DEP, :CENTRE, 'S');
    EXECUTE PROCEDURE SP_UPDATE_SD_ANT_CUSTO (:PID_EMPRESA, :PID_CONTA_DEP, :BRANCH, :CENTRE, 0,
                                              :PEXERCICIO, 'N', 'A')
      RETURNING_VALUES :R;

    FOR SELECT ID_PATRIMONIO, PA_DESCRICAO, PA_REFERENCIA, PA_OBSERVACAO, PA_AQUISICAO, PA_TAXA,
               PA_VALOR_AQUISICAO
          FROM PATRIMONIO
          WHERE ID_EMPRESA = :PID_EMPRESA AND ID_FILIAL = :BRANCH AND ID_PLANO = :PID_CONTA_ORIGEM
            AND ID_CUSTO = :CENTRE
          ORDER BY ID_PATRIMONIO
          INTO :ASSET, :DESCRIPTION, :REFERENCE, :OBSERVATION, :ACQUIRED, :RATE, :ACQUISITION_VALUE
    DO
    BEGIN
      TWIN = NULL;
      SELECT FIRST 1 ID_PATRIMONIO FROM PATRIMONIO
        WHERE ID_EMPRESA = :PID_EMPRESA AND ID_FILIAL = :BRANCH AND ID_PLANO = :PID_CONTA_DEP
          AND ID_CUSTO = :CENTRE AND ID_PATRIMONIO_ORIGEM = :ASSET
        ORDER BY ID_PATRIMONIO
        INTO :TWIN;
      IF (TWIN IS NULL) THEN
        EXECUTE PROCEDURE SP_INSERT_PLANO_PATRIMONIO (
            :PID_EMPRESA, :BRANCH, :PID_CONTA_DEP, :CENTRE, :ASSET,
            LEFT(COALESCE(:DESCRIPTION, ''), 60 - CHAR_LENGTH(:SUFFIX)) || :SUFFIX,
            :REFERENCE, :OBSERVATION, :ACQUIRED, :RATE, :ASSET, :ACQUISITION_VALUE)
          RETURNING_VALUES :TWIN;
      EXECUTE PROCEDURE SP_UPDATE_SD_ANT_PATRIMONIO (:PID_EMPRESA, :PID_CONTA_DEP, :BRANCH, :CENTRE, :TWIN,
                                                     0, :PEXERCICIO, 'N')
        RETURNING_VALUES :R;
    END
  END
  RRESULT = 1;
END^

SET TERM ; ^
