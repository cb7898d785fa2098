SET TERM ^ ;

-- Inserts an asset of an account under a branch and a cost centre and
-- returns its number. A positive number still free for that account,
-- branch and cost centre is kept; any other (none, 0, negative or taken)
-- becomes their highest asset number plus 1 (1 for the first).
--
-- A number the procedure chose may be in the middle of being saved by
-- another workstation (its row is not visible yet): the key refuses it and
-- the next number is taken, at most 100 times. A number the caller chose is
-- never changed that way: its refusal goes back to the caller, as does a
-- repeated description or reference.
CREATE OR ALTER PROCEDURE SP_INSERT_PLANO_PATRIMONIO (
  PID_EMPRESA           INTEGER,
  PID_FILIAL            INTEGER,
  PID_PLANO             INTEGER,
  PID_CUSTO             INTEGER,
  PID_PATRIMONIO        INTEGER,
  PPA_DESCRICAO         VARCHAR(60),
  PPA_REFERENCIA        VARCHAR(80),
  PPA_OBSERVACAO        VARCHAR(80),
  PPA_AQUISICAO         DATE,
  PPA_TAXA              NUMERIC(15,3),
  PID_PATRIMONIO_ORIGEM INTEGER,
  PPA_VALOR_AQUISICAO   NUMERIC(15,3))
RETURNS (
  RID_PATRIMONIO INTEGER)
AS
  DECLARE VARIABLE CHOSEN SMALLINT = 0;
  DECLARE VARIABLE ATTEMPTS INTEGER = 0;
BEGIN
  RID_PATRIMONIO = COALESCE(PID_PATRIMONIO, 0);
  IF (RID_PATRIMONIO > 0) THEN
    IF (EXISTS(SELECT 1 FROM PATRIMONIO
               WHERE ID_EMPRESA = :PID_EMPRESA AND ID_FILIAL = :PID_FILIAL AND ID_PLANO = :PID_PLANO
                 AND ID_CUSTO = :PID_CUSTO AND ID_PATRIMONIO = :RID_PATRIMONIO)) THEN
      RID_PATRIMONIO = 0;
  IF (RID_PATRIMONIO <= 0) THEN
  BEGIN
    CHOSEN = 1;
    SELECT COALESCE(MAX(ID_PATRIMONIO), 0) + 1 FROM PATRIMONIO
      WHERE ID_EMPRESA = :PID_EMPRESA AND ID_FILIAL = :PID_FILIAL AND ID_PLANO = :PID_PLANO
        AND ID_CUSTO = :PID_CUSTO
      INTO :RID_PATRIMONIO;
  END

  WHILE (ATTEMPTS >= 0) DO
  BEGIN
    INSERT INTO PATRIMONIO (ID_EMPRESA, ID_FILIAL, ID_PLANO, ID_CUSTO, ID_PATRIMONIO, PA_DESCRICAO,
                            PA_REFERENCIA, PA_OBSERVACAO, PA_AQUISICAO, PA_TAXA,
                            ID_PATRIMONIO_ORIGEM, PA_VALOR_AQUISICAO)
    VALUES (:PID_EMPRESA, :PID_FILIAL, :PID_PLANO, :PID_CUSTO, :RID_PATRIMONIO, :PPA_DESCRICAO,
            :PPA_REFERENCIA, :PPA_OBSERVACAO, :PPA_AQUISICAO, :PPA_TAXA,
            :PID_PATRIMONIO_ORIGEM, :PPA_VALOR_AQUISICAO);
    ATTEMPTS = -1;
    WHEN GDSCODE unique_key_violation DO
    BEGIN
      IF (CHOSEN = 0 OR ATTEMPTS >= 100) THEN EXCEPTION;
      IF (EXISTS(SELECT 1 FROM PATRIMONIO
                 WHERE ID_EMPRESA = :PID_EMPRESA AND ID_FILIAL = :PID_FILIAL AND ID_PLANO = :PID_PLANO
                   AND ID_CUSTO = :PID_CUSTO
                   AND (PA_DESCRICAO = :PPA_DESCRICAO OR PA_REFERENCIA = :PPA_REFERENCIA))) THEN
        EXCEPTION;
      ATTEMPTS = ATTEMPTS + 1;
      RID_PATRIMONIO = RID_PATRIMONIO + 1;
    END
  END
END^

SET TERM ; ^
