SET TERM ^ ;

-- Inserts an accountant and returns its code. A positive code that no row
-- has is kept; any other (null, 0, negative or taken) becomes the highest
-- code plus 1 (1 in an empty table). The CRC unit, sequence and validity
-- stay null (the register stores them in the same transaction).
--
-- A number the procedure chose may be in the middle of being saved by
-- another workstation (its row is not visible yet): the key refuses it and
-- the next number is taken. A code the caller chose is never changed that
-- way: its refusal goes back to the caller.
CREATE OR ALTER PROCEDURE sp_insert_contador (
  PID_CONTADOR    INTEGER,
  PID_MUNICIPIO   INTEGER,
  PCO_NOME        VARCHAR(60),
  PCO_CRC         VARCHAR(15),
  PCO_CPF         CHAR(11),
  PCO_ENDERECO    VARCHAR(60),
  PCO_BAIRRO      VARCHAR(60),
  PCO_COMPLEMENTO VARCHAR(60),
  PCO_NUMERO      VARCHAR(10),
  PCO_TELEFONE    VARCHAR(15),
  PCO_CEP         CHAR(8),
  PID_USUARIO     INTEGER,
  PDT_UPDATE      DATE,
  PCO_TIPO_PESSOA CHAR(1),
  PCO_CNPJ        VARCHAR(14),
  PCO_CEI         VARCHAR(14),
  PCO_FAX         VARCHAR(15),
  PCO_EMAIL       VARCHAR(60))
RETURNS (
  RID_CONTADOR INTEGER)
AS
  DECLARE VARIABLE CHOSEN SMALLINT = 0;
  DECLARE VARIABLE ATTEMPTS INTEGER = 0;
BEGIN
  RID_CONTADOR = COALESCE(PID_CONTADOR, 0);
  IF (RID_CONTADOR > 0) THEN
  BEGIN
    IF (EXISTS(SELECT 1 FROM CONTADOR WHERE ID_CONTADOR = :RID_CONTADOR)) THEN
      RID_CONTADOR = 0;
  END
  IF (RID_CONTADOR <= 0) THEN
  BEGIN
    CHOSEN = 1;
    SELECT COALESCE(MAX(ID_CONTADOR), 0) + 1 FROM CONTADOR INTO :RID_CONTADOR;
  END

  WHILE (ATTEMPTS >= 0) DO
  BEGIN
    INSERT INTO CONTADOR (ID_CONTADOR, ID_MUNICIPIO, CO_NOME, CO_CRC, CO_CPF, CO_ENDERECO,
                          CO_BAIRRO, CO_COMPLEMENTO, CO_NUMERO, CO_TELEFONE, CO_CEP,
                          ID_USUARIO, DT_UPDATE, CO_TIPO_PESSOA, CO_CNPJ, CO_CEI, CO_FAX,
                          CO_EMAIL)
    VALUES (:RID_CONTADOR, :PID_MUNICIPIO, :PCO_NOME, :PCO_CRC, :PCO_CPF, :PCO_ENDERECO,
            :PCO_BAIRRO, :PCO_COMPLEMENTO, :PCO_NUMERO, :PCO_TELEFONE, :PCO_CEP,
            :PID_USUARIO, :PDT_UPDATE, :PCO_TIPO_PESSOA, :PCO_CNPJ, :PCO_CEI, :PCO_FAX,
            :PCO_EMAIL);
    ATTEMPTS = -1;
    WHEN GDSCODE unique_key_violation DO
    BEGIN
      IF (CHOSEN = 0 OR ATTEMPTS >= 100) THEN EXCEPTION;
      ATTEMPTS = ATTEMPTS + 1;
      RID_CONTADOR = RID_CONTADOR + 1;
    END
  END
END^

SET TERM ; ^
