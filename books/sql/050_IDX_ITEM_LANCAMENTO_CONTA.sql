-- The books read one account's entries over a few days (the partial months
-- at the ends of a period): these keys reach them by side account and date
-- without walking the whole period of the company.
CREATE INDEX IDX_ITEM_LANCAMENTO_DEB_DATA ON ITEM_LANCAMENTO (ID_EMPRESA, ID_PLANO_DEBITO, IT_DATA);
CREATE INDEX IDX_ITEM_LANCAMENTO_CRE_DATA ON ITEM_LANCAMENTO (ID_EMPRESA, ID_PLANO_CREDITO, IT_DATA);
