-- Refusals of the journal's integrity checks. ERWIN_CHILD_INSERT_RESTRICT:
-- an entry names a batch, group, account link or asset that does not exist
-- (or another company's account). ERWIN_CHILD_UPDATE_RESTRICT: an entry
-- group names a company that does not exist. E_LANCAMENTO_INEXISTENTE: an
-- entry to change or delete is not there (another workstation deleted it).
-- E_VALOR_FORA_DO_LIMITE: an entry amount the amount and balance columns
-- (NUMERIC(15,3)) cannot hold. E_SALDO_FORA_DO_LIMITE: a change that would
-- take a month's balance row of an account beyond that range.
CREATE EXCEPTION ERWIN_CHILD_INSERT_RESTRICT 'Lançamento sem o registro a que se refere (lote, grupo, vínculo da conta ou patrimônio).';
CREATE EXCEPTION ERWIN_CHILD_UPDATE_RESTRICT 'Grupo de lançamentos de uma empresa que não existe.';
CREATE EXCEPTION E_LANCAMENTO_INEXISTENTE 'O lançamento @1 do lote @2 não existe mais.';
CREATE EXCEPTION E_VALOR_FORA_DO_LIMITE 'O valor @1 passa do limite de 999.999.999.999,999 de um lançamento.';
CREATE EXCEPTION E_SALDO_FORA_DO_LIMITE 'O saldo da conta @1 no mês @2 passaria do limite de 999.999.999.999,999.';
