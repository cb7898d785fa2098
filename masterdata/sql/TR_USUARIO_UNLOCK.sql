SET TERM ^ ;

-- Unlocking a user (US_LOCKED from 'S' to anything else) starts its count of
-- wrong passwords afresh, so the unlocked user has every attempt again.
CREATE OR ALTER TRIGGER TR_USUARIO_UNLOCK FOR USUARIO
ACTIVE BEFORE UPDATE POSITION 0
AS
BEGIN
  IF (OLD.US_LOCKED = 'S' AND NEW.US_LOCKED IS DISTINCT FROM 'S') THEN
    NEW.US_FAILCOUNT = 0;
END^

SET TERM ; ^
