SET TERM ^ ;

-- The side of a closing transfer: 1 when the year's result account takes
-- the debit (and the transferred account the credit), 0 when the
-- transferred account takes the debit, null when there is nothing to
-- transfer. The balance is read on the account's own side (PSINAL "D"
-- grows with debits, anything else with credits):
--
--   sign  balance    debit            credit
--   "D"   positive   result account   the account
--   "D"   negative   the account      result account
--   "C"   positive   the account      result account
--   "C"   negative   result account   the account
CREATE OR ALTER FUNCTION FN_LADO_ENCERRAMENTO (
  PSINAL CHAR(1),
  PSALDO NUMERIC(15,3))
RETURNS SMALLINT
DETERMINISTIC
AS
BEGIN
  IF (PSALDO IS NULL OR PSALDO = 0) THEN RETURN NULL;
  IF (PSINAL IS NOT DISTINCT FROM 'D') THEN
    RETURN IIF(PSALDO > 0, 1, 0);
  RETURN IIF(PSALDO < 0, 1, 0);
END^

SET TERM ; ^
