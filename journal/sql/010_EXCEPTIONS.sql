-- Refusals of the journal's integrity checks. ERWIN_CHILD_INSERT_RESTRICT:
-- an entry names a batch, group, account link or asset that does not exist
-- (or another company's account). ERWIN_CHILD_UPDATE_RESTRICT: an entry
-- group names a company that does not exist. E_LANCAMENTO_INEXISTENTE: an
-- entry to change or delete is not there (another workstation deleted it).
CREATE EXCEPTION ERWIN_CHILD_INSERT_RESTRICT 'Lançamento sem o registro a que se refere (lote, grupo, vínculo da conta ou patrimônio).';
CREATE EXCEPTION ERWIN_CHILD_UPDATE_RESTRICT 'Grupo de lançamentos de uma empresa que não existe.';
CREATE EXCEPTION E_LANCAMENTO_INEXISTENTE 'O lançamento @1 do lote @2 não existe mais.';
