#include "exchange/ImportRun.h"

namespace ld::exchange {

ImportRun::ImportRun(fw::TsysDataModules& modules, const fw::TsysControl& session,
                     MessagePresenter& presenter, ShowSummary showSummary)
    : m_modules(modules), m_session(session), m_presenter(presenter), m_showSummary(std::move(showSummary)) {}

ImportRunOutcome ImportRun::run(const ImportRunRequest& /*request*/, const ImportAction& /*action*/,
                                const UndoProgress& /*progress*/) {
  return ImportRunOutcome::Failed;
}

} // namespace ld::exchange
