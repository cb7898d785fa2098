#pragma once

#include <QObject>

namespace ld::fw {
class FieldGrid;
} // namespace ld::fw

namespace ld::masterdata {

class ChartLinkRows;
class TDlgCadPlanoContas;

// The chart form's pages "Filiais", "Centros de Custo" and "Patrimônio":
// the selected link node's row in an inspector (its opening balance, and an
// asset's own data, typed in place and saved with the form's "Salvar"), and
// the tree menu's "Cadastrar Patrimônio ..." (new assets typed in the
// record inspector). The rows and their saving are ChartLinkRows'.
class PlanoContasLinkPages : public QObject {
  Q_OBJECT

public:
  // Fills the form's three pages; the object lives as the form's child.
  static PlanoContasLinkPages* attach(TDlgCadPlanoContas& form);
  ~PlanoContasLinkPages() override;

  ChartLinkRows& rows() const { return *m_rows; }
  fw::FieldGrid* gridFiliais = nullptr;
  fw::FieldGrid* gridCentrosCusto = nullptr;
  fw::FieldGrid* gridPatrimonio = nullptr;

  // The tree menu is opening: "Cadastrar Patrimônio ..." follows the node.
  void updateMenu();
  // "Cadastrar Patrimônio ...": the record inspector on a new asset row.
  void registerAsset();

private:
  explicit PlanoContasLinkPages(TDlgCadPlanoContas& form);
  void buildPages();
  void showPage(int page);

  TDlgCadPlanoContas& m_form;
  ChartLinkRows* m_rows = nullptr;
};

} // namespace ld::masterdata
