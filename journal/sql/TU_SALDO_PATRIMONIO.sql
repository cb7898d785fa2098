SET TERM ^ ;

-- Kept for the operations that switch it off around their bulk work; the
-- balance rows are moved only by the journal procedures, so an update has
-- nothing more to do.
CREATE OR ALTER TRIGGER TU_SALDO_PATRIMONIO FOR SALDO_PATRIMONIO
ACTIVE AFTER UPDATE POSITION 0
AS
BEGIN
  IF (RDB$GET_CONTEXT('USER_TRANSACTION', 'TRIGGER_OFF_TU_SALDO_PATRIMONIO') IS NOT NULL) THEN EXIT;
END^

SET TERM ; ^
