#pragma once

#include "platform/Money.h"

namespace ld::fw {
class RecordEditor;
class TDataSet;
} // namespace ld::fw

// The source account of a depreciation account: an analytic credit account
// with a rate names, in ID_PLANO_DEPRECIACAO, the asset account whose assets
// it depreciates.
namespace ld::masterdata {

// The rate rounded to a whole number, a half going to the even number
// (0.5 -> 0, 0.6 -> 1, 1.5 -> 2, 2.5 -> 2).
qint64 RoundedRate(const Money& rate);

// Whether the record being saved is an analytic account (grade L of
// `gradeCount`): while inserting, when the selected node (the new account's
// parent) has grade L - 1; while editing, when the selected account has
// grade L.
bool IsAnalyticRecord(bool inserting, int selectedGrade, int gradeCount);

// Whether the record still needs a source: its sign (PL_SINAL) is "C", its
// rate (PL_TAXA) rounds to more than 0 and it names no source
// (ID_PLANO_DEPRECIACAO below 1). On an analytic record the editor then asks
// for one among the accounts of the last grade ("Pesquisar Conta Origem")
// before the save, and refuses the save with "Você precisa selecionar uma
// conta Depreciadora!!!" while there is still none.
bool NeedsDepreciationSource(const fw::TDataSet& record);

// "Limpar Conta Origem" is enabled only while the record names a source
// above 0.
bool CanClearDepreciationSource(const fw::TDataSet& record);

// "Limpar Conta Origem": starts the editor's edit when it is browsing, then
// clears PL_TAXA and ID_PLANO_DEPRECIACAO (the save writes the account
// without rate and source; the links and twin assets it received stay).
// False when the edit could not start (no right, no record).
bool ClearDepreciationSource(fw::RecordEditor& editor);

} // namespace ld::masterdata
