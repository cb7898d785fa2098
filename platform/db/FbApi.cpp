#include "platform/db/FbApi.h"

#include <ibase.h>

#include <vector>

namespace ld::db::fb {

Firebird::IMaster* master() {
  static Firebird::IMaster* m = Firebird::fb_get_master_interface();
  return m;
}

Firebird::IUtil* util() {
  static Firebird::IUtil* u = master()->getUtilInterface();
  return u;
}

Firebird::IStatus* threadStatus() {
  thread_local struct Holder {
    Firebird::IStatus* status = master()->getStatus();
    ~Holder() { status->dispose(); }
  } holder;
  return holder.status;
}

void raise(Firebird::IStatus* status, const QString& database, ErrorKind fallback) {
  char buffer[2048];
  util()->formatStatus(buffer, sizeof buffer, status);
  QString text = QString::fromLocal8Bit(buffer).trimmed();

  std::vector<long> codes;
  const ISC_STATUS* v = status->getErrors();
  for (const ISC_STATUS* p = v; p && *p != isc_arg_end;) {
    const ISC_STATUS type = *p++;
    if (type == isc_arg_gds) codes.push_back(static_cast<long>(*p));
    if (type == isc_arg_cstring)
      p += 2; // length and pointer
    else
      ++p;
  }
  char state[6] = {0};
  fb_sqlstate(state, v);

  ErrorKind kind = DbError::classify(codes);
  if (kind == ErrorKind::Other) kind = fallback;
  throw DbError(text, database, std::move(codes), QString::fromLatin1(state, 5), kind);
}

} // namespace ld::db::fb
