SET TERM ^ ;

-- Makes sure an account may take entries for a branch and cost centre: an
-- account without the branch link gets it and the cost-centre link; one
-- with the branch but not the cost centre under it gets the cost-centre
-- link. Both are chosen links (exhibit "S") and climb to the ancestors.
CREATE OR ALTER PROCEDURE SP_CHECK_PLANO_FILIAL_CUSTO (
  PID_EMPRESA INTEGER,
  PID_PLANO   INTEGER,
  PID_FILIAL  INTEGER,
  PID_CUSTO   INTEGER)
AS
BEGIN
  IF (NOT EXISTS(SELECT 1 FROM PLANO_FILIAL
                 WHERE ID_EMPRESA = :PID_EMPRESA AND ID_FILIAL = :PID_FILIAL
                   AND ID_PLANO = :PID_PLANO)) THEN
  BEGIN
    EXECUTE PROCEDURE SP_INSERT_PLANO_FILIAL (:PID_EMPRESA, :PID_FILIAL, :PID_PLANO, 'S');
    EXECUTE PROCEDURE SP_INSERT_PLANO_CENTRO_CUSTO (:PID_EMPRESA, :PID_FILIAL, :PID_PLANO, :PID_CUSTO, 'S');
  END
  ELSE IF (NOT EXISTS(SELECT 1 FROM PLANO_CENTRO_CUSTO
                      WHERE ID_EMPRESA = :PID_EMPRESA AND ID_FILIAL = :PID_FILIAL
                        AND ID_PLANO = :PID_PLANO AND ID_CUSTO = :PID_CUSTO)) THEN
    EXECUTE PROCEDURE SP_INSERT_PLANO_CENTRO_CUSTO (:PID_EMPRESA, :PID_FILIAL, :PID_PLANO, :PID_CUSTO, 'S');
END^

SET TERM ; ^
