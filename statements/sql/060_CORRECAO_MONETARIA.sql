-- The daily monetary-correction indices, one row per day, shared by every
-- company (no company column).
CREATE TABLE CORRECAO_MONETARIA (
  CM_DIA   DATE NOT NULL,
  CM_VALOR NUMERIC(15,3),
  CONSTRAINT PK_CORRECAO_MONETARIA PRIMARY KEY (CM_DIA)
);
