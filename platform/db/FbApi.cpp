#include "platform/db/FbApi.h"

#include "platform/Win1252.h"

#include <ibase.h>

#include <QStringList>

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
  // Texts of the engine come in the connection's character set (WIN1252):
  // an exception's message written with accents arrives as it was written.
  QString text =
      win1252::decode(QByteArrayView(buffer, static_cast<qsizetype>(qstrnlen(buffer, sizeof buffer))))
          .trimmed();

  // The codes, and the names that follow the first key violation: the
  // constraint (or unique index) and, for a constraint, its table.
  std::vector<long> codes;
  QStringList keyNames;
  bool inKeyViolation = false;
  bool keyFound = false;
  const ISC_STATUS* v = status->getErrors();
  for (const ISC_STATUS* p = v; p && *p != isc_arg_end;) {
    const ISC_STATUS type = *p++;
    if (type == isc_arg_gds) {
      const long code = static_cast<long>(*p);
      codes.push_back(code);
      inKeyViolation =
          !keyFound && (code == isc_unique_key_violation || code == isc_no_dup || code == isc_foreign_key);
      keyFound = keyFound || inKeyViolation;
    } else if (inKeyViolation && type == isc_arg_string) {
      // The status vector carries the address of the text as an integer.
      const auto* name = reinterpret_cast<const char*>(*p); // NOLINT(performance-no-int-to-ptr)
      keyNames << win1252::decode(QByteArrayView(name)).trimmed();
    } else if (type == isc_arg_warning) {
      inKeyViolation = false;
    }
    if (type == isc_arg_cstring)
      p += 2; // length and pointer
    else
      ++p;
  }
  char state[6] = {0};
  fb_sqlstate(state, v);

  ErrorKind kind = DbError::classify(codes);
  if (kind == ErrorKind::Other) kind = fallback;
  throw DbError(text, database, std::move(codes), QString::fromLatin1(state, 5), kind, keyNames.value(0),
                keyNames.value(1));
}

} // namespace ld::db::fb
