SET TERM ^ ;

-- Renames one account of the company: the account whose classified code is
-- PCOD_ORDEM_OLD gets PCOD_ORDEM_NEW, and its parent code becomes the new
-- code without its last segment (null for a code without "."). Renaming an
-- account and then each account under it, old prefix for new, moves a whole
-- subtree with its parent codes. Nothing happens when no account has the
-- old code.
CREATE OR ALTER PROCEDURE SP_UPDATE_CODORDEM (
  PID_EMPRESA    INTEGER,
  PCOD_ORDEM_OLD VARCHAR(50),
  PCOD_ORDEM_NEW VARCHAR(50))
AS
  DECLARE VARIABLE NEW_CODE VARCHAR(50);
  DECLARE VARIABLE DOT INTEGER;
  DECLARE VARIABLE PARENT VARCHAR(50);
BEGIN
  NEW_CODE = TRIM(PCOD_ORDEM_NEW);
  DOT = POSITION('.' IN REVERSE(NEW_CODE));
  IF (DOT > 0) THEN
    PARENT = LEFT(NEW_CODE, CHAR_LENGTH(NEW_CODE) - DOT);
  ELSE
    PARENT = NULL;
  UPDATE PLANO_CONTA
     SET PL_COD_ORDEM = :NEW_CODE,
         PL_COD_ORDEM_PARENTE = :PARENT
   WHERE ID_EMPRESA = :PID_EMPRESA AND PL_COD_ORDEM = TRIM(:PCOD_ORDEM_OLD);
END^

SET TERM ; ^
