-- The taxes of a tax regime, per operation: "E" purchases (entries), "S"
-- sales (exits), "V" services rendered, "T" services taken; with the
-- tax's period kind ("D" two-monthly, "M" monthly, "Q", "T" quarterly) and
-- period number in that regime.
CREATE TABLE IMPOSTO_REGIME (
  ID_REGIME   INTEGER NOT NULL,
  ID_IMPOSTO  INTEGER NOT NULL REFERENCES IMPOSTO (ID_IMPOSTO),
  IR_OPERACAO CHAR(1) NOT NULL CHECK (IR_OPERACAO IN ('E', 'S', 'V', 'T')),
  TIPO_PERIODO CHAR(1) DEFAULT 'M' NOT NULL,
  PERIODO     CHAR(1) DEFAULT '1' NOT NULL,
  PRIMARY KEY (ID_REGIME, ID_IMPOSTO, IR_OPERACAO));
