#include "sped/ui/SpedShowEntry.h"

#include "framework/base/Messages.h"
#include "framework/session/LibrarySession.h"
#include "framework/session/SysControl.h"
#include "platform/db/DbError.h"
#include "sped/ui/FrmECD.h"
#include "sped/ui/FrmFiscal.h"
#include "sped/ui/FrmMenuSPED.h"
#include "sped/ui/VnCombobox.h"

#include <QDir>

#include <exception>
#include <memory>

namespace ld::sped {

namespace {

// One plain box; a box that cannot be shown must not escape the entry.
void showEntryError(const QString& text) noexcept {
  try {
    ShowInfoMessage(text);
  } catch (...) {
    // Nobody to show it to: the call simply ends.
  }
}

void prepareAndRun(std::int32_t empresa, std::int32_t filial, const fw::TDadosFB& record, fw::TpSPED mode,
                   const SpedWindowRunner& run) {
  const fw::TsysControl& host = fw::sysControl();
  // 1. The installation root of the host.
  const QString root = host.installRoot();
  QWidget* parent = host.MainHandle;

  // 2. The connections: the window's own and, for the ECD mode, the ECD
  // form's as well.
  const std::unique_ptr<fw::LibrarySession> session =
      fw::OpenLibrarySession(record, host, empresa, filial, fw::LibraryAccess::ReadOnly);
  TFrmMenuSPED window(session->modules(), parent);
  const TFrmFiscal fiscal(parent);
  TFrmECD ecd(parent);
  if (mode == fw::tpECD)
    ecd.FB_Connect = fw::OpenLibrarySession(record, host, empresa, filial, fw::LibraryAccess::ReadOnly);

  // 3. and 4. The call's data and the working year.
  window.cExercicio = fw::fromDadosDate(record.Exercicio);
  window.cID_Empresa = empresa;
  window.cID_Filial = filial;
  const int year = window.cExercicio.year();
  window.edt_data_ini->setDate(QDate(year, 1, 1));
  window.edt_data_fim->setDate(QDate(year, 12, 31));

  // 5. The output folder: the configuration folder under the root.
  window.setOutputFolder(QDir::toNativeSeparators(root + QStringLiteral("Kelda") + fw::kModuleName));

  // 6. The company's name and book number.
  window.openCompany();

  // 7. No bookkeeping kind chosen for register 0010.
  if (mode == fw::tpECF) window.cb_Reg09->setCurrentIndex(0);

  // 8.
  if (run)
    run(window);
  else
    window.exec();
}

} // namespace

void spedShowEntry(std::int32_t vID_Empresa, std::int32_t vID_Filial, const fw::TDadosFB& vDadosFB,
                   fw::TpSPED Modulo, const SpedWindowRunner& run) noexcept {
  if (Modulo != fw::tpECF && Modulo != fw::tpECD) return;
  try {
    prepareAndRun(vID_Empresa, vID_Filial, vDadosFB, Modulo, run);
  } catch (const std::exception& e) {
    showEntryError(db::errorMessage(e));
  } catch (...) {
    showEntryError(QStringLiteral("Erro desconhecido na biblioteca Ledgerex"));
  }
}

} // namespace ld::sped
