SET TERM ^ ;

-- Hands out the next automatic code of a table's field within its group: one
-- more than the last one handed out, and never less than PCA_MINIMO (the
-- caller's highest stored code plus one). The counter moves in a transaction
-- of its own that commits at once, so two workstations never receive the same
-- code, whatever becomes of their own transactions. A collision with another
-- workstation moving the same counter is retried.
CREATE OR ALTER PROCEDURE SP_GENERATE_CODIGO (
  PCA_TABELA VARCHAR(63),
  PCA_CAMPO  VARCHAR(63),
  PCA_GRUPO  VARCHAR(250),
  PCA_MINIMO BIGINT)
RETURNS (
  RCODIGO BIGINT)
AS
DECLARE VARIABLE TENTATIVAS INTEGER = 0;
BEGIN
  RCODIGO = NULL;
  PCA_GRUPO = COALESCE(PCA_GRUPO, '');
  PCA_MINIMO = MAXVALUE(COALESCE(PCA_MINIMO, 1), 1);
  WHILE (RCODIGO IS NULL) DO
  BEGIN
    TENTATIVAS = TENTATIVAS + 1;
    BEGIN
      IN AUTONOMOUS TRANSACTION DO
      BEGIN
        UPDATE CODIGO_AUTOMATICO
           SET CA_ULTIMO = MAXVALUE(CA_ULTIMO + 1, :PCA_MINIMO)
         WHERE CA_TABELA = :PCA_TABELA AND CA_CAMPO = :PCA_CAMPO AND CA_GRUPO = :PCA_GRUPO
        RETURNING CA_ULTIMO INTO :RCODIGO;
        IF (ROW_COUNT = 0) THEN
          INSERT INTO CODIGO_AUTOMATICO (CA_TABELA, CA_CAMPO, CA_GRUPO, CA_ULTIMO)
          VALUES (:PCA_TABELA, :PCA_CAMPO, :PCA_GRUPO, :PCA_MINIMO)
          RETURNING CA_ULTIMO INTO :RCODIGO;
      END
      WHEN GDSCODE lock_conflict, GDSCODE update_conflict, GDSCODE deadlock,
           GDSCODE unique_key_violation DO
      BEGIN
        RCODIGO = NULL;
        IF (TENTATIVAS >= 1000) THEN
          EXCEPTION;
      END
    END
  END
END^

SET TERM ; ^
