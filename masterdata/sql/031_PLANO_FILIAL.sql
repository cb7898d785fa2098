-- Links of the analytic accounts (and, carried upwards, of their ancestors)
-- to the branches they take entries for. PF_EXIBIR is "S" for a link the
-- user chose and "N" for one made alongside another. A link goes with its
-- account; a branch that accounts are linked to cannot be deleted.
CREATE TABLE PLANO_FILIAL (
  ID_EMPRESA INTEGER NOT NULL,
  ID_FILIAL  INTEGER NOT NULL,
  ID_PLANO   INTEGER NOT NULL,
  PF_EXIBIR  CHAR(1),
  CONSTRAINT PK_PLANO_FILIAL PRIMARY KEY (ID_EMPRESA, ID_FILIAL, ID_PLANO),
  CONSTRAINT FK_PLANO_FILIAL_PLANO FOREIGN KEY (ID_EMPRESA, ID_PLANO)
    REFERENCES PLANO_CONTA (ID_EMPRESA, ID_PLANO) ON DELETE CASCADE,
  CONSTRAINT FK_PLANO_FILIAL_FILIAL FOREIGN KEY (ID_EMPRESA, ID_FILIAL)
    REFERENCES FILIAL (ID_EMPRESA, ID_FILIAL)
);

-- Raised by TD_FILIAL, with the branch named, when a linked branch is deleted.
CREATE EXCEPTION E_FILIAL_VINCULADA 'Não é possível excluir a filial !!! Existem ligações com o plano de contas.';
