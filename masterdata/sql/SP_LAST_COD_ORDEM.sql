SET TERM ^ ;

-- The last child of a parent account: among the company's accounts whose
-- parent code is PPLANO_PAI (the grade-1 accounts when it is empty), the one
-- whose last code segment is the highest number, with its grade. Segments
-- compare as numbers, so 1.100 comes after 1.99; they are compared as digit
-- strings (length first, leading zeros aside), so no width overflows. A
-- segment that is not all digits counts as 0. No child: null outputs.
CREATE OR ALTER PROCEDURE SP_LAST_COD_ORDEM (
  PID_EMPRESA INTEGER,
  PPLANO_PAI  VARCHAR(50))
RETURNS (
  RGRAU      CHAR(1),
  RCOD_ORDEM VARCHAR(50))
AS
  DECLARE VARIABLE CODE VARCHAR(50);
  DECLARE VARIABLE GRAU CHAR(1);
  DECLARE VARIABLE SEG VARCHAR(50);
  DECLARE VARIABLE DOT INTEGER;
  DECLARE VARIABLE BEST VARCHAR(50);
  DECLARE VARIABLE FOUND SMALLINT = 0;
BEGIN
  RGRAU = NULL;
  RCOD_ORDEM = NULL;
  PPLANO_PAI = COALESCE(TRIM(PPLANO_PAI), '');

  -- One branch per case, so that each finds its rows through its index.
  FOR SELECT TRIM(PL_COD_ORDEM), PL_GRAU FROM PLANO_CONTA
      WHERE ID_EMPRESA = :PID_EMPRESA AND PL_GRAU = '1' AND :PPLANO_PAI = ''
      UNION ALL
      SELECT TRIM(PL_COD_ORDEM), PL_GRAU FROM PLANO_CONTA
      WHERE ID_EMPRESA = :PID_EMPRESA AND PL_COD_ORDEM_PARENTE = :PPLANO_PAI AND :PPLANO_PAI <> ''
      INTO :CODE, :GRAU
  DO
  BEGIN
    CODE = COALESCE(CODE, '');
    DOT = POSITION('.' IN REVERSE(CODE));
    IF (DOT > 0) THEN
      SEG = RIGHT(CODE, DOT - 1);
    ELSE
      SEG = CODE;
    IF (SEG SIMILAR TO '[0-9]+') THEN
      SEG = TRIM(LEADING '0' FROM SEG);
    ELSE
      SEG = '';
    IF (FOUND = 0
        OR CHAR_LENGTH(SEG) > CHAR_LENGTH(BEST)
        OR (CHAR_LENGTH(SEG) = CHAR_LENGTH(BEST) AND SEG > BEST)) THEN
    BEGIN
      FOUND = 1;
      BEST = SEG;
      RCOD_ORDEM = CODE;
      RGRAU = GRAU;
    END
  END
END^

SET TERM ; ^
