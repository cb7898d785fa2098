#pragma once

// Internal glue over the Firebird OO API. Not for use outside platform/db.

#include "platform/db/DbError.h"

#include <firebird/Interface.h>

#include <QString>

#include <utility>

namespace ld::db::fb {

Firebird::IMaster* master();
Firebird::IUtil* util();

// Turns an engine status into a DbError that names the database.
[[noreturn]] void raise(Firebird::IStatus* status, const QString& database,
                        ErrorKind fallback = ErrorKind::Other);

// Runs f(ThrowStatusWrapper&) and converts the engine's exception into DbError.
// One status object per thread, cleared before each call: every statement
// run goes through here, so it is not allocated anew each time.
Firebird::IStatus* threadStatus();

template <class F> auto call(const QString& database, F&& f, ErrorKind fallback = ErrorKind::Other) {
  Firebird::ThrowStatusWrapper status(threadStatus());
  status.init();
  try {
    return f(status);
  } catch (const Firebird::FbException& e) {
    raise(e.getStatus(), database, fallback);
  }
}

// Days between the engine's date origin (1858-11-17) and QDate's Julian day.
constexpr qint64 kDateOffset = 2400001;

} // namespace ld::db::fb
