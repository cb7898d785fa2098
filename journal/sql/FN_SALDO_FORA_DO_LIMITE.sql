SET TERM ^ ;

-- Whether a change leaves a month's balance total beyond what the balance
-- columns hold (NUMERIC(15,3): 999.999.999.999,999 either way) and further
-- out than it was. PTOTAL is the total after the change, PDELTA what the
-- change added to it. A change that brings a total back towards the range
-- passes, so that an entry written before the range was kept can still be
-- removed.
CREATE OR ALTER FUNCTION FN_SALDO_FORA_DO_LIMITE (
  PTOTAL NUMERIC(18,3),
  PDELTA NUMERIC(18,3))
RETURNS BOOLEAN
DETERMINISTIC
AS
BEGIN
  RETURN ABS(COALESCE(PTOTAL, 0)) > 999999999999.999 AND
         ABS(COALESCE(PTOTAL, 0)) > ABS(COALESCE(PTOTAL, 0) - COALESCE(PDELTA, 0));
END^

SET TERM ; ^
