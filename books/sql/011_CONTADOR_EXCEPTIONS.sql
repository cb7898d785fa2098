-- Raised when an accountant that a company names is deleted.
CREATE EXCEPTION E_CONTADOR_VINCULADO 'Não é possível excluir o contador pois existem empresas vinculadas a ele !';
