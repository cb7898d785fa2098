/*
 * The message is composed once, at construction, and its parts are kept beside it so that the
 * error can be built again with a file name added. The other constructors and plain() all end in
 * the private constructor, which fills the base class and the fields.
 */
#include "ofx/OfxError.h"

namespace ld::ofx {

namespace {

QString compose(const QString& fileName, int line, const QString& problem) {
  if (fileName.isEmpty()) return line > 0 ? QStringLiteral("Linha %1: %2").arg(line).arg(problem) : problem;
  if (line > 0) return QStringLiteral("Arquivo \"%1\", linha %2: %3").arg(fileName).arg(line).arg(problem);
  return QStringLiteral("Arquivo \"%1\": %2").arg(fileName, problem);
}

} // namespace

OfxError::OfxError(const QString& fileName, int line, const QString& problem, const QString& message)
    : std::runtime_error(message.toStdString()), m_fileName(fileName), m_line(line), m_problem(problem) {}

OfxError::OfxError(int line, const QString& problem) : OfxError(QString(), line, problem) {}

OfxError::OfxError(const QString& fileName, int line, const QString& problem)
    : OfxError(fileName, line, problem, compose(fileName, line, problem)) {}

OfxError OfxError::plain(const QString& fileName, const QString& message) {
  return OfxError(fileName, 0, message, message);
}

} // namespace ld::ofx
