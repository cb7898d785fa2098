#pragma once

#include "platform/Money.h"

#include <functional>

namespace ld::fw {
class RecordEditor;
class TDataSet;
class TSysTable;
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

// The check before an account is posted. On an analytic record whose sign
// (PL_SINAL) is "C", whose rate (PL_TAXA) rounds to more than 0 and that has
// no source (ID_PLANO_DEPRECIACAO below 1), `pickSource` is asked for one
// among the accounts of grade `gradeCount` ("Pesquisar Conta Origem") and
// its answer goes into ID_PLANO_DEPRECIACAO; an answer of 0 (cancelled)
// adds "Você precisa selecionar uma conta Depreciadora!!!" to the table's
// pending errors. Returns false when it added that error.
bool CheckDepreciationSource(fw::TSysTable& record, bool analytic, int gradeCount,
                             const std::function<int(int grade)>& pickSource);

// "Limpar Conta Origem" is enabled only while the record names a source
// above 0.
bool CanClearDepreciationSource(const fw::TDataSet& record);

// "Limpar Conta Origem": starts the editor's edit when it is browsing, then
// clears PL_TAXA and ID_PLANO_DEPRECIACAO (the save writes the account
// without rate and source; the links and twin assets it received stay).
// False when the edit could not start (no right, no record).
bool ClearDepreciationSource(fw::RecordEditor& editor);

} // namespace ld::masterdata
