#pragma once

#include <QString>

#include <exception>
#include <string>

namespace ld::fw {

// Ends the program. Code deep in the framework that must stop the program
// (a configuration file it cannot write, for instance) shows its message
// first and then throws this; the program's main() catches it and returns
// exitCode(). Nothing in the libraries calls exit(), so tests can observe the
// end like any other outcome.
class EProgramEnd : public std::exception {
public:
  explicit EProgramEnd(QString message, int exitCode = 1);
  ~EProgramEnd() override;

  // The text already shown to the user.
  const QString& message() const { return m_message; }
  int exitCode() const { return m_exitCode; }
  const char* what() const noexcept override { return m_what.c_str(); }

private:
  QString m_message;
  int m_exitCode;
  std::string m_what;
};

} // namespace ld::fw
