SET TERM ^ ;

-- A line inserted without its number becomes the company's last line: its
-- highest ID_FORMULA plus 1 (1 for the first line). The unique key on
-- (ID_EMPRESA, ID_FORMULA) refuses a number another workstation is saving;
-- SP_INSERT_CONFIGURACAO_DOAR then moves on to the next one.
CREATE OR ALTER TRIGGER TI_FORMULA_DOAR FOR CONFIGURACAO_DOAR
ACTIVE BEFORE INSERT POSITION 1
AS
BEGIN
  IF (NEW.ID_FORMULA IS NULL) THEN
    SELECT COALESCE(MAX(ID_FORMULA), 0) + 1 FROM CONFIGURACAO_DOAR
      WHERE ID_EMPRESA = NEW.ID_EMPRESA
      INTO NEW.ID_FORMULA;
END^

SET TERM ; ^
