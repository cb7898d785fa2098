-- Raised by TD_USUARIO_GRUPO: a group that still has members is not deleted.
CREATE EXCEPTION E_GRUPO_COM_USUARIOS 'Não é possível excluir um grupo que possui usuários.';
