SET TERM ^ ;

-- A deleted company takes its master data along: its accounts, its cost
-- centres and the users' access to its branches (branches, switches and
-- aggregation codes go by their foreign keys). Rows that refer to its
-- accounts elsewhere keep the delete from happening.
CREATE OR ALTER TRIGGER TD_EMPRESA FOR EMPRESA
ACTIVE BEFORE DELETE POSITION 0
AS
BEGIN
  DELETE FROM PLANO_CONTA WHERE ID_EMPRESA = OLD.ID_EMPRESA;
  DELETE FROM CENTRO_CUSTO WHERE ID_EMPRESA = OLD.ID_EMPRESA;
  DELETE FROM ACESSOEMPRESA WHERE ID_EMPRESA = OLD.ID_EMPRESA;
END^

SET TERM ; ^
