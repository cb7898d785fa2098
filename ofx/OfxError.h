#pragma once

#include <QString>

#include <stdexcept>

namespace ld::ofx {

// A statement file that cannot be read. `line()` is the 1-based line of the
// problem (0 when it concerns the whole file) and `problem()` the bare
// description; what() is the full message shown to the user, naming the file
// and the line.
class OfxError : public std::runtime_error {
public:
  // A problem found while reading text whose file is not known yet.
  OfxError(int line, const QString& problem);
  // The same problem, now naming its file.
  OfxError(const QString& fileName, int line, const QString& problem);
  // A message shown as it is ("Arquivo não encontrado!").
  static OfxError plain(const QString& fileName, const QString& message);

  const QString& fileName() const { return m_fileName; }
  int line() const { return m_line; }
  const QString& problem() const { return m_problem; }

private:
  OfxError(const QString& fileName, int line, const QString& problem, const QString& message);

  QString m_fileName;
  int m_line = 0;
  QString m_problem;
};

} // namespace ld::ofx
