SET TERM ^ ;

-- A deleted company takes its master data along: its counter-entry rules
-- and histories, its chart (deepest accounts first, so that each account's
-- own delete trigger finds no sub-accounts left to look for; links, assets
-- and opening balances go with the accounts), its cost centres and the
-- users' access to its branches (branches, switches and aggregation codes
-- go by their foreign keys). Rows that refer to its accounts elsewhere keep
-- the delete from happening.
CREATE OR ALTER TRIGGER TD_EMPRESA FOR EMPRESA
ACTIVE BEFORE DELETE POSITION 0
AS
BEGIN
  IF (RDB$GET_CONTEXT('USER_TRANSACTION', 'TRIGGER_OFF_TD_EMPRESA') IS NOT NULL) THEN EXIT;

  DELETE FROM CONTRA_PARTIDA WHERE ID_EMPRESA = OLD.ID_EMPRESA;
  DELETE FROM HISTORICO WHERE ID_EMPRESA = OLD.ID_EMPRESA;
  DELETE FROM PLANO_CONTA WHERE ID_EMPRESA = OLD.ID_EMPRESA ORDER BY PL_GRAU DESC;
  DELETE FROM CENTRO_CUSTO WHERE ID_EMPRESA = OLD.ID_EMPRESA;
  DELETE FROM ACESSOEMPRESA WHERE ID_EMPRESA = OLD.ID_EMPRESA;
END^

SET TERM ; ^
