#pragma once

#include "journal/WorkbenchContext.h"

#include <QDate>
#include <QWidget>

#include <memory>

class QDateEdit;
class QLabel;
class QPushButton;
class QTableWidget;

namespace Ui {
class AgruparPage;
}

namespace ld::fw {
class TsysDataModules;
}

namespace ld::journal {

// The workbench page "Agrupar Lancamentos": gives the imported entries of
// each batch of one month a group of their own
// (EntryGroups::GroupImportedBatches), listing the batches it works on.
// Boxes go to the current message presenter.
class AgruparPage : public QWidget {
  Q_OBJECT

public:
  AgruparPage(fw::TsysDataModules& modules, WorkbenchContext& context, QWidget* parent = nullptr);
  ~AgruparPage() override;

  // The two dates; null while a picker shows no date yet.
  QDate firstDate() const;
  QDate lastDate() const;
  void setPeriod(const QDate& first, const QDate& last);

  // "Sincronizar e Agrupar Lancamentos".
  void btn_grpClick();

  QDateEdit* edt_data_ini = nullptr;
  QDateEdit* edt_data_fim = nullptr;
  QTableWidget* dbg_lotes = nullptr;
  QLabel* lb_status_sincronizar = nullptr;
  QPushButton* btn_grp = nullptr;

signals:
  // Entries were regrouped: the search and difference results are stale.
  void grouped();

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void showBatches(const std::vector<int>& batches);

  std::unique_ptr<Ui::AgruparPage> m_ui;
  fw::TsysDataModules& m_modules;
  WorkbenchContext& m_context;
};

} // namespace ld::journal
