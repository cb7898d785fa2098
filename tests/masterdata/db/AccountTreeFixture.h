#pragma once

// A small three-grade chart for the account-tree tests, with tops whose
// codes sort wrongly as text ("1", "2", "10") and a grade-2 level that does
// too ("1.01", "1.99", "1.100"):
//
//   1 ATIVO
//     1.01 CIRCULANTE            (synthetic; analytic children in no name order)
//       1.01.001 ZETA BANCO  (id 4)   1.01.002 ALFA CAIXA (id 5)   1.01.003 MEIO (id 6)
//     1.99 OUTROS                (id 7, no children)
//     1.100 CENTESIMO            (id 8)
//   2 PASSIVO                    (id 9, no children)
//   10 DEZ                       (id 10)
//     10.01 SUB DEZ              (id 11)
//       10.01.001 ANALITICA DEZ  (id 12)

#include "masterdata/AccountTreeModel.h"
#include "tests/masterdata/db/ChartFixture.h"

#include <QModelIndex>

namespace ld::test {

class AccountTreeFixture : public ChartFixture {
protected:
  void SetUp() override {
    ChartFixture::SetUp();
    addAccount(1, 1, QStringLiteral("1"), QStringLiteral("ATIVO"));
    addAccount(1, 2, QStringLiteral("1.01"), QStringLiteral("CIRCULANTE"));
    addAccount(1, 4, QStringLiteral("1.01.001"), QStringLiteral("ZETA BANCO"),
               {{"PL_TAXA", Money::fromInt(7)}, {"ID_PLANO_DEPRECIACAO", 6}});
    exec(QStringLiteral("update PLANO_CONTA set PL_SINAL = 'C' where ID_EMPRESA = 1 and ID_PLANO = 4"));
    addAccount(1, 5, QStringLiteral("1.01.002"), QStringLiteral("ALFA CAIXA"));
    addAccount(1, 6, QStringLiteral("1.01.003"), QStringLiteral("MEIO"));
    addAccount(1, 7, QStringLiteral("1.99"), QStringLiteral("OUTROS"));
    addAccount(1, 8, QStringLiteral("1.100"), QStringLiteral("CENTESIMO"));
    addAccount(1, 9, QStringLiteral("2"), QStringLiteral("PASSIVO"));
    addAccount(1, 10, QStringLiteral("10"), QStringLiteral("DEZ"));
    addAccount(1, 11, QStringLiteral("10.01"), QStringLiteral("SUB DEZ"));
    addAccount(1, 12, QStringLiteral("10.01.001"), QStringLiteral("ANALITICA DEZ"));
  }

  // The company's switches row ("S"/"N" each).
  void setSwitches(const QString& branches, const QString& costCentres, const QString& assets) {
    exec(QStringLiteral("update or insert into PROPRIEDADE_EMPRESA (ID_EMPRESA, PR_FILIAL, PR_CENTRO_CUSTO, "
                        "PR_PATRIMONIO, PR_GRAU) values (1, :F, :C, :P, '3') matching (ID_EMPRESA)"),
         {{"F", branches}, {"C", costCentres}, {"P", assets}});
  }

  std::unique_ptr<masterdata::AccountTreeModel> makeModel(int gradeCount = 3) {
    return std::make_unique<masterdata::AccountTreeModel>(
        modules.VantorServer(), 1, gradeCount,
        masterdata::AccountTreeSwitches::read(modules.VantorServer(), 1));
  }

  // The captions of the children of a node (the top level for an invalid index).
  static QStringList captions(const masterdata::AccountTreeModel& model, const QModelIndex& parent = {}) {
    QStringList out;
    for (int row = 0; row < model.rowCount(parent); ++row)
      out << model.index(row, 0, parent).data().toString();
    return out;
  }

  // The node of a caption among the children of a node.
  static QModelIndex child(const masterdata::AccountTreeModel& model, const QModelIndex& parent,
                           const QString& caption) {
    for (int row = 0; row < model.rowCount(parent); ++row)
      if (model.index(row, 0, parent).data().toString() == caption) return model.index(row, 0, parent);
    return {};
  }
};

} // namespace ld::test
