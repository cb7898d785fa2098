SET TERM ^ ;

-- A deleted account takes its sub-accounts along (each through this same
-- trigger, so the whole subtree goes) and the counter-entry rules that name
-- it on either side. Its links, assets and opening balances go by their
-- foreign keys. A code that is empty has no children: without the test the
-- grade-1 accounts would count as its sub-accounts.
CREATE OR ALTER TRIGGER TD_PLANO_CONTA_CD FOR PLANO_CONTA
ACTIVE BEFORE DELETE POSITION 0
AS
BEGIN
  IF (RDB$GET_CONTEXT('USER_TRANSACTION', 'TRIGGER_OFF_TD_PLANO_CONTA_CD') IS NOT NULL) THEN EXIT;

  IF (COALESCE(TRIM(OLD.PL_COD_ORDEM), '') <> '') THEN
    DELETE FROM PLANO_CONTA
      WHERE ID_EMPRESA = OLD.ID_EMPRESA AND PL_COD_ORDEM_PARENTE = OLD.PL_COD_ORDEM;

  DELETE FROM CONTRA_PARTIDA
    WHERE ID_EMPRESA = OLD.ID_EMPRESA AND ID_PLANO_DEBITO = OLD.ID_PLANO;
  DELETE FROM CONTRA_PARTIDA
    WHERE ID_EMPRESA = OLD.ID_EMPRESA AND ID_PLANO_CREDITO = OLD.ID_PLANO;
END^

SET TERM ; ^
