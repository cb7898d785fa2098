-- Users and groups. A group is a row that belongs to no group (US_GRUPO null
-- or 0); a user belongs to at most one group.
--
-- US_SENHA holds a salted PBKDF2-HMAC-SHA256 hash of the password
-- ("$pbkdf2-sha256$<iterations>$<salt>$<hash>"), never the typed text. A
-- short value from an older database is the old scrambled form: the login
-- accepts it once and replaces it with the hash.
-- US_FAILCOUNT counts the wrong passwords typed since the last successful
-- login; the login locks the user (US_LOCKED 'S') when it reaches
-- US_LOCKCOUNT.
CREATE TABLE USUARIO (
  ID_USUARIO        INTEGER      NOT NULL,
  US_NOME           VARCHAR(60),
  US_LOGIN          VARCHAR(20)  NOT NULL,
  US_SENHA          VARCHAR(128),
  US_DUPLIC         CHAR(1),
  US_LOCKUSER       CHAR(1),
  US_LOCKCOUNT      INTEGER,
  US_FORCEPASS      CHAR(1),
  US_DAYS           INTEGER,
  US_LASTPASS       TIMESTAMP,
  US_LOCKED         CHAR(1),
  US_SUPER          CHAR(1),
  US_LASTLOGIN      TIMESTAMP,
  US_CHANGEPASS     CHAR(1),
  US_GRUPO          INTEGER,
  DT_UPDATE         TIMESTAMP,
  ID_USUARIO_UPDATE INTEGER,
  US_FAILCOUNT      INTEGER      DEFAULT 0 NOT NULL,
  CONSTRAINT PK_USUARIO PRIMARY KEY (ID_USUARIO)
);

CREATE UNIQUE INDEX IDX_USUARIO_LOGIN ON USUARIO (US_LOGIN);
CREATE INDEX IDX_USUARIO_GRUPO ON USUARIO (US_GRUPO);
