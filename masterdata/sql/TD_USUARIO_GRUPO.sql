SET TERM ^ ;

-- A group keeps its members' rights: it cannot be deleted while users
-- belong to it (the users screen says so before it gets here).
CREATE OR ALTER TRIGGER TD_USUARIO_GRUPO FOR USUARIO
ACTIVE BEFORE DELETE POSITION 0
AS
BEGIN
  IF (EXISTS(SELECT 1 FROM USUARIO WHERE US_GRUPO = OLD.ID_USUARIO
                                     AND ID_USUARIO <> OLD.ID_USUARIO)) THEN
    EXCEPTION E_GRUPO_COM_USUARIOS;
END^

SET TERM ; ^
