SET TERM ^ ;

-- Whether an account may take entries for a branch and a cost centre: 1
-- when it is linked to the branch and, under that branch, to the cost
-- centre; -1 otherwise. Whether the links are shown on the screens (their
-- exhibit flags) makes no difference.
CREATE OR ALTER PROCEDURE SP_LOCATE_PLANO_FILIAL_CUSTO (
  PID_EMPRESA INTEGER,
  PID_PLANO   INTEGER,
  PID_FILIAL  INTEGER,
  PID_CUSTO   INTEGER)
RETURNS (
  RRESULT INTEGER)
AS
BEGIN
  RRESULT = -1;
  IF (EXISTS(SELECT 1 FROM PLANO_FILIAL
             WHERE ID_EMPRESA = :PID_EMPRESA AND ID_FILIAL = :PID_FILIAL AND ID_PLANO = :PID_PLANO)
      AND EXISTS(SELECT 1 FROM PLANO_CENTRO_CUSTO
                 WHERE ID_EMPRESA = :PID_EMPRESA AND ID_FILIAL = :PID_FILIAL
                   AND ID_PLANO = :PID_PLANO AND ID_CUSTO = :PID_CUSTO)) THEN
    RRESULT = 1;
END^

SET TERM ; ^
