#pragma once

#include "platform/FormulaStatements.h"

#include <QString>

namespace ld::integration {

// The files of the payroll formulas: one per formula in the folder
// "formulas" beside the executable, named "formula" + the id zero-filled to
// three digits + ".ef" (formula 7 is formula007.ef, 1234 is formula1234.ef).
// A file holds a versioned header line, the checksum of the source and the
// source, which is compiled again whenever the file is loaded.

// `executableDir` ends with a separator.
QString FormulaFilePath(const QString& executableDir, int formulaId);

// Compiles `source` against `bindings` (a FormulaError when it does not
// compile, nothing written) and writes its file, creating the folder and its
// parents. Throws std::runtime_error with "Sistema não pode salvar fórmula
// [<path>] !" when the folder cannot be made and "Unable to save file
// <path>" when the file cannot be written (an existing file is then left as
// it was). Returns the compiled source.
FormulaProgram SaveFormulaFile(const QString& path, const QString& source, const FormulaBindings& bindings);

// Reads a formula file and compiles its source. Throws std::runtime_error
// with "Arquivo de fórmula não encontrado [<path>] !" when the file does not
// exist and "Unable to load file <path>" when it cannot be read or its
// header or checksum does not match; a FormulaError when the source does not
// compile.
FormulaProgram LoadFormulaFile(const QString& path, const FormulaBindings& bindings);

} // namespace ld::integration
