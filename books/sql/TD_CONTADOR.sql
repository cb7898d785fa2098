SET TERM ^ ;

-- An accountant that a company names in its properties
-- (PROPRIEDADE_EMPRESA.ID_CONTADOR) cannot be deleted: the company's books
-- would print no accountant. The register says so before it gets here.
CREATE OR ALTER TRIGGER TD_CONTADOR FOR CONTADOR
ACTIVE BEFORE DELETE POSITION 0
AS
BEGIN
  IF (EXISTS(SELECT 1 FROM PROPRIEDADE_EMPRESA WHERE ID_CONTADOR = OLD.ID_CONTADOR)) THEN
    EXCEPTION E_CONTADOR_VINCULADO
      'Não é possível excluir o contador [' || TRIM(OLD.CO_NOME) ||
      '] pois existem empresas vinculadas a ele !';
END^

SET TERM ; ^
