-- The trade name of a company is unique like its name: the screen checks
-- it before saving, the index when two workstations save at once.
CREATE UNIQUE INDEX IDX_EMPRESA_FANTASIA ON EMPRESA (EM_FANTASIA);
