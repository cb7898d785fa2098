SET TERM ^ ;

-- Inserts an account of a company's chart. Empty depreciation class, sign,
-- correction flag and type take "0", "C", "N" and "3".
--
-- The classified code is checked first (E_COD_ORDEM_INVALIDO, and nothing
-- is written): it is its parent's code, ".", and one segment of digits (a
-- grade-1 code is that segment alone, without a parent); the segment of a
-- grade g >= 2 is at least g digits wide (padding never cuts, so a wider
-- one is taken); the grade is the number of segments, at most 8, and not
-- above the company's grade count (PR_GRAU, 5 when it gives none). Below
-- grade 1 the parent account must exist (ERWIN_CHILD_DELETE_RESTRICT
-- otherwise, and nothing is written). A positive reduced code not yet used in the company
-- is kept; any other (none, 0 or taken) becomes the company's highest code
-- plus 1 (1 for the first account). PGRAU1 is accepted for the callers' sake
-- and not used.
--
-- A number the procedure chose may be in the middle of being saved by
-- another workstation (its row is not visible yet): the key refuses it and
-- the next number is taken, at most 100 times. A number the caller chose is
-- never changed that way, and neither is a refusal of the classified code
-- (unique within the company): both go back to the caller.
CREATE OR ALTER PROCEDURE SP_INSERT_PLANO (
  PID_EMPRESA               INTEGER,
  PID_PLANO                 INTEGER,
  PPL_DESCRICAO             VARCHAR(60),
  PPL_COD_ORDEM_PARENTE     VARCHAR(40),
  PPL_COD_ORDEM             VARCHAR(50),
  PPL_GRAU                  CHAR(1),
  PPL_DEPRECIACAO           CHAR(1),
  PPL_SINAL                 CHAR(1),
  PPL_TAXA                  NUMERIC(9,2),
  PPL_CORRECAO              CHAR(1),
  PID_PLANO_DEPRECIACAO     INTEGER,
  PPL_TIPO                  CHAR(1),
  PID_USUARIO               INTEGER,
  PDT_UPDATE                TIMESTAMP,
  PGRAU1                    CHAR(1),
  PID_FISCAL                INTEGER,
  PID_AUTOMACAO             INTEGER,
  PID_ZODAD                 INTEGER,
  PPL_COD_PERSONALIZADO     VARCHAR(60),
  PPL_COD_NATUREZA          CHAR(2),
  PPL_COD_REFERENCIAL       VARCHAR(20),
  PID_AGLUTINACAO_CONTA     INTEGER,
  PPL_COD_REFERENCIAL_FCONT VARCHAR(20))
RETURNS (
  RID_PLANO INTEGER)
AS
  DECLARE VARIABLE CHOSEN SMALLINT = 0;
  DECLARE VARIABLE ATTEMPTS INTEGER = 0;
  DECLARE VARIABLE CODE VARCHAR(50);
  DECLARE VARIABLE PARENT_CODE VARCHAR(40);
  DECLARE VARIABLE SEGMENT VARCHAR(50);
  DECLARE VARIABLE SEGMENTS INTEGER;
  DECLARE VARIABLE GRADE INTEGER = 0;
  DECLARE VARIABLE LAST_GRADE CHAR(1);
BEGIN
  IF (COALESCE(TRIM(PPL_DEPRECIACAO), '') = '') THEN PPL_DEPRECIACAO = '0';
  IF (COALESCE(TRIM(PPL_SINAL), '') = '') THEN PPL_SINAL = 'C';
  IF (COALESCE(TRIM(PPL_CORRECAO), '') = '') THEN PPL_CORRECAO = 'N';
  IF (COALESCE(TRIM(PPL_TIPO), '') = '') THEN PPL_TIPO = '3';

  -- The code's shape, its grade and the company's grade count.
  CODE = COALESCE(PPL_COD_ORDEM, '');
  PARENT_CODE = COALESCE(PPL_COD_ORDEM_PARENTE, '');
  SEGMENT = NULL;
  IF (PARENT_CODE = '') THEN
    SEGMENT = CODE;
  ELSE IF (CODE STARTING WITH PARENT_CODE || '.') THEN
    SEGMENT = SUBSTRING(CODE FROM CHAR_LENGTH(PARENT_CODE) + 2);
  SEGMENTS = CHAR_LENGTH(CODE) - CHAR_LENGTH(REPLACE(CODE, '.', '')) + 1;
  IF (PPL_GRAU SIMILAR TO '[1-8]') THEN GRADE = CAST(PPL_GRAU AS INTEGER);
  SELECT PR_GRAU FROM PROPRIEDADE_EMPRESA WHERE ID_EMPRESA = :PID_EMPRESA INTO :LAST_GRADE;
  IF (LAST_GRADE IS NULL OR LAST_GRADE NOT SIMILAR TO '[1-8]') THEN LAST_GRADE = '5';
  IF (SEGMENT IS NULL OR SEGMENT NOT SIMILAR TO '[0-9]+' OR SEGMENTS > 8 OR GRADE <> SEGMENTS
      OR (GRADE > 1 AND CHAR_LENGTH(SEGMENT) < GRADE) OR GRADE > CAST(LAST_GRADE AS INTEGER)) THEN
    EXCEPTION E_COD_ORDEM_INVALIDO USING (CODE, COALESCE(PPL_GRAU, ''));

  IF (COALESCE(PPL_GRAU, '') <> '1') THEN
    IF (NOT EXISTS(SELECT 1 FROM PLANO_CONTA
                   WHERE ID_EMPRESA = :PID_EMPRESA AND PL_COD_ORDEM = :PPL_COD_ORDEM_PARENTE)) THEN
      EXCEPTION ERWIN_CHILD_DELETE_RESTRICT;

  RID_PLANO = COALESCE(PID_PLANO, 0);
  IF (RID_PLANO > 0) THEN
    IF (EXISTS(SELECT 1 FROM PLANO_CONTA
               WHERE ID_EMPRESA = :PID_EMPRESA AND ID_PLANO = :RID_PLANO)) THEN
      RID_PLANO = 0;
  IF (RID_PLANO <= 0) THEN
  BEGIN
    CHOSEN = 1;
    SELECT COALESCE(MAX(ID_PLANO), 0) + 1 FROM PLANO_CONTA
      WHERE ID_EMPRESA = :PID_EMPRESA
      INTO :RID_PLANO;
  END

  WHILE (ATTEMPTS >= 0) DO
  BEGIN
    INSERT INTO PLANO_CONTA (ID_EMPRESA, ID_PLANO, PL_DESCRICAO, PL_COD_ORDEM_PARENTE, PL_COD_ORDEM,
                             PL_GRAU, PL_DEPRECIACAO, PL_SINAL, PL_TAXA, PL_CORRECAO,
                             ID_PLANO_DEPRECIACAO, PL_TIPO, ID_USUARIO, DT_UPDATE, ID_FISCAL,
                             ID_AUTOMACAO, ID_ZODAD, PL_COD_PERSONALIZADO, PL_COD_NATUREZA,
                             PL_COD_REFERENCIAL, ID_AGLUTINACAO_CONTA, PL_COD_REFERENCIAL_FCONT)
    VALUES (:PID_EMPRESA, :RID_PLANO, :PPL_DESCRICAO, :PPL_COD_ORDEM_PARENTE, :PPL_COD_ORDEM,
            :PPL_GRAU, :PPL_DEPRECIACAO, :PPL_SINAL, :PPL_TAXA, :PPL_CORRECAO,
            :PID_PLANO_DEPRECIACAO, :PPL_TIPO, :PID_USUARIO, :PDT_UPDATE, :PID_FISCAL,
            :PID_AUTOMACAO, :PID_ZODAD, :PPL_COD_PERSONALIZADO, :PPL_COD_NATUREZA,
            :PPL_COD_REFERENCIAL, :PID_AGLUTINACAO_CONTA, :PPL_COD_REFERENCIAL_FCONT);
    ATTEMPTS = -1;
    WHEN GDSCODE unique_key_violation DO
    BEGIN
      IF (CHOSEN = 0 OR ATTEMPTS >= 100) THEN EXCEPTION;
      IF (EXISTS(SELECT 1 FROM PLANO_CONTA
                 WHERE ID_EMPRESA = :PID_EMPRESA AND PL_COD_ORDEM = :PPL_COD_ORDEM)) THEN
        EXCEPTION;
      ATTEMPTS = ATTEMPTS + 1;
      RID_PLANO = RID_PLANO + 1;
    END
  END
END^

SET TERM ; ^
