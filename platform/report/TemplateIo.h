#pragma once

#include "platform/report/ReportTemplate.h"

#include <QString>

#include <stdexcept>

namespace ld::report {

// A template file that cannot be read, or whose text is not a template.
class TemplateError : public std::runtime_error {
public:
  TemplateError(const QString& fileName, int line, const QString& message);
  const QString& fileName() const { return m_fileName; }
  int line() const { return m_line; } // 0 when not about a line
  const QString& message() const { return m_message; }

private:
  QString m_fileName;
  int m_line;
  QString m_message;
};

// Templates are UTF-8 text files, one statement a line, indented by nesting:
//
//   report rbCusto
//     paper = A4
//     margins = 10 10 10 10
//     dataSource = "BDECusto"
//     band pageHeader ppHeaderBand1
//       height = 20
//       label ppLabel1
//         rect = 0 0 190 8
//         text = "Relatório de Centro de Custo"
//         font = Arial 14 bold
//       end
//     end
//     group ppGroup1
//       field = "ID_CUSTO"
//       band groupHeader ppGroupHeaderBand1
//       end
//     end
//     band detail ppDetailBand1
//       subreport ppSubReport1
//         dataSource = "BDEFilial"
//         band detail ppDetailBand2
//         end
//       end
//     end
//   end
//
// Lines starting with '#' are comments. Texts are double-quoted with \" \\ \n
// escapes. Only properties that differ from their defaults are written, so a
// saved template diffs cleanly.
ReportTemplate parseTemplate(const QString& text, const QString& fileName = QString());
QString templateToText(const ReportTemplate& report);

// Reads a template file; its folder becomes the base for relative image files.
ReportTemplate loadTemplate(const QString& fileName);
// Writes the template atomically. Throws TemplateError when it cannot be written
// or when validate() finds problems (nothing is written then).
void saveTemplate(const ReportTemplate& report, const QString& fileName);

} // namespace ld::report
