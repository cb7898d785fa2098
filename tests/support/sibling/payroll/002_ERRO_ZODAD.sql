-- The payroll module's refusal of a call it cannot carry out (an event that
-- is not registered, an unknown operation).
CREATE EXCEPTION ERRO_ZODAD 'Operação recusada pela folha';
