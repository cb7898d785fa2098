SET TERM ^ ;

-- Links every cost centre of the company to one account, and creates an
-- asset on each new link when asked. With PSOMENTE_MATRIZ = 'S' only the
-- head office PID_MATRIZ is taken (the account is linked to it first, as a
-- link made alongside, when it is not yet); otherwise every branch the
-- account is already linked to. A cost centre already linked to the account
-- on a branch is left as it is, so a second run adds nothing.
--
-- The asset (PINCLUIR_PATRIMONIO = 'S' and a rate above 0) is numbered by
-- SP_INSERT_PLANO_PATRIMONIO and described by the account's description,
-- followed by ' DEP. (-)' when the account is a depreciation account
-- (PID_PLANO_DEPRECIACAO above 0); the description is cut so that it fits.
-- PTIPO, PLAST_GRAU and PEXERCICIO come from the caller's run and are not
-- used here.
CREATE OR ALTER PROCEDURE SP_IMPORT_CENTRO_CUSTO_DETALHE (
  PID_EMPRESA           INTEGER,
  PTIPO                 CHAR(1),
  PLAST_GRAU            CHAR(1),
  PSOMENTE_MATRIZ       CHAR(1),
  PID_MATRIZ            INTEGER,
  PEXERCICIO            DATE,
  PINCLUIR_PATRIMONIO   CHAR(1),
  PID_PLANO             INTEGER,
  PPL_TAXA              NUMERIC(9,2),
  PID_PLANO_DEPRECIACAO INTEGER,
  PPL_DESCRICAO         VARCHAR(60))
AS
  DECLARE VARIABLE DESCRICAO VARCHAR(60);
  DECLARE VARIABLE FILIAL INTEGER;
  DECLARE VARIABLE CUSTO INTEGER;
  DECLARE VARIABLE NUMERO INTEGER;
BEGIN
  DESCRICAO = COALESCE(PPL_DESCRICAO, '');
  IF (COALESCE(PID_PLANO_DEPRECIACAO, 0) > 0) THEN
    DESCRICAO = LEFT(DESCRICAO, 51) || ' DEP. (-)';

  IF (PSOMENTE_MATRIZ = 'S') THEN
  BEGIN
    IF (NOT EXISTS(SELECT 1 FROM PLANO_FILIAL
                   WHERE ID_EMPRESA = :PID_EMPRESA AND ID_FILIAL = :PID_MATRIZ
                     AND ID_PLANO = :PID_PLANO)) THEN
      EXECUTE PROCEDURE SP_INSERT_PLANO_FILIAL(:PID_EMPRESA, :PID_MATRIZ, :PID_PLANO, 'N');
  END

  FOR SELECT F.ID_FILIAL, C.ID_CUSTO
      FROM PLANO_FILIAL F
      JOIN CENTRO_CUSTO C ON C.ID_EMPRESA = F.ID_EMPRESA
      WHERE F.ID_EMPRESA = :PID_EMPRESA AND F.ID_PLANO = :PID_PLANO
        AND (:PSOMENTE_MATRIZ <> 'S' OR F.ID_FILIAL = :PID_MATRIZ)
        AND NOT EXISTS(SELECT 1 FROM PLANO_CENTRO_CUSTO L
                       WHERE L.ID_EMPRESA = F.ID_EMPRESA AND L.ID_FILIAL = F.ID_FILIAL
                         AND L.ID_PLANO = F.ID_PLANO AND L.ID_CUSTO = C.ID_CUSTO)
      ORDER BY F.ID_FILIAL, C.ID_CUSTO
      INTO :FILIAL, :CUSTO
  DO
  BEGIN
    EXECUTE PROCEDURE SP_INSERT_PLANO_CENTRO_CUSTO(:PID_EMPRESA, :FILIAL, :PID_PLANO, :CUSTO, 'S');
    IF (PINCLUIR_PATRIMONIO = 'S' AND COALESCE(PPL_TAXA, 0) > 0
        AND NOT EXISTS(SELECT 1 FROM PATRIMONIO
                       WHERE ID_EMPRESA = :PID_EMPRESA AND ID_FILIAL = :FILIAL
                         AND ID_PLANO = :PID_PLANO AND ID_CUSTO = :CUSTO
                         AND (PA_DESCRICAO = :DESCRICAO OR PA_REFERENCIA = :DESCRICAO))) THEN
      EXECUTE PROCEDURE SP_INSERT_PLANO_PATRIMONIO(:PID_EMPRESA, :FILIAL, :PID_PLANO, :CUSTO, 0,
        :DESCRICAO, :DESCRICAO, 'PATRIMÔNIO CRIADO PELO SISTEMA', NULL, :PPL_TAXA, 0, 0)
        RETURNING_VALUES :NUMERO;
  END
END^

SET TERM ; ^
