SET TERM ^ ;

-- A branch that accounts are linked to (or that holds assets) cannot be
-- deleted; the refusal names the branch, so that the screen that deleted
-- it can say which one.
CREATE OR ALTER TRIGGER TD_FILIAL FOR FILIAL
ACTIVE BEFORE DELETE POSITION 0
AS
BEGIN
  IF (RDB$GET_CONTEXT('USER_TRANSACTION', 'TRIGGER_OFF_TD_FILIAL') IS NOT NULL) THEN EXIT;

  IF (EXISTS(SELECT 1 FROM PLANO_FILIAL
             WHERE ID_EMPRESA = OLD.ID_EMPRESA AND ID_FILIAL = OLD.ID_FILIAL)
      OR EXISTS(SELECT 1 FROM PLANO_CENTRO_CUSTO
                WHERE ID_EMPRESA = OLD.ID_EMPRESA AND ID_FILIAL = OLD.ID_FILIAL)
      OR EXISTS(SELECT 1 FROM PATRIMONIO
                WHERE ID_EMPRESA = OLD.ID_EMPRESA AND ID_FILIAL = OLD.ID_FILIAL)) THEN
    EXCEPTION E_FILIAL_VINCULADA
      'Não é possível excluir a filial ' || OLD.ID_FILIAL || ' - ' || COALESCE(TRIM(OLD.FL_NOME), '') ||
      ' !!! Existem ligações com o plano de contas.';
END^

SET TERM ; ^
