SET TERM ^ ;

-- The number of the company's entries dated from PDATA_INI to PDATA_FIM
-- (both included) per user who posted them, in the order of the users'
-- names. Users are told apart by their code, so two users of one name
-- have a row each.
CREATE OR ALTER PROCEDURE SP_ESTATISTICA_USUARIO (
  PID_EMPRESA INTEGER,
  PDATA_INI   DATE,
  PDATA_FIM   DATE)
RETURNS (
  RUSUARIO VARCHAR(60),
  RVALOR   NUMERIC(15,3))
AS
BEGIN
  FOR SELECT U.US_NOME, COUNT(*)
      FROM ITEM_LANCAMENTO I
      JOIN USUARIO U ON U.ID_USUARIO = I.ID_USUARIO
      WHERE I.ID_EMPRESA = :PID_EMPRESA AND I.IT_DATA BETWEEN :PDATA_INI AND :PDATA_FIM
      GROUP BY I.ID_USUARIO, U.US_NOME
      ORDER BY U.US_NOME, I.ID_USUARIO
      INTO :RUSUARIO, :RVALOR
  DO
    SUSPEND;
END^

SET TERM ; ^
