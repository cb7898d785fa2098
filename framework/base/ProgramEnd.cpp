#include "framework/base/ProgramEnd.h"

namespace ld::fw {

EProgramEnd::EProgramEnd(QString message, int exitCode)
    : m_message(std::move(message)), m_exitCode(exitCode), m_what(m_message.toStdString()) {}

// Out of line, so the exception's type information lives in the framework
// library and is the same for the program and the libraries it loads.
EProgramEnd::~EProgramEnd() = default;

} // namespace ld::fw
