SET TERM ^ ;

-- A deleted account takes along the mapping rules that name it on either
-- side. A foreign key cannot do it: a rule without an account on one side
-- holds 0 there, which names no account.
CREATE OR ALTER TRIGGER TD_PLANO_CONTA_INTEGRACAO FOR PLANO_CONTA
ACTIVE AFTER DELETE POSITION 10
AS
BEGIN
  IF (RDB$GET_CONTEXT('USER_TRANSACTION', 'TRIGGER_OFF_TD_PLANO_CONTA_INTEGRACAO') IS NOT NULL) THEN EXIT;

  DELETE FROM INTEGRACAO
    WHERE ID_EMPRESA = OLD.ID_EMPRESA
      AND (ID_PLANO_DEBITO = OLD.ID_PLANO OR ID_PLANO_CREDITO = OLD.ID_PLANO);
END^

SET TERM ; ^
