SET TERM ^ ;

-- Every line gets the next number of the sequence: two workstations adding
-- lines at once never meet on the same key.
CREATE OR ALTER TRIGGER TI_DOAR FOR CONFIGURACAO_DOAR
ACTIVE BEFORE INSERT POSITION 0
AS
BEGIN
  NEW.ID_DOAR = NEXT VALUE FOR GEN_CONFIGURACAO_DOAR;
END^

SET TERM ; ^
