-- Cost centres of a company. Cost centre 1 is the one every company gets
-- and cannot be deleted. The description is unique within the company: the
-- screen checks it before saving, the index when two workstations save at
-- once. The payroll system's code (ID_CUSTO_ZODAD) is only indexed, not
-- unique: a cost centre saved without one takes its own code, which may be
-- another's payroll code, and several may have none at all. The screen
-- checks a filled-in payroll code against the company's others; an empty
-- one is never checked.
CREATE TABLE CENTRO_CUSTO (
  ID_EMPRESA      INTEGER     NOT NULL,
  ID_CUSTO        INTEGER     NOT NULL,
  CU_DESCRICAO    VARCHAR(60) NOT NULL,
  CU_OBSERVACAO   VARCHAR(80),
  ID_CUSTO_ZODAD  INTEGER     DEFAULT 0,
  ID_USUARIO      INTEGER,
  DT_UPDATE       TIMESTAMP,
  CONSTRAINT PK_CENTRO_CUSTO PRIMARY KEY (ID_EMPRESA, ID_CUSTO)
);

CREATE UNIQUE INDEX IDX_CENTRO_CUSTO_DESCRICAO ON CENTRO_CUSTO (ID_EMPRESA, CU_DESCRICAO);
CREATE INDEX IDX_CENTRO_CUSTO_ZODAD ON CENTRO_CUSTO (ID_EMPRESA, ID_CUSTO_ZODAD);
